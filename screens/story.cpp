#include "screens/story.h"

#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/map.h"
#include "text/buttons.h"

namespace qm {
int storynumber = 0;
int storypage = 0;
int storyrun = 0;
pf::Image ddstorypic[5] = {};

namespace {
// A page is a full-screen photograph of more than 2 MB decoded, and only one shows at a time: the
// page turned to is decoded in the frame it first shows and the one before it is dropped first,
// so the story never holds more than one.
void storyturnto(int page) {
  deletestorystuff_dynamic();
  int firstfile = storynumber == 1 ? 1 : storynumber == 6 ? 5 : 0;
  int pages = storynumber == 1 ? 4 : storynumber == 6 ? 2 : 0;
  storypage = page;
  if (page < 1 || page > pages) return;
  ddstorypic[page] = pf::loadimage("data/story/story0" + std::to_string(firstfile + page - 1) + ".jpg");
  pf::sethandle(ddstorypic[page], 0, 0);
}
}  // namespace

void inststory(int a) {
  storynumber = a;
  storyturnto(1);
  storyrun = 0;
  ingame = 0;
  ingameshow = 0;
  musiklaut = 0;
  playmusic("story.ogg");
  showalt = show;
  show = story;
  fadein();
  pf::print("inststory: " + std::to_string(a));
}

void showstory() {
  if (storyrun < 499) storyrun += 1;
  stage = whatstage();
  pf::setblend(pf::blendalpha);
  pf::setcolour(fadecolor, fadecolor, fadecolor);
  if (storypage >= 1 && storypage <= 4) pf::drawimage(ddstorypic[storypage], 0, 0);
  layer = ingameshow > 0 ? layer2 : layer1;
  if (butt3(150, 733, 3, layer1, tt_text[50]) == 3) fadeout(menu, 0, 0);
  if (butt3(874, 733, 3, layer1, tt_text[51]) == 3) storyrun = 500;
  if (storyrun == 500 && fade == in) {
    storyrun = 0;
    if (storynumber == 1) {
      const bool me = validslot(aktplayer);
      if (storypage == 4 && me && adlevel[aktplayer] == 0) {
        adventure = 1;
        adlevel[aktplayer] = 1;
        level = 1;
        fadeout(game, 0, 0);
      } else if (storypage >= 1 && storypage <= 3) {
        storyturnto(storypage + 1);
      }
    } else if (storynumber == 6) {
      if (storypage == 2) fadeout(adventuremap, 0, 0);
      else if (storypage == 1) storyturnto(2);
    }
  }
  showingamemenu();
}

void deletestorystuff_dynamic() {
  for (int n = 1; n <= 4; ++n) pf::freeimage(ddstorypic[n]);
}

void resetstorystate() {
  freeimages(ddstorypic);
  storynumber = 0;
  storypage = 0;
  storyrun = 0;
}
}  // namespace qm

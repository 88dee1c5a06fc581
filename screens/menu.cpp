#include "screens/menu.h"

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "mahjongg/game.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/map.h"
#include "screens/story.h"
#include "text/buttons.h"
#include "text/fonter.h"

namespace qm {
pf::Image ddtextfield2 = 0;
pf::Image ddhelpmjlines = 0;
pf::Image ddpopupingame = 0;
pf::Image ddblack = 0;
pf::Image ddbar = 0;
pf::Image ddpopupmedium = 0;
pf::Image ddoptionstrack = 0;
pf::Image ddcreateplayer = 0;
pf::Image ddcheckbox = 0;
pf::Image ddhook = 0;
pf::Image ddcoll = 0;

pf::Image ddtitelbg1 = 0;
pf::Image ddscores = 0;
pf::Image ddplayermenu = 0;

int menurun = 0;

namespace {
// Without a current player the play and players buttons start a new one in the lowest free
// slot the manager would also offer; a slot holding a profile is never handed out, so the new
// name cannot overwrite it. With no free slot left the manager lets the player choose.
void startfirstplayer() {
  int h = 0;
  for (int s = 1; s <= 12 && h == 0; ++s)
    if (slotfree(s)) h = s;
  if (h == 0) {
    pop(popmanager);
    return;
  }
  aktplayer = h;
  player[h] = u"";
  eingabe = 0;
  first = 1;
  nameerror = 0;
  pop(popnewplayer);
}

void playbutton() {
  PlayS(soundbutton1, 400);
  if (validslot(aktplayer) && adlevel[aktplayer] == 0) {
    adventure = 1;
    gaty[aktplayer] = 2;
    adlevel[aktplayer] = 0;
    level = 0;
    fadeout(game, 0, 0);
  } else if (validslot(aktplayer)) {
    // Any progress counts as a begun adventure, so a damaged level number still gets the
    // question instead of a dead button.
    pop(popresume);
  } else {
    startfirstplayer();
  }
}
}  // namespace

void loadmenustuff() {
  loadinto(ddcoll3, "data/UI/coll3.png", true);
  loadinto(ddtextfield2, "data/UI/textfield2.png", true);
  loadinto(ddhelpmjlines, "data/UI/helpmjlines.png", true);
  loadinto(ddpopupingame, "data/UI/popingame.png", true);
  loadinto(ddblack, "data/UI/black.png", true);
  loadinto(ddbar, "data/UI/bar.png", true);
  loadinto(ddpopupmedium, "data/UI/popupmedium.png", true);
  loadinto(ddoptionstrack, "data/UI/optionstrack.png", true);
  for (int i = 1; i <= 3; ++i) loadinto(ddbutt3[i], "data/UI/button" + std::to_string(i) + ".png", true);
  loadinto(ddcreateplayer, "data/ui/createplayer.png", true);
  loadinto(ddcheckbox, "data/UI/cb.png", true);
  loadinto(ddhook, "data/UI/h.png", true);
  loadinto(ddcoll, "data/UI/coll.png", false);
  loadinto(ddbutt[bnmove2], "data/ui/bnmove2.png", true);
}

void loadmenustuff_dynamic() {
  loadinto(ddtitelbg1, "data/bg/menubg.jpg", false);
  loadinto(ddscores, "data/UI/scores.png", true);
  loadinto(ddplayermenu, "data/UI/playermenu.png", true);
}

void deletemenustuff_dynamic() {
  pf::freeimage(ddtitelbg1);
  pf::freeimage(ddscores);
  pf::freeimage(ddplayermenu);
}

void instmenu() {
  showalt = show;
  deletegamestuff_dynamic();
  deletemapstuff_dynamic();
  deleteloadstuff_dynamic();
  deletestorystuff_dynamic();
  if (showalt != loadd) loadmenustuff_dynamic();
  if (playercursor == -1) pf::showpointer(true);
  mouseok = 1;
  ingame = 0;
  pause = -1;
  menurun = 0;
  // The map keeps a won level's music or the closing story's; the menu always plays its title.
  if ((showalt != adventuremap && showalt != loadd) || musictitle != "titel.ogg") {
    musiklaut = 0;
    playmusic("titel.ogg");
  }
  fadein();
  show = menu;
}

void drawelcome(int x, int y) {
  // A player being created has no name yet and is greeted like no player at all.
  bool named = playerchosen();
  textout(tt_text[7] + u" " + (named ? player[aktplayer] : tt_text[8]), x, float(y), 3, 7);
}

void showmenu() {
  pf::setcolour(fadecolor, fadecolor, fadecolor);
  pf::setblend(pf::blendsolid);
  pf::drawimage(ddtitelbg1, 0, 0);
  pf::setscale(1, 1);
  pf::setblend(pf::blendalpha);
  pf::setalpha(1);
  drawelcome(186, 18);
  pf::setalpha(1);
  menurun += 1;
  layer = ingame > 0 ? layer2 : layer1;

  if (butt3(186, 250, 1, layer1, tt_text[58]) == 3) playbutton();
  if (butt3(186, 317, 1, layer1, tt_text[60]) == 3) pop(popchamp);
  if (butt3(186, 384, 1, layer1, tt_text[55]) == 3) pop(popoptions);
  if (butt3(584, 720, 2, layer1, tt_text[6]) == 3) openmanager();
  if (butt3(746, 720, 2, layer1, tt_text[57]) == 3) pop(popcredits);
  if (butt3(908, 720, 2, layer1, tt_text[61]) == 3) pop(popquit);

  showingamemenu();
}

void openmanager() {
  if (aktplayer == -1) {
    PlayS(soundbutton1, 512);
    startfirstplayer();
  } else {
    pop(popmanager);
  }
}

void resetmenustate() {
  freeimages(ddtextfield2, ddhelpmjlines, ddpopupingame, ddblack, ddbar, ddpopupmedium, ddoptionstrack, ddcreateplayer,
             ddcheckbox, ddhook, ddcoll, ddtitelbg1, ddscores, ddplayermenu);
  menurun = 0;
}
}  // namespace qm

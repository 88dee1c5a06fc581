#include "screens/ingamemenu.h"

#include <algorithm>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "mahjongg/game.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/instructions.h"
#include "screens/map.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/fonter.h"

namespace qm {
int ingame = 0;
int ingamedir = 0;
int ingameshow = 0;
int soundbuttonhold = 0;
int musikbuttonhold = 0;
int page = 0;

bool popupshowssliders() {
  // 5 is a pop-up number without a screen; it keeps its place in the list.
  return ingameshow != 5 && ingameshow != popcredits && ingameshow != pophelp && ingameshow != popmap &&
         ingameshow != popstoneset;
}

namespace {
constexpr int popupfps = 28;  // below this the pop-ups open and close without a fade

constexpr int noslot = -1;
int newplayerslot = noslot;  // the slot the new-player pop-up was opened for

// A pop-up that replaces the new-player pop-up while a name is still being typed (the window's
// close request) first undoes the creation as its cancel would, so no unnamed player stays
// current and reaches the settings file.
void dropnewplayer(int w) {
  if (ingameshow != popnewplayer || w == popnewplayer || ingame == 0 || ingamedir != 1) return;
  if (!validslot(aktplayer) || aktplayer != newplayerslot) return;
  player[aktplayer] = u"";
  eingabe = 0;
  if (first == 1) {
    aktplayer = -1;
    oldplayer = -1;
    first = 0;
  } else {
    aktplayer = validslot(oldplayer) && !player[oldplayer].empty() ? oldplayer : -1;
  }
}

// The two leave buttons of the pause menu: a win or loss running under the pop-up must book its
// points and progress before the level may be left.
int leavelayer() { return winrun > 0 || loserun > 0 ? -1 : layer2; }

// One volume slider: the knob at the value limited this frame, grabbed only on the knob itself,
// then following the pointer until the button is let go.
void slider(int& value, int y, int& hold, int other) {
  value = std::clamp(value, 0, 280);
  if (butt(value + 372, y, bnmove2, layer2) == 4 && other == 0) hold = 1;
  if (hold == 1) value = std::clamp(mx - 372, 0, 280);
}

bool overbox(int cx, int cy) { return mx > cx - 20 && mx < cx + 20 && my > cy - 20 && my < cy + 20; }
}  // namespace

void pop(int w) {
  dropnewplayer(w);
  if (w == popmanager) managerentries();
  if (w == popquit) {
    if (show > 0 && validslot(aktplayer)) saveplayer(aktplayer);
    savesettings(0);
  }
  soundbuttonhold = 0;
  musikbuttonhold = 0;
  PlayS(soundturnup, 512);
  if (w == popchamp) page = 1;
  if (w == popnewplayer) newplayerslot = aktplayer;
  ingame = 1;
  ingamedir = 1;
  ingameshow = w;
}

void showingamemenu() {
  const float a = pf::alpha();
  if (ingame == 0) ingameshow = 0;
  if (fps < popupfps) {
    if (ingamedir == 1 && ingame > 0 && ingame < 16) ingame = 16;
    if (ingamedir == 2 && ingame > 0) {
      ingame = 0;
      pause = -1;
    }
  }
  if (ingame > 0) {
    if (ingamedir == 1) ingame = std::min(ingame + 1, 16);
    else if (ingamedir == 2) ingame -= 1;
    pf::setalpha(a * float(ingame) * 0.0625f);
    pf::drawimage(ddblack, 512, 384);
    if (ingameshow == popingame) showingamem();
    if (ingameshow == popquit) showquit();
    if (ingameshow == popresume) resumegame();
    if (ingameshow == popstage) showmapstage();
    if (ingameshow == popnewplayer) newplayer();
    if (ingameshow == popdeleteplayer) delplayer();
    if (ingameshow == popmanager) manager();
    if (ingameshow == popchamp) champions();
    if (ingameshow == popcredits) credits();
    if (ingameshow == popoptions) ingameoptions();
    if (ingameshow == popswapmatch3help) showpopswapmatch3help();
    if (ingameshow == popinstructions) showinstructions();
  }
  pf::setalpha(a);
}

void showquit() {
  pf::setscale(1, 1);
  pf::drawimage(ddminipopup, 515, 387);
  textout(tt_text[1], 512, 204, 3, 6);
  textout(tt_text[2], 512, 314, 3, 7);
  textout(tt_text[3], 512, 354, 3, 7);
  if (butt3(422, 544, 3, layer2, tt_text[4]) == 3) ingamedir = 2;
  if (butt3(602, 544, 3, layer2, tt_text[5]) == 3) {
    if (validslot(aktplayer)) saveplayer(aktplayer);
    stopmusic();
    fadeout(exxx, 0, 0);
  }
}

void resumegame() {
  pf::setscale(1, 1);
  pf::drawimage(ddminipopup, 515, 387);
  textout(tt_text[9], 512, 204, 3, 6);
  textout(tt_text[10], 512, 294, 3, 7);
  textout(tt_text[11], 512, 339, 3, 7);
  if (butt3(422, 544, 3, layer2, tt_text[13]) == 3) {
    adventure = 1;
    deleteplayerfornewadventure(aktplayer);
    if (validslot(aktplayer)) {
      gaty[aktplayer] = 2;
      adlevel[aktplayer] = 0;
    }
    level = 0;
    fadeout(game, 0, 0);
  }
  if (butt3(602, 544, 3, layer2, tt_text[12]) == 3) {
    adventure = 1;
    if (validslot(aktplayer)) level = adlevel[aktplayer];
    fadeout(adventuremap, 0, 0);
  }
  if (butt3(512, 484, 3, layer2, tt_text[4]) == 3) ingamedir = 2;
}

void showingamem() {
  pf::setscale(1, 1);
  pf::drawimage(ddpopupingame, 512, 384);
  textout(tt_text[59], 512, 184, 3, 6);
  if (butt3(512, 274, 3, layer2, tt_text[54]) == 3) {
    page = 1;
    ingameshow = popinstructions;
  }
  if (butt3(512, 344, 3, layer2, tt_text[55]) == 3) ingameshow = popoptions;
  if (butt3(512, 414, 3, leavelayer(), tt_text[56]) == 3) {
    saveplayer(aktplayer);
    fadeout(menu, 0, 0);
  }
  if (butt3(512, 484, 3, leavelayer(), tt_text[342]) == 3) {
    saveplayer(aktplayer);
    fadeout(adventuremap, 0, 0);
  }
  if (butt3(512, 554, 3, layer2, tt_text[124]) == 3) {
    ingamedir = 2;
    pause = -1;
  }
}

void credits() {
  pf::drawimage(ddpopupmedium, 512, 384);
  static const int lines[9][3] = {{131, 194, 6}, {132, 264, 7}, {133, 289, 7}, {134, 324, 7}, {135, 349, 7},
                                  {136, 384, 7}, {137, 409, 7}, {138, 444, 7}, {139, 469, 7}};
  for (const auto& t : lines) textout(tt_text[t[0]], 512, float(t[1]), 3, t[2]);
  if (butt3(512, 550, 3, layer2, tt_text[5]) == 3) ingamedir = 2;
}

void ingameoptions() {
  pf::setscale(1, 1);
  pf::drawimage(ddpopupmedium, 515, 387);
  textout(tt_text[15], 512, 194, 3, 6);

  textout(tt_text[17], 512, 326, 3, 7);
  pf::drawimage(ddoptionstrack, 512, 384);
  textout(tt_text[19], 332, 369, 3, 7);
  textout(tt_text[20], 692, 369, 3, 7);
  slider(soundlaut, 384, soundbuttonhold, musikbuttonhold);

  textout(tt_text[16], 512, 251, 3, 7);
  pf::drawimage(ddoptionstrack, 512, 309);
  textout(tt_text[19], 332, 294, 3, 7);
  textout(tt_text[20], 692, 294, 3, 7);
  slider(musiklautsoll, 309, musikbuttonhold, soundbuttonhold);

  static const int boxes[3][3] = {{0, 0, 0}, {446, 440, 18}, {446, 484, 33}};
  for (int i = 1; i <= 2; ++i) {
    const int cx = boxes[i][0], cy = boxes[i][1];
    pf::drawimage(ddcheckbox, float(cx), float(cy));
    textout(tt_text[boxes[i][2]], 483, float(cy - 15), 1, 7);
    if (soundbuttonhold == 0 && musikbuttonhold == 0 && overbox(cx, cy)) {
      pf::setblend(pf::blendlight);
      pf::drawimage(ddcheckbox, float(cx), float(cy));
      pf::setblend(pf::blendalpha);
      // The click stays for whoever reads it later in the frame.
      if (fireleft == 1) {
        if (i == 1) {
          togglefullscreen();
        } else {
          // A damaged setting of 0 would stay 0 under a plain negation and the box never tick.
          playercursor = playercursor == 1 ? -1 : 1;
          pf::showpointer(playercursor == -1);
        }
      }
    }
    if ((i == 1 && fullscreen == 1) || (i == 2 && playercursor == 1)) pf::drawimage(ddhook, float(cx), float(cy));
  }

  if (leftdown == 0) {
    soundbuttonhold = 0;
    musikbuttonhold = 0;
  }
  if (butt3(512, 550, 3, layer2, tt_text[5]) == 3) {
    savesettings(0);
    ingamedir = 2;
  }
}

void resetpopupstate() {
  ingame = 0;
  ingamedir = 0;
  ingameshow = 0;
  soundbuttonhold = 0;
  musikbuttonhold = 0;
  page = 0;
  newplayerslot = noslot;
}
}  // namespace qm

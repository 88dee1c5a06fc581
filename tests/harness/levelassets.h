#pragma once
// What a level screen draws, loaded as the loading screen and the menu leave it: the fonts and
// texts, the level tables, the menu's and the level's images, the effects, and the shared
// interface images. For the tests and benchmarks that put a level on the canvas.
#include <string>

#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"

namespace qmh {
// An image with its handle at its centre, unless one is loaded there already.
inline void loadcentred(pf::Image& img, const std::string& file) {
  if (img != 0) return;
  img = pf::loadimage(file);
  pf::centrehandle(img);
}

inline void loadlevelassets() {
  using namespace qm;
  loadfonts();
  loadcodetexts();
  loadtimes();
  instleveltypes();
  loadmenustuff();
  loadgamestuff();
  loadmahjonggstuff();
  loadeffects();
  // The shared interface images come with the menu's loader; whatever it left out is loaded here.
  if (ddcoll == 0) {
    ddcoll = pf::loadimage("data/UI/coll.png");
    pf::sethandle(ddcoll, 0, 0);
  }
  for (int a = 1; a <= 3; ++a) loadcentred(ddbutt3[a], "data/UI/button" + std::to_string(a) + ".png");
  loadcentred(ddtextfield2, "data/UI/textfield2.png");
  loadcentred(ddpopupmedium, "data/UI/popupmedium.png");
  loadcentred(ddlogoglow, "data/effects/logoglow.png");
}
}  // namespace qmh

#pragma once
// What a level frame needs loaded, shared by the benchmarks that compose one: the fonts and
// texts, the level tables, the shared interface images and the level's own images, with the
// last stage's background.
#include <string>

#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"

namespace levelscene {
inline void centred(pf::Image& img, const std::string& file) {
  if (img != 0) return;
  img = pf::loadimage(file);
  pf::centrehandle(img);
}

inline void loadlevelimages() {
  using namespace qm;
  loadfonts();
  loadcodetexts();
  loadtimes();
  instleveltypes();
  loadmenustuff();
  loadgamestuff();
  loadmahjonggstuff();
  loadeffects();
  if (ddcoll == 0) {
    ddcoll = pf::loadimage("data/UI/coll.png");
    pf::sethandle(ddcoll, 0, 0);
  }
  for (int a = 1; a <= 3; ++a) centred(ddbutt3[a], "data/UI/button" + std::to_string(a) + ".png");
  centred(ddtextfield2, "data/UI/textfield2.png");
  centred(ddpopupmedium, "data/UI/popupmedium.png");
  centred(ddlogoglow, "data/effects/logoglow.png");
  stage = 6;
  loadgamestuff_dynamic();
}
}  // namespace levelscene

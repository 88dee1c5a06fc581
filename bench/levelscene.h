#pragma once
// What a level frame needs, shared by the benchmarks that compose one: the level's images loaded
// with the last stage's background, and level 60 (the largest layout, 168 tiles) dealt and
// running for a player in the session's save folder.
#include <string>

#include "harness/harness.h"
#include "harness/levelassets.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"

namespace levelscene {
inline void loadlevelimages() {
  using namespace qm;
  qmh::loadlevelassets();
  stage = 6;
  loadgamestuff_dynamic();
}

// False when level 60 does not hold its 168 tiles.
inline bool startlevel60(const qmh::Session& session) {
  using namespace qm;
  userpath = session.dir() + "/";
  aktplayer = 1;
  player[1] = u"Ann";
  gaty[1] = 2;
  adload[1] = 0;
  level = 60;
  show = game;
  fade = in;
  fadecolor = 255;
  fps = 50;
  qm::pause = -1;
  ingame = ingameshow = 0;
  preparelevelmahjongg();
  gamerun = 300;
  return stoneanz == 168;
}
}  // namespace levelscene

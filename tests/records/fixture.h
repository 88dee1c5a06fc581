#pragma once
// Shared set-up of the records tests: a headless session whose temporary folder is the save
// folder, and a stand-in for the pop-up layer that runs the player pop-ups frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"

namespace rt {

// The profile and best-times globals back to a fresh start, the save folder in the session.
inline void resetrecords(const qmh::Session& s) {
  qm::userpath = s.dir() + "/";
  qm::savingoff = 0;
  for (int n = 0; n <= 16; ++n) {
    qm::player[n] = u"";
    if (n >= 1 && n <= 15) qm::deleteplayer(n);
    qm::playerrealoffsety[n] = 0;
    qm::playerlocked[n] = 0;
  }
  qm::besttimeslocked = 0;
  qm::settingslocked = 0;
  for (int k = 0; k <= 200; ++k) {
    qm::besttime[k] = 0;
    qm::besttimename[k] = u"";
  }
  qm::aktplayer = -1;
  qm::show = 0;
  qm::winrun = qm::loserun = 0;
  qm::adventure = 0;
  qm::level = 0;
  qm::points = 0;
  qm::ingame = qm::ingamedir = qm::ingameshow = 0;
  qm::first = qm::eingabe = qm::oldplayer = 0;
}

inline std::string bytes(const std::string& name) { return qmh::readfile(qmh::path(name)); }

inline int32_t intat(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b.at(at + k));
  return static_cast<int32_t>(v);
}

inline void putint(std::string& b, int32_t v) {
  for (int k = 0; k < 4; ++k) b.push_back(char((uint32_t(v) >> (8 * k)) & 0xFF));
}

}  // namespace rt

#pragma once
// Shared set-up of the frame tests: a headless session with its own save folder and the frame's
// globals back at their start-up values.
#include <string>

#include "harness/framestate.h"

namespace framefix {
// The state instmain leaves behind, without opening a display or loading screens.
inline void resetglobals() {
  using namespace qm;
  qmh::resetframeglobals();
  musicchannel = 0;
  music = 0;
}

// Save folder of the running session, created as a first run would.
inline void firstrunfolder() { qm::makepath(); }
}  // namespace framefix

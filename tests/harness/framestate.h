#pragma once
// The frame's globals as a fresh start of the game leaves them, for the tests that drive frames
// without instmain: no screen set up, no display opened, nothing loaded.
#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "harness/harness.h"

namespace qmh {
inline void resetframeglobals() {
  using namespace qm;
  // Everything back to the program's start (Session has done so for the rest of the game)...
  resetmainstate();
  resetfaderstate();
  // ...then what the start-up's settings and set-up leave before the first screen.
  programmname = u"Quillmere Mahjong";
  show = menu;
  qm::pause = -1;
  fullscreen = 1;
  aktplayer = -1;
  playercursor = 1;
  soundlaut = musiklautsoll = musiklaut = 280;
  fade = in;
  fadecolor = 256;
  qm::frametimer = qmh::frametimer();
  timetimer = pf::createtimer(1);
  fpstimer = pf::createtimer(1);
}
}  // namespace qmh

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
  programmname = u"Quillmere Mahjong";
  qm::close = 0;
  qm::frame = 0;
  fpsframes = 0;
  show = menu;
  showalt = 0;
  qm::pause = -1;
  mo = moalt = 0;
  mx = my = 0;
  fireleft = fireright = leftdown = rightdown = leftdowncount = rightdowncount = 0;
  enter = esc = space = f1 = f2 = f3 = f4 = 0;
  mouseok = 0;
  SuspendedEvent = 0;
  fullscreen = 1;
  aktplayer = -1;
  sprache = 0;
  playercursor = 1;
  soundlaut = musiklautsoll = musiklaut = 280;
  fade = in;
  fadecolor = 256;
  fadeshow = fadeparam1 = fadeparam2 = 0;
  qm::frametimer = qmh::frametimer();
  timetimer = pf::createtimer(1);
  fpstimer = pf::createtimer(1);
}
}  // namespace qmh

#pragma once
// Shared set-up of the frame tests: a headless session with its own save folder and the frame's
// globals back at their start-up values.
#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "harness/harness.h"

namespace framefix {
// The state instmain leaves behind, without opening a display or loading screens.
inline void resetglobals() {
  using namespace qm;
  programmname = u"Quillmere Mahjong";
  qm::close = 0;
  frame = 0;
  fps = fpsframes = fpsoldticks = 0;
  show = menu;
  showalt = 0;
  qm::pause = -1;
  mo = moalt = 0;
  mx = my = 0;
  fireleft = fireright = leftdown = rightdown = leftdowncount = rightdowncount = 0;
  enter = esc = space = f1 = f2 = f3 = f4 = 0;
  mouseok = 0;
  SuspendedEvent = 0;
  settingslocked = 0;
  fullscreen = 1;
  aktplayer = -1;
  sprache = 0;
  playercursor = 1;
  soundlaut = musiklautsoll = musiklaut = 280;
  fade = in;
  fadecolor = 256;
  fadeshow = fadeparam1 = fadeparam2 = 0;
  musicchannel = 0;
  music = 0;
  frametimer = qmh::frametimer();
  timetimer = pf::createtimer(1);
  fpstimer = pf::createtimer(1);
}

// Save folder of the running session, created as a first run would.
inline void firstrunfolder() {
  qm::makepath();
}
}  // namespace framefix

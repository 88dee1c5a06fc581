#include "frame/eigener_commoncode.h"
#include "frame/fader.h"

#include "frame/QuillmereMahJongg.h"
#include "mahjongg/game.h"
#include "screens/loading.h"
#include "screens/map.h"
#include "screens/menu.h"
#include "screens/story.h"
#include "platform/pf.h"

namespace qm {
int fade = 0;
int fadecolor = 0;
int fadeshow = 0;
int fadeparam1 = 0;
int fadeparam2 = 0;

void fadeout(int sh, int param1, int param2) {
  fadeshow = sh;
  fadeparam1 = param1;
  fadeparam2 = param2;
  fade = out;
  fadecolor = 256;
  // The click that started the change must not reach anything drawn later in this frame.
  fireleft = 0;
  pf::flushkeys();
}

void fadein() {
  fadecolor = 0;
  fade = in;
}

namespace {
void runsetup() {
  switch (fadeshow) {
    case game: instgame(); break;
    case adventuremap: instadventuremap(); break;
    case menu: instmenu(); break;
    case loadd: instload(); break;
    case zuvo: instzuvo(fadeparam1); break;
    case story: inststory(fadeparam1); break;
    case exxx: close = 1; break;
    default: break;
  }
}
}  // namespace

void fading() {
  if (fade == out) {
    if (fadecolor > -16) {
      fadecolor -= fadestep;
      // The target's set-up runs once, on the step that reaches black; it calls fadein, so the
      // brightening starts with the next call.
      if (fadecolor == -16) runsetup();
    }
  } else if (fadecolor < 255) {
    fadecolor += fadestep;
  }
  pf::setcolour(fadecolor, fadecolor, fadecolor);
}

void resetfaderstate() {
  fade = 0;
  fadecolor = 0;
  fadeshow = 0;
  fadeparam1 = 0;
  fadeparam2 = 0;
}
}  // namespace qm

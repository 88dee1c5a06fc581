#pragma once
// Shared set-up of the screen tests: a headless session with its own save folder, the game's own
// data folder (the tests run in build/), and the frame, screen and pop-up globals back at the
// values a fresh start leaves.
#include <gtest/gtest.h>

#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "harness/framestate.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/fonter.h"

namespace sf {

inline void resetglobals() {
  using namespace qm;
  // The pop-up layer, the records and the screens are at their start already (Session).
  qmh::resetframeglobals();
  fps = 50;
  fpsoldticks = pf::timerticks(fpstimer);
  layer = 1;
  oldplayer = -1;
}

// A first run's save folder in the session: default settings, fifteen empty profiles.
inline void firstrun() {
  qm::makepath();
  qm::savesettings(1);
  qm::loadsettings();
  qm::loadplayers(9999);
  qm::loadbesttimes(9999);
}

// The images, texts and fonts the menu and its pop-ups draw, as the loading screen leaves them.
inline void loadfrontend() {
  qm::loadload();
  qm::loadmenustuff();
  qm::loadmenustuff_dynamic();
  qm::loadgamestuff();
}

// Session plus fresh globals plus the front end's assets; the menu is showing and the mouse read.
class Front : public testing::Test {
 protected:
  void SetUp() override {
    resetglobals();
    firstrun();
    loadfrontend();
    qm::fps = 50;
    qm::fade = qm::in;
    qm::fadecolor = 256;
    qm::mouseok = 1;
    qm::show = qm::menu;
  }
  qmh::Session session;
};

// One frame of the game as the main loop runs it, without the wait: input, then the frame.
inline int frames(int n) {
  return qmh::run(
      n,
      [](int) {
        qm::inputter();
        qm::doall();
      },
      false);
}

// The settings file of the session's save folder.
inline std::string settingsfile() { return qmh::readfile(qm::userpath + "settings.txt"); }

}  // namespace sf

namespace sf {
// A left click at (x, y) in the next frame, then `after` more frames.
inline void clickat(int x, int y, int after = 1) {
  qmh::click(qmh::frame() + 1, x, y);
  frames(1 + after);
}

// The pan each played sound got, in order: (file, pan). Settings made in the frame of the play
// are part of its log entry.
inline std::vector<std::pair<std::string, float>> playedpans() {
  std::vector<std::pair<std::string, float>> out;
  for (const auto& e : qmh::sounds()) {
    if (e.op != pf::test::soundplay) continue;
    out.emplace_back(e.file.substr(e.file.rfind('/') + 1), e.pan);
  }
  return out;
}

// The menu as the loading screen hands it over, with the effect sounds loaded.
class Menu : public Front {
 protected:
  void SetUp() override {
    Front::SetUp();
    qm::initsound();
    qm::show = qm::loadd;
    qm::instmenu();
    frames(20);  // the pointer is held in place while it fades in after the loading screen
    qmh::clearsounds();
  }
};
}  // namespace sf

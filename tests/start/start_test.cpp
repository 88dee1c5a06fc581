// The shipped start from the first frame to the end, headless: both splash pages of the game's
// own configuration, the loading screen, the menu, and quitting through the quit question. The
// canvas is kept as a PNG of each screen (QM_KEEP_TMP=1 keeps them).
#include <gtest/gtest.h>

#include "frame/QuillmereMahJongg.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"

using namespace qm;

namespace {
struct Shot {
  std::string name;
  std::vector<uint8_t> canvas;
};

bool blank(const std::vector<uint8_t>& c) {
  for (size_t i = 0; i < c.size(); i += 4)
    if (c[i] | c[i + 1] | c[i + 2]) return false;
  return true;
}
}  // namespace

TEST(Start, SplashPagesLoadingMenuAndQuit) {
  qmh::Session session;
  programmname = u"Quillmere Mahjong";
  frametimer = qmh::frametimer();
  timetimer = pf::createtimer(1);
  fpstimer = pf::createtimer(1);
  makepath();
  instmain();

  std::map<std::string, int> first;  // the first frame of each screen
  std::vector<Shot> shots;
  auto shoot = [&](const std::string& name) {
    qmh::savecanvas(name + ".png");
    shots.push_back({name, qmh::canvas()});
  };
  int quitclick = 0, confirm = 0;
  int passes = 0;
  while (qm::close != 1 && passes < 2000) {
    mainpass();
    ++passes;
    std::string screen = show == zuvo    ? "splash" + std::to_string(intropage)
                         : show == loadd ? "loading"
                         : show == menu  ? (ingameshow == popquit ? "quit" : "menu")
                                         : "other";
    if (!first.count(screen)) first[screen] = frame;
    int since = frame - first[screen];
    if (since == 100 && screen != "quit") shoot(screen);
    if (screen == "menu" && since == 100) {
      quitclick = frame + 1;
      qmh::click(quitclick, 908, 720);
    }
    if (screen == "quit" && since == 30) shoot(screen);
    if (screen == "quit" && since == 40) {
      confirm = frame + 1;
      qmh::click(confirm, 602, 544);
    }
  }
  EXPECT_EQ(qm::close, 1);
  EXPECT_EQ(first["splash1"], 1);
  EXPECT_EQ(first["splash2"], 150 + 17);        // 150 frames, then 17 of darkening
  EXPECT_EQ(first["loading"], 167 + 200 + 16);  // page 2's 200 frames end on frame 366
  EXPECT_EQ(first["menu"], 383 + 279 + 17);     // the loading screen's 280 frames, then the fade
  EXPECT_EQ(first["quit"], quitclick);
  EXPECT_EQ(frame, confirm + 17);  // the fade to the end, then the loop stops
  EXPECT_EQ(first.count("other"), 0u);
  EXPECT_EQ(fadeshow, exxx);

  ASSERT_EQ(shots.size(), 5u);
  for (const Shot& s : shots) EXPECT_FALSE(blank(s.canvas)) << s.name;
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_NE(shots[i].canvas, shots[i - 1].canvas) << shots[i].name;
  EXPECT_EQ(qmh::readfile(userpath + "settings.txt"), "1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n");
}

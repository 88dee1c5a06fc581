// The loading screen: the bar's path, the loaders on their exact frames, the fades that must not
// wrap, and the hand-over to the menu.
#include "mahjongg/mahjongg.h"
#include "screenfix.h"
#include "text/effects.h"

using namespace qm;

namespace {
class Loading : public testing::Test {
 protected:
  void SetUp() override {
    sf::resetglobals();
    sf::firstrun();
    loadload();
    show = loadd;
    fade = in;
    fadecolor = 256;
    for (int i = 1; i <= 120; ++i) actiontime[i] = 0;
    for (int i = 1; i <= 200; ++i) leveltype[i] = 0;
    preview_mjx[1][1] = 0;
    pf::freeimage(ddblack);
    pf::freeimage(ddminipopup);
    pf::freeimage(ddmjstone[1][1]);
    instload();
  }
  qmh::Session session;
};
}  // namespace

TEST_F(Loading, TheBarRisesRestsAndSlidesAway) {
  const struct {
    int run, y;
  } bar[] = {{50, 1068}, {51, 1032}, {89, 709}, {90, 708}, {220, 708}, {221, 713}, {280, 1008}};
  size_t next = 0;
  for (int run = 1; run <= 280; ++run) {
    sf::frames(1);
    ASSERT_EQ(loadrun, run);
    if (next < std::size(bar) && bar[next].run == run) {
      EXPECT_EQ(loadbary, bar[next].y) << run;
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(bar));
}

TEST_F(Loading, EachLoaderRunsOnItsFrame) {
  struct Stage {
    int run;
    const char* what;
    std::function<bool()> done;
  };
  const Stage stages[] = {
      {10, "splash pictures freed", [] { return introimage[1] == 0; }},
      {100, "interface images", [] { return ddblack != 0 && ddbutt3[3] != 0 && ddmjstone[1][1] != 0; }},
      {105, "time limits and level tables", [] { return actiontime[1] > 0 && leveltype[1] == mahjongg; }},
      {110, "level images", [] { return ddminipopup != 0; }},
      {115, "map previews", [] { return preview_mjx[1][1] != 0; }},
      {280, "fade to the menu", [] { return fade == out && fadeshow == menu; }},
  };
  introimage[1] = pf::loadimage("data/UI/cursor.png");
  int lastimages = 0;
  pf::Image kept[3] = {};
  for (int run = 1; run <= 280; ++run) {
    sf::frames(1);
    for (const Stage& s : stages) {
      if (run == s.run - 1) {
        EXPECT_FALSE(s.done()) << s.what << " before frame " << s.run;
      } else if (run == s.run) {
        EXPECT_TRUE(s.done()) << s.what << " on frame " << s.run;
      }
    }
    // Between and after the stages nothing is loaded a second time.
    if (run > 116 && run < 280) {
      EXPECT_EQ(pf::test::liveimages(), lastimages) << run;
    }
    lastimages = pf::test::liveimages();
    if (run == 115) {
      kept[0] = ddblack;
      kept[1] = ddmjstone[1][1];
      kept[2] = ddminipopup;
    }
  }
  EXPECT_EQ(ddblack, kept[0]);
  EXPECT_EQ(ddmjstone[1][1], kept[1]);
  EXPECT_EQ(ddminipopup, kept[2]);
}

TEST_F(Loading, FadesStayDarkAndTheMenuFollowsAfterFrame296) {
  uint32_t lit = 0;
  int lastdrawn = 0;
  while (show == loadd && loadrun < 400) {
    sf::frames(1);
    if (show != loadd) break;
    lastdrawn = loadrun;
    if (loadrun == 200) lit = qmh::pixel(100, 100);
    // From 281 on the background and the figure are drawn at alpha 0 or below: nothing shows.
    if (loadrun > 281) {
      EXPECT_EQ(qmh::pixel(100, 100), 0u) << loadrun;
      EXPECT_EQ(qmh::pixel(774, 300), 0u) << loadrun;
    }
  }
  EXPECT_NE(lit, 0u);
  EXPECT_EQ(lastdrawn, 296);
  EXPECT_EQ(show, menu);
  EXPECT_EQ(showalt, loadd);
  // The loading screen's own images are gone; the menu's were loaded by the loading screen.
  EXPECT_EQ(ddloadbg1, 0);
  EXPECT_EQ(ddloadmadam, 0);
  EXPECT_NE(ddtitelbg1, 0);
}

TEST_F(Loading, TheFigureIsHiddenThroughFrame30AndFullFromFrame70) {
  uint32_t before = 0, at70 = 0, at100 = 0;
  for (int run = 1; run <= 100; ++run) {
    sf::frames(1);
    if (run == 30) before = qmh::pixel(774, 300);
    if (run == 70) at70 = qmh::pixel(int(loadmadamx), 300);
    if (run == 100) at100 = qmh::pixel(int(loadmadamx), 300);
  }
  // The figure at frame 30 is invisible: the pixel is the background alone.
  pf::clear();
  pf::setcolour(255, 255, 255);
  pf::setalpha(1);
  pf::drawimage(ddloadbg1, 0, 0);
  EXPECT_EQ(before, qmh::pixel(774, 300));
  EXPECT_EQ(at70, at100);
}

TEST_F(Loading, F3AnywhereSwitchesTheTestModeOn) {
  sf::frames(200);
  EXPECT_EQ(cheatenabled, 0);
  qmh::key(qmh::frame() + 1, 114);
  sf::frames(2);
  EXPECT_EQ(cheatenabled, 1);
}

// A close request on the loading screen saves the settings, but its question is never shown:
// the menu starts with no pop-up.
TEST_F(Loading, ACloseRequestHereSavesTheSettingsButShowsNoQuestion) {
  sf::frames(50);
  const uint32_t before = qmh::pixel(100, 100);
  soundlaut = 77;
  qmh::closewindow(qmh::frame() + 1);
  sf::frames(1);
  EXPECT_EQ(sf::settingsfile(), "1\r\n280\r\n77\r\n-1\r\n0\r\n1\r\n");
  sf::frames(10);
  EXPECT_EQ(qmh::pixel(100, 100), before);  // no dimmer over this screen
  while (show == loadd) sf::frames(1);
  EXPECT_EQ(ingame, 0);
  sf::frames(1);
  EXPECT_EQ(ingameshow, 0);
}

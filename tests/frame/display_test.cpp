// The display switch, the cursor step and the power library's suspend.
#include <gtest/gtest.h>

#include "framefix.h"
#include "frame/powerdllloader.h"
#include "screens/loading.h"
#include "screens/menu.h"

using namespace qm;

TEST(Display, TheSwitchKeepsImagesPausesAndLeavesTheSettingsFile) {
  qmh::Session session;
  framefix::resetglobals();
  makepath();
  savesettings(1);
  std::vector<uint8_t> red(16 * 16 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  ASSERT_TRUE(qmh::writepng(qmh::path("red.png"), 16, 16, red, true));
  pf::Image img = pf::loadimage(qmh::path("red.png"));
  ASSERT_NE(img, 0);
  auto drawn = [&] {
    pf::clear();
    pf::setcolour(255, 255, 255);
    pf::drawimage(img, 100, 100);
    return qmh::pixel(100, 100);
  };
  ASSERT_EQ(drawn(), 0xFF0000u);
  fullscreen = 1;
  struct Step {
    int fullscreen, mode;
  } steps[] = {{0, pf::dspwindow}, {1, pf::dspfullscreen}};
  for (const Step& s : steps) {
    qm::pause = -1;
    togglefullscreen();
    EXPECT_EQ(fullscreen, s.fullscreen);
    EXPECT_EQ(pf::displaymode(), s.mode);
    EXPECT_EQ(qm::pause, 1);
    EXPECT_EQ(WindowHandle, pf::windowhandle());
    EXPECT_EQ(drawn(), 0xFF0000u);
  }
  EXPECT_EQ(qmh::readfile(userpath + "settings.txt"), "1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n");
  pf::freeimage(img);
}

TEST(Cursor, FadesInHeldInPlaceWhenTheMenuFollowsTheLoadingScreen) {
  qmh::Session session;
  framefix::resetglobals();
  std::vector<uint8_t> white(8 * 8 * 4, 255);
  ASSERT_TRUE(qmh::writepng(qmh::path("cursor.png"), 8, 8, white, true));
  ddcursor = pf::loadimage(qmh::path("cursor.png"));
  showalt = loadd;
  mx = my = 40;
  for (int run = 1; run <= 20; ++run) {
    menurun = run - 1;  // the menu's own step counts this frame before the cursor is drawn
    qm::show = menu;
    pf::clear();
    doall();
    if (run < 20) {
      EXPECT_EQ(mx, 512);
      EXPECT_EQ(my, 668);
      EXPECT_NEAR(pf::alpha(), run * 0.05f, 1e-6) << run;
    } else {
      EXPECT_FLOAT_EQ(pf::alpha(), 1.0f);
    }
  }
  EXPECT_NE(qmh::pixel(534, 701), 0u);
  playercursor = -1;
  pf::clear();
  doall();
  EXPECT_EQ(qmh::pixel(534, 701), 0u);
  pf::freeimage(ddcursor);
}

TEST(Power, EachNewReportSuspendsOnce) {
  qmh::Session session;
  framefix::resetglobals();
  makepath();
  pf::test::setpowervalue(0);  // stands in for the library
  loadpowerdll();
  ASSERT_NE(DllHandle, 0);
  auto frames = [](int n) {
    qmh::run(
        n,
        [](int) {
          inputter();
          doall();
        },
        false);
  };
  auto resume = [&] {
    qmh::appevent(qmh::frame() + 1, pf::appresume);
    frames(1);
    qm::pause = -1;
  };
  frames(2);
  EXPECT_EQ(SuspendedEvent, 0);
  pf::test::setpowervalue(7);
  frames(1);
  EXPECT_EQ(SuspendedEvent, 2);
  resume();
  frames(3);  // the library still says 7: that change was already handled
  EXPECT_EQ(SuspendedEvent, 0);
  EXPECT_EQ(qm::pause, -1);
  pf::test::setpowervalue(8);
  frames(1);
  EXPECT_EQ(SuspendedEvent, 2);
  pf::test::setpowervalue(0);
  resume();
  frames(1);
  EXPECT_EQ(SuspendedEvent, 0);
  pf::test::setpowervalue(8);
  frames(1);
  EXPECT_EQ(SuspendedEvent, 2);
  DllHandle = 0;
  GetPowerChangeIdentifier = nullptr;
  InstallWndProc = nullptr;
  pf::test::nopowerfake();
}

TEST(Display, TheClickThatSwitchesAlsoEndsTheOverlayInTheSameFrame) {
  // The options' check box acts on the click without taking it, and the overlay drawn after the
  // screen sees the same click: the pause of the switch lasts this one frame.
  qmh::Session session;
  framefix::resetglobals();
  show = menu;
  fireleft = 1;
  togglefullscreen();
  EXPECT_EQ(qm::pause, 1);
  doall();
  EXPECT_EQ(qm::pause, -1);
  EXPECT_EQ(fullscreen, 0);
  togglefullscreen();
  EXPECT_EQ(fullscreen, 1);
}

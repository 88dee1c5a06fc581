// The input poll: pointer scaling in the window, press counts, the pause overlay and suspend.
#include <gtest/gtest.h>

#include "framefix.h"
#include "records/playerstuff.h"

using namespace qm;

namespace {
// One frame as the main loop runs it, with the harness's frame numbering.
void frames(int n) {
  qmh::run(
      n,
      [](int) {
        inputter();
        doall();
      },
      false);
}
}  // namespace

TEST(Pointer, WindowClientPositionsAreScaledByTheSinglePrecisionFactor) {
  qmh::Session session(pf::dspwindow);
  framefix::resetglobals();
  fullscreen = 0;
  mouseok = 1;
  struct Case {
    int cx, cy, x, y;
  } cases[] = {{0, 0, 0, 0}, {25, 25, 31, 31}, {100, 100, 127, 127}, {400, 300, 511, 383}, {799, 599, 1022, 766}};
  for (const Case& c : cases) {
    pf::test::feedmousemove(c.cx, c.cy);
    inputter();
    EXPECT_EQ(mx, c.x) << c.cx;
    EXPECT_EQ(my, c.y) << c.cy;
  }
}

TEST(Pointer, FullScreenPositionsPassUnchanged) {
  qmh::Session session;
  framefix::resetglobals();
  mouseok = 1;
  pf::test::feedmousemove(400, 300);
  inputter();
  EXPECT_EQ(mx, 400);
  EXPECT_EQ(my, 300);
}

// An input script's points are canvas points in the window as in full screen: one recording
// clicks the same buttons in either mode.
TEST(Pointer, ScriptedPointsAreCanvasPointsInEitherDisplayMode) {
  for (int mode : {pf::dspwindow, pf::dspfullscreen}) {
    SCOPED_TRACE(mode == pf::dspwindow ? "window" : "full screen");
    qmh::Session session(mode);
    framefix::resetglobals();
    fullscreen = mode == pf::dspfullscreen ? 1 : 0;
    mouseok = 1;
    for (auto [x, y] : {std::pair{0, 0}, {186, 250}, {700, 500}, {1020, 765}}) {
      pf::test::sendscriptevent({0, pf::test::scriptmove, x, y, ""});
      pf::test::sendscriptevent({0, pf::test::scriptpress, 1, 0, ""});
      inputter();
      EXPECT_EQ(mx, x);
      EXPECT_EQ(my, y);
      EXPECT_EQ(fireleft, 1) << x << " " << y;
      pf::test::sendscriptevent({0, pf::test::scriptrelease, 1, 0, ""});
      inputter();
    }
  }
}

TEST(Presses, AreCountedBetweenFramesAndHeldFramesAdd) {
  qmh::Session session;
  framefix::resetglobals();
  mouseok = 1;
  qmh::press(1, 1);
  qmh::release(1, 1);
  qmh::press(1, 1);
  qmh::release(1, 1);
  frames(1);
  EXPECT_EQ(fireleft, 2);
  frames(1);
  EXPECT_EQ(fireleft, 0);

  qmh::press(3, 1);
  qmh::release(6, 1);
  int counts[4], hits[4];
  for (int i = 0; i < 4; ++i) {
    frames(1);
    counts[i] = leftdowncount;
    hits[i] = fireleft;
  }
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[2], 3);
  EXPECT_EQ(counts[3], 0);
  EXPECT_EQ(hits[0], 1);
  EXPECT_EQ(hits[1], 0);
}

TEST(Presses, MadeBeforeTheMouseIsReadArriveSummedLater) {
  qmh::Session session;
  framefix::resetglobals();
  qmh::click(1, 100, 100);
  qmh::click(3, 100, 100);
  frames(4);
  EXPECT_EQ(fireleft, 0);
  EXPECT_EQ(mx, 0);
  mouseok = 1;
  frames(1);
  EXPECT_EQ(fireleft, 2);
  EXPECT_EQ(mx, 100);
}

TEST(Keys, AreHeldStatesNotPresses) {
  qmh::Session session;
  framefix::resetglobals();
  qmh::key(1, 13, 10);
  qmh::key(2, 115, 1);
  int entered = 0, f4s = 0;
  for (int i = 0; i < 12; ++i) {
    frames(1);
    entered += enter;
    f4s += f4;
  }
  EXPECT_EQ(entered, 10);
  EXPECT_EQ(f4s, 1);
}

TEST(PauseOverlay, EndsOnOneSingleClickOnly) {
  qmh::Session session;
  framefix::resetglobals();
  mouseok = 1;
  qm::pause = 1;
  qmh::press(1, 1);
  qmh::release(1, 1);
  qmh::press(1, 1);
  qmh::release(1, 1);
  frames(1);
  EXPECT_EQ(fireleft, 2);
  EXPECT_EQ(qm::pause, 1);
  qmh::click(2, 10, 10);
  frames(1);
  EXPECT_EQ(qm::pause, -1);
  EXPECT_EQ(fireleft, 1);  // the click is left for whoever reads it next
}

TEST(PauseOverlay, IsNotShownOnSplashAndLoadingPagesNorWhileSuspended) {
  qmh::Session session;
  framefix::resetglobals();
  struct Case {
    int show, suspended, after;
  } cases[] = {{zuvo, 0, 1}, {loadd, 0, 1}, {menu, 1, 1}, {game, 2, 1}, {menu, 0, -1}};
  for (const Case& c : cases) {
    qm::show = c.show;
    SuspendedEvent = c.suspended;
    qm::pause = 1;
    fireleft = 1;
    doall();
    EXPECT_EQ(qm::pause, c.after) << "show " << c.show << " suspended " << c.suspended;
  }
}

class Suspend : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    framefix::resetglobals();
    makepath();
    savesettings(1);
    mouseok = 1;
    frames(31);  // the music manager runs from frame 31 on
  }
  std::string settings() { return qmh::readfile(userpath + "settings.txt"); }
};

TEST_F(Suspend, SavesMinimisesPausesAndWaitsForTheClickAfterReturning) {
  show = game;
  soundlaut = 200;  // changed in the options, not yet saved
  qmh::appevent(qmh::frame() + 1, pf::appsuspend);
  frames(1);
  EXPECT_EQ(SuspendedEvent, 2);
  EXPECT_EQ(qm::pause, 1);
  EXPECT_EQ(settings(), "1\r\n280\r\n200\r\n-1\r\n0\r\n1\r\n");

  // A set-up clearing the pause while the window is away does not resume the game.
  qm::pause = -1;
  frames(1);
  EXPECT_EQ(qm::pause, 1);
  qmh::click(qmh::frame() + 1, 10, 10);
  frames(1);
  EXPECT_EQ(qm::pause, 1);

  qmh::appevent(qmh::frame() + 1, pf::appresume);
  frames(3);
  EXPECT_EQ(SuspendedEvent, 0);
  EXPECT_EQ(qm::pause, 1);
  qmh::click(qmh::frame() + 1, 10, 10);
  frames(1);
  EXPECT_EQ(qm::pause, -1);
}

TEST_F(Suspend, ARequestWhilePausedStaysPendingUntilTheReturn) {
  show = menu;
  qm::pause = 1;
  qmh::appevent(qmh::frame() + 1, pf::appsuspend);
  soundlaut = 100;
  frames(1);
  EXPECT_EQ(SuspendedEvent, 1);
  EXPECT_EQ(settings(), "1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n");
  qmh::appevent(qmh::frame() + 1, pf::appresume);
  frames(1);
  EXPECT_EQ(SuspendedEvent, 0);
  EXPECT_EQ(qm::pause, 1);
}

TEST_F(Suspend, TheCurrentPlayerIsSavedExceptOnTheMapAndInAStory) {
  struct Case {
    int show;
    bool saved;
  } cases[] = {{zuvo, true}, {loadd, true}, {menu, true}, {game, true}, {adventuremap, false}, {story, false}};
  player[3] = u"Anna";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    std::string file = userpath + "players3.ppp";
    std::remove(file.c_str());
    aktplayer = 3;
    qm::show = c.show;
    qm::pause = -1;
    SuspendedEvent = 0;
    qmh::appevent(qmh::frame() + 1, pf::appsuspend);
    frames(1);
    EXPECT_EQ(SuspendedEvent, 2);
    EXPECT_EQ(qmh::readfile(file).empty(), !c.saved);
    EXPECT_NE(settings().find("\r\n3\r\n"), std::string::npos);
  }
}

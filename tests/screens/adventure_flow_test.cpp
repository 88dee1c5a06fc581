// The adventure as a new player meets it, through the real screens from the program's start:
// the menu, a new player, the opening story, level 1 with its instructions, level 2, the map,
// the stage pop-up and level 2 again; and when a level opens its instructions by itself.
#include "adventure_fixture.h"
#include "frame/eigener_commoncode.h"

using namespace qm;

namespace {

// The globals as a fresh start of the program has them, before instmain.
void freshstart() {
  programmname = u"Quillmere Mahjong";
  qm::close = 0;
  frame = fpsframes = 0;
  fps = 50;
  show = showalt = 0;
  qm::pause = -1;
  mo = moalt = 0;
  mx = my = 0;
  mouseok = 0;
  SuspendedEvent = 0;
  aktplayer = -1;
  fade = 0;
  fadecolor = 0;
  ingame = ingamedir = ingameshow = 0;
  winrun = loserun = 0;
  level = 0;
  adventure = 0;
  first = eingabe = nameerror = 0;
  oldplayer = -1;
  frametimer = qmh::frametimer();
  timetimer = pf::createtimer(1);
  fpstimer = pf::createtimer(1);
}

class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    freshstart();
    makepath();
    instmain();
    pf::test::setrender(false);
  }
  void TearDown() override { pf::test::setrender(true); }

  static void frames(int n) {
    qmh::run(
        n,
        [](int) {
          inputter();
          doall();
        },
        false);
  }
  // Frames until `done` holds, at most `limit`; false when it never did.
  static bool until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  static void clickat(int x, int y, int after = 2) {
    qmh::click(qmh::frame() + 1, x, y);
    frames(1 + after);
  }
  static bool popupopen(int w) { return ingameshow == w && ingame == 16; }
  static bool showing(int s) { return show == s && fade == in && fadecolor >= 255; }
  qmh::Session session;
};

TEST_F(Flow, ANewPlayerPlaysTheOpeningStoryLevelOneAndReturnsToLevelTwoFromTheMap) {
  // The test mode (F3 held on a splash page) lets the level be won with F3.
  qmh::key(2, 114, 5);
  ASSERT_TRUE(until([] { return showing(menu); }, 3000)) << "show " << show;
  ASSERT_EQ(cheatenabled, 1);
  // After the loading screen the menu holds the pointer while the game's pointer fades in.
  until([] { return menurun > 25; }, 40);

  // Menu: play without a player asks for a name first.
  clickat(186, 250);
  ASSERT_TRUE(until([] { return popupopen(popnewplayer); }, 40));
  qmh::type(qmh::frame() + 1, u"Anna");
  frames(6);
  clickat(602, 544);
  ASSERT_TRUE(until([] { return ingame == 0; }, 40));
  ASSERT_EQ(aktplayer, 1);
  EXPECT_EQ(player[1], u"Anna");
  frames(2);

  // Play again: the adventure begins with the opening story.
  clickat(186, 250);
  ASSERT_TRUE(until([] { return showing(story); }, 60));
  EXPECT_EQ(storynumber, 1);
  for (int p = 1; p <= 4; ++p) {
    ASSERT_EQ(storypage, p);
    clickat(874, 733);
  }

  // Level 1 opens the instructions on its first try, on page 1.
  ASSERT_TRUE(until([] { return show == game; }, 60));
  EXPECT_EQ(level, 1);
  EXPECT_EQ(adlevel[1], 1);
  ASSERT_TRUE(until([] { return popupopen(popinstructions); }, 120)) << "gamerun " << gamerun;
  EXPECT_EQ(gamerun, 36);
  EXPECT_EQ(page, 1);
  clickat(712, 630);
  EXPECT_EQ(page, 2);
  clickat(512, 630);
  ASSERT_TRUE(until([] { return ingame == 0; }, 40));

  // Level 1 won (the test mode's F3): on to level 2, which opens no instructions.
  until([] { return gamerun > 160; }, 200);
  qmh::key(qmh::frame() + 1, 114, 3);
  ASSERT_TRUE(until([] { return winrun == 249; }, 400)) << "winrun " << winrun;
  clickat(512, 550);  // the win panel's OK
  ASSERT_TRUE(until([] { return show == game && level == 2 && fade == in; }, 600)) << "winrun " << winrun;
  EXPECT_EQ(playernextlevel[1], 2);
  until([] { return gamerun > 60; }, 120);
  EXPECT_EQ(ingameshow, 0);
  until([] { return gamerun > 160; }, 200);
  const int left = remainanz;
  ASSERT_GT(left, 0);

  // Escape, the pause menu's map button: the board is kept and the map shows.
  qmh::key(qmh::frame() + 1, 27, 2);
  ASSERT_TRUE(until([] { return popupopen(popingame); }, 40));
  clickat(512, 484);
  ASSERT_TRUE(until([] { return showing(adventuremap); }, 60));
  EXPECT_EQ(adload[1], 1);
  EXPECT_EQ(musictitle, "titel.ogg");
  frames(10);

  // The first stage's pop-up: level 2 is open, level 3 is not.
  clickat(mapx[1], mapy[1]);
  ASSERT_TRUE(until([] { return popupopen(popstage); }, 40));
  EXPECT_EQ(seite, 1);
  clickat(275 + 53 * 2, 567);
  EXPECT_EQ(fade, in) << "level 3 is locked";
  clickat(275 + 53, 567);
  EXPECT_EQ(fadeshow, game);
  ASSERT_TRUE(until([] { return showing(game); }, 60));
  EXPECT_EQ(level, 2);
  EXPECT_EQ(adlevel[1], 2);
  // The saved board of level 2 is the one played on.
  EXPECT_EQ(remainanz, left);
}

TEST_F(Flow, ALevelOpensItsInstructionsOnlyOnTheFirstTryOfLevelOneAndNotAfterALoss) {
  ASSERT_TRUE(until([] { return showing(menu); }, 3000));
  player[2] = u"Ben";
  aktplayer = 2;
  adventure = 1;
  gaty[2] = 2;
  struct Case {
    int level, trials;
    bool opens;
  } cases[] = {{1, 1, true}, {1, 2, false}, {2, 1, false}, {11, 1, false}};
  for (const Case& c : cases) {
    adlevel[2] = playernextlevel[2] = level = c.level;
    playertrialsad[2] = c.trials;
    adload[2] = 0;
    fadeout(game, 0, 0);
    ASSERT_TRUE(until([] { return show == game && fade == in; }, 60));
    until([] { return gamerun >= 40 || ingame > 0; }, 80);
    frames(1);
    EXPECT_EQ(ingameshow == popinstructions, c.opens) << "level " << c.level << ", try " << c.trials;
    if (c.opens) {
      EXPECT_EQ(page, 1);
    }
    ingame = 0;
    ingameshow = 0;
  }
  // A first try of level 1 lost on the clock: the level starts again, without the instructions.
  adlevel[2] = playernextlevel[2] = level = 1;
  playertrialsad[2] = 1;
  fadeout(game, 0, 0);
  ASSERT_TRUE(until([] { return popupopen(popinstructions); }, 120));
  clickat(512, 630);
  ASSERT_TRUE(until([] { return ingame == 0 && gamerun > 155; }, 200));
  playertime[2] = 1;
  ASSERT_TRUE(until([] { return loserun > 90; }, 300)) << "loserun " << loserun;
  clickat(512, 384);
  ASSERT_TRUE(until([] { return show == game && fade == in && gamerun >= 40; }, 120));
  EXPECT_EQ(playertrialsad[2], 2);
  EXPECT_EQ(ingameshow, 0);
}

}  // namespace

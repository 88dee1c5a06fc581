// The pop-up layer over the menu and a level: its fade and dimmer, the saves of the quit
// question, the quit itself, replacing a pop-up, and the quit, resume, pause-menu and credits
// pop-ups.
#include "screenfix.h"

using namespace qm;

namespace {
using Menu = sf::Menu;

// A level screen standing in for the real one: it hands the pop-up layer the frame as the level
// does (layer by ingameshow, the layer as its last drawing step).
void levelframes(int n) {
  qmh::run(
      n,
      [](int) {
        inputter();
        fpstime();
        frame += 1;
        fading();
        layer = ingameshow > 0 ? layer2 : layer1;
        showingamemenu();
      },
      false);
}

std::string profile(int n) { return qmh::readfile(userpath + "players" + std::to_string(n) + ".ppp"); }
}  // namespace

TEST_F(Menu, APopUpFadesInOverFifteenFramesAndOutOverSixteen) {
  const uint32_t bare = qmh::pixel(900, 100);
  qmh::click(qmh::frame() + 1, 746, 720);  // credits
  std::vector<int> steps;
  std::vector<uint32_t> dimmed;
  for (int i = 0; i < 16; ++i) {
    sf::frames(1);
    steps.push_back(ingame);
    dimmed.push_back(qmh::pixel(900, 100) & 0xFF);
  }
  EXPECT_EQ(steps, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}));
  for (int i = 1; i < 15; ++i) EXPECT_LT(dimmed[i], dimmed[i - 1]) << i;
  EXPECT_EQ(dimmed[15], dimmed[14]);
  EXPECT_EQ(layer, layer2);

  qmh::click(qmh::frame() + 1, 512, 550);  // its OK, taken after this frame's step
  steps.clear();
  for (int i = 0; i < 17; ++i) {
    sf::frames(1);
    steps.push_back(ingame);
  }
  EXPECT_EQ(steps, (std::vector<int>{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(qmh::pixel(900, 100), bare);  // the last closing frame is drawn at alpha 0
  EXPECT_EQ(ingameshow, popcredits);
  sf::frames(1);
  EXPECT_EQ(ingameshow, 0);
  EXPECT_EQ(layer, layer1);
  sf::clickat(746, 720);  // the menu's buttons are back
  EXPECT_EQ(ingameshow, popcredits);
}

TEST_F(Menu, BelowTwentyEightFramesASecondAPopUpOpensAndClosesAtOnce) {
  sf::frames(60);
  fps = 20;
  qm::pause = -1;
  qmh::click(qmh::frame() + 1, 746, 720);
  sf::frames(1);
  fps = 20;
  EXPECT_EQ(ingame, 16);
  sf::frames(1);
  fps = 20;
  qmh::click(qmh::frame() + 1, 512, 550);
  sf::frames(1);
  fps = 20;
  EXPECT_EQ(ingamedir, 2);
  sf::frames(1);
  EXPECT_EQ(ingame, 0);
  EXPECT_EQ(qm::pause, -1);
}

// The quit question's saves, whatever screen shows: the settings always, the current player
// only while a level, the map or a story shows.
TEST_F(Menu, OpeningTheQuitQuestionSavesBeforeAnythingIsDrawn) {
  player[3] = u"Gil";
  saveplayer(3);
  for (int screen : {zuvo, loadd, menu, game, adventuremap, story}) {
    for (int akt : {-1, 3}) {
      SCOPED_TRACE(std::to_string(screen) + " player " + std::to_string(akt));
      const std::string before = profile(3);
      playerpoints[3] += 1;
      soundlaut = 100 + playerpoints[3];
      aktplayer = akt;
      show = screen;
      pop(popquit);
      EXPECT_EQ(profile(3) != before, screen > 0 && akt == 3);
      EXPECT_EQ(texttoint(sf::settingsfile().substr(sf::settingsfile().find('\n', 5) + 1)), soundlaut);
      EXPECT_EQ(ingame, 1);
      EXPECT_EQ(ingameshow, popquit);
    }
  }
}

TEST_F(Menu, QuitEndsTheLoopThroughTheFaderEvenDuringItsOwnClosingFade) {
  for (bool cancelfirst : {false, true}) {
    SCOPED_TRACE(cancelfirst);
    qm::close = 0;
    fade = in;
    fadecolor = 256;
    ingame = ingameshow = 0;
    player[2] = u"Hal";
    aktplayer = 2;
    playerpoints[2] = 55;
    playmusic("titel.ogg");
    qmh::clearsounds();
    sf::clickat(908, 720, 20);
    ASSERT_EQ(ingameshow, popquit);
    if (cancelfirst) {
      sf::clickat(422, 544, 4);
      ASSERT_EQ(ingamedir, 2);
      ASSERT_GT(ingame, 0);
    }
    qmh::click(qmh::frame() + 1, 602, 544);
    int n = 0;
    while (qm::close != 1 && n < 100) {
      sf::frames(1);
      ++n;
    }
    EXPECT_EQ(n, 18);  // the click's frame, then 17 frames of darkening
    EXPECT_EQ(fadeshow, exxx);
    EXPECT_NE(profile(2).find(std::string("\x37\0\0\0", 4)), std::string::npos);  // the 55 points
    bool stopped = false;
    for (const auto& e : qmh::sounds())
      if (e.op == pf::test::soundstop && e.channel == musicchannel) stopped = true;
    EXPECT_TRUE(stopped);
  }
}

TEST_F(Menu, ACloseRequestReplacesTheOptionsAndLetsGoOfAHeldKnob) {
  sf::clickat(186, 384, 20);
  ASSERT_EQ(ingameshow, popoptions);
  qmh::move(qmh::frame() + 1, 652, 384);
  qmh::press(qmh::frame() + 1, 1);
  sf::frames(2);
  ASSERT_EQ(soundbuttonhold, 1);
  qmh::closewindow(qmh::frame() + 1);
  sf::frames(1);
  EXPECT_EQ(ingameshow, popquit);
  EXPECT_EQ(ingame, 2);  // opened again from the first step
  EXPECT_EQ(soundbuttonhold, 0);
  qmh::release(qmh::frame() + 1, 1);
  sf::frames(1);
}

// The window's close request during the naming of a new player undoes the creation, so no
// unnamed player stays current nor reaches the settings file.
TEST_F(Menu, ACloseRequestDuringNewPlayerCreationLeavesNoUnnamedPlayer) {
  sf::clickat(186, 250, 20);
  ASSERT_EQ(ingameshow, popnewplayer);
  ASSERT_EQ(aktplayer, 1);
  qmh::type(qmh::frame() + 1, u"An");
  sf::frames(3);
  ASSERT_EQ(player[1], u"An");
  qmh::closewindow(qmh::frame() + 1);
  sf::frames(1);
  EXPECT_EQ(ingameshow, popquit);
  EXPECT_EQ(aktplayer, -1);
  EXPECT_EQ(player[1], u"");
  EXPECT_EQ(sf::settingsfile(), "1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n");
  sf::clickat(422, 544, 20);  // stay
  sf::clickat(186, 250, 2);   // play again: the same slot, as a first player
  EXPECT_EQ(ingameshow, popnewplayer);
  EXPECT_EQ(aktplayer, 1);
  EXPECT_EQ(first, 1);

  // From the manager: the player who was current comes back.
  ingame = ingameshow = 0;
  player[1] = u"Bo";
  aktplayer = 1;
  first = 0;
  sf::frames(2);
  sf::clickat(584, 720, 20);
  ASSERT_EQ(ingameshow, popmanager);
  sf::clickat(362, 558, 2);
  ASSERT_EQ(ingameshow, popnewplayer);
  ASSERT_EQ(aktplayer, 2);
  qmh::type(qmh::frame() + 1, u"Cy");
  sf::frames(3);
  qmh::closewindow(qmh::frame() + 1);
  sf::frames(1);
  EXPECT_EQ(aktplayer, 1);
  EXPECT_EQ(player[2], u"");
  EXPECT_EQ(player[1], u"Bo");
}

TEST_F(Menu, TheManagerListsThePlayersByScore) {
  const int points[] = {0, 5, 90, 40};
  for (int n = 1; n <= 3; ++n) {
    player[n] = u"P" + std::u16string(1, char16_t('0' + n));
    playerpoints[n] = points[n];
  }
  aktplayer = 1;
  for (int k = 1; k <= 15; ++k) entry[k] = 0;
  sf::clickat(584, 720, 20);
  ASSERT_EQ(ingameshow, popmanager);
  EXPECT_EQ(entry[1], 2);
  EXPECT_EQ(entry[2], 3);
  EXPECT_EQ(entry[3], 1);
  sf::clickat(400, 219 + 30 * 2 + 10);  // the second row: slot 3
  EXPECT_EQ(aktplayer, 3);
}

TEST_F(Menu, ResumeContinuesOnTheMapOrStartsAfresh) {
  player[5] = u"Ida";
  aktplayer = 5;
  adlevel[5] = 23;
  playernextlevel[5] = 24;
  playerpoints[5] = 700;
  level = 0;
  sf::clickat(186, 250, 20);
  ASSERT_EQ(ingameshow, popresume);
  qmh::savecanvas("resume.png");
  sf::clickat(602, 544, 0);
  EXPECT_EQ(fadeshow, adventuremap);
  EXPECT_EQ(level, 23);
  EXPECT_EQ(playerpoints[5], 700);
  EXPECT_EQ(adventure, 1);

  fade = in;
  fadecolor = 256;
  ingame = ingameshow = 0;
  sf::frames(2);
  sf::clickat(186, 250, 20);
  sf::clickat(422, 544, 0);
  EXPECT_EQ(fadeshow, game);
  EXPECT_EQ(adlevel[5], 0);
  EXPECT_EQ(playerpoints[5], 0);
  EXPECT_EQ(playernextlevel[5], 1);
  EXPECT_EQ(gaty[5], 2);
  EXPECT_EQ(level, 0);
}

TEST_F(Menu, CreditsStandInPairs) {
  for (int n = 131; n <= 139; ++n) tt_text[n] = u"";
  sf::clickat(746, 720, 20);
  const auto empty = qmh::canvas();
  // Each line alone: the tops of the lines stand as far apart as their rows.
  const int ys[] = {194, 264, 289, 324, 349, 384, 409, 444, 469};
  int tops[9];
  for (int i = 0; i < 9; ++i) {
    tt_text[131 + i] = u"I";
    sf::frames(1);
    const auto c = qmh::canvas();
    tops[i] = -1;
    for (int y = 150; y < 520 && tops[i] < 0; ++y)
      for (int x = 480; x < 544; ++x) {
        size_t at = (size_t(y) * 1024 + x) * 4;
        if (c[at] != empty[at] || c[at + 1] != empty[at + 1]) {
          tops[i] = y;
          break;
        }
      }
    tt_text[131 + i] = u"";
  }
  for (int i = 2; i < 9; ++i) EXPECT_EQ(tops[i] - tops[1], ys[i] - ys[1]) << 131 + i;
  // The title is in the headline font, whose cells are taller: only its order is checked.
  EXPECT_LT(tops[0], tops[1]);
}

namespace {
class Pause : public sf::Front {
 protected:
  void SetUp() override {
    Front::SetUp();
    initsound();
    show = game;
    player[6] = u"Jo";
    aktplayer = 6;
    adventure = 1;
    level = 12;
    pop(popingame);
    levelframes(16);
    qmh::clearsounds();
  }
};
}  // namespace

TEST_F(Pause, OptionsShowInTheSameFrameWithoutFadeOrSound) {
  qmh::savecanvas("pause.png");
  qmh::click(qmh::frame() + 1, 512, 344);
  levelframes(1);
  EXPECT_EQ(ingameshow, popoptions);
  EXPECT_EQ(ingame, 16);
  auto p = sf::playedpans();
  ASSERT_EQ(p.size(), 1u);  // the button's own click only
  EXPECT_EQ(p[0].first, "button1.ogg");
  // The options were drawn in that frame: their check box lies where the pause menu has none.
  EXPECT_NE(qmh::pixel(446, 440), qmh::pixel(446, 600));
  levelframes(1);
  qmh::click(qmh::frame() + 1, 512, 550);  // the options' OK closes the layer: back to the level
  levelframes(20);
  EXPECT_EQ(ingameshow, 0);
}

TEST_F(Pause, TheLeaveButtonsWaitWhileAWinOrLossRuns) {
  const struct {
    int win, lose, y, target;
  } cases[] = {{1, 0, 414, -5}, {0, 3, 484, -5}, {0, 0, 414, menu}, {0, 0, 484, adventuremap}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    winrun = c.win;
    loserun = c.lose;
    fade = in;
    fadecolor = 256;
    fadeshow = -5;
    levelframes(1);
    qmh::click(qmh::frame() + 1, 512, c.y);
    levelframes(1);
    EXPECT_EQ(fadeshow, c.target);
    EXPECT_EQ(fade, c.target != -5 ? out : in);
  }
}

TEST_F(Pause, BackToTheLevelRunsTheGameAgain) {
  qm::pause = -1;
  qmh::click(qmh::frame() + 1, 512, 554);
  levelframes(1);
  EXPECT_EQ(ingamedir, 2);
  EXPECT_EQ(qm::pause, -1);
}

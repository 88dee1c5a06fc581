// The main menu: its buttons' hit boxes, the play button's branches and sounds, where a first
// player goes, the greeting, the music by the screen left, and the close request over it.
#include "screenfix.h"

using namespace qm;

namespace {
using Menu = sf::Menu;

void noplayer() {
  for (int n = 1; n <= 15; ++n) deleteplayer(n);
  aktplayer = -1;
}
}  // namespace

TEST_F(Menu, ButtonsReactInsideTheirHitBoxesOnly) {
  const struct {
    int x, y, opens;
  } cases[] = {
      // play (button image 1, 300 x 64): x 66..306 and y 218..272 exclusive
      {67, 250, popnewplayer},
      {66, 250, 0},
      {305, 250, popnewplayer},
      {306, 250, 0},
      {186, 219, popnewplayer},
      {186, 218, 0},
      {186, 271, popnewplayer},
      {186, 272, 0},
      {186, 317, popchamp},
      {186, 384, popoptions},
      // the bottom row (button image 2, 156 x 58): 48 pixels each side, y 691..739 exclusive
      {537, 720, popnewplayer},
      {536, 720, 0},
      {584, 738, popnewplayer},
      {584, 739, 0},
      {746, 720, popcredits},
      {861, 720, popquit},
      {860, 720, 0},
      {955, 720, popquit},
      {956, 720, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    noplayer();
    ingame = ingameshow = 0;
    sf::frames(2);
    sf::clickat(c.x, c.y);
    EXPECT_EQ(ingameshow, c.opens);
    EXPECT_EQ(fade, in);  // no button here leaves the menu
  }
}

TEST_F(Menu, PlayClicksTwiceAndThenOpensItsPopUp) {
  noplayer();
  sf::clickat(186, 250);
  auto p = sf::playedpans();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].first, "button1.ogg");
  EXPECT_NEAR(p[0].second, (186 - 512) * 0.0017f * 0.5f, 1e-5);
  EXPECT_EQ(p[1].first, "button1.ogg");
  EXPECT_NEAR(p[1].second, (400 - 512) * 0.0017f * 0.5f, 1e-5);
  EXPECT_EQ(p[2].first, "turnup.ogg");
  EXPECT_NEAR(p[2].second, 0.0f, 1e-6);
}

TEST_F(Menu, PlayStartsResumesOrCreatesByTheCurrentPlayer) {
  const struct {
    const char* name;
    int adlevel;  // -1: no current player
    int opens, fadeto;
  } cases[] = {
      {"no player: a new one", -1, popnewplayer, 0},
      {"not begun: story 1 through the level screen", 0, 0, game},
      {"begun", 7, popresume, 0},
      {"finished", 61, popresume, 0},
      {"a damaged level number still asks", 999, popresume, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    noplayer();
    fade = in;
    fadecolor = 256;
    ingame = ingameshow = 0;
    level = 5;
    if (c.adlevel >= 0) {
      player[4] = u"Dora";
      adlevel[4] = c.adlevel;
      gaty[4] = 0;
      aktplayer = 4;
    }
    sf::clickat(186, 250, 0);
    EXPECT_EQ(ingameshow, c.opens);
    if (c.fadeto != 0) {
      EXPECT_EQ(fade, out);
      EXPECT_EQ(fadeshow, c.fadeto);
      EXPECT_EQ(adventure, 1);
      EXPECT_EQ(gaty[4], 2);
      EXPECT_EQ(level, 0);
    } else {
      EXPECT_EQ(fade, in);
    }
    if (c.adlevel < 0) {
      EXPECT_EQ(aktplayer, 1);
      EXPECT_EQ(first, 1);
    }
  }
}

// A named slot 1 without a current player (a lost settings file) is not handed to the new
// player, nor is a slot whose name is gone but whose progress is not: the new name goes to the
// lowest free slot and the others keep their profiles.
TEST_F(Menu, AFirstPlayerTakesTheLowestFreeSlot) {
  noplayer();
  player[1] = u"Bo";
  playerpoints[1] = 4321;
  saveplayer(1);
  adlevel[2] = 9;
  const std::string before = qmh::readfile(userpath + "players1.ppp");
  sf::clickat(584, 720);  // players, with no current player
  EXPECT_EQ(ingameshow, popnewplayer);
  EXPECT_EQ(aktplayer, 3);
  EXPECT_EQ(adlevel[2], 9);
  EXPECT_EQ(player[1], u"Bo");
  sf::frames(20);
  qmh::type(qmh::frame() + 1, u"Cy\r");
  sf::frames(4);
  EXPECT_EQ(player[3], u"Cy");
  EXPECT_EQ(aktplayer, 3);
  EXPECT_EQ(qmh::readfile(userpath + "players1.ppp"), before);
  EXPECT_EQ(playerpoints[1], 4321);
}

TEST_F(Menu, APlayerBeingCreatedIsGreetedLikeNoPlayer) {
  auto greeting = [] {
    pf::clear();
    pf::setcolour(255, 255, 255);
    drawelcome(186, 18);
    return qmh::canvas();
  };
  noplayer();
  const auto none = greeting();
  aktplayer = 1;
  player[1] = u"";
  EXPECT_EQ(greeting(), none);
  player[1] = u"Eve";
  EXPECT_NE(greeting(), none);
}

TEST_F(Menu, TheTitleMusicRestartsOnlyAfterALevelOrAStory) {
  const struct {
    int from;
    bool restarts, reloads;
  } cases[] = {{loadd, false, false}, {adventuremap, false, true}, {game, true, true}, {story, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    pf::freeimage(ddtitelbg1);
    qmh::clearsounds();
    musiklaut = 200;
    show = c.from;
    instmenu();
    EXPECT_EQ(showalt, c.from);
    EXPECT_EQ(show, menu);
    bool cued = false;
    for (const auto& e : qmh::played())
      if (e.op == pf::test::soundcue && e.file.find("titel.ogg") != std::string::npos) cued = true;
    EXPECT_EQ(cued, c.restarts);
    EXPECT_EQ(musiklaut, c.restarts ? 0 : 200);
    EXPECT_EQ(ddtitelbg1 != 0, c.reloads);
  }
}

// On the menu the close request asks first; it saves the settings but writes no profile.
TEST_F(Menu, TheWindowsCloseRequestAsksAndSavesOnlyTheSettings) {
  noplayer();
  player[3] = u"Finn";
  saveplayer(3);
  aktplayer = 3;
  const std::string profile = qmh::readfile(userpath + "players3.ppp");
  playerpoints[3] = 99;
  soundlaut = 123;
  qmh::closewindow(qmh::frame() + 1);
  sf::frames(1);
  EXPECT_EQ(ingameshow, popquit);
  EXPECT_EQ(sf::settingsfile(), "1\r\n280\r\n123\r\n3\r\n0\r\n1\r\n");
  EXPECT_EQ(qmh::readfile(userpath + "players3.ppp"), profile);
}

TEST_F(Menu, F1ShowsTheFrameRateOnlyInTheTestMode) {
  auto corner = [] {
    std::vector<uint32_t> px;
    for (int y = 60; y < 100; ++y)
      for (int x = 45; x < 130; ++x) px.push_back(qmh::pixel(x, y));
    return px;
  };
  sf::frames(60);
  const auto plain = corner();
  for (int cheat : {0, 1}) {
    SCOPED_TRACE(cheat);
    cheatenabled = cheat;
    qmh::key(qmh::frame() + 1, 112, 2);
    sf::frames(1);
    EXPECT_EQ(corner() != plain, cheat == 1);
    sf::frames(2);
  }
}

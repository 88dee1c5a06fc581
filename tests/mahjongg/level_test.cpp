// The level screen through the real frame loop: its opening, the head-up display, the win and
// lose sequences and the four power-ups, with injected mouse and key input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "level_fixture.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "platform/pftest.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "text/effects.h"
#include "text/fonter.h"

using namespace qm;

namespace {

// A plain image of one colour, centred, or with its handle at the top-left corner.
pf::Image solid(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b, bool centre = true) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  qmh::writepng(qmh::path(name), w, h, px, true);
  pf::Image img = pf::loadimage(qmh::path(name));
  if (centre) pf::centrehandle(img);
  else pf::sethandle(img, 0, 0);
  return img;
}

// Swaps an image for a test picture and puts the real one back at the end of the scope.
struct Swap {
  pf::Image& slot;
  pf::Image kept;
  Swap(pf::Image& s, pf::Image with) : slot(s), kept(s) { slot = with; }
  ~Swap() { slot = kept; }
};

class Level : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the tests that read the canvas draw pixels (they switch it on).
    pf::test::setrender(false);
    ASSERT_TRUE(lvt::enterlevel(1));
    // Pieces drawn straight from a test draw at full brightness, not at the fade-in's.
    pf::setcolour(255, 255, 255);
  }
  qmh::Session session;
};

// A copy of the data folder whose entries are links to the real ones, but for the level folder,
// which is a real folder of links to every layout but level 1's, which the test writes itself.
bool linkdatafolder(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return false;
  for (const auto& e : fs::directory_iterator(from, ec)) {
    std::string name = e.path().filename().string();
    if (name == "levelz") {
      fs::create_directory(to + "/" + name, ec);
      for (const auto& f : fs::directory_iterator(e.path(), ec))
        if (f.path().filename() != "level1.lvl")
          fs::create_symlink(f.path(), to + "/" + name + "/" + f.path().filename().string(), ec);
    } else {
      fs::create_directory_symlink(e.path(), to + "/" + name, ec);
      if (ec) fs::create_symlink(e.path(), to + "/" + name, ec);
    }
    if (ec) return false;
  }
  return !ec;
}

bool boardidle() { return mjmoving == 0 && undoing == 0 && shuffling == 0; }

// ---- opening --------------------------------------------------------------------------------

TEST_F(Level, OpensInOrderSignClockAndInputFromTheirFrames) {
  pf::test::setrender(true);
  // The set-up ran in this frame, and so did the level's first frame.
  EXPECT_EQ(gamerun, 1);
  EXPECT_EQ(puy[1], 824) << "the holders slide in from below the screen";
  EXPECT_EQ(stoneanz, 64);
  EXPECT_EQ(playertime[1], actiontime[1]);
  Swap sign(ddplaysign, solid("sign.png", 40, 40, 255, 0, 255));
  playerpusoll[1][1] = 90;  // power-up 1 charges from the first frame and is ready long before 151
  auto pair = lvt::freepair();
  ASSERT_GT(pair.first, 0);
  int x = mjx[pair.first], y = mjy[pair.first];

  lvt::untilgamerun(50);
  EXPECT_NE(qmh::pixel(512, 384), 0xFF00FFu) << "no sign before frame 51";
  lvt::untilgamerun(100);
  EXPECT_EQ(qmh::pixel(512, 384), 0xFF00FFu) << "the sign stands at full size";
  EXPECT_EQ(puy[1], 701);
  EXPECT_EQ(playerpu[1][1], 10000);
  lvt::untilgamerun(140);
  lvt::clickat(x, y);
  EXPECT_EQ(mjmark, 0) << "the board takes no click before frame 151";
  lvt::clickat(224, 701);
  EXPECT_EQ(purun[1], 0) << "nor do the holders";
  lvt::untilgamerun(149);
  int before = playertime[1];
  lvt::frames(1);
  ASSERT_EQ(gamerun, 150);
  EXPECT_EQ(oldticks, pf::timerticks(timetimer));
  EXPECT_NE(qmh::pixel(512, 384), 0xFF00FFu) << "the sign is gone at frame 150";
  lvt::frames(49);
  EXPECT_EQ(playertime[1], before - 1) << "the first second goes at the next tick after frame 150";
  lvt::clickat(x, y);
  EXPECT_EQ(mjmark, pair.first);
  lvt::clickat(224, 701);
  EXPECT_EQ(purun[1], 1);
}

TEST_F(Level, APopUpOrAPauseHoldsTheLevelAndEscapeOpensThePauseMenu) {
  lvt::untilgamerun(200);
  playerpusoll[1][2] = 90;
  lvt::frames(10);
  int g = gamerun, t = playertime[1], pu = playerpu[1][2];
  pop(popinstructions);
  lvt::frames(120);
  EXPECT_EQ(gamerun, g);
  EXPECT_EQ(playertime[1], t);
  EXPECT_EQ(playerpu[1][2], pu) << "the gauge stands while a pop-up is open";
  ingame = ingameshow = 0;
  qm::pause = 1;
  lvt::frames(60);
  EXPECT_EQ(gamerun, g);
  EXPECT_EQ(playertime[1], t);
  adload[1] = 1;
  lvt::clickat(5, 400);
  EXPECT_EQ(qm::pause, -1);
  EXPECT_EQ(adload[1], 0);
  qmh::key(qmh::frame() + 1, 27, 5);
  lvt::frames(6);
  EXPECT_EQ(ingameshow, popingame);
  ingame = ingameshow = 0;
  page = 0;
  lvt::clickat(942, 737);
  EXPECT_EQ(ingameshow, popinstructions) << "the help button opens the instructions";
  EXPECT_EQ(page, 1);
}

// Escape pressed and let go between two frames, by the test's feed or as the system's own key
// events: the pause menu opens in the next frame, and only once.
TEST_F(Level, AQuickTapOfEscapeOpensThePauseMenuOnce) {
  lvt::untilgamerun(200);
  const std::function<void()> taps[] = {
      [] { pf::test::feedkey(27, true), pf::test::feedkey(27, false); },
      [] { pf::test::sendkey(27, true), pf::test::sendkey(27, false); },
  };
  for (const auto& tap : taps) {
    ingame = ingameshow = 0;
    lvt::frames(2);
    const int opened = lvt::plays("turnup.ogg");
    qmh::at(qmh::frame() + 1, tap);
    lvt::frames(1);
    EXPECT_EQ(ingameshow, popingame);
    lvt::frames(30);
    EXPECT_EQ(ingameshow, popingame);
    EXPECT_EQ(lvt::plays("turnup.ogg") - opened, 1);
  }
}

TEST_F(Level, ALevelLeftAndResumedComesBackAsItWasSaved) {
  lvt::untilgamerun(160);
  auto p = lvt::freepair();
  ASSERT_TRUE(lvt::clickpair(p));
  ASSERT_EQ(mjmoving, 1);
  lvt::frames(100);
  const int saved = points, clock = playertime[1];
  ASSERT_EQ(saved, 40);
  // Left through the pause menu mid-flight of a second pair: the save stores it as parked.
  auto q = lvt::freepair();
  ASSERT_TRUE(lvt::clickpair(q));
  ASSERT_EQ(mjmoving, 1);
  saveplayer(1);
  EXPECT_EQ(adload[1], 1);
  const int expected = points;
  show = menu;
  loadplayers(0);
  ASSERT_EQ(adload[1], 1);
  // The menu's resume: the same level through the fader.
  fadeout(game, 0, 0);
  ASSERT_TRUE(lvt::until([] { return show == game && fade == in; }, 40));
  EXPECT_EQ(points, expected) << "the level's points come back";
  EXPECT_EQ(playertime[1], clock);
  EXPECT_EQ(remainanz, 60);
  EXPECT_EQ(altmover1, q.first) << "the pair that flew is parked and can be taken back";
  EXPECT_LE(mjx[p.first], -1) << "the older pair is gone";
  EXPECT_EQ(adload[1], 0);
}

TEST_F(Level, FirstTryOfLevelOneOpensTheInstructionsOnFrame35) {
  for (int trial : {1, 2}) {
    ASSERT_TRUE(lvt::enterlevel(1, trial));
    lvt::untilgamerun(34);
    EXPECT_EQ(ingameshow, 0);
    lvt::frames(1);
    EXPECT_EQ(ingameshow, trial == 1 ? popinstructions : 0) << trial;
    ingame = ingameshow = 0;
  }
}

TEST_F(Level, MusicFollowsTheLevelAndARefusedLayoutIsNotPlayed) {
  struct Case {
    int level;
    const char* music;
  };
  for (Case c : {Case{3, "ingame1.ogg"}, Case{4, "ingame2.ogg"}, Case{5, "ingame3.ogg"}}) {
    qmh::clearsounds();
    ASSERT_TRUE(lvt::enterlevel(c.level));
    bool cued = false;
    for (const auto& e : qmh::played())
      if (e.file.find(c.music) != std::string::npos) cued = true;
    EXPECT_TRUE(cued) << c.level;
  }
  // A level whose layout file is damaged goes back to the map instead. The damaged file lives in
  // a copy of the data folder made of links, so that tests running beside this one keep theirs.
  std::string good = qmh::readfile("data/levelz/level1.lvl");
  ASSERT_FALSE(good.empty());
  std::string data = pf::resolvepath("data");
  std::string scratch = qmh::path("damaged");
  ASSERT_TRUE(linkdatafolder(data, scratch + "/data"));
  ASSERT_TRUE(qmh::writefile(scratch + "/data/levelz/level1.lvl", good.substr(0, 100)));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(scratch.c_str()), 0);
  testing::internal::CaptureStdout();
  bool started = lvt::enterlevel(1);
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_FALSE(started);
  EXPECT_NE(show, game);
  EXPECT_NE(out.find("level1.lvl"), std::string::npos) << out;
  EXPECT_EQ(winrun, 0) << "an empty board is no win";
}

TEST_F(Level, AnAdventureNotBegunOrFinishedShowsItsStoryInstead) {
  for (int a : {0, 61}) {
    lvt::enterlevel(1);
    points = 77;
    int tiles = stoneanz;
    show = adventuremap;
    adlevel[1] = a;
    fadeout(game, 0, 0);
    lvt::frames(20);
    EXPECT_NE(show, game) << a;
    EXPECT_EQ(points, 77) << a;
    EXPECT_EQ(stoneanz, tiles);
  }
}

// ---- head-up display ------------------------------------------------------------------------

// A digit strip whose twelve cells each have their own colour: cell f is (f * 20, 100, 200).
pf::Image colourstrip() {
  std::vector<uint8_t> px(192 * 20 * 4);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 192; ++x) {
      uint8_t* p = &px[(size_t(y) * 192 + x) * 4];
      p[0] = uint8_t(x / 16 * 20);
      p[1] = 100;
      p[2] = 200;
      p[3] = 255;
    }
  qmh::writepng(qmh::path("digits.png"), 192, 20, px, true);
  pf::Image s = pf::loadstrip(qmh::path("digits.png"), 16, 20, 0, 12);
  pf::sethandle(s, 0, 0);
  return s;
}

uint32_t cell(int f) { return uint32_t(f * 20) << 16 | 100 << 8 | 200; }

TEST_F(Level, HeadUpDisplayPutsEachDigitInItsCell) {
  pf::test::setrender(true);
  Swap strip(ddnumbers[1], colourstrip());
  struct Case {
    int total, points, clock;
    std::vector<std::pair<int, int>> cells;  // left x of a digit cell, the strip cell shown
  };
  const Case cases[] = {
      {12000, 345, 3725, {{724, 5}, {714, 4}, {704, 3}, {696, 10}, {688, 2}, {678, 1}}},
      {999, 0, 0, {{709, 9}, {699, 9}, {689, 9}}},
  };
  for (const Case& c : cases) {
    playerpoints[1] = c.total;
    points = c.points;
    playertime[1] = c.clock;
    pf::clear();
    drawleveltexts();
    // Each cell is partly covered by the next one drawn to its left; its right edge shows.
    for (auto [x, f] : c.cells) EXPECT_EQ(qmh::pixel(x + 14, 25), cell(f)) << c.total << " at " << x;
  }
  // The clock 01:02:05 from its seconds leftwards.
  playertime[1] = 3725;
  pf::clear();
  drawleveltexts();
  const std::pair<int, int> clock[] = {{908, 5}, {898, 0},  {890, 11}, {882, 2},
                                       {872, 0}, {864, 11}, {856, 1},  {846, 0}};
  for (auto [x, f] : clock) EXPECT_EQ(qmh::pixel(x + 14, 25), cell(f)) << "clock at " << x;
}

TEST_F(Level, TheTimeWarningBlinksBelowTenSecondsAndTheAlarmIsSilentInALoss) {
  pf::test::setrender(true);
  Swap warn(ddtimewarn, solid("warn.png", 120, 40, 255, 0, 255));
  struct Case {
    int seconds, lose;
    bool shown;
    int alarms;
  };
  for (Case c : {Case{10, 0, false, 0}, Case{9, 0, true, 1}, Case{9, 5, true, 0}}) {
    playertime[1] = c.seconds;
    loserun = c.lose;
    qmh::clearsounds();
    frame = 39;  // sin(39 x 30 degrees) = 1: the warning at full alpha
    pf::clear();
    drawleveltexts();
    EXPECT_EQ(qmh::pixel(888, 41) == 0xFF00FFu, c.shown) << c.seconds;
    frame = 40;
    drawleveltexts();
    EXPECT_EQ(lvt::plays("timealarm.ogg"), c.alarms) << c.seconds << " " << c.lose;
  }
  loserun = 0;
}

TEST_F(Level, PointsNeverFallBelowZero) {
  points = 20;
  incpoints(100, 100, -50);
  EXPECT_EQ(points, 0);
  incpoints(-1, 0, 30);
  EXPECT_EQ(points, 30);
}

// ---- win ------------------------------------------------------------------------------------

// Runs the win up to its frame 81, where the bonuses are taken, with `used` seconds used.
void wintobonus(int used) {
  playertime[1] = actiontime[level] - used;
  winrun = 80;
  makewin();
  ASSERT_EQ(winrun, 81);
}

TEST_F(Level, TheTimeBonusGoesByTheSecondsUsed) {
  const int limit = actiontime[1];
  actiontime[1] = 900;
  struct Case {
    int used, bonus, minutes;
  };
  const Case cases[] = {{700, 0, 0},   {600, 0, 0},    {599, 50, 10},  {540, 50, 10},  {539, 100, 9},  {300, 600, 6},
                        {299, 800, 5}, {180, 1000, 4}, {179, 1500, 3}, {120, 1500, 3}, {119, 2000, 2}, {0, 2000, 2}};
  for (Case c : cases) {
    wintobonus(c.used);
    EXPECT_EQ(timebonus, c.bonus) << c.used;
    EXPECT_EQ(timebonusminuten, c.minutes) << c.used;
  }
  actiontime[1] = limit;
}

TEST_F(Level, ABestTimeIsTheFewestSecondsAndIsWrittenToTheFile) {
  struct Case {
    int stored, used;
    bool best;
  };
  for (Case c : {Case{-1, 300, true}, Case{200, 200, false}, Case{200, 250, false}, Case{200, 199, true}}) {
    besttime[1] = c.stored;
    besttimename[1] = u"Bob";
    wintobonus(c.used);
    EXPECT_EQ(newbesttime, c.best ? 1 : 0) << c.stored << " " << c.used;
    EXPECT_EQ(newbesttimepoints, c.best ? 2000 : 0);
    EXPECT_EQ(besttime[1], c.best ? c.used : c.stored);
    std::string b = qmh::readfile(userpath + "besttimes.ppp");
    ASSERT_EQ(b.size(), 200u * 16);
    if (c.best) {
      uint32_t v = uint8_t(b[0]) | uint8_t(b[1]) << 8 | uint8_t(b[2]) << 16 | uint32_t(uint8_t(b[3])) << 24;
      EXPECT_EQ(int32_t(v), c.used);
      EXPECT_EQ(b.substr(4, 12), "Ann         ");
    }
  }
}

// The lowest canvas row in the panel's text column that is not black.
int lowestlit() {
  for (int y = 520; y > 150; --y)
    for (int x = 312; x < 715; x += 2)
      if (qmh::pixel(x, y) != 0) return y;
  return -1;
}

TEST_F(Level, ANewBestTimeAddsItsRowAndMovesTheRows) {
  pf::test::setrender(true);
  Swap panel(ddpopupmedium, 0);
  Swap glow(ddlogoglow, 0);
  int bottom[2] = {};
  for (int best = 0; best < 2; ++best) {
    besttime[1] = best ? -1 : 0;
    wintobonus(100);
    ASSERT_EQ(newbesttime, best);
    winrun = 200;
    pf::clear();
    makewin();
    bottom[best] = lowestlit();
  }
  ASSERT_GT(bottom[0], 0);
  EXPECT_EQ(bottom[1] - bottom[0], 20) << "the total row sits 20 px lower below a best-time row";
}

TEST_F(Level, BookingAtFrame270LeadsToTheNextScreen) {
  struct Case {
    int shown, adlevel, next;
    int target, param;
    int level, nextafter;
  };
  const Case cases[] = {
      {5, 5, 5, game, 0, 6, 6},          // the furthest level: on to the next one
      {3, 3, 7, adventuremap, 0, 3, 7},  // a level replayed: back to the map
      {60, 60, 60, story, 6, 61, 61},    // the last level: the closing story
  };
  for (Case c : cases) {
    showlevel = c.shown;
    level = c.shown;
    adlevel[1] = c.adlevel;
    playernextlevel[1] = c.next;
    playerpoints[1] = 1000;
    points = 2345;
    anzitems[1] = 12;
    anzkaefer[1] = 3;
    playertrialsad[1] = 4;
    fade = in;
    winrun = 269;
    makewin();
    EXPECT_EQ(playerpoints[1], 3345) << c.shown;
    EXPECT_EQ(points, 0);
    EXPECT_EQ(anzitems[1] + anzkaefer[1], 0);
    EXPECT_EQ(playertrialsad[1], 1);
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(playernextlevel[1], c.nextafter);
    EXPECT_EQ(fade, out);
    EXPECT_EQ(fadeshow, c.target);
    EXPECT_EQ(fadeparam1, c.param);
    loadplayers(0);
    EXPECT_EQ(playerpoints[1], 3345) << "the profile file holds the booked points";
    // A pause on frame 270 books nothing twice.
    qm::pause = 1;
    makewin();
    qm::pause = -1;
    EXPECT_EQ(playerpoints[1], 3345);
  }
}

TEST_F(Level, APausedWinStandsStillWithoutSoundOrFireworks) {
  lvt::untilgamerun(200);
  winrun = 3;
  qm::pause = 1;
  qmh::clearsounds();
  killeffs();
  for (int i = 0; i < 20; ++i) makewin();
  EXPECT_EQ(winrun, 3);
  EXPECT_EQ(lvt::plays("glitter.ogg"), 0);
  int live = 0;
  for (int i = 1; i <= maxeff; ++i) live += efa[i] != 0;
  EXPECT_EQ(live, 0);
  qm::pause = -1;
  makewin();
  EXPECT_EQ(winrun, 4);
  EXPECT_EQ(lvt::plays("glitter.ogg"), 1);
}

TEST_F(Level, FireworksFollowTheFrameRate) {
  struct Case {
    int fps, frame, stars, sparks;
  };
  // Every frame from 20 frames a second; every third frame with half the sparks from 10; none
  // below.
  const Case cases[] = {{50, 7, 1, 6}, {20, 8, 1, 6}, {19, 7, 1, 3}, {19, 8, 0, 0}, {10, 10, 1, 3}, {9, 7, 0, 0}};
  for (Case c : cases) {
    killeffs();
    fps = c.fps;
    frame = c.frame;
    winrun = 50;
    makewin();
    int stars = 0, sparks = 0;
    for (int i = 1; i <= maxeff; ++i) {
      stars += efa[i] > 4000 && efa[i] <= 4009;
      sparks += efa[i] > 100 && efa[i] <= 109;
    }
    EXPECT_EQ(stars, c.stars) << c.fps << " fps, frame " << c.frame;
    EXPECT_EQ(sparks, c.sparks) << c.fps << " fps, frame " << c.frame;
  }
  fps = 50;
}

TEST_F(Level, ClearingTheBoardAsTheClockRunsOutIsAWin) {
  lvt::untilgamerun(200);
  for (int i = 1; i <= stoneanz; ++i) mjx[i] = -1;
  checkfree(0);
  playertime[1] = 0;
  lvt::frames(1);
  EXPECT_GT(winrun, 0);
  EXPECT_EQ(loserun, 0);
  EXPECT_EQ(anzitems[1], 144);
  EXPECT_EQ(anzkaefer[1], 8);
}

// ---- lose -----------------------------------------------------------------------------------

TEST_F(Level, ALostLevelIgnoresEarlyClicksAndStartsAgain) {
  lvt::untilgamerun(160);
  playertime[1] = 1;
  qmh::clearsounds();
  ASSERT_TRUE(lvt::until([] { return loserun > 0; }, 60));
  EXPECT_EQ(lvt::plays("lose.ogg"), 1) << "the loss sounds on its first frame";
  lvt::frames(5);
  EXPECT_EQ(lvt::plays("lose.ogg"), 1);
  while (loserun < 60) lvt::frames(1);
  lvt::clickat(512, 400);
  EXPECT_EQ(fade, in) << "a click before frame 81 does nothing";
  while (loserun < 85) lvt::frames(1);
  int trial = playertrialsad[1];
  lvt::clickat(512, 400);
  EXPECT_EQ(fade, out);
  EXPECT_EQ(fadeshow, game);
  EXPECT_EQ(playertrialsad[1], trial + 1);
  // The same level starts again with a full clock.
  ASSERT_TRUE(lvt::until([] { return fade == in && show == game && gamerun > 0; }, 60));
  EXPECT_EQ(level, 1);
  EXPECT_EQ(playertime[1], actiontime[1]);
  EXPECT_EQ(loserun, 0);
  EXPECT_EQ(remainanz, 64);
}

TEST_F(Level, ALostLevelStartsAgainByItselfAtFrame250) {
  lvt::untilgamerun(160);
  playertime[1] = 0;
  ASSERT_TRUE(lvt::until([] { return loserun > 0; }, 5));
  ASSERT_TRUE(lvt::until([] { return fade == out; }, 260));
  EXPECT_EQ(loserun, 250);
  EXPECT_EQ(playertrialsad[1], 3);
}

// ---- power-ups ------------------------------------------------------------------------------

class PowerUps : public Level {
 protected:
  void SetUp() override {
    Level::SetUp();
    lvt::untilgamerun(160);
  }
  // Makes power-up n ready.
  void ready(int n) {
    playerpusoll[1][n] = 90;
    playerpu[1][n] = 10000;
    lvt::frames(1);
  }
  // A free tile in play whose kind is left with exactly one other tile, which is blocked.
  int withblockedpartner(int& partner) {
    for (int j = 1; j <= stoneanz; ++j) {
      if (mjx[j] <= -1 || mjfree[j] != 1 || mja[j] >= 25) continue;
      for (int k = 1; k <= stoneanz; ++k) {
        if (k == j || mjx[k] <= -1 || mjfree[k] == 1 || mja[k] >= 25) continue;
        // Every other tile of j's kind takes another kind, k takes j's.
        int kind = mja[j], other = kind == 2 ? 3 : 2;
        for (int i = 1; i <= stoneanz; ++i)
          if (i != j && mja[i] == kind) mja[i] = other;
        mja[k] = kind;
        partner = k;
        return j;
      }
    }
    return 0;
  }
};

TEST_F(PowerUps, OneTakesATileWithItsBlockedPartnerAndCanBeDisarmed) {
  int k = 0, j = withblockedpartner(k);
  ASSERT_GT(j, 0);
  ready(1);
  lvt::clickat(224, 701);
  ASSERT_EQ(purun[1], 1);
  lvt::clickat(224, 701);
  EXPECT_EQ(purun[1], 0) << "a click on its holder disarms it";
  EXPECT_EQ(playerpu[1][1], 10000) << "and it stays ready";
  lvt::clickat(224, 701);
  ASSERT_EQ(purun[1], 1);
  points = 0;
  qmh::clearsounds();
  lvt::clickat(mjx[j], mjy[j]);
  EXPECT_EQ(mjx[j], -1);
  EXPECT_EQ(mjx[k], -1);
  EXPECT_EQ(points, 90);
  EXPECT_EQ(purun[1], 0);
  EXPECT_EQ(playerpu[1][1] + playerpusoll[1][1], 0);
  EXPECT_EQ(lvt::plays("door.ogg"), 1);
  EXPECT_EQ(lvt::plays("stone2.ogg"), 1) << "the removal sounds play once at the end of the frame";
  EXPECT_EQ(remainanz, 62);
}

TEST_F(PowerUps, OneOnATileWithoutPartnerTakesItAloneFor60Points) {
  auto p = lvt::freepair();
  ASSERT_GT(p.first, 0);
  int kind = mja[p.first];
  for (int i = 1; i <= stoneanz; ++i)
    if (i != p.first && mja[i] == kind) mja[i] = kind == 2 ? 3 : 2;
  ready(1);
  lvt::clickat(224, 701);
  points = 0;
  lvt::clickat(mjx[p.first], mjy[p.first]);
  EXPECT_EQ(mjx[p.first], -1);
  EXPECT_EQ(points, 60);
  EXPECT_EQ(remainanz, 63);
}

TEST_F(PowerUps, TheTargetFollowsTheTileSetInUse) {
  // Set 1's pictures are missing: the target must be found on the set the level draws.
  pf::Image kept[31];
  for (int k = 0; k <= 28; ++k) kept[k] = ddmjstone[1][k];
  for (int k = 0; k <= 28; ++k) ddmjstone[1][k] = ddmjstone[2][k];
  mahjonggset[1] = 2;
  auto p = lvt::freepair();
  ready(1);
  lvt::clickat(224, 701);
  for (int k = 0; k <= 28; ++k) ddmjstone[1][k] = 0;
  lvt::clickat(mjx[p.first], mjy[p.first]);
  for (int k = 0; k <= 28; ++k) ddmjstone[1][k] = kept[k];
  EXPECT_EQ(mjx[p.first], -1);
}

TEST_F(PowerUps, ThreeTakesTwoPairsAndItsGaugeEmptiesAtTheFirst) {
  ready(3);
  lvt::clickat(665, 701);
  ASSERT_EQ(purun[3], 2);
  auto p = lvt::freepair();
  lvt::clickat(mjx[p.first], mjy[p.first]);
  EXPECT_EQ(purun[3], 1);
  EXPECT_EQ(playerpu[1][3], 0);
  EXPECT_EQ(remainanz, 62);
  auto q = lvt::freepair();
  lvt::clickat(mjx[q.first], mjy[q.first]);
  EXPECT_EQ(purun[3], 0);
  EXPECT_EQ(remainanz, 60);
}

TEST_F(PowerUps, ThreeDisarmedAfterItsFirstRemovalGivesUpTheSecond) {
  ready(3);
  lvt::clickat(665, 701);
  auto p = lvt::freepair();
  lvt::clickat(mjx[p.first], mjy[p.first]);
  ASSERT_EQ(purun[3], 1);
  lvt::clickat(665, 701);
  EXPECT_EQ(purun[3], 0);
  EXPECT_EQ(remainanz, 62);
}

TEST_F(PowerUps, TwoReDealsAtOnceButDuringAFlightIsSpentForNothing) {
  ready(2);
  lvt::clickat(377, 701);
  EXPECT_GT(shuffling, 0);
  EXPECT_EQ(playerpu[1][2] + playerpusoll[1][2], 0);
  ASSERT_TRUE(lvt::until(boardidle, 100));

  auto p = lvt::freepair();
  ASSERT_GT(p.first, 0);
  int x, y;
  ASSERT_TRUE(lvt::hoverpoint(p.first, x, y));
  lvt::clickat(x, y);
  ASSERT_TRUE(lvt::hoverpoint(p.second, x, y));
  ready(2);
  qmh::click(qmh::frame() + 1, x, y);
  qmh::click(qmh::frame() + 3, 377, 701);
  lvt::frames(4);
  ASSERT_EQ(mjmoving, 1) << "the pair flies";
  EXPECT_EQ(shuffling, 0) << "no re-deal during a flight";
  EXPECT_EQ(playerpu[1][2] + playerpusoll[1][2], 0) << "the charge is spent all the same";
}

TEST_F(PowerUps, FourSendsItsDynamitesAtFreeTiles) {
  ready(4);
  pf::seedrand(7);
  lvt::clickat(812, 701);
  ASSERT_TRUE(lvt::until([] { return purun[4] == 0; }, 200));
  EXPECT_EQ(playerpu[1][4], 0);
  int flying = 0;
  for (int i = 1; i <= maxeff; ++i) flying += efa[i] == 13105;
  EXPECT_GE(flying, 1);
  ASSERT_TRUE(lvt::until(
      [] {
        for (int i = 1; i <= maxeff; ++i)
          if (efa[i] == 13105) return false;
        return true;
      },
      200));
  EXPECT_LE(remainanz, 62);
  EXPECT_GE(remainanz, 58);
}

TEST_F(PowerUps, TwoDynamitesOnOneTileTakeItOnce) {
  auto p = lvt::freepair();
  ASSERT_GT(p.first, 0);
  points = 0;
  for (int n = 0; n < 2; ++n) {
    int s = insteff(float(mjx[p.first]), float(mjy[p.first]), 13105, 0, 0);
    efftarget[s] = p.first;
  }
  lvt::frames(3);
  EXPECT_EQ(mjx[p.first], -1);
  EXPECT_EQ(remainanz, 62);
  EXPECT_EQ(points, 90);
}

TEST_F(PowerUps, ADynamiteLeavesAParkedTileAlone) {
  auto p = lvt::freepair();
  ASSERT_TRUE(lvt::clickpair(p));
  ASSERT_TRUE(lvt::until(boardidle, 40));
  ASSERT_EQ(altmover1, p.first);
  int s = insteff(float(mjx[p.first]), float(mjy[p.first]), 13105, 0, 0);
  efftarget[s] = p.first;
  lvt::frames(3);
  EXPECT_GT(mjx[p.first], -1);
  EXPECT_EQ(altmover1, p.first);
}

}  // namespace

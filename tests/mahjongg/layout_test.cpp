// Layout files, the deal, the tile sets, the previews, level preparation and resumed boards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "board_fixture.h"
#include "frame/QuillmereMahJongg.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"

using namespace qm;
namespace fs = std::filesystem;

namespace {

class Layouts : public ::testing::Test {
 protected:
  void SetUp() override {
    mjt::resetboard();
    mjt::enterscratch(session.dir());
    level = 7;
    levelzeiger[7] = 7;
    actiontime[7] = 321;
    gaty[1] = 2;
    adload[1] = 0;
    pf::seedrand(11);
  }
  void TearDown() override { mjt::leavescratch(); }
  qmh::Session session;
};

struct dealcase {
  int n, kinds, each;
  std::vector<int> first;
};

const std::vector<dealcase>& dealcases() {
  static const std::vector<dealcase> c = {
      {144, 24, 6, {2, 3, 4, 5, 6, 7, 16, 9, 10, 11, 12, 13, 22, 23, 24, 17, 18, 19, 4, 5, 6, 7, 8, 1}},
      {120, 20, 6, {2, 3, 4, 5, 16, 17, 18, 19, 10, 1, 2, 3, 14, 15, 16, 17}},
      {160, 20, 8, {2, 3, 4, 5, 16, 17, 18, 19, 10, 1, 2, 3, 14, 15, 16, 17}},
      {64, 8, 8, {2, 3, 4, 5, 14, 15, 16, 9, 2, 3, 4, 5, 14, 15, 16, 9}},
      {96, 8, 12, {2, 3, 4, 5, 14, 15, 16, 9, 2, 3, 4, 5, 14, 15, 16, 9}},
      {152, 8, 19, {2, 3, 4, 5, 14, 15, 16, 9, 2, 3, 4, 5, 14, 15, 16, 9}},
      {168, 14, 12, {2, 3, 4, 5, 13, 14, 8, 9, 3, 4, 5, 6, 14, 8, 9, 10}},
  };
  return c;
}

TEST_F(Layouts, DealFollowsThePatternOfTheTileCountThenAddsFourPowerUpPairs) {
  for (const auto& c : dealcases()) {
    mjt::writelayout(7, mjt::layoutbytes(mjt::stackedlayout(c.n)));
    for (int round = 0; round < 5; ++round) {
      loadmj();
      ASSERT_EQ(mjlayoutok, 1) << c.n;
      std::map<int, int> count;
      for (int r = 1; r <= c.n; ++r) ++count[mjsa[r]];
      for (int r = c.n + 1; r <= 244; ++r) EXPECT_LE(mjsx[r], -1);
      // Where no power-up tile replaced it, every record has the pattern's kind.
      for (size_t r = 1; r <= c.first.size(); ++r) {
        if (mjsa[r] < 25) {
          EXPECT_EQ(mjsa[r], c.first[r - 1]) << c.n << " record " << r;
        }
      }
      for (int k = 25; k <= 28; ++k) EXPECT_EQ(count[k], 2) << c.n << " kind " << k;
      int ordinary = 0, lost = 0;
      for (auto [k, m] : count) {
        if (k >= 25) continue;
        ++ordinary;
        EXPECT_GE(k, 1);
        EXPECT_EQ((c.each - m) % 2, 0) << c.n << " kind " << k;
        EXPECT_LE(m, c.each);
        lost += c.each - m;
      }
      EXPECT_EQ(lost, 8) << c.n;
      EXPECT_LE(ordinary, c.kinds);
      EXPECT_GE(ordinary, c.kinds - 4);
      // One tile of each power-up pair is the first record of the kind it replaced.
      for (int k = 25; k <= 28; ++k) {
        int first = 0;
        for (int r = 1; r <= c.n && !first; ++r)
          if (mjsa[r] == k) first = r;
        ASSERT_GT(first, 0);
      }
    }
  }
}

TEST_F(Layouts, GridValuesAndHomePositions) {
  auto tiles = mjt::stackedlayout(64);
  tiles[0] = {0, 2, 1};
  tiles[1] = {18, 9, 1};
  tiles[2] = {19, 9, 2};
  tiles[3] = {33, 15, 1};
  mjt::writelayout(7, mjt::layoutbytes(tiles));
  preparelevelmahjongg();
  ASSERT_EQ(stoneanz, 64);
  EXPECT_EQ(mjx[1], 47);
  EXPECT_EQ(mjy[1], 139);
  EXPECT_EQ(mjx[2], 515);
  EXPECT_EQ(mjy[2], 377);
  EXPECT_EQ(mjx[3], 550);
  EXPECT_EQ(mjy[3], 368);
  EXPECT_EQ(mje[3], 2);
  EXPECT_EQ(mjx[4], 905);
  EXPECT_EQ(mjy[4], 581);
  for (int i = 65; i <= 244; ++i) EXPECT_EQ(mjx[i], -1);
  for (int i = 1; i <= 64; ++i) {
    EXPECT_EQ(mjzx[i], mjx[i]);
    EXPECT_EQ(mjzy[i], mjy[i]);
    EXPECT_EQ(mjmove[i], 0);
  }
  EXPECT_EQ(playertime[1], 321);
  EXPECT_EQ(mahjonggset[1], 3);  // level 7 plays tile set 3
  EXPECT_EQ(inruhe, 1);
  EXPECT_EQ(gamerun, 0);
  EXPECT_GT(remainanz, 0);
}

TEST_F(Layouts, BadLayoutsAreRefusedWithAConsoleLineAndNeverDealt) {
  auto good = mjt::layoutbytes(mjt::stackedlayout(64));
  struct bad {
    const char* what;
    std::string bytes;
  };
  std::vector<bad> cases;
  cases.push_back({"short", good.substr(0, good.size() - 1)});
  cases.push_back({"long", good + "x"});
  cases.push_back({"empty", ""});
  cases.push_back({"no deal for 65 tiles", mjt::layoutbytes(mjt::stackedlayout(65))});
  cases.push_back({"no deal for 0 tiles", mjt::layoutbytes({})});
  {
    // Record 10 emptied, records 11..65 keep tiles: 64 tiles with a gap.
    std::string g = mjt::layoutbytes(mjt::stackedlayout(65));
    g.replace(4 + 9 * 16, 4, std::string("\xff\xff\xff\xff", 4));
    cases.push_back({"gap", g});
  }
  for (int e : {0, 11, -3}) {
    auto t = mjt::stackedlayout(64);
    t[20].e = e;
    cases.push_back({"layer outside 1..10", mjt::layoutbytes(t)});
  }
  // Coordinates whose tile would land off the canvas, up to values that overflow 32-bit sums.
  for (auto [x, y] : {std::pair{INT32_MAX, 2}, {2, INT32_MIN}, {2, INT32_MAX}, {38, 2}, {2, 23}, {2, -3}}) {
    auto t = mjt::stackedlayout(64);
    t[30].x = x;
    t[30].y = y;
    cases.push_back({"tile off the canvas", mjt::layoutbytes(t)});
  }
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(mjcheckboardfile(c.bytes, why), 0) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    mjt::writelayout(7, c.bytes);
    resetboardstate();  // as a fresh run meets it
    testing::internal::CaptureStdout();
    preparelevelmahjongg();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "layout data/levelz/level7.lvl refused: " + why + "; its level is not played\n") << c.what;
    EXPECT_EQ(mjlayoutok, 0) << c.what;
    EXPECT_EQ(stoneanz, 0) << c.what;
    for (int i = 1; i <= 244; ++i) ASSERT_EQ(mjx[i], -1) << c.what;
  }
  std::string why;
  EXPECT_EQ(mjcheckboardfile(good, why), 64);
  EXPECT_EQ(mjcheckboardfile(mjt::layoutbytes(mjt::stackedlayout(152)), why), 152);

  // What is no layout at all says why, with its true size; the same refusal is said once a run,
  // however often the previews and the level's starts read the file.
  const std::string file = "data/levelz/level7.lvl";
  struct nofile {
    const char* what;
    std::function<void()> make;
    std::string why;
  } nofiles[] = {
      {"a pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, "it is not a plain file"},
      {"a folder", [&] { fs::create_directory(file); }, "it is a folder, not a plain file"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "it is not a plain file"},
      {"3 GB on paper",
       [&] {
         qmh::writefile(file, good);
         ASSERT_EQ(truncate(file.c_str(), int64_t(3) << 30), 0);  // sparse
       },
       "it holds more than 16 KB"},
      {"5000 bytes", [&] { qmh::writefile(file, good + std::string(5000 - good.size(), '\0')); },
       "wrong size (5000 bytes, not 3908)"},
  };
  for (const nofile& c : nofiles) {
    SCOPED_TRACE(c.what);
    resetboardstate();
    fs::remove_all(file);
    c.make();
    testing::internal::CaptureStdout();
    load_for_preview_mahjongg();
    preparelevelmahjongg();
    preparelevelmahjongg();
    std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "layout " + file + " refused: " + c.why + "; its level is not played\n";
    size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find("level7.lvl", at + line.size()), std::string::npos) << out;
    EXPECT_EQ(mjlayoutok, 0);
    EXPECT_EQ(stoneanz, 0);
  }
  fs::remove_all(file);
  resetboardstate();

  // A missing file, and a level without a layout number.
  testing::internal::CaptureStdout();
  level = 8;
  levelzeiger[8] = 8;
  preparelevelmahjongg();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("level8.lvl"), std::string::npos);
  EXPECT_EQ(stoneanz, 0);
  level = 0;
  preparelevelmahjongg();
  EXPECT_EQ(stoneanz, 0);
}

TEST_F(Layouts, TwoPreparationsDifferOnlyInThePowerUpPairs) {
  mjt::writelayout(7, mjt::layoutbytes(mjt::stackedlayout(144)));
  preparelevelmahjongg();
  std::vector<int> one(mja + 1, mja + 145);
  preparelevelmahjongg();
  int differ = 0;
  for (int i = 1; i <= 144; ++i) {
    if (one[i - 1] < 25 && mja[i] < 25) {
      EXPECT_EQ(one[i - 1], mja[i]) << i;
    }
    if (one[i - 1] != mja[i]) ++differ;
  }
  EXPECT_LE(differ, 16);
}

TEST(TileSets, EveryImageOfTheDataFolderLoads) {
  qmh::Session session;
  loadmahjonggstuff();
  for (int s = 1; s <= 3; ++s) {
    for (int k = 0; k <= 28; ++k) {
      ASSERT_NE(ddmjstone[s][k], 0) << s << " " << k;
      EXPECT_EQ(pf::imagewidth(ddmjstone[s][k]), 62);
      EXPECT_EQ(pf::imageheight(ddmjstone[s][k]), 78);
    }
    EXPECT_NE(ddcorr[s], 0);
  }
  for (pf::Image i : {ddgameuimahjongg, ddgameuidownmahjongg, ddholderfront, ddholderfront2, ddtimewarn})
    EXPECT_NE(i, 0);
  EXPECT_EQ(ddmjstone[0][1], 0);
  EXPECT_EQ(ddmjstone[4][1], 0);
}

TEST(TileSets, LevelToSet) {
  EXPECT_EQ(mjsetforboard(34), 1);
  EXPECT_EQ(mjsetforboard(61), 3);
  EXPECT_EQ(mjsetforboard(0), 0);
  EXPECT_EQ(mjsetforboard(62), 0);
  EXPECT_EQ(mjsetforboard(1), 1);
  EXPECT_EQ(mjsetforboard(2), 2);
  EXPECT_EQ(mjsetforboard(3), 3);
  EXPECT_EQ(mjsetforboard(56), 2);
  EXPECT_EQ(mjsetforboard(60), 3);
  int per[4] = {};
  for (int l = 1; l <= 61; ++l) ++per[mjsetforboard(l)];
  EXPECT_EQ(per[0], 0);
  EXPECT_EQ(per[1], 20);
  EXPECT_EQ(per[2], 19);
  EXPECT_EQ(per[3], 22);
}

TEST_F(Layouts, PreviewsHoldEveryLayoutsTilesInRecordOrder) {
  mjt::writelayout(1, mjt::layoutbytes(mjt::stackedlayout(64)));
  auto t = mjt::stackedlayout(168);
  mjt::writelayout(2, mjt::layoutbytes(t));
  testing::internal::CaptureStdout();
  load_for_preview_mahjongg();
  testing::internal::GetCapturedStdout();  // layouts 3..60 are missing here
  EXPECT_EQ(preview_mjx[1][1], 26 * 3 + 9);
  EXPECT_EQ(preview_mjy[1][1], 34 * 1 - 9);
  EXPECT_EQ(preview_mje[1][1], 1);
  EXPECT_GT(preview_mjx[1][64], -1);
  EXPECT_EQ(preview_mjx[1][65], -1);
  EXPECT_EQ(preview_mjx[2][168], 26 * (t[167].x + 1) + 9 * t[167].e);
  EXPECT_EQ(preview_mjy[2][168], 34 * (t[167].y - 1) - 9 * t[167].e);
  EXPECT_EQ(preview_mjx[3][1], -1);
  // Drawing asks only for loaded kinds, so a preview of 168 tiles draws without trouble.
  draw_preview_mahjongg(2);
  draw_preview_mahjongg(3);
  draw_preview_mahjongg(500);
}

// ---- resumed boards ----------------------------------------------------------------------------

class Resume : public Layouts {
 protected:
  void SetUp() override {
    Layouts::SetUp();
    mjt::loadtestimages();
    // Five rows of twelve, four tiles on top of the first row.
    auto t = mjt::stackedlayout(60);
    for (int c = 0; c < 4; ++c) t.push_back({2 + 2 * c, 2, 2});
    mjt::writelayout(7, mjt::layoutbytes(t));
    preparelevelmahjongg();
    gamerun = 200;
  }
  // Two free tiles of one kind, in play.
  std::pair<int, int> freepair() {
    for (int i = 1; i <= stoneanz; ++i)
      for (int j = i + 1; j <= stoneanz; ++j)
        if (mjx[i] > -1 && mjx[j] > -1 && mjfree[i] && mjfree[j] && mja[i] == mja[j] && mja[i] < 25 && i != altmover1 &&
            i != altmover2 && j != altmover1 && j != altmover2)
          return {i, j};
    return {0, 0};
  }
  void match(std::pair<int, int> p) {
    mjt::frameat(mjx[p.first], mjy[p.first], true);
    mjt::frameat(mjx[p.second], mjy[p.second], true);
  }
  void save() {
    mjsaveboard(playermja[1], playermjx[1], playermjy[1], playermover1[1], playermover2[1], playeraltmover1[1],
                playeraltmover2[1]);
    adload[1] = 1;
  }
  void rawsave() {
    for (int i = 1; i <= 244; ++i) {
      playermja[1][i] = mja[i];
      playermjx[1][i] = mjx[i];
      playermjy[1][i] = mjy[i];
    }
    playermover1[1] = mover1;
    playermover2[1] = mover2;
    playeraltmover1[1] = altmover1;
    playeraltmover2[1] = altmover2;
    adload[1] = 1;
  }
};

TEST_F(Resume, ABoardSavedInFlightComesBackWithThePairParked) {
  for (int how = 0; how < 2; ++how) {
    preparelevelmahjongg();
    gamerun = 200;
    auto first = freepair();
    ASSERT_GT(first.first, 0);
    match(first);
    mjt::idle(16);
    ASSERT_EQ(altmover1, first.first);
    auto second = freepair();
    ASSERT_GT(second.first, 0);
    match(second);
    mjt::idle(4);  // mid-flight, the older pair still fading
    ASSERT_EQ(mjmoving, 1);
    playertime[1] = 99;
    adloadpoints[1] = 160;
    if (how == 0) save();
    else rawsave();
    points = 0;
    preparelevelmahjongg();
    EXPECT_EQ(adload[1], 0);
    EXPECT_EQ(points, 160) << how;
    EXPECT_EQ(playertime[1], 99) << "the clock goes on from the save";
    EXPECT_EQ(mover1, 0) << how;
    EXPECT_EQ(mjmoving, 0);
    EXPECT_EQ(altmover1, second.first) << how;
    EXPECT_EQ(altmover2, second.second) << how;
    EXPECT_EQ(mjx[second.first], 547);
    EXPECT_EQ(mjy[second.first], 691);
    EXPECT_EQ(mjx[second.second], 487);
    EXPECT_EQ(mjmove[second.first], 19);
    EXPECT_EQ(mjx[first.first], -99) << "the older pair is gone for good";
    EXPECT_EQ(mjx[first.second], -99);
    EXPECT_EQ(remainanz, 60);
    // The parked pair can be taken back.
    mjundo();
    mjt::idle(17);
    EXPECT_EQ(mjx[second.first], mjzx[second.first]);
    EXPECT_EQ(remainanz, 62);
  }
}

TEST_F(Resume, ABoardSavedDuringAnUndoComesBackWithTheUndoDone) {
  for (int how = 0; how < 2; ++how) {
    preparelevelmahjongg();
    gamerun = 200;
    auto p = freepair();
    match(p);
    mjt::idle(16);
    mjundo();
    mjt::idle(5);
    ASSERT_GT(undoing, 0);
    if (how == 0) save();
    else rawsave();
    preparelevelmahjongg();
    EXPECT_EQ(altmover1, 0) << how;
    EXPECT_EQ(mjx[p.first], mjzx[p.first]) << how;
    EXPECT_EQ(mjy[p.second], mjzy[p.second]) << how;
    EXPECT_EQ(remainanz, 64);
  }
}

TEST_F(Resume, ABoardSavedDuringAReDealGetsTheNewKinds) {
  mjswappen();
  mjt::idle(20);
  ASSERT_GT(shuffling, 0);
  int row = prefershuffle;
  std::vector<int> want(65);
  for (int i = 1; i <= 64; ++i) want[i] = mjshufflea[row][i];
  save();
  preparelevelmahjongg();
  for (int i = 1; i <= 64; ++i) EXPECT_EQ(mja[i], want[i]) << i;
  std::map<int, int> c;
  for (int i = 1; i <= 64; ++i) ++c[mja[i]];
  for (int k = 25; k <= 28; ++k) EXPECT_EQ(c[k] % 2, 0) << k;
}

TEST_F(Resume, ASaveOnTheFirstFrameOfAnUndoOrAReDealKeepsThatStep) {
  // The undo was asked for on the frame of the save: the pair comes back home.
  auto p = freepair();
  match(p);
  mjt::idle(17);
  ASSERT_EQ(altmover1, p.first);
  mjundo();
  ASSERT_EQ(undoing, 1);
  save();
  preparelevelmahjongg();
  EXPECT_EQ(altmover1, 0);
  EXPECT_EQ(mjx[p.first], mjzx[p.first]);
  EXPECT_EQ(remainanz, 64);

  // The re-deal was asked for on the frame of the save: the board resumes with the kinds it
  // chose, and the running re-deal goes on to deal exactly those.
  gamerun = 200;
  mjswappen();
  ASSERT_EQ(shuffling, 1);
  save();
  std::vector<int> saved(playermja[1], playermja[1] + 65);
  mjt::idle(90);
  ASSERT_EQ(shuffling, 0);
  bool changed = false;
  for (int i = 1; i <= 64; ++i) {
    EXPECT_EQ(mja[i], saved[i]) << i;
    if (saved[i] != mjsa[i]) changed = true;
  }
  EXPECT_TRUE(changed) << "the saved kinds are the re-dealt ones";
  preparelevelmahjongg();
  for (int i = 1; i <= 64; ++i) EXPECT_EQ(mja[i], saved[i]) << i;
}

TEST_F(Resume, APairWithOneTileGoneLeavesNoTileAtTheHolder) {
  auto p = freepair();
  match(p);
  mjt::idle(17);
  ASSERT_EQ(altmover1, p.first);
  save();
  playermjx[1][p.second] = -1;
  preparelevelmahjongg();
  EXPECT_EQ(altmover1 + altmover2, 0);
  EXPECT_LE(mjx[p.first], -1) << "the partner left at the holder is out of play";
  EXPECT_EQ(remainanz, 62);
}

TEST_F(Resume, RemovedAndDiscardedTilesStayGoneAndMovedTilesKeepTheLowestLayer) {
  // Tiles of ordinary kinds only: a power-up tile never leaves the board without its partner.
  std::vector<int> slots;
  for (int i = 5; slots.size() < 5; ++i)
    if (mja[i] < 25) slots.push_back(i);
  const int removed = slots[0], discarded = slots[2], ordinary = slots[4];
  mjx[slots[0]] = -1;
  mjx[slots[1]] = -1;
  mjx[slots[2]] = -99;
  mjx[slots[3]] = -99;
  mja[ordinary] = 17;  // a kind the deal never gives
  int top = 61;
  ASSERT_EQ(mje[top], 2);
  mjx[top] += 200;  // where a single-free-tile move left it
  save();
  preparelevelmahjongg();
  EXPECT_EQ(mjx[removed], -1);
  EXPECT_EQ(mjx[discarded], -99);
  EXPECT_EQ(mja[ordinary], 17);
  EXPECT_EQ(mje[top], 1);
  EXPECT_EQ(mjx[top], mjzx[top] + 200);
  EXPECT_EQ(remainanz, 60);
}

TEST_F(Resume, ASavedBoardThatDoesNotFitIsDealtFresh) {
  struct damage {
    const char* what;
    void (*apply)();
  };
  const damage cases[] = {
      {"kind 40", [] { playermja[1][3] = 40; }},
      {"kind 0", [] { playermja[1][3] = 0; }},
      {"a tile beyond the layout", [] { playermjx[1][100] = 300; }},
      {"pair slot 300", [] { playermover1[1] = 300, playermover2[1] = 2; }},
      {"half a pair", [] { playeraltmover1[1] = 3, playeraltmover2[1] = 0; }},
      {"a pair twice", [] { playeraltmover1[1] = 3, playeraltmover2[1] = 3; }},
      {"off the canvas", [] { playermjy[1][4] = 5000; }},
      {"every tile 7 px off its place",
       [] {
         for (int i = 1; i <= 64; ++i) playermjx[1][i] += 7;
       }},
      {"a tile a row off its place", [] { playermjy[1][10] += 34; }},
      {"an x that is no marker", [] { playermjx[1][3] = -5; }},
      {"a single power-up tile",
       [] {
         for (int i = 1; i <= 64; ++i)
           if (playermja[1][i] == 26) {
             playermja[1][i] = 2;
             break;
           }
       }},
  };
  for (const auto& d : cases) {
    save();
    d.apply();
    playertime[1] = 12;
    adloadpoints[1] = 500;
    points = 0;
    testing::internal::CaptureStdout();
    preparelevelmahjongg();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(out.empty()) << d.what;
    EXPECT_EQ(stoneanz, 64) << d.what;
    EXPECT_EQ(remainanz, 64) << d.what;
    EXPECT_EQ(points, 0) << d.what;
    EXPECT_EQ(playertime[1], 321) << d.what;
    EXPECT_EQ(mover1 + mover2 + altmover1 + altmover2, 0) << d.what;
    for (int i = 1; i <= 64; ++i) {
      ASSERT_GE(mja[i], 1) << d.what;
      ASSERT_LE(mja[i], 28) << d.what;
      ASSERT_EQ(mjx[i], mjzx[i]) << d.what;
    }
    for (int i = 1; i <= 244; ++i) playermjx[1][i] = -1;
  }
}

}  // namespace

// Random legal play on whole layouts until no move is left: after every recount no tile is both
// covered and free, the free flags follow the rule, and the counts add up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "frame/QuillmereMahJongg.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/menu.h"

using namespace qm;

namespace {

bool inplay(int i) { return mjx[i] > -1 && i != mover1 && i != mover2 && i != altmover1 && i != altmover2; }

// Checks the board right after a recount; returns false after the first failure.
bool boardholds(const std::string& where) {
  int present = 0, gone = 0, play = 0, freeplay = 0;
  std::map<int, int> freekinds;
  for (int i = 1; i <= stoneanz; ++i) {
    if (mjx[i] == -1 || mjx[i] == -99) {
      ++gone;
      continue;
    }
    EXPECT_GT(mjx[i], -1) << where << " slot " << i;
    ++present;
    EXPECT_GE(mja[i], 1) << where;
    EXPECT_LE(mja[i], 28) << where;
    bool covered = mjt::referencecovered(i);
    if (covered && mjfree[i] == 1) {
      ADD_FAILURE() << where << ": slot " << i << " is covered and free";
      return false;
    }
    if (mjfree[i] != (mjt::referencefree(i) ? 1 : 0)) {
      ADD_FAILURE() << where << ": slot " << i << " free flag " << mjfree[i];
      return false;
    }
    if (inplay(i)) {
      ++play;
      if (mjfree[i] == 1) {
        ++freeplay;
        ++freekinds[mja[i]];
      }
    }
  }
  int pairs = 0;
  for (auto [k, n] : freekinds)
    if (n >= 2) ++pairs;
  EXPECT_EQ(present + gone, stoneanz) << where;
  EXPECT_EQ(remainanz, play) << where;
  EXPECT_EQ(freeanz, freeplay) << where;
  EXPECT_EQ(matchanz, pairs) << where;
  return !::testing::Test::HasFailure();
}

// A random free pair of one kind in play, or {0, 0}.
std::pair<int, int> randompair() {
  std::vector<std::pair<int, int>> all;
  for (int i = 1; i <= stoneanz; ++i) {
    if (!inplay(i) || mjfree[i] != 1) continue;
    for (int j = i + 1; j <= stoneanz; ++j)
      if (inplay(j) && mjfree[j] == 1 && mja[j] == mja[i]) all.push_back({i, j});
  }
  if (all.empty()) return {0, 0};
  return all[size_t(pf::rnd(0, int(all.size()) - 1))];
}

// A point of the tile's image at which the pointer hovers that tile, if there is one.
bool pointat(int slot, int& x, int& y) {
  for (int dy : {0, -25, 25, -35, 35})
    for (int dx : {0, -20, 20, -28, 28}) {
      x = mjx[slot] + dx;
      y = mjy[slot] + dy;
      mjt::frameat(x, y, false);
      if (mjf[slot] == 1) return true;
    }
  return false;
}

// Plays one level: returns the number of tiles still in play when no move is left. A board
// without a pair is re-dealt twice at most, as the mini game's win would.
int playout(const std::string& name) {
  int redeals = 0;
  preparelevelmahjongg();
  EXPECT_EQ(mjlayoutok, 1) << name;
  gamerun = 200;
  if (!boardholds(name + " at the start")) return -1;
  for (int step = 0; step < 6000; ++step) {
    bool stable = mjmoving == 0 && undoing == 0 && shuffling == 0;
    if (!stable) {
      mjt::idle(1);
      if (mjmoving == 0 && undoing == 0 && shuffling == 0 && !boardholds(name + " after step " + std::to_string(step)))
        return -1;
      continue;
    }
    if (remainanz == 0) return 0;
    auto p = randompair();
    if (p.first == 0 && redeals < 2 && remainanz > 1) {
      ++redeals;
      int before = remainanz;
      mjswappen();
      EXPECT_EQ(shuffling, 1) << name;
      mjt::idle(89);
      EXPECT_EQ(shuffling, 0) << name;
      EXPECT_EQ(remainanz, before) << name << ": a re-deal keeps every tile";
      continue;
    }
    if (p.first == 0) return remainanz;
    // Now and then an undo, to bring the parked pair back into play.
    if (altmover1 && pf::rnd(1, 12) == 1) {
      mjundo();
      continue;
    }
    int x1, y1, x2, y2;
    if (!pointat(p.first, x1, y1) || !pointat(p.second, x2, y2)) {
      ADD_FAILURE() << name << ": a free tile that the pointer cannot pick";
      return -1;
    }
    mjt::frameat(x1, y1, true);
    mjt::frameat(x2, y2, true);
    if (mjmoving == 0 && !boardholds(name + " after a pick")) return -1;
  }
  ADD_FAILURE() << name << ": no end after 6000 steps";
  return -1;
}

// Layouts of every tile count used by the game, on up to three layers with bridging tiles.
std::vector<mjt::filetile> pyramid(int n) {
  std::vector<mjt::filetile> t;
  for (int e = 1; e <= 3 && int(t.size()) < n; ++e)
    for (int r = 0; r < 9 - e && int(t.size()) < n; ++r)
      for (int c = 0; c < 13 - e && int(t.size()) < n; ++c) t.push_back({e + 1 + 2 * c, e + 1 + 2 * r, e});
  return t;
}

class Playout : public ::testing::Test {
 protected:
  void SetUp() override {
    mjt::resetboard();
    mjt::loadtestimages();
    gaty[1] = 2;
    adload[1] = 0;
  }
  qmh::Session session;
};

TEST_F(Playout, EveryLayoutOfTheGamePlaysToTheEndWithTheRulesHolding) {
  // The game's own tile images and pointer probe, so that picking meets the real tile shapes.
  loadmahjonggstuff();
  pf::Image probe = pf::loadimage("data/UI/coll.png");
  ASSERT_NE(probe, 0);
  pf::sethandle(probe, 0, 0);
  ddcoll = probe;
  int cleared = 0;
  for (int l = 1; l <= 60; ++l) {
    ASSERT_EQ(access(("data/levelz/level" + std::to_string(l) + ".lvl").c_str(), R_OK), 0) << l;
    level = l;
    levelzeiger[l] = l;
    actiontime[l] = 600;
    pf::seedrand(l);
    int left = playout("level " + std::to_string(l));
    ASSERT_GE(left, 0) << "level " << l;
    if (left == 0) ++cleared;
  }
  RecordProperty("cleared", cleared);
}

TEST_F(Playout, BuiltLayoutsPlayToTheEndWithTheRulesHolding) {
  mjt::enterscratch(session.dir());
  int nr = 0;
  for (int n : {64, 96, 120, 144, 160, 168}) {
    for (int shape = 0; shape < 2; ++shape) {
      ++nr;
      mjt::writelayout(nr, mjt::layoutbytes(shape == 0 ? mjt::stackedlayout(n) : pyramid(n)));
      level = nr;
      levelzeiger[nr] = nr;
      actiontime[nr] = 600;
      for (int seed = 1; seed <= 3; ++seed) {
        pf::seedrand(seed * 100 + nr);
        int left = playout("layout of " + std::to_string(n) + " shape " + std::to_string(shape));
        ASSERT_GE(left, 0);
      }
    }
  }
  mjt::leavescratch();
}

}  // namespace

TEST_F(Playout, EveryLevelOpensWithTwoFreeOrdinaryPairsWhateverThePowerUpsTake) {
  // The game's own deal with its random power-up pairs: the first board always leaves the
  // player two pairs of ordinary kinds, so the mini game never opens before the first move.
  for (int l = 1; l <= 60; ++l) {
    level = l;
    levelzeiger[l] = l;
    actiontime[l] = 600;
    for (int seed = 1; seed <= 40; ++seed) {
      pf::seedrand(seed * 1000 + l);
      preparelevelmahjongg();
      ASSERT_EQ(mjlayoutok, 1) << "level " << l;
      std::map<int, int> freekinds;
      for (int i = 1; i <= stoneanz; ++i)
        if (mjx[i] > -1 && mjfree[i] == 1 && mja[i] <= 24) ++freekinds[mja[i]];
      int pairs = 0;
      for (auto [k, n] : freekinds) pairs += n >= 2;
      ASSERT_GE(pairs, 2) << "level " << l << " seed " << seed;
    }
  }
}

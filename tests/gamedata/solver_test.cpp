// The layout solver: the free-tile rule it plays by and its verdict on small deals.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "layouts.h"
#include "solver.h"

using namespace qmdata;

namespace {

// Replays a solution and checks that every pair was free and alike when it was taken.
bool replays(const std::vector<Tile>& t, const std::vector<int>& k, const std::vector<int>& order) {
  std::vector<bool> present(t.size(), true);
  if (order.size() != t.size()) return false;
  for (size_t p = 0; p + 1 < order.size(); p += 2) {
    int a = order[p], b = order[p + 1];
    auto f = freetiles(t, present);
    if (!present[a] || !present[b] || a == b || !f[a] || !f[b] || k[a] != k[b]) return false;
    present[a] = present[b] = false;
  }
  return true;
}

}  // namespace

TEST(FreeRule, NeighboursAndCoversAtTheGamesDistances) {
  // Tile 0 at (10, 10, 1) with one other tile; is tile 0 free, and is the other one free?
  struct Case {
    const char* what;
    std::vector<Tile> others;
    bool free0;
  } cases[] = {
      {"alone", {}, true},
      {"one side only", {{12, 10, 1}}, true},
      {"both sides", {{8, 10, 1}, {12, 10, 1}}, false},
      {"left in its row, right half a row higher", {{8, 10, 1}, {12, 9, 1}}, false},
      {"right half a row lower", {{8, 10, 1}, {12, 11, 1}}, false},
      {"a whole row apart is no neighbour", {{8, 10, 1}, {12, 12, 1}}, true},
      {"straight above", {{10, 10, 2}}, false},
      {"above, half a tile right and lower", {{11, 11, 2}}, false},
      {"above, half a tile left and higher", {{9, 9, 2}}, false},
      {"above, a whole tile to the right", {{12, 10, 2}}, true},
      {"above, a whole row lower", {{10, 12, 2}}, true},
      {"two layers up does not cover", {{10, 10, 3}}, true},
  };
  for (const auto& c : cases) {
    std::vector<Tile> t = {{10, 10, 1}};
    t.insert(t.end(), c.others.begin(), c.others.end());
    auto f = freetiles(t, std::vector<bool>(t.size(), true));
    EXPECT_EQ(f[0], c.free0) << c.what;
  }
  // Removed tiles no longer block.
  std::vector<Tile> t = {{10, 10, 1}, {8, 10, 1}, {12, 10, 1}, {10, 10, 2}};
  auto f = freetiles(t, {true, true, false, false});
  EXPECT_TRUE(f[0]);
  EXPECT_FALSE(f[2]);
}

TEST(Solver, ClearsADealThatCanBeCleared) {
  // A row A B B A C with the second C lying on the first B: the C's go first, then the
  // row opens from its ends.
  std::vector<Tile> t = {{0, 0, 1}, {2, 0, 1}, {4, 0, 1}, {6, 0, 1}, {2, 0, 2}, {8, 0, 1}};
  std::vector<int> k = {1, 2, 2, 1, 3, 3};
  auto r = solvedeal(t, k);
  EXPECT_TRUE(r.cleared);
  EXPECT_FALSE(r.exhausted);
  EXPECT_TRUE(replays(t, k, r.order));
}

TEST(Solver, FindsTheOnlyWayThroughAChoice) {
  // An A lies on a B, another A under the second B, two more A's lie free. Taking the two
  // free A's together leaves a free A and a free B and no pair; the A on the B must go first.
  std::vector<Tile> t = {{0, 0, 2}, {0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {30, 0, 2}, {30, 0, 1}};
  std::vector<int> k = {1, 2, 1, 1, 2, 1};
  auto r = solvedeal(t, k);
  EXPECT_TRUE(r.cleared);
  EXPECT_TRUE(replays(t, k, r.order));
}

TEST(Solver, ReportsADealThatCannotBeCleared) {
  // A B A B in a row: only the ends are free, and they differ, so nothing can be taken.
  std::vector<Tile> row = {{0, 0, 1}, {2, 0, 1}, {4, 0, 1}, {6, 0, 1}};
  auto r = solvedeal(row, {1, 2, 1, 2});
  EXPECT_FALSE(r.cleared);
  EXPECT_FALSE(r.exhausted);
  EXPECT_EQ(r.freeatstart, 2);
  EXPECT_EQ(r.pairsatstart, 0);
  EXPECT_EQ(r.leftover, 4);
  // A pair stacked on itself: the lower tile is free only once the upper one is gone.
  std::vector<Tile> stack = {{0, 0, 1}, {0, 0, 2}, {10, 0, 1}, {10, 0, 2}};
  r = solvedeal(stack, {1, 1, 2, 2});
  EXPECT_FALSE(r.cleared);
  // Dead end after a forced start: A A free, then B over C and C over B.
  std::vector<Tile> lock = {{0, 0, 1}, {0, 0, 2}, {10, 0, 1}, {10, 0, 2}, {20, 0, 1}, {24, 0, 1}};
  r = solvedeal(lock, {2, 3, 3, 2, 1, 1});
  EXPECT_FALSE(r.cleared);
  EXPECT_EQ(r.leftover, 4);
}

TEST(Solver, GivesUpWithinItsBudget) {
  std::vector<Tile> t;
  std::vector<int> k;
  for (int i = 0; i < 16; ++i) {
    t.push_back({4 * i, 0, 1});
    k.push_back(i % 8 + 1);
  }
  auto r = solvedeal(t, k, 1);
  EXPECT_LE(r.nodes, 1);
}

TEST(Solver, ArrangingKeepsTheShapeAndFindsAClearableDeal) {
  std::vector<Tile> t;
  for (int e = 1; e <= 2; ++e)
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 8; ++col) t.push_back(Tile{10 + 2 * col, 5 + 2 * row, e});
  auto a = arrangeforclearing(t, 1);
  EXPECT_TRUE(a.result.cleared);
  EXPECT_TRUE(drawnbacktofront(a.tiles));
  auto x = a.tiles, y = t;
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  EXPECT_EQ(x, y);
  auto kinds = dealkinds(64);
  EXPECT_TRUE(replays(a.tiles, std::vector<int>(kinds.begin() + 1, kinds.end()), a.result.order));
}

TEST(Solver, MovesKeptWhateverThePowerUpDrawsTake) {
  // Four tiles standing apart, two free pairs: a draw can only turn a free pair into a free
  // power-up pair, which is a move all the same.
  std::vector<Tile> apart{{0, 0, 1}, {8, 0, 1}, {16, 0, 1}, {24, 0, 1}};
  EXPECT_EQ(movesafterpowerdraws(apart, {1, 1, 2, 2}), 2);
  // A row of three with the blocked middle tile drawn first: a draw on an end tile takes the
  // middle one as its partner and leaves the other end alone, no move at all.
  std::vector<Tile> row{{2, 0, 1}, {0, 0, 1}, {4, 0, 1}};
  EXPECT_EQ(movesafterpowerdraws(row, {1, 1, 1}), 0);
  // Two more free tiles of the kind: the first draw can take only one free tile with the
  // blocked one, and every later draw turns two free tiles into a free power-up pair, so one
  // move stays whatever happens.
  std::vector<Tile> wide{{2, 0, 1}, {0, 0, 1}, {4, 0, 1}, {12, 0, 1}, {20, 0, 1}};
  EXPECT_EQ(movesafterpowerdraws(wide, {1, 1, 1, 1, 1}), 1);
  // Kinds 25..28 are not drawn from.
  EXPECT_EQ(movesafterpowerdraws(apart, {25, 25, 26, 26}), 0);
}

TEST(Solver, DrawRiskCountsDrawsThatLeaveFewerThanTwoPairs) {
  std::vector<Tile> apart{{0, 0, 1}, {8, 0, 1}, {16, 0, 1}, {24, 0, 1}};
  EXPECT_EQ(drawrisk(apart, {1, 1, 2, 2}), 1000) << "the draws take both kinds every time";
  std::vector<Tile> many;
  std::vector<int> kinds;
  for (int i = 0; i < 40; ++i) {
    many.push_back({8 * (i % 10), 8 * (i / 10), 1});
    kinds.push_back(i % 20 + 1);
  }
  EXPECT_EQ(drawrisk(many, kinds), 0) << "four draws cannot take sixteen of twenty pairs";
  EXPECT_EQ(drawrisk(many, kinds), drawrisk(many, kinds)) << "the sample is fixed";
}

// The free-tile rule: neighbours, covers, the half-offset flag, the counts and the no-move
// signal, and the move that frees a board with a single free tile.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"

using namespace qm;

namespace {

struct covercase {
  const char* what;
  int dx, dy, layers;  // position of the other tile relative to the tested one; layers up
  bool blocked;
};

class CoverAndNeighbours : public ::testing::TestWithParam<covercase> {};

TEST_P(CoverAndNeighbours, DecideWhetherTheTileIsFree) {
  const covercase& c = GetParam();
  mjt::resetboard();
  int t = mjt::addpx(400, 300, 2, 1);
  mjt::addpx(400 + c.dx, 300 + c.dy, 2 + c.layers, 2);
  checkfree(0);
  EXPECT_EQ(mjfree[t], c.blocked ? 0 : 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Edges, CoverAndNeighbours,
                         ::testing::Values(covercase{"39 px right on the layer above covers", 39, 0, 1, true},
                                           covercase{"39 px left on the layer above covers", -39, 0, 1, true},
                                           covercase{"40 px right does not cover", 40, 0, 1, false},
                                           covercase{"40 px left does not cover", -40, 0, 1, false},
                                           covercase{"54 px lower covers", 0, 54, 1, true},
                                           covercase{"54 px higher covers", 0, -54, 1, true},
                                           covercase{"55 px lower does not cover", 0, 55, 1, false},
                                           covercase{"55 px higher does not cover", 0, -55, 1, false},
                                           covercase{"39 and 54 px together cover", 39, -54, 1, true},
                                           covercase{"two layers up never covers", 0, 0, 2, false},
                                           covercase{"the layer below never blocks", 0, 0, -1, false},
                                           covercase{"one side neighbour alone leaves it free", 52, 0, 0, false}));

struct rowcase {
  const char* what;
  int ly, ry;  // y offsets of the left and right tiles; 999 leaves one out
  bool blocked;
};

class RowNeighbours : public ::testing::TestWithParam<rowcase> {};

TEST_P(RowNeighbours, BlockOnlyWithBothSides) {
  const rowcase& c = GetParam();
  mjt::resetboard();
  int t = mjt::addpx(400, 300, 1, 1);
  if (c.ly != 999) mjt::addpx(348, 300 + c.ly, 1, 2);
  if (c.ry != 999) mjt::addpx(452, 300 + c.ry, 1, 3);
  checkfree(0);
  EXPECT_EQ(mjfree[t], c.blocked ? 0 : 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, RowNeighbours,
                         ::testing::Values(rowcase{"both in the row", 0, 0, true},
                                           rowcase{"left in the row, right half a row higher", 0, -34, true},
                                           rowcase{"left half a row lower, right half a row higher", 34, -34, true},
                                           rowcase{"left 68 px higher is no neighbour", -68, 0, false},
                                           rowcase{"right 68 px lower is no neighbour", 0, 68, false},
                                           rowcase{"left only", 0, 999, false}, rowcase{"right only", 999, 0, false}));

TEST(FreeTileRule, OffByOnePixelIsNoNeighbour) {
  mjt::resetboard();
  int t = mjt::addpx(400, 300, 1, 1);
  mjt::addpx(347, 300, 1, 2);
  mjt::addpx(452, 300, 1, 3);
  checkfree(0);
  EXPECT_EQ(mjfree[t], 1);
}

// The four situations of the half-offset flag, in both slot orders.
TEST(FreeTileRule, HalfOffsetFlagDependsOnSlotOrder) {
  mjt::resetboard();
  int t = mjt::addpx(400, 300, 1, 1);
  checkfree(0);
  EXPECT_EQ(mjversatz[t], 0);

  mjt::resetboard();
  t = mjt::addpx(400, 300, 1, 1);
  mjt::addpx(348, 266, 1, 2);
  checkfree(0);
  EXPECT_EQ(mjversatz[t], 1);

  mjt::resetboard();
  t = mjt::addpx(400, 300, 1, 1);
  mjt::addpx(348, 266, 1, 2);  // higher one first
  mjt::addpx(348, 334, 1, 3);
  checkfree(0);
  EXPECT_EQ(mjversatz[t], 2);
  checkversatz();
  EXPECT_EQ(mjversatz[t], 2);

  mjt::resetboard();
  t = mjt::addpx(400, 300, 1, 1);
  mjt::addpx(348, 334, 1, 3);  // lower one first
  mjt::addpx(348, 266, 1, 2);
  checkfree(0);
  EXPECT_EQ(mjversatz[t], 1);
  checkversatz();
  EXPECT_EQ(mjversatz[t], 1);

  // Another layer does not count.
  mjt::resetboard();
  t = mjt::addpx(400, 300, 1, 1);
  mjt::addpx(348, 266, 2, 2);
  checkversatz();
  EXPECT_EQ(mjversatz[t], 0);
}

TEST(FreeTileRule, CountsLeaveOutThePairsInFlightAndInTheHolder) {
  mjt::resetboard();
  int a = mjt::addpx(100, 200, 1, 5);
  int b = mjt::addpx(300, 200, 1, 5);
  int c = mjt::addpx(500, 200, 1, 6);
  int d = mjt::addpx(700, 200, 1, 6);
  int under = mjt::addpx(547, 700, 1, 7);  // beneath the holder's first place, one layer down
  int parked1 = mjt::addpx(547, 691, 2, 8);
  int parked2 = mjt::addpx(487, 691, 2, 8);
  altmover1 = parked1;
  altmover2 = parked2;
  checkfree(0);
  EXPECT_EQ(remainanz, 5);
  EXPECT_EQ(freeanz, 4);
  EXPECT_EQ(matchanz, 2);
  // The parked pair still covers what lies beneath it.
  EXPECT_EQ(mjfree[under], 0);

  mover1 = a;
  mover2 = b;
  checkfree(0);
  EXPECT_EQ(remainanz, 3);
  EXPECT_EQ(matchanz, 1);
  EXPECT_EQ(mjfreecolor[5], 0);
  EXPECT_EQ(mjfreecolor[6], 2);
  (void)c;
  (void)d;
}

TEST(FreeTileRule, PowerUpPairCountsAsAMatch) {
  mjt::resetboard();
  mjt::addpx(100, 200, 1, 27);
  mjt::addpx(300, 200, 1, 27);
  checkfree(0);
  EXPECT_EQ(matchanz, 1);
  EXPECT_EQ(nomorerun, 0);
}

TEST(FreeTileRule, NoMoveSignal) {
  // Two free tiles of different kinds: no match left.
  mjt::resetboard();
  mjt::addpx(100, 200, 1, 1);
  mjt::addpx(300, 200, 1, 2);
  checkfree(0);
  EXPECT_EQ(matchanz, 0);
  EXPECT_EQ(nomorerun, 1);

  // A running counter is not restarted, and a match stops it.
  nomorerun = 40;
  checkfree(0);
  EXPECT_EQ(nomorerun, 40);
  mja[2] = 1;
  checkfree(0);
  EXPECT_EQ(nomorerun, 0);

  // One free tile in play: the single-free-tile move handles it, not the mini game.
  mjt::resetboard();
  mjt::addpx(300, 300, 1, 1);
  mjt::addpx(309, 291, 2, 2);
  checkfree(0);
  EXPECT_EQ(freeanz, 1);
  EXPECT_EQ(nomorerun, 0);

  // During a re-deal, an undo or the win sequence the signal stays down.
  for (int which = 0; which < 3; ++which) {
    mjt::resetboard();
    mjt::addpx(100, 200, 1, 1);
    mjt::addpx(300, 200, 1, 2);
    if (which == 0) shuffling = 5;
    if (which == 1) undoing = 5;
    if (which == 2) winrun = 5;
    checkfree(0);
    EXPECT_EQ(nomorerun, 0) << which;
  }
}

TEST(FreeTileRule, ScoresACandidateRowInsteadOfTheKinds) {
  mjt::resetboard();
  int a = mjt::addpx(100, 200, 1, 1);
  int b = mjt::addpx(300, 200, 1, 2);
  mjshufflea[3][a] = 9;
  mjshufflea[3][b] = 9;
  checkfree(3);
  EXPECT_EQ(matchanz, 1);
  checkfree(0);
  EXPECT_EQ(matchanz, 0);
}

TEST(SingleFreeTile, DropsToTheLowestLayerAndSlidesClear) {
  mjt::resetboard();
  int below = mjt::addpx(300, 300, 1, 4);
  int top = mjt::addpx(309, 291, 2, 4);
  checkfree(0);
  ASSERT_EQ(freeanz, 1);
  ASSERT_EQ(freeonly, top);
  mjt::idle(1);
  EXPECT_EQ(mje[top], 1);
  EXPECT_EQ(mjy[top], 291);
  EXPECT_EQ(mjx[top], 369);  // 29, 49 px are still too near; 69 px is clear
  EXPECT_EQ(mjzx[top], 309);
  EXPECT_EQ(mjfree[below], 1);
  EXPECT_EQ(freeanz, 2);
  EXPECT_EQ(matchanz, 1);
}

TEST(SingleFreeTile, SlidesPastEveryTileNearItsRowAndThePark) {
  mjt::resetboard();
  mjt::addpx(487, 700, 1, 4);
  int top = mjt::addpx(496, 691, 2, 4);
  int p1 = mjt::addpx(547, 691, 2, 9);
  int p2 = mjt::addpx(600, 660, 2, 9);
  altmover1 = p1;
  altmover2 = p2;
  checkfree(0);
  ASSERT_EQ(freeanz, 1);
  mjt::idle(1);
  // 496 -> 516 ... first clear place is 60 px or more right of 600.
  EXPECT_EQ(mjx[top], 676);
}

TEST(SingleFreeTile, WaitsDuringAReDealAnUndoAndTheWin) {
  for (int which = 0; which < 3; ++which) {
    mjt::resetboard();
    mjt::addpx(300, 300, 1, 4);
    int top = mjt::addpx(309, 291, 2, 4);
    checkfree(0);
    if (which == 0) winrun = 3;
    if (which == 1) undoing = 3;
    if (which == 2) shuffling = 50;
    mjt::idle(1);
    EXPECT_EQ(mjx[top], 309) << which;
    EXPECT_EQ(mje[top], 2) << which;
  }
}

TEST(SingleFreeTile, StaysOnTheCanvas) {
  mjt::resetboard();
  mjt::addpx(960, 300, 1, 4);
  int top = mjt::addpx(969, 291, 2, 4);
  checkfree(0);
  mjt::idle(1);
  EXPECT_LE(mjx[top] + 31, 1024);
  EXPECT_GE(mjx[top] - 31, 0);
  EXPECT_EQ(freeanz, 2);
}

TEST(SingleFreeTile, ALoneLastTileIsRemovedAndTheBoardCountsAsCleared) {
  mjt::resetboard();
  int last = mjt::addpx(500, 300, 1, 4);
  int gone = mjt::addpx(700, 300, 1, 5);
  mjx[gone] = -1;
  mjmark = last;
  mjff[last] = 1;
  checkfree(0);
  ASSERT_EQ(freeanz, 1);
  ASSERT_EQ(remainanz, 1);
  mjt::idle(1);
  EXPECT_EQ(mjx[last], -1);
  EXPECT_EQ(remainanz, 0);
  EXPECT_EQ(mjmark, 0);
  // And it does not run again on an empty board.
  mjt::idle(3);
  EXPECT_EQ(remainanz, 0);
}

}  // namespace

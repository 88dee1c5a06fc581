// The re-deal: its candidate rows and scoring, the power-up pairs, the flash over 90 frames,
// and that it always ends.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "board_fixture.h"
#include "frame/QuillmereMahJongg.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"

using namespace qm;

namespace {

std::vector<int> row(int m, const std::vector<int>& slots) {
  std::vector<int> r;
  for (int s : slots) r.push_back(mjshufflea[m][s]);
  return r;
}

// Eight free tiles far apart from each other.
std::vector<int> eightfree(const std::vector<int>& kinds) {
  mjt::resetboard();
  std::vector<int> s;
  for (int i = 0; i < 8; ++i) s.push_back(mjt::addpx(100 + 100 * i, 300, 1, kinds[i]));
  checkfree(0);
  return s;
}

TEST(ReDeal, FirstPassPatternsForEightTiles) {
  auto s = eightfree({1, 2, 3, 4, 5, 6, 7, 8});
  shufflemasken();
  EXPECT_EQ(row(1, s), (std::vector<int>{4, 3, 2, 1, 4, 3, 2, 1}));
  EXPECT_EQ(row(2, s), (std::vector<int>{2, 1, 2, 1, 2, 1, 2, 1}));
  EXPECT_EQ(row(3, s), (std::vector<int>{4, 3, 2, 1, 4, 3, 2, 1}));
  EXPECT_EQ(row(4, s), (std::vector<int>(8, 1)));
  EXPECT_EQ(row(5, s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(prefershuffle, 1);
}

TEST(ReDeal, CurrentKindsDoNotWinATie) {
  auto s = eightfree({1, 1, 2, 2, 3, 3, 4, 4});  // four matches, as many as candidate 1
  shufflemasken();
  EXPECT_EQ(prefershuffle, 1);
}

// Ten tiles, the five free ones on top of the five others.
std::vector<int> tenwithfivefree(const std::vector<int>& freekinds) {
  mjt::resetboard();
  std::vector<int> s;
  for (int i = 0; i < 5; ++i) s.push_back(mjt::addpx(109 + 150 * i, 291, 2, freekinds[i]));
  for (int i = 0; i < 5; ++i) s.push_back(mjt::addpx(100 + 150 * i, 300, 1, 20 + i));
  checkfree(0);
  return s;
}

TEST(ReDeal, SecondPassWhenTheFirstOffersNoPair) {
  auto s = tenwithfivefree({11, 12, 13, 14, 15});
  ASSERT_EQ(freeanz, 5);
  shufflemasken();
  EXPECT_EQ(prefershuffle, 1);
  EXPECT_EQ(row(1, s), (std::vector<int>{1, 2, 2, 3, 3, 4, 4, 5, 5, 1}));
}

TEST(ReDeal, ThirdPassGivesEveryTileOneKind) {
  // A row of ten: only its two ends are free, and they are the first and third candidates.
  mjt::resetboard();
  const int place[10] = {0, 1, 9, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> s;
  for (int nr = 0; nr < 10; ++nr) s.push_back(mjt::addpx(100 + 52 * place[nr], 300, 1, 11 + nr));
  checkfree(0);
  ASSERT_EQ(freeanz, 2);
  ASSERT_EQ(mjfree[s[0]], 1);
  ASSERT_EQ(mjfree[s[2]], 1);
  shufflemasken();
  EXPECT_EQ(prefershuffle, 1);
  EXPECT_EQ(row(1, s), (std::vector<int>(10, 11)));  // 10 mod 24 + 1
}

TEST(ReDeal, FlashesLowTilesFirstAndEndsOnFrameNinety) {
  mjt::resetboard();
  int low = mjt::addpx(300, 700, 1, 5);
  int high = mjt::addpx(600, 120, 1, 5);
  checkfree(0);
  mjswappen();
  ASSERT_EQ(shuffling, 1);
  int lowchanged = 0, highchanged = 0;
  for (int f = 1; f <= 95; ++f) {
    mjt::idle(1);
    if (!lowchanged && mja[low] != 5) lowchanged = f;
    if (!highchanged && mja[high] != 5) highchanged = f;
    if (f == 88) {
      EXPECT_EQ(shuffling, 89);
    }
    if (f == 89) {
      EXPECT_EQ(shuffling, 0);
      EXPECT_EQ(mjshuffle[low], 0);
      EXPECT_EQ(mjshuffle[high], 0);
      EXPECT_EQ(matchanz, 1);
    }
  }
  EXPECT_EQ(lowchanged, 12);
  EXPECT_EQ(highchanged, 41);
  EXPECT_EQ(mja[low], 1);
}

TEST(ReDeal, RefusedWhileAPairFliesAnUndoOrARedealRunsOrPaused) {
  for (int which = 0; which < 4; ++which) {
    mjt::resetboard();
    mjt::addpx(300, 300, 1, 5);
    if (which == 0) mjmoving = 1;
    if (which == 1) undoing = 4;
    if (which == 2) shuffling = 30;
    if (which == 3) qm::pause = 1;
    int before = shuffling;
    mjswappen();
    EXPECT_EQ(shuffling, before) << which;
  }
}

std::map<int, int> kindcounts() {
  std::map<int, int> c;
  for (int i = 1; i <= stoneanz; ++i)
    if (mjx[i] > -1) ++c[mja[i]];
  return c;
}

TEST(ReDeal, KeepsEveryKindInPairsAndThePowerUpKindsOnTheBoard) {
  mjt::resetboard();
  // Sixteen tiles in play with one pair of power-up kind 26; a parked pair of kind 27.
  std::vector<int> kinds = {26, 1, 2, 3, 4, 5, 6, 7, 26, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 0; i < 16; ++i) mjt::addpx(60 + 56 * i, 200 + 100 * (i % 2), 1, kinds[i]);
  int p1 = mjt::addpx(547, 691, 1, 27);
  int p2 = mjt::addpx(487, 691, 1, 27);
  altmover1 = p1;
  altmover2 = p2;
  mjmove[p1] = mjmove[p2] = 19;
  checkfree(0);
  std::vector<std::pair<int, int>> places;
  for (int i = 1; i <= stoneanz; ++i) places.push_back({mjx[i], mjy[i]});
  mjswappen();
  mjt::idle(90);
  ASSERT_EQ(shuffling, 0);
  auto c = kindcounts();
  int total = 0;
  for (auto [k, n] : c) {
    EXPECT_EQ(n % 2, 0) << "kind " << k;
    EXPECT_GE(k, 1);
    EXPECT_LE(k, 28);
    total += n;
  }
  EXPECT_EQ(total, 18);
  EXPECT_GE(c[26], 2);  // re-placed among the tiles in play
  EXPECT_EQ(mja[p1], 27);
  EXPECT_EQ(mja[p2], 27);
  for (int i = 1; i <= stoneanz; ++i) {
    EXPECT_EQ(mjx[i], places[i - 1].first);
    EXPECT_EQ(mjy[i], places[i - 1].second);
  }
}

TEST(ReDeal, EndsOnABoardOfPowerUpTilesOnly) {
  // Only one candidate is free, so no row offers a pair; every tile in play is a power-up tile.
  mjt::resetboard();
  const int stack[6] = {25, 25, 26, 26, 27, 27};
  for (int e = 1; e <= 6; ++e) mjt::addpx(300 + 9 * e, 300 - 9 * e, e, stack[e - 1]);
  checkfree(0);
  ASSERT_EQ(freeanz, 1);
  mjswappen();
  mjt::idle(1);
  EXPECT_EQ(prefershuffle, 5);
  mjt::idle(95);
  EXPECT_EQ(shuffling, 0);
  auto k = kindcounts();
  for (auto [kind, n] : k) EXPECT_EQ(n % 2, 0) << "kind " << kind;
  EXPECT_EQ(k[25] + k[26] + k[27], 6);

  // Two free pairs of power-up tiles and no pattern pairing the free tiles: the current kinds
  // win, and no ordinary kind is left to place the pairs on.
  mjt::resetboard();
  mjt::addpx(135, 391, 2, 25);
  mjt::addpx(335, 391, 2, 25);
  mjt::addpx(535, 391, 2, 26);
  mjt::addpx(800, 300, 2, 26);
  const int lower[6][2] = {{100, 27}, {152, 27}, {300, 28}, {352, 28}, {500, 25}, {552, 25}};
  for (auto& l : lower) mjt::addpx(l[0], 400, 1, l[1]);
  checkfree(0);
  ASSERT_EQ(freeanz, 4);
  ASSERT_EQ(matchanz, 2);
  mjswappen();
  mjt::idle(1);
  EXPECT_EQ(prefershuffle, 5);
  mjt::idle(95);
  EXPECT_EQ(shuffling, 0);
  auto after = kindcounts();
  EXPECT_EQ(after, (std::map<int, int>{{25, 4}, {26, 2}, {27, 2}, {28, 2}}));
}

TEST(ReDeal, PowerUpPairPlacedOnTheWinningRow) {
  auto s = eightfree({25, 1, 2, 3, 25, 5, 6, 7});
  shufflemasken();
  ASSERT_EQ(prefershuffle, 1);
  EXPECT_EQ(shuffleoldpu[1], 1);
  EXPECT_EQ(shuffleoldpu[2], 0);
  int n25 = 0;
  std::map<int, int> c;
  for (int i : s) ++c[mjshufflea[1][i]];
  n25 = c[25];
  EXPECT_EQ(n25, 2);
  for (auto [kind, n] : c) EXPECT_EQ(n % 2, 0) << "kind " << kind;
}

}  // namespace

// The removal queue: bomb blasts, when a removal leaves a new bomb, what a removal does to a
// selection, and rows that wait while a pop-up is open.
#include <gtest/gtest.h>

#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "harness/harness.h"
#include "m3fixture.h"
#include "mahjongg/game.h"
#include "match3/swapmatch3.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"

using namespace qm;
using m3t::cx;
using m3t::cy;
using m3t::itemon;
using Rows = std::vector<std::string>;

namespace {

class Removal : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    m3t::begin();
    pf::seedrand(5);
  }
  void TearDown() override { m3t::end(); }
};

int cellat(int c, int r) {
  for (int i = 1; i <= 200; ++i)
    if (cella[i] == 1 && cellx[i] == cx(c) && celly[i] == cy(r)) return i;
  return 0;
}

TEST_F(Removal, ABombClearsTheSquareAroundItWithoutItsCorners) {
  // 7 x 7 cells on rows and columns 5..11; kinds that never line up three; the bomb at (8,8),
  // a second bomb in its reach at (8,10), moss under a blasted item and under a corner.
  m3t::useboard({"#######", "#######", "#######", "##M####", "#######", "#M#####", "#######"}, 5, 5);
  swapmatch3run = 17;
  for (int r = 5; r <= 11; ++r)
    for (int c = 5; c <= 11; ++c) itema[itemon(c, r)] = (c + 2 * r) % 5 + 1;
  int b = itemon(8, 8), other = itemon(8, 10);
  itema[b] = itema[other] = 10;
  // Kept: the four corners of the square, the other bomb, everything two or more cells away.
  std::vector<int> kept;
  for (int r = 5; r <= 11; ++r)
    for (int c = 5; c <= 11; ++c) {
      int dc = std::abs(c - 8), dr = std::abs(r - 8);
      if (dc > 2 || dr > 2 || (dc == 2 && dr == 2) || (c == 8 && r == 10)) kept.push_back(itemon(c, r));
    }
  qmh::clearsounds();
  qmh::click(qmh::frame() + 1, cx(8), cy(8), 2);
  m3t::frames(1);

  EXPECT_EQ(anzitems[1], 20);  // 19 items and the bomb itself
  EXPECT_EQ(anzmoss[1], 1);
  EXPECT_EQ(cellmoss[cellat(7, 8)], 0);
  EXPECT_EQ(cellmoss[cellat(6, 10)], 1);
  for (int s : kept) EXPECT_GT(itema[s], 0) << "slot " << s;
  EXPECT_EQ(itema[other], 10);
  EXPECT_EQ(itemrumble[other], 0);
  EXPECT_EQ(itemrumble[itemon(6, 6)], 22);    // 135 pixels away: 23, less the frame drawn
  EXPECT_EQ(itemrumble[itemon(11, 11)], 18);  // 203 pixels: 19, less one
  int refills = 0;
  for (int i = 1; i <= 150; ++i) refills += itema[i] >= 1 && itema[i] <= 5 && itemy[i] == -10;
  EXPECT_EQ(refills, 20);
  EXPECT_EQ(m3t::soundsplayed(), (std::vector<int>{soundmatch3turnup, soundpuready, soundbomb, soundmoss}));
}

TEST_F(Removal, ABombSparesRefillsAboveTheBoardButNotItsTopRow) {
  m3t::useboard({"###", "###"}, 2, 5);
  swapmatch3run = 17;
  m3t::kinds({"123", "3B1"}, 2, 5);
  int above = institem(cx(6), 60, 2, 0);
  abwahl = 1;
  fummcount = 3;
  fummpipe[3] = itemon(6, 3);
  item_slide();
  remove_items();
  EXPECT_EQ(itemon(6, 2), 0);
  EXPECT_EQ(itema[above], 2);
  EXPECT_EQ(itemy[above], 60);
}

TEST_F(Removal, OnlyTheFirstTwoItemsOfARemovalDecideABomb) {
  // Three 1s then two 4s: the refills of the first items take their slots back at random, which
  // must not turn a later 4 into a bomb.
  int bombs = 0;
  for (int seed = 1; seed <= 200; ++seed) {
    pf::seedrand(seed);
    for (int i = 1; i <= 500; ++i) itema[i] = cella[i] = 0;
    int k[] = {1, 1, 1, 4, 4};
    for (int e = 0; e < 5; ++e) {
      institem(100 + 48 * e, 400, k[e], 0);
      fummpipe[e + 1] = e + 1;
    }
    fummcount = 5;
    abwahl = 1;
    remove_items();
    bombs += m3t::countkind(10, 10);
  }
  EXPECT_EQ(bombs, 0);
}

TEST_F(Removal, AQueueOfTwoRemovesNothing) {
  m3t::useboard({"###"});
  int a = itemon(7, 7), b = itemon(8, 7);
  abwahl = 1;
  fummcount = 2;
  fummpipe[1] = a;
  fummpipe[2] = b;
  remove_items();
  EXPECT_GT(itema[a], 0);
  EXPECT_GT(itema[b], 0);
  EXPECT_EQ(fummpipe[1] + fummpipe[2] + fummcount + abwahl, 0);
}

TEST_F(Removal, ASelectedItemThatIsRemovedTakesTheSelectionWithIt) {
  m3t::useboard({"#####", "#####", "#####"});
  swapmatch3run = 17;
  m3t::kinds({"12345", "21134", "34512"});
  m3t::clickat(9, 8);
  ASSERT_EQ(gt3partner1, itemon(9, 8));
  m3t::kinds({"12345", "33334", "34512"});  // a row forms through it
  int sel = gt3partner1;
  m3t::frames(1);
  EXPECT_EQ(itema[sel] == 0 || itemy[sel] < 0, true);
  EXPECT_EQ(gt3partner1, 0);
  EXPECT_EQ(gt3partner1fumm, 0);
}

TEST_F(Removal, RowsWaitWhileAPopUpIsOpen) {
  m3t::useboard({"#####", "#####", "#####"});
  swapmatch3run = 17;
  m3t::kinds({"12345", "21134", "34512"});
  m3t::frames(1);
  m3t::kinds({"12345", "22234", "34512"});
  ingame = 16;
  m3t::frames(5);
  EXPECT_EQ(anzitems[1], 0);
  EXPECT_EQ(itembef[itemon(7, 8)], 1);
  EXPECT_EQ(fummcount, 3);
  ingame = 0;
  m3t::frames(1);
  EXPECT_EQ(anzitems[1], 3);
  EXPECT_EQ(itemon(8, 8), 0);
}

}  // namespace

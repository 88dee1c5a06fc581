// Items falling down their columns, refills entering from above, the links to the cells, and
// the sweep light over the moss.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "m3fixture.h"
#include "mahjongg/game.h"
#include "match3/swapmatch3.h"

using namespace qm;
using m3t::cx;
using m3t::cy;

namespace {

class Gravity : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    m3t::begin();
    for (int i = 1; i <= 500; ++i) itema[i] = cella[i] = 0;
    gamerun = 200;
  }
  void TearDown() override { m3t::end(); }
};

TEST_F(Gravity, AnItemFallsUntilItIs48PixelsAboveTheNext) {
  struct Case {
    int gap, moved, falling;
  } cases[] = {{48, 0, 0}, {49, 1, 0}, {59, 11, 0}, {60, 12, 1}, {200, 12, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gap);
    for (int i = 1; i <= 150; ++i) itema[i] = 0;
    int below = institem(400, 300, 999, 0);
    int it = institem(400, 300 - k.gap, 2, 0);
    item_slide();
    EXPECT_EQ(itemy[it], 300 - k.gap + k.moved);
    EXPECT_EQ(itemf[it], k.falling);  // held once it got there
    EXPECT_EQ(itemy[below], 300);     // a blocker never moves
  }
}

TEST_F(Gravity, ARefillDropsIntoTheEmptyTopCell) {
  int top = instcell(cx(5), cy(2), 1, 0);
  instcell(cx(5), cy(3), 1, 0);
  institem(cx(5), cy(3) + 48, 999, 0);
  institem(cx(5), cy(3), 1, 0);
  int refill = institem(cx(5), -10, 3, 0);
  for (int f = 1; f <= 8; ++f) item_slide();
  EXPECT_EQ(itemy[refill], 86);
  EXPECT_EQ(itemcell[refill], top);
  item_slide();
  EXPECT_EQ(itemf[refill], 0);
  EXPECT_EQ(itemfalldynamic[refill], 6);  // the landing bounce starts
}

TEST_F(Gravity, RefillsMadeAtOnePlaceArriveOneAboveTheOther) {
  institem(cx(5), cy(4) + 48, 999, 0);
  int a = institem(cx(5), -10, 1, 0);
  int b = institem(cx(5), -10, 2, 0);
  int c = institem(cx(5), -10, 3, 0);
  item_slide();
  EXPECT_EQ(itemy[a], 2);    // the lowest slot goes first
  EXPECT_EQ(itemy[b], -10);  // the others wait on top of it
  for (int f = 0; f < 40; ++f) item_slide();
  EXPECT_EQ(itemy[a], cy(4));
  EXPECT_EQ(itemy[b], cy(3));
  EXPECT_EQ(itemy[c], cy(2));
}

TEST_F(Gravity, NothingFallsWhileTheLevelOpens) {
  int it = institem(400, 100, 2, 0);
  itemf[it] = 0;
  gamerun = 50;
  item_slide();
  EXPECT_EQ(itemy[it], 100);
  EXPECT_EQ(itemf[it], 0);
  gamerun = 51;
  item_slide();
  EXPECT_EQ(itemy[it], 112);
}

TEST_F(Gravity, ItemsLinkOnlyToTheCellExactlyUnderThem) {
  int cell = instcell(cx(5), cy(5), 1, 0);
  institem(cx(5), cy(5) + 48, 999, 0);
  int it = institem(cx(5), cy(5) - 20, 1, 0);
  item_slide();
  EXPECT_EQ(itemcell[it], 0);  // eight pixels short, still falling
  item_slide();
  EXPECT_EQ(itemcell[it], cell);
}

TEST_F(Gravity, TheSweepLightsMossCellsOnly) {
  int moss = instcell(cx(5), cy(5), 1, 1);
  int plain = instcell(cx(6), cy(5), 1, 0);
  for (wholeglow = -521; wholeglow <= 1100; wholeglow += 24) {
    drawcells(1);
    if (wholeglow == cx(5)) {
      EXPECT_EQ(cellglow[moss], 17);  // lit at 18 and lowered as it is drawn
    }
    EXPECT_EQ(cellglow[plain], 0);
    EXPECT_EQ(mosscount, 1);
  }
  EXPECT_EQ(cellglow[moss], 0);  // long gone by the end of the sweep
}

}  // namespace

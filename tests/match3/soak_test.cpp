// Random play on each of the game's five boards: swaps and group picks at random, as fast as a
// restless player clicks, until the moss is gone or the frames run out, with the pools checked
// after every frame.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/eigener_commoncode.h"
#include "harness/harness.h"
#include "m3fixture.h"
#include "mahjongg/game.h"
#include "match3/swapmatch3.h"
#include "screens/ingamemenu.h"

using namespace qm;

namespace {

struct Soak : ::testing::TestWithParam<int> {};

std::string problem() {
  if (fummcount < 0 || fummcount > 200) return "queue count " + std::to_string(fummcount);
  for (int e = 0; e <= 200; ++e)
    if (fummpipe[e] < 0 || fummpipe[e] > 150) return "queue entry " + std::to_string(e);
  for (int i = 201; i <= 500; ++i)
    if (cella[i] != 0) return "cell slot " + std::to_string(i);
  for (int i = 151; i <= 500; ++i)
    if (itema[i] != 0) return "item slot " + std::to_string(i);
  for (int i = 1; i <= 150; ++i) {
    if (itemcell[i] < 0 || itemcell[i] > 200 || (itemcell[i] > 0 && cella[itemcell[i]] != 1))
      return "link of item " + std::to_string(i);
    if (itema[i] != 0 && itemy[i] > 15 * 48 - 10 + 48) return "item " + std::to_string(i) + " fell off the board";
  }
  for (int p : {gt3partner1, gt3partner2})
    if (p < 0 || p > 150 || (p > 0 && itema[p] == 0)) return "swap partner " + std::to_string(p);
  return "";
}

TEST_P(Soak, RandomPlayKeepsEverySlotInRange) {
  int n = GetParam();
  std::string bytes = qmh::readfile("data/levelzmatch3/board" + std::to_string(n) + ".lvl");
  ASSERT_EQ(bytes.size(), 1200u);
  qmh::Session session;
  pf::test::setrender(false);  // the pools matter here, not the pixels
  m3t::begin();
  for (int k = 1; k <= 5; ++k) m3t::writeboard(k, bytes);
  pf::seedrand(100 + n);
  initswapmatch3();
  int items = m3t::countkind(1, 999);
  std::set<int> columns;
  for (int c = 1; c <= 200; ++c)
    if (cella[c]) columns.insert(cellx[c]);
  int startmoss = -1;

  for (int f = 0; f < 6000 && swapmatch3win == 0; f += 4) {
    // A random item on a cell; half the time a swap with a random neighbour, else a pick.
    int slot = 0;
    for (int tries = 0; tries < 300 && slot == 0; ++tries) {
      int s = Rand(1, 150);
      if (itema[s] >= 1 && itema[s] <= 10 && itemcell[s] > 0) slot = s;
    }
    if (slot > 0) {
      int x = itemx[slot], y = itemy[slot];
      if (Rand(0, 1) == 0) {
        int d = Rand(0, 3);
        qmh::click(qmh::frame() + 1, x, y);
        qmh::click(qmh::frame() + 3, x + (d == 0 ? 48 : d == 1 ? -48 : 0), y + (d == 2 ? 48 : d == 3 ? -48 : 0));
      } else {
        qmh::click(qmh::frame() + 1, x, y, 2);
      }
    }
    for (int k = 0; k < 4; ++k) {
      m3t::frames(1);
      // A click below the board can land on the help button; the player closes its pop-up.
      ingame = ingameshow = 0;
      if (startmoss < 0) startmoss = mosscount;
      std::string p = problem();
      ASSERT_EQ(p, "") << "board " << n << " frame " << f + k;
      ASSERT_EQ(m3t::countkind(1, 999), items) << "board " << n << " frame " << f + k;
      for (int i = 1; i <= 150; ++i)
        ASSERT_TRUE(itema[i] == 0 || columns.count(itemx[i])) << "item " << i << " left its column";
    }
  }
  EXPECT_LT(mosscount, startmoss) << "random play cleared no moss at all";
  // Once everything has landed, every cell holds an item again: no column drains.
  m3t::frames(60);
  for (int c = 1; c <= 200; ++c) {
    if (cella[c] != 1) continue;
    bool held = false;
    for (int i = 1; i <= 150; ++i) held = held || (itema[i] && itemx[i] == cellx[c] && itemy[i] == celly[c]);
    EXPECT_TRUE(held) << "board " << n << " cell " << c << " stays empty";
  }
  m3t::end();
  pf::test::setrender(true);
}

INSTANTIATE_TEST_SUITE_P(Boards, Soak, ::testing::Range(1, 6));

}  // namespace

namespace {

TEST(Bot, WinsEveryBoard) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    std::string bytes = qmh::readfile("data/levelzmatch3/board" + std::to_string(n) + ".lvl");
    qmh::Session session;
    pf::test::setrender(false);
    m3t::begin();
    for (int k = 1; k <= 5; ++k) m3t::writeboard(k, bytes);
    pf::seedrand(200 + n);
    initswapmatch3();
    int f = 0;
    while (f < 20000 && swapmatch3win == 0) {
      int need = m3t::botmove();
      m3t::frames(need > 0 ? need : 1);
      f += need > 0 ? need : 1;
    }
    EXPECT_GT(swapmatch3win, 0) << "moss left: " << mosscount;
    m3t::end();
    pf::test::setrender(true);
  }
}

}  // namespace

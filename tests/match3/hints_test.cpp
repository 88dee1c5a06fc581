// Move hints for an idle player and the help bomb for a board without a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "harness/harness.h"
#include "m3fixture.h"
#include "mahjongg/game.h"
#include "match3/swapmatch3.h"
#include "screens/ingamemenu.h"

using namespace qm;
using m3t::cx;
using m3t::cy;
using m3t::itemon;
using Rows = std::vector<std::string>;

namespace {

class Hints : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    pf::test::setrender(false);  // long idle stretches: the pixels do not matter
    m3t::begin();
    pf::seedrand(3);
  }
  void TearDown() override {
    m3t::end();
    pf::test::setrender(true);
  }
  void start(const Rows& board, const Rows& k) {
    m3t::useboard(board);
    swapmatch3run = 17;
    m3t::kinds(k);
    qmh::clearsounds();
  }
  // Runs level frames until gamerun reaches g.
  void until(int g) { m3t::frames(g - gamerun); }
  int hintsounds() {
    auto s = m3t::soundsplayed();
    return int(std::count(s.begin(), s.end(), soundhint));
  }
};

// True when exchanging the kinds of items a and b puts three equal items in a line.
bool makesarow(int a, int b) {
  std::swap(itema[a], itema[b]);
  bool row = false;
  for (int i = 1; i <= 150 && !row; ++i) {
    if (itema[i] < 1 || itema[i] > 5) continue;
    int r = 0, d = 0;
    for (int j = 1; j <= 150; ++j) {
      if (itema[j] != itema[i]) continue;
      if (itemy[j] == itemy[i] && std::abs(itemx[j] - itemx[i]) == 48) ++r;
      if (itemx[j] == itemx[i] && std::abs(itemy[j] - itemy[i]) == 48) ++d;
    }
    row = r == 2 || d == 2;
  }
  std::swap(itema[a], itema[b]);
  return row;
}

TEST_F(Hints, AnIdlePlayerIsShownAMove) {
  start({"#####", "#MMM#", "#####"}, {"12345", "21134", "34512"});
  until(600);  // idle for 400 frames, searches at 301 and 451 found the move but waited
  EXPECT_EQ(hintsounds(), 0);
  m3t::frames(1);  // 601: a search frame with more than 400 idle frames
  EXPECT_EQ(hintsounds(), 1);
  int mover = zugpointer, partner = zugpointer2;
  ASSERT_GT(mover, 0);
  EXPECT_TRUE(makesarow(mover, partner));
  EXPECT_GT(itemtipp[mover], 0);
  EXPECT_GT(itemtipp[partner], 0);
  // The arrow on the item to move points at its partner.
  int dx = itemx[partner] - itemx[mover], dy = itemy[partner] - itemy[mover];
  int want = dx == 48 ? 1 : dx == -48 ? 2 : dy == 48 ? 3 : 4;
  EXPECT_EQ(cellri[itemcell[mover]], want);
  until(1050);
  EXPECT_EQ(hintsounds(), 1);
  m3t::frames(1);  // 450 counted frames later, the player still idle
  EXPECT_EQ(hintsounds(), 2);
}

TEST_F(Hints, APopUpHoldsTheNextSearchBack) {
  start({"#####", "#MMM#", "#####"}, {"12345", "21134", "34512"});
  until(590);
  ingame = 16;
  m3t::frames(50);
  ingame = 0;
  until(600);
  EXPECT_EQ(hintsounds(), 0);
  m3t::frames(1);
  EXPECT_EQ(hintsounds(), 1);
}

// The only move brings a 1 under the two in column 7: a shape the search does not look for.
// A second patch far off keeps some moss whichever patch a bomb clears.
const Rows nomoveboard = {"#M......#", "##......M", "##......#"};
const Rows nomove = {"13......1", "14......2", "21......3"};

TEST_F(Hints, ABoardWithoutAMoveGetsOneHelpBomb) {
  start(nomoveboard, nomove);
  until(300);
  EXPECT_EQ(m3t::countkind(10, 10), 0);
  m3t::frames(1);  // 301: no move found, idle for more than 100 frames
  EXPECT_EQ(m3t::countkind(10, 10), 1);
  EXPECT_EQ(geholfen, 1);
  EXPECT_EQ(m3t::soundsplayed(), (std::vector<int>{soundpucollect}));
  until(800);
  EXPECT_EQ(m3t::countkind(10, 10), 1);  // only one while it is unused

  // Set off, it clears its patch; with still no move, the next search gives another.
  int bomb = 0;
  for (int i = 1; i <= 150; ++i)
    if (itema[i] == 10) bomb = i;
  m3t::clickat((itemx[bomb] + 41) / 48, (itemy[bomb] + 10) / 48, 2);
  EXPECT_EQ(geholfen, 0);
  m3t::frames(60);
  m3t::kinds(nomove);
  EXPECT_EQ(m3t::countkind(10, 10), 0);
  for (int f = 0; f < 400 && m3t::countkind(10, 10) == 0; ++f) m3t::frames(1);
  EXPECT_EQ(gamerun % 150, 1);
  EXPECT_GT(nixdo, 100);
  EXPECT_EQ(m3t::countkind(10, 10), 1);
}

}  // namespace

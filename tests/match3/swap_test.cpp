// Playing the board with the mouse: selecting and swapping with the left button, the swap back,
// group picks with the right button, bombs, and when the board takes no input at all.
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

class Play : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    m3t::begin();
    pf::seedrand(11);
  }
  void TearDown() override { m3t::end(); }
  // A running mini game on a 5 x 3 board (rows 7..9, columns 7..11), moss in the middle row.
  void start(const Rows& k) {
    m3t::resetlevel();
    m3t::useboard({"#####", "#MMM#", "#####"});
    swapmatch3run = 17;
    m3t::kinds(k);
    qmh::clearsounds();
  }
};

// Swapping (7,7) with (7,8) lines up three 1s in row 8; (11,7) with (11,8) makes nothing.
const Rows swapboard = {"12345", "21134", "34512"};

TEST_F(Play, ASwapThatLinesUpThreeStandsAndClearsTheRow) {
  start(swapboard);
  m3t::clickat(7, 7);
  EXPECT_EQ(gt3partner1, itemon(7, 7));
  m3t::clickat(7, 8);
  EXPECT_EQ(gt3partner2, itemon(7, 8));
  EXPECT_EQ(m3t::soundsplayed(), (std::vector<int>{soundmatch3turnup}));
  m3t::frames(4);
  EXPECT_EQ(gt3swap, 42);  // still moving on the swap's sixth frame
  m3t::frames(1);
  EXPECT_EQ(gt3swap, 0);
  EXPECT_EQ(gt3partner1, 0);
  EXPECT_EQ(itema[itemon(7, 7)], 2);  // the kinds changed places
  EXPECT_EQ(itemon(8, 8), 0);         // the row went in the same frame
  EXPECT_EQ(anzitems[1], 3);
  EXPECT_EQ(anzmoss[1], 2);                 // two of the three cells had moss
  EXPECT_EQ(cellmoss[7] + cellmoss[8], 0);  // the cells of row 8 are slots 6 to 10
  EXPECT_EQ(cellmoss[9], 1);
  // The removal sounds, then one moss sound however many tiles went.
  EXPECT_EQ(m3t::soundsplayed(), (std::vector<int>{soundmatch3turnup, soundmatch3turnup, soundpuready, soundmoss}));
  int refills = 0;
  for (int i = 1; i <= 150; ++i)
    if (itema[i] >= 1 && itema[i] <= 5 && itemy[i] == -10) ++refills;
  EXPECT_EQ(refills, 3);
}

TEST_F(Play, ASwapThatMakesNothingGoesBack) {
  start(swapboard);
  int moved = itemon(11, 7);
  m3t::clickat(11, 7);
  m3t::clickat(11, 8);
  m3t::frames(5);
  EXPECT_EQ(gt3swapdir, 2);
  EXPECT_EQ(m3t::soundsplayed(), (std::vector<int>{soundmatch3turnup, soundpuno, soundturndown}));
  m3t::frames(7);
  EXPECT_EQ(gt3partner1, moved);  // still on its way home
  m3t::frames(1);
  EXPECT_EQ(gt3swap, 0);
  EXPECT_EQ(gt3partner1, 0);
  EXPECT_EQ(m3t::kindsnow(3, 5), swapboard);
  EXPECT_EQ(m3t::soundsplayed().size(), 3u);
  EXPECT_EQ(anzitems[1], 0);
}

TEST_F(Play, TheRightButtonDuringASwapLeavesTheBoardAsItWas) {
  for (int heldafter : {3, 7}) {  // while moving forward, and right after it turned back
    SCOPED_TRACE(heldafter);
    start(swapboard);
    m3t::clickat(11, 7);
    m3t::clickat(11, 8);
    m3t::frames(heldafter - 2);
    qmh::press(qmh::frame() + 1, 2);
    qmh::release(qmh::frame() + 4, 2);
    m3t::frames(5);
    EXPECT_EQ(gt3swap, 0);
    EXPECT_EQ(gt3partner1 + gt3partner2, 0);
    EXPECT_EQ(m3t::kindsnow(3, 5), swapboard);
    int backs = 0;
    for (int s : m3t::soundsplayed()) backs += s == soundpuno;
    EXPECT_EQ(backs, heldafter == 7 ? 1 : 0);  // the failed swap sounds once, never twice
  }
}

TEST_F(Play, SelectionFollowsPressesAndDrags) {
  start(swapboard);
  m3t::clickat(9, 7);
  m3t::clickat(9, 7);  // a fresh press on the selected item lets it go
  EXPECT_EQ(gt3partner1, 0);

  m3t::clickat(9, 7);
  // A press on an item that is no neighbour drops the selection; held on, it selects that item.
  qmh::move(qmh::frame() + 1, cx(11), cy(9));
  qmh::press(qmh::frame() + 1, 1);
  m3t::frames(1);
  EXPECT_EQ(gt3partner1, 0);
  m3t::frames(1);
  EXPECT_EQ(gt3partner1, itemon(11, 9));
  // Sliding on to a neighbour with the button still down starts the swap as it gets there.
  qmh::move(qmh::frame() + 1, cx(11), cy(8));
  m3t::frames(1);
  EXPECT_EQ(gt3partner2, itemon(11, 8));
  EXPECT_GT(gt3swap, 0);
  qmh::release(qmh::frame() + 1, 1);
  m3t::frames(20);
}

TEST_F(Play, GroupPicksOfThreeGoAndPairsStay) {
  // Kind 1 stands as an L of three in the top left, kind 2 as a pair in column 9.
  const Rows groups = {"11234", "13253", "45345"};
  start(groups);
  m3t::clickat(9, 7, 2);
  EXPECT_EQ(anzitems[1], 0);
  EXPECT_EQ(fummcount, 0);
  for (int i = 1; i <= 150; ++i) EXPECT_EQ(itembef[i], 0) << i;
  for (int i = 1; i <= 200; ++i) EXPECT_EQ(cellfumm[i], 0) << i;
  EXPECT_TRUE(m3t::soundsplayed().empty());

  m3t::clickat(8, 7, 2);
  EXPECT_EQ(anzitems[1], 3);
  EXPECT_EQ(itemon(7, 7) + itemon(8, 7) + itemon(7, 8), 0);
  EXPECT_EQ(itemon(9, 7) > 0 && itemon(9, 8) > 0, true);
  EXPECT_EQ(m3t::soundsplayed(), (std::vector<int>{soundmatch3turnup, soundpuready}));
}

TEST_F(Play, AFiveItemGroupOfKindFourLeavesABomb) {
  // A staircase of five: no three in a line, so only the pick removes it.
  struct Case {
    char kind;
    bool bomb;
  } cases[] = {{'2', false}, {'4', true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    Rows b = {"xx135", "3xx13", "53x31"};
    for (auto& r : b)
      for (char& ch : r)
        if (ch == 'x') ch = k.kind;
    start(b);
    anzitems[1] = 0;
    int clicked = itemon(8, 8);
    m3t::clickat(8, 8, 2);
    EXPECT_EQ(itema[clicked] == 10, k.bomb);
    EXPECT_EQ(anzitems[1], k.bomb ? 4 : 5);
    EXPECT_EQ(m3t::countkind(10, 10), k.bomb ? 1 : 0);
  }
}

TEST_F(Play, ARowOfFiveFoursTurnsItsLowestSlotIntoABomb) {
  start({"12312", "44444", "31231"});
  int lowest = itemon(7, 8);
  for (int c = 8; c <= 11; ++c) ASSERT_LT(lowest, itemon(c, 8));
  m3t::frames(1);
  EXPECT_EQ(itema[lowest], 10);
  EXPECT_EQ(anzitems[1], 4);
  auto s = m3t::soundsplayed();
  EXPECT_EQ(std::count(s.begin(), s.end(), soundpucollect), 1);
}

TEST_F(Play, AClickedBombGoesOffAtOnceAndDropsTheSelection) {
  for (int button : {1, 2}) {
    SCOPED_TRACE(button);
    start({"12312", "23B23", "31231"});
    anzitems[1] = 0;
    m3t::clickat(7, 7);
    ASSERT_GT(gt3partner1, 0);
    qmh::clearsounds();
    qmh::click(qmh::frame() + 1, cx(9), cy(8), button);
    m3t::frames(1);
    EXPECT_EQ(gt3partner1, 0);
    EXPECT_EQ(m3t::countkind(10, 10), 0);
    EXPECT_EQ(anzitems[1], 15);  // the whole small board and the bomb itself
    auto s = m3t::soundsplayed();
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ((std::vector<int>(s.begin(), s.begin() + 3)),
              (std::vector<int>{soundmatch3turnup, soundpuready, soundbomb}));
  }
}

TEST_F(Play, NoInputWhileTheBoardIsNotInPlay) {
  struct Case {
    const char* what;
    int* var;
    int value;
  } cases[] = {
      {"paused", &qm::pause, 1},        {"pop-up open", &ingame, 16}, {"power-up aimed", &purunning, 1},
      {"level opening", &gamerun, 100}, {"level won", &winrun, 10},   {"level lost", &loserun, 10},
      {"board won", &swapmatch3win, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    start({"12312", "23B23", "31231"});
    m3t::resetlevel();
    swapmatch3run = 17;
    int old = *k.var;
    *k.var = k.value;
    m3t::clickat(9, 8, 2);
    m3t::clickat(7, 7, 1);
    EXPECT_EQ(gt3partner1, 0);
    EXPECT_EQ(fummcount, 0);
    EXPECT_EQ(itembef[itemon(9, 8)], 0);
    *k.var = old;
    m3t::frames(3);
    EXPECT_EQ(m3t::countkind(10, 10), 1) << "the press was carried out later";
    EXPECT_EQ(anzitems[1], 0);
  }
}

TEST_F(Play, TheQueueNeverGrowsPastItsEnd) {
  start({"11234", "13253", "45345"});
  m3t::frames(1);
  fummcount = 199;
  mx = cx(7);
  my = cy(7);
  rightdown = rightdowncount = 1;
  playergametype = 2;
  make_groups();
  EXPECT_EQ(fummcount, 200);
  EXPECT_EQ(fummpipe[200], itemon(7, 7));
}

}  // namespace

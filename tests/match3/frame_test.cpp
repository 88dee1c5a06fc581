// The mini game's frame: its start, the win taken when the moss is gone, the countdown to the
// re-deal of the mahjong tiles, and that pausing neither takes the win nor loses the re-deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "harness/harness.h"
#include "m3fixture.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"

using namespace qm;
using m3t::cx;
using m3t::cy;

namespace {

class MiniGame : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    m3t::begin();
    pf::seedrand(9);
  }
  void TearDown() override { m3t::end(); }
  // One row of three cells, moss under the bomb in the middle; clicking it wins the board.
  void start() {
    for (int n = 1; n <= 5; ++n) m3t::writeboard(n, m3t::boardbytes({"#M#"}));
    initswapmatch3();
    m3t::kinds({"1B2"});
  }
  int shuffles() {
    auto s = m3t::soundsplayed();
    return int(std::count(s.begin(), s.end(), soundshuffle));
  }
};

TEST_F(MiniGame, StartsOnTheNextFrameAndIsWonWhenTheMossIsGone) {
  start();
  EXPECT_EQ(swapmatch3run, 1);
  m3t::frames(1);
  EXPECT_EQ(swapmatch3run, 2);
  m3t::clickat(8, 7, 2);
  EXPECT_EQ(mosscount, 0);
  EXPECT_EQ(swapmatch3win, 2);  // taken on the press frame, counted on the next
  int run = swapmatch3run;
  m3t::frames(17);
  EXPECT_EQ(swapmatch3run, run);  // frozen while the pop-up fades out
  EXPECT_EQ(shuffling, 0);
  m3t::frames(1);  // nineteen frames after the win
  EXPECT_EQ(swapmatch3win, 20);
  EXPECT_EQ(swapmatch3run, 0);
  EXPECT_EQ(shuffling, 1);  // the mahjong tiles are being re-dealt
  m3t::frames(5);
  EXPECT_EQ(shuffles(), 1);
  EXPECT_EQ(swapmatch3win, 20);
}

TEST_F(MiniGame, TheCountdownStandsStillWhilePaused) {
  start();
  m3t::frames(1);
  m3t::clickat(8, 7, 2);
  m3t::frames(5);
  int at = swapmatch3win;
  qm::pause = 1;
  m3t::frames(40);
  EXPECT_EQ(swapmatch3win, at);
  EXPECT_GT(swapmatch3run, 0);
  EXPECT_EQ(shuffles(), 0);
  qm::pause = -1;
  m3t::frames(20 - at);
  EXPECT_EQ(swapmatch3run, 0);
  EXPECT_EQ(shuffles(), 1);
}

TEST_F(MiniGame, ARefusedReDealHappensAsSoonAsTheBoardTakesIt) {
  start();
  m3t::frames(1);
  m3t::clickat(8, 7, 2);
  undoing = 4;  // an undo is still moving its pair back
  m3t::frames(30);
  EXPECT_EQ(shuffling, 0);
  EXPECT_GT(swapmatch3run, 0);
  qmh::click(qmh::frame() + 1, 512, 584);  // where the faded help button was
  m3t::frames(2);
  EXPECT_EQ(ingameshow, 0);
  undoing = 0;
  m3t::frames(1);
  EXPECT_EQ(shuffling, 1);
  EXPECT_EQ(swapmatch3run, 0);
  m3t::frames(3);
  EXPECT_EQ(shuffles(), 1);
}

TEST_F(MiniGame, TheHelpButtonOpensTheHelpPopUp) {
  start();
  m3t::frames(20);
  qmh::click(qmh::frame() + 1, 512, 584);
  m3t::frames(2);
  EXPECT_EQ(ingameshow, popswapmatch3help);
  EXPECT_EQ(mosscount, 1);  // the board below is untouched
}

TEST_F(MiniGame, TheWinWaitsForThePauseToEnd) {
  for (int n = 1; n <= 5; ++n) m3t::writeboard(n, m3t::boardbytes({"###"}));
  initswapmatch3();
  qm::pause = 1;
  m3t::frames(3);
  EXPECT_EQ(swapmatch3win, 0);
  qm::pause = -1;
  m3t::frames(1);
  EXPECT_EQ(swapmatch3win, 1);  // a board without moss is won on its first running frame
}

TEST_F(MiniGame, ThePopUpAndItsBoardAreDrawn) {
  std::vector<std::string> board = {"#MMMMMMMM#", "#MMMMMMMM#", "#MMMMMMMM#", "##########", "##########"};
  for (int n = 1; n <= 5; ++n) m3t::writeboard(n, m3t::boardbytes(board));
  initswapmatch3();
  m3t::frames(40);
  qmh::savecanvas("minigame.png");
  // Every cell of the board shows something, the canvas around the board stays dark.
  for (int r = 7; r <= 11; ++r)
    for (int c = 7; c <= 16; ++c) EXPECT_NE(qmh::pixel(cx(c), cy(r)), 0u) << c << "," << r;
  EXPECT_EQ(qmh::pixel(5, 5), 0u);
  EXPECT_EQ(mosscount, 24);
}

}  // namespace

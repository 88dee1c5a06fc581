// Picking and matching: the hovered tile, the click rules, the flight to the holder, the parked
// pair fading out, undo, power-up pairs, and when nothing can be picked.
#include <gtest/gtest.h>

#include <algorithm>

#include "board_fixture.h"
#include "frame/QuillmereMahJongg.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "text/effects.h"

using namespace qm;

namespace {

class Picking : public ::testing::Test {
 protected:
  void SetUp() override {
    mjt::resetboard();
    mjt::loadtestimages();
  }
  // Clicks the middle of a tile's face.
  void clickon(int slot) { mjt::frameat(mjx[slot], mjy[slot], true); }
  qmh::Session session;
};

TEST_F(Picking, HoverTieBreakPrefersHigherLayerFurtherLeftOrLower) {
  // Slot 1 on layer 2, slot 2 on layer 1 further left: both free, both under the pointer.
  int upper = mjt::addpx(395, 300, 2, 1);
  int lefter = mjt::addpx(350, 300, 1, 1);
  checkfree(0);
  ASSERT_EQ(mjfree[upper], 1);
  ASSERT_EQ(mjfree[lefter], 1);
  mjt::frameat(372, 300, false);
  EXPECT_EQ(mjf[lefter], 1);
  EXPECT_EQ(mjf[upper], 0);

  // A later tile on a lower layer, further right and higher on the screen does not win.
  mjt::resetboard();
  int first = mjt::addpx(350, 300, 2, 1);
  int later = mjt::addpx(395, 290, 1, 1);
  checkfree(0);
  mjt::frameat(372, 300, false);
  EXPECT_EQ(mjf[first], 1);
  EXPECT_EQ(mjf[later], 0);
}

TEST_F(Picking, ClickRulesSelectMoveDeselectAndMatch) {
  int a = mjt::addpx(100, 300, 1, 3);
  int b = mjt::addpx(300, 300, 1, 4);
  int c = mjt::addpx(500, 300, 1, 3);
  checkfree(0);
  clickon(a);
  EXPECT_EQ(mjmark, a);
  EXPECT_EQ(mjff[a], 1);
  EXPECT_EQ(fireleft, 0);
  clickon(b);  // another kind: the selection moves
  EXPECT_EQ(mjmark, b);
  EXPECT_EQ(mjff[a], 0);
  EXPECT_EQ(mjff[b], 1);
  clickon(b);  // the same tile: deselected
  EXPECT_EQ(mjmark, 0);
  EXPECT_EQ(mjff[b], 0);
  clickon(a);
  clickon(c);  // same kind: a match
  EXPECT_EQ(mover1, a);
  EXPECT_EQ(mover2, c);
  EXPECT_EQ(mjmoving, 1);
  EXPECT_EQ(mjmark, a);  // kept until the pair arrives
  EXPECT_EQ(playerskipfill[1], 1);
}

TEST_F(Picking, AMatchFliesSeventeenFramesIntoTheHolder) {
  int a = mjt::addpx(100, 300, 1, 3);
  int b = mjt::addpx(800, 200, 1, 3);
  mjt::addpx(400, 300, 1, 5);
  mjt::addpx(600, 300, 1, 5);
  checkfree(0);
  clickon(a);
  clickon(b);  // frame 1 of the flight
  EXPECT_EQ(mjmove[a], 2);
  EXPECT_EQ(remainanz, 4);
  for (int f = 2; f <= 16; ++f) {
    mjt::idle(1);
    EXPECT_EQ(mjmoving, 1) << f;
    EXPECT_EQ(remainanz, 4) << "the board is recounted only when the pair arrives";
  }
  mjt::idle(1);  // frame 17
  EXPECT_EQ(mjmoving, 0);
  EXPECT_EQ(mjx[a], 547);
  EXPECT_EQ(mjy[a], 691);
  EXPECT_EQ(mjx[b], 487);
  EXPECT_EQ(mjy[b], 691);
  EXPECT_EQ(mjmove[a], 19);
  EXPECT_EQ(altmover1, a);
  EXPECT_EQ(altmover2, b);
  EXPECT_EQ(mover1, 0);
  EXPECT_EQ(mjmark, 0);
  EXPECT_EQ(remainanz, 2);
  EXPECT_EQ(verschwinder, 8);
}

TEST_F(Picking, NothingCanBePickedWhileTheBoardIsBusy) {
  struct busy {
    const char* what;
    void (*set)();
  };
  const busy cases[] = {
      {"the level's first 150 frames", [] { gamerun = 150; }},
      {"a pair in flight", [] { mjmoving = 1; }},
      {"an undo", [] { undoing = 3; }},
      {"a re-deal", [] { shuffling = 30; }},
      {"power-up 1 armed", [] { purun[1] = 1; }},
      {"power-up 3 armed", [] { purun[3] = 2; }},
      {"power-up 4 launching", [] { purun[4] = 1; }},
      {"a pop-up", [] { ingame = 16; }},
      {"the no-move counter", [] { nomorerun = 5; }},
      {"the match-3", [] { swapmatch3run = 10; }},
      {"the win", [] { winrun = 5; }},
      {"the loss", [] { loserun = 5; }},
  };
  for (const auto& c : cases) {
    mjt::resetboard();
    int a = mjt::addpx(100, 300, 1, 3);
    mjt::addpx(300, 300, 1, 3);
    checkfree(0);
    c.set();
    clickon(a);
    EXPECT_EQ(mjmark, 0) << c.what;
    EXPECT_EQ(mjf[a], 0) << c.what;
    EXPECT_EQ(fireleft, 1) << c.what << ": the click stays for others";
  }
  // A blocked tile is not picked either.
  mjt::resetboard();
  mjt::addpx(100, 300, 1, 3);
  int mid = mjt::addpx(152, 300, 1, 3);
  mjt::addpx(204, 300, 1, 3);
  checkfree(0);
  mjt::frameat(152, 320, true);
  EXPECT_EQ(mjmark, 0);
  (void)mid;
}

TEST_F(Picking, TheParkedPairFadesWhenTheNextFliesAndUndoTakesBackOnlyTheLast) {
  int a = mjt::addpx(100, 300, 1, 3);
  int b = mjt::addpx(200, 300, 1, 3);
  int c = mjt::addpx(300, 200, 1, 4);
  int d = mjt::addpx(400, 200, 1, 4);
  checkfree(0);
  clickon(a);
  clickon(b);
  mjt::idle(16);
  ASSERT_EQ(altmover1, a);
  clickon(c);
  clickon(d);  // the new flight's first frame
  EXPECT_EQ(verschwinder, 7);
  mjt::idle(6);
  EXPECT_EQ(verschwinder, 1);
  EXPECT_EQ(mjx[a], 547);
  mjt::idle(1);  // eighth frame of the flight
  EXPECT_EQ(verschwinder, 0);
  EXPECT_EQ(mjx[a], -99);
  EXPECT_EQ(mjx[b], -99);
  mjt::idle(8);
  EXPECT_EQ(mjmoving, 1);
  mjt::idle(1);  // nine frames later it lands
  EXPECT_EQ(mjmoving, 0);
  EXPECT_EQ(altmover1, c);

  // Undo: the parked pair flies home in 17 frames and is on the board again.
  mjundo();
  EXPECT_EQ(undoing, 1);
  mjt::idle(16);
  EXPECT_EQ(undoing, 17);
  mjt::idle(1);
  EXPECT_EQ(undoing, 0);
  EXPECT_EQ(mjx[c], 300);
  EXPECT_EQ(mjy[c], 200);
  EXPECT_EQ(mjx[d], 400);
  EXPECT_EQ(mjmove[c], 0);
  EXPECT_EQ(altmover1, 0);
  EXPECT_EQ(remainanz, 2);
  EXPECT_EQ(matchanz, 1);

  // A second undo does nothing: the holder is empty.
  mjundo();
  EXPECT_EQ(undoing, 0);
  mjt::idle(20);
  EXPECT_EQ(mjx[c], 300);
  EXPECT_EQ(mjx[a], -99);
}

TEST_F(Picking, UndoIsRefusedWhileBusyOrPaused) {
  int a = mjt::addpx(100, 300, 1, 3);
  int b = mjt::addpx(200, 300, 1, 3);
  checkfree(0);
  clickon(a);
  clickon(b);
  mjundo();
  EXPECT_EQ(undoing, 0) << "in flight";
  mjt::idle(16);
  qm::pause = 1;
  mjundo();
  EXPECT_EQ(undoing, 0) << "paused";
  qm::pause = -1;
  shuffling = 5;
  mjundo();
  EXPECT_EQ(undoing, 0) << "re-deal";
  shuffling = 0;
  mjundo();
  EXPECT_EQ(undoing, 1);
}

TEST_F(Picking, AnUndoneTileReturnsToItsOwnLayer) {
  int a = mjt::addpx(100, 300, 1, 3);
  int b = mjt::addpx(300, 300, 1, 3);
  checkfree(0);
  clickon(a);
  clickon(b);
  mjt::idle(16);
  mje[a] = 1;  // as if the single-free-tile move had dropped it
  mje[b] = 1;
  mjze[a] = 3;
  mjundo();
  mjt::idle(17);
  EXPECT_EQ(mje[a], 3);
  EXPECT_EQ(mje[b], 1);
}

TEST_F(Picking, APowerUpPairLeavesAtOnceAndChargesItsPowerUp) {
  int a = mjt::addpx(100, 300, 1, 3);
  int b = mjt::addpx(200, 300, 1, 3);
  int p = mjt::addpx(300, 200, 1, 27);
  int q = mjt::addpx(500, 200, 1, 27);
  mjt::addpx(700, 200, 1, 9);
  mjt::addpx(800, 200, 1, 9);
  checkfree(0);
  clickon(a);
  clickon(b);
  mjt::idle(16);
  ASSERT_EQ(altmover1, a);
  clickon(p);
  clickon(q);
  EXPECT_EQ(mjx[p], -1);
  EXPECT_EQ(mjx[q], -1);
  EXPECT_EQ(mjmoving, 0);
  EXPECT_EQ(mjmark, 0);
  EXPECT_EQ(mover1, 0);
  EXPECT_EQ(playerpusoll[1][3], 90);
  // A glow and a ring of dirt at each tile, and the sparks of power-up 3's colour at its holder.
  auto effects = [](int kind) { return int(std::count(efa + 1, efa + maxeff + 1, kind)); };
  EXPECT_EQ(effects(306), 2);
  EXPECT_EQ(effects(1006), 60);
  EXPECT_EQ(effects(103), 30);
  EXPECT_EQ(remainanz, 2);
  EXPECT_EQ(altmover1, a) << "the parked pair stays";
  mjt::idle(10);
  EXPECT_EQ(mjx[a], 547);
  // An undo right after it takes back the ordinary pair parked before.
  mjundo();
  mjt::idle(17);
  EXPECT_EQ(mjx[a], 100);
  EXPECT_EQ(remainanz, 4);
}

TEST_F(Picking, ASelectionThatLeftTheBoardOrGotBlockedIsNotMatched) {
  int a = mjt::addpx(100, 300, 1, 3);
  int b = mjt::addpx(300, 300, 1, 3);
  int c = mjt::addpx(500, 300, 1, 3);
  checkfree(0);
  clickon(a);
  mjx[a] = -1;  // taken by a power-up
  checkfree(0);
  clickon(b);
  EXPECT_EQ(mover1, 0);
  EXPECT_EQ(mjmark, b) << "the click selects instead";
  EXPECT_EQ(mjmoving, 0);

  // Blocked after the selection (a tile put on top of it): the click moves the selection.
  int top = mjt::addpx(309, 291, 2, 3);
  checkfree(0);
  ASSERT_EQ(mjfree[b], 0);
  clickon(c);
  EXPECT_EQ(mover1, 0);
  EXPECT_EQ(mjmark, c);
  (void)top;
}

TEST_F(Picking, SelectionSurvivesAReDealWithItsNewKind) {
  mjt::addpx(100, 300, 1, 3);
  int b = mjt::addpx(300, 300, 1, 4);
  mjt::addpx(500, 300, 1, 3);
  checkfree(0);
  clickon(b);
  mjswappen();
  mjt::idle(90);
  EXPECT_EQ(mjmark, b);
  EXPECT_EQ(mjff[b], 1);
  EXPECT_EQ(mja[b], 1);  // three tiles: one kind
  clickon(1);
  EXPECT_EQ(mover1, b);
}

TEST(Softmove, HalfTheWayAtMostFortyAtLeastOne) {
  struct c {
    int x, zx, want;
  };
  for (auto t : {c{0, 10, 5}, c{0, 100, 40}, c{100, 0, -40}, c{10, 11, 1}, c{11, 10, -1}, c{5, 5, 0}, c{0, 3, 1},
                 c{3, 0, -1}, c{0, -7, -3}}) {
    EXPECT_EQ(softmove(t.x, t.zx, 0.5f, 40), t.want) << t.x << " -> " << t.zx;
  }
}

}  // namespace

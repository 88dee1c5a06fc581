// A whole level played the way a player plays it: a bot reads the board, points at free pairs
// and clicks them through injected mouse input until the board is cleared, watches the win
// panel count in the bonuses, presses continue and finds the points in the profile file.
#include <gtest/gtest.h>

#include "frame/QuillmereMahJongg.h"
#include "platform/pftest.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "level_fixture.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"

using namespace qm;

namespace {

bool boardidle() { return mjmoving == 0 && undoing == 0 && shuffling == 0; }

TEST(WholeLevel, ABotClearsLevelOneWinsAndFindsThePointsBooked) {
  qmh::Session session;
  ASSERT_TRUE(lvt::enterlevel(1));
  pf::test::setrender(false);  // nothing here reads the canvas; the rules read the images
  lvt::untilgamerun(151);
  int redeals = 0;
  int pointsatwin = -1;
  for (int step = 0; step < 3000 && winrun == 0; ++step) {
    if (!boardidle()) {
      lvt::frames(1);
      continue;
    }
    auto p = lvt::freepair(false);
    if (p.first == 0) {
      // No pair: what the mini game's win does, a re-deal.
      ASSERT_LT(redeals, 5) << "the board keeps running out of pairs";
      ++redeals;
      swapmatch3run = 0;
      mjswappen();
      lvt::frames(1);
      continue;
    }
    int x, y;
    ASSERT_TRUE(lvt::hoverpoint(p.first, x, y)) << "slot " << p.first;
    lvt::clickat(x, y);
    ASSERT_EQ(mjmark, p.first);
    ASSERT_TRUE(lvt::hoverpoint(p.second, x, y)) << "slot " << p.second;
    lvt::clickat(x, y);
    ASSERT_TRUE(mjmoving == 1 || mjx[p.first] == -1) << "the pair flies to the holder, or a power-up pair goes";
    if (winrun > 0 && pointsatwin < 0) pointsatwin = points;
  }
  ASSERT_TRUE(lvt::until([] { return winrun > 0; }, 40))
      << remainanz << " tiles left, " << redeals << " re-deals, free " << freeanz << " pairs " << matchanz;
  if (pointsatwin < 0) pointsatwin = points;
  EXPECT_EQ(remainanz, 0);
  EXPECT_EQ(pointsatwin, 64 * 20 + 8 * 10) << "20 points a tile, 30 a power-up tile";
  const int used = actiontime[1] - playertime[1];

  ASSERT_TRUE(lvt::until([] { return winrun >= 100; }, 120));
  const int bonus = timebonus;
  EXPECT_EQ(newbesttime, 1) << "the first win of a level is its best time";
  EXPECT_EQ(besttime[1], used);
  ASSERT_TRUE(lvt::until([] { return winrun == 249; }, 200));
  pf::test::setrender(true);
  lvt::frames(10);
  qmh::savecanvas("winpanel.png");
  EXPECT_EQ(winrun, 249) << "the panel waits for its button";
  const int total = points;
  EXPECT_EQ(total, pointsatwin + bonus + 2000 + 144 * 5 + 8 * 20);
  lvt::clickat(512, 550);
  ASSERT_TRUE(lvt::until([] { return fade == out; }, 30));
  EXPECT_EQ(playerpoints[1], total);
  EXPECT_EQ(adlevel[1], 2);
  // The next level follows through the fader.
  ASSERT_TRUE(lvt::until([] { return show == game && showlevel == 2; }, 40));
  EXPECT_EQ(winrun, 0);
  EXPECT_EQ(points, 0);

  loadplayers(0);
  EXPECT_EQ(playerpoints[1], total) << "the profile file holds the booked points";
  EXPECT_EQ(playernextlevel[1], 2);
  EXPECT_EQ(playertrialsad[1], 1);
  EXPECT_EQ(anzitems[1] + anzkaefer[1], 0);
}

TEST(WholeLevel, ALevelLostOnTimeIsPlayedAgainFromAFreshBoard) {
  qmh::Session session;
  ASSERT_TRUE(lvt::enterlevel(1));
  lvt::untilgamerun(151);
  ASSERT_TRUE(lvt::clickpair(lvt::freepair()));
  playertime[1] = 3;
  ASSERT_TRUE(lvt::until([] { return loserun > 0; }, 200));
  EXPECT_GE(gamerun, 151 + 100) << "three seconds ran out";
  ASSERT_TRUE(lvt::until([] { return fade == out; }, 300));
  ASSERT_TRUE(lvt::until([] { return show == game && gamerun > 0 && fade == in; }, 40));
  EXPECT_EQ(remainanz, 64);
  EXPECT_EQ(points, 0);
  EXPECT_EQ(playertime[1], actiontime[1]);
  loadplayers(0);
  EXPECT_EQ(playertrialsad[1], 3);
  EXPECT_EQ(playerpoints[1], 0);
}

// The bot on the deepest boards of the later stages, to the win panel.
TEST(WholeLevel, ABotClearsTheLargestBoards) {
  for (int l : {31, 49, 60}) {
    qmh::Session session;
    ASSERT_TRUE(lvt::enterlevel(l));
    pf::test::setrender(false);
    lvt::untilgamerun(151);
    int redeals = 0;
    for (int step = 0; step < 8000 && winrun == 0; ++step) {
      if (!boardidle()) {
        lvt::frames(1);
        continue;
      }
      auto p = lvt::freepair(false);
      if (p.first == 0) {
        // A greedy bot runs out of pairs now and then; each re-deal must bring it closer.
        ASSERT_LT(redeals, 40) << "level " << l << ", " << remainanz << " tiles left";
        ++redeals;
        swapmatch3run = 0;
        mjswappen();
        lvt::frames(1);
        continue;
      }
      ASSERT_TRUE(lvt::clickpair(p)) << "level " << l << " slots " << p.first << ", " << p.second;
    }
    EXPECT_TRUE(lvt::until([] { return winrun > 0; }, 40)) << "level " << l << ": " << remainanz << " left";
    EXPECT_EQ(points, (stoneanz - 8) * 20 + 8 * 30) << "level " << l;
    RecordProperty("redeals_" + std::to_string(l), redeals);
  }
}

}  // namespace

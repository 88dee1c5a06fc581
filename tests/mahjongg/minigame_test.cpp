// A level whose board has no pair left: the level screen opens the match-3 mini game, a player
// clears its moss through injected mouse input, and the mahjong tiles are re-dealt.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "harness/harness.h"
#include "harness/m3look.h"
#include "level_fixture.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "platform/pftest.h"
#include "records/playerstuff.h"

using namespace qm;

namespace {

// Once the board has settled: right-click the group over the most moss, else a bomb, else any
// group, else swap two neighbours into a row. Returns the frames its clicks take, 0 to wait.
int playermove() {
  for (int i = 1; i <= 150; ++i)
    if (itema[i] >= 1 && itema[i] <= 10 && (itemf[i] != 0 || itemcell[i] == 0)) return 0;
  if (gt3swap != 0) return 0;
  int best = 0, bestmoss = -1, bomb = 0;
  for (int i = 1; i <= 150; ++i) {
    if (itema[i] == 10 && itemcell[i] > 0) bomb = i;
    if (itema[i] < 1 || itema[i] > 5 || itemcell[i] == 0) continue;
    auto g = qmh::m3group(i);
    if (g.size() < 3) continue;
    int moss = 0;
    for (int j : g) moss += cellmoss[itemcell[j]];
    if (moss > bestmoss) best = i, bestmoss = moss;
  }
  int pick = bestmoss > 0 || bomb == 0 ? best : bomb;
  if (pick > 0) {
    qmh::click(qmh::frame() + 1, itemx[pick], itemy[pick], 2);
    return 2;
  }
  for (int i = 1; i <= 150; ++i) {
    if (itema[i] < 1 || itema[i] > 5 || itemcell[i] == 0) continue;
    for (auto [dx, dy] : {std::pair{48, 0}, {0, 48}}) {
      int j = qmh::m3restingat(itemx[i] + dx, itemy[i] + dy);
      if (j == 0 || itema[j] == 10) continue;
      std::swap(itema[i], itema[j]);
      bool row = qmh::m3makesrow(i) || qmh::m3makesrow(j);
      std::swap(itema[i], itema[j]);
      if (!row) continue;
      qmh::click(qmh::frame() + 1, itemx[i], itemy[i]);
      qmh::click(qmh::frame() + 3, itemx[j], itemy[j]);
      return 18;  // both presses, the swap and its removal
    }
  }
  return 0;
}

TEST(MiniGameInLevel, AStuckBoardOpensTheMiniGameWhoseWinReDealsTheTiles) {
  qmh::Session session;
  ASSERT_TRUE(lvt::enterlevel(1));
  loadswapmatch3stuff();
  pf::test::setrender(false);
  lvt::untilgamerun(160);
  ASSERT_EQ(swapmatch3run, 0);

  // Every free tile gets a kind of its own: no pair is left to take.
  int kind = 0;
  for (int i = 1; i <= stoneanz; ++i)
    if (mjx[i] > -1 && mjfree[i] == 1) mja[i] = ++kind;
  ASSERT_LE(kind, 28);
  checkfree(0);
  ASSERT_EQ(matchanz, 0);
  ASSERT_EQ(nomorerun, 1);
  lvt::frames(1);
  EXPECT_EQ(swapmatch3run, 1);  // started on the frame the no-move counter reached 2
  lvt::frames(1);
  EXPECT_EQ(swapmatch3run, 2);
  const int clock = playertime[1];

  pf::test::setrender(true);
  lvt::frames(40);
  qmh::savecanvas("minigame.png");
  pf::test::setrender(false);
  EXPECT_GT(mosscount, 0);

  for (int f = 0; f < 30000 && swapmatch3win == 0;) {
    int need = playermove();
    lvt::frames(need > 0 ? need : 1);
    f += need > 0 ? need : 1;
  }
  ASSERT_GT(swapmatch3win, 0) << mosscount << " moss tiles left";
  EXPECT_EQ(playertime[1], clock) << "the level clock stands still during the mini game";
  ASSERT_TRUE(lvt::until([] { return swapmatch3run == 0; }, 25));
  EXPECT_GT(shuffling, 0);
  ASSERT_TRUE(lvt::until([] { return shuffling == 0; }, 120));
  EXPECT_GT(matchanz, 0) << "the re-dealt board has pairs again";
  EXPECT_NE(lvt::freepair(false).first, 0);
  pf::test::setrender(true);
}

}  // namespace

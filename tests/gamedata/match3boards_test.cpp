// The five match-3 boards of the data folder as the game builds them: every cell can be
// clicked without touching the pop-up's texts, its help button or the power-up holders, the
// item pool keeps a slot for refills, and the game frames each cell with the piece the board
// checker expects.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <random>
#include <string>

#include "harness/harness.h"
#include "match3/swapmatch3.h"
#include "match3boards.h"

using namespace qm;

namespace {

struct Box {
  int x0, y0, x1, y1;
  bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

TEST(Match3BoardFiles, CellsStayClearOfThePopUpsWidgets) {
  qmh::Session session;
  // The help button (button image 3, 148 x 58, hit 30 pixels in from each side and 10 above
  // its bottom), the four power-up holders (40 pixels round their centres) and the pop-up's
  // title and two lines of text, which end at y 283.
  const Box help{512 - 44, 584 - 29, 512 + 44, 584 + 19};
  const Box holders[4] = {{184, 661, 264, 741}, {337, 661, 417, 741}, {625, 661, 705, 741}, {772, 661, 852, 741}};
  const Box texts{0, 0, 1024, 284};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    loadmatch3(n);
    int cells = 0;
    for (int c = 1; c <= 200; ++c) {
      if (cella[c] != 1) continue;
      ++cells;
      Box cell{cellx[c] - 24, celly[c] - 24, cellx[c] + 24, celly[c] + 24};
      EXPECT_FALSE(cell.meets(help)) << "cell " << c;
      EXPECT_FALSE(cell.meets(texts)) << "cell " << c;
      for (const Box& h : holders) EXPECT_FALSE(cell.meets(h)) << "cell " << c;
    }
    EXPECT_GT(cells, 0);
    int used = 0;
    for (int i = 1; i <= 150; ++i) used += itema[i] != 0;
    EXPECT_LE(used, 149);  // a refill is made before the removed item's slot is free
  }
}

// The border pieces the game gives every cell of the board loaded last, against the checker's.
void compareborders(const std::string& what) {
  auto has = [](int x, int y) {
    for (int c = 1; c <= 200; ++c)
      if (cella[c] == 1 && cellx[c] == x && celly[c] == y) return true;
    return false;
  };
  for (int c = 1; c <= 200; ++c) {
    if (cella[c] != 1) continue;
    int x = cellx[c], y = celly[c];
    const bool nb[8] = {has(x, y - 48),      has(x, y + 48),      has(x - 48, y),      has(x + 48, y),
                        has(x - 48, y - 48), has(x + 48, y - 48), has(x - 48, y + 48), has(x + 48, y + 48)};
    EXPECT_EQ(cellbord[c], qmdata::borderpiece(nb)) << what << " cell " << c;
  }
}

TEST(Match3BoardFiles, TheGameFramesCellsAsTheCheckerDoes) {
  qmh::Session session;
  for (int n = 1; n <= 5; ++n) {
    loadmatch3(n);
    compareborders("board " + std::to_string(n));
  }
  // And on shapes of every kind: unions of random rectangles, written as board files.
  char here[PATH_MAX];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(session.dir().c_str()), 0);
  mkdir("data", 0700);
  mkdir("data/levelzmatch3", 0700);
  std::mt19937 rng(12);
  for (int shape = 1; shape <= 60; ++shape) {
    qmdata::BoardSource b;
    b.rows.assign(15, std::string(20, '.'));
    for (int k = 0; k < 4; ++k) {
      int r0 = 1 + int(rng() % 12), c0 = 1 + int(rng() % 16), h = 1 + int(rng() % 4), w = 1 + int(rng() % 5);
      for (int r = r0; r < r0 + h && r < 15; ++r)
        for (int c = c0; c < c0 + w && c < 20; ++c) b.rows[r][c] = '#';
    }
    qmh::writefile("data/levelzmatch3/board1.lvl", qmdata::boardfile(b));
    loadmatch3(1);
    compareborders("shape " + std::to_string(shape));
  }
  ASSERT_EQ(chdir(here), 0);
}

}  // namespace

// Board files: cells, moss, borders, floor blockers, the first items, and the files the game
// refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/eigener_commoncode.h"
#include "harness/harness.h"
#include "m3fixture.h"
#include "match3/swapmatch3.h"

using namespace qm;
using m3t::cx;
using m3t::cy;
namespace fs = std::filesystem;

namespace {

class Board : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    m3t::begin();
    pf::seedrand(7);
  }
  void TearDown() override { m3t::end(); }
};

std::string rawboard(const std::vector<int32_t>& values) {
  std::string b;
  for (int32_t v : values) {
    uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) b.push_back(char((u >> (8 * k)) & 0xFF));
  }
  return b;
}

int cellat(int c, int r) {
  for (int i = 1; i <= 200; ++i)
    if (cella[i] == 1 && cellx[i] == cx(c) && celly[i] == cy(r)) return i;
  return 0;
}

int cellcount() {
  int n = 0;
  for (int i = 1; i <= 500; ++i) n += cella[i] != 0;
  return n;
}

bool middleofthree(int i) {
  auto same = [i](int dx, int dy) {
    for (int j = 1; j <= 150; ++j)
      if (itema[j] == itema[i] && itemx[j] == itemx[i] + dx && itemy[j] == itemy[i] + dy) return true;
    return false;
  };
  return (same(0, 48) && same(0, -48)) || (same(48, 0) && same(-48, 0));
}

TEST_F(Board, FileValuesMakeCellsAndMossInFileOrder) {
  std::vector<int32_t> v(300, -1);
  auto at = [&v](int c, int r) -> int32_t& { return v[(r - 1) * 20 + (c - 1)]; };
  at(2, 2) = 0;    // first place that can hold a cell
  at(20, 15) = 3;  // last place, with moss
  at(5, 5) = 97;   // highest value that is a cell
  at(6, 5) = 98;   // not a cell
  at(7, 5) = 2;
  at(8, 5) = -5;
  at(1, 8) = 3;  // column 1 and row 1 never hold a cell, moss or not
  at(9, 1) = 3;
  at(10, 6) = INT32_MAX;  // the extremes a damaged file can hold are no cells, and no overflow
  at(11, 6) = INT32_MIN;
  m3t::writeboard(1, rawboard(v));
  loadmatch3(1);

  EXPECT_EQ(cellcount(), 4);
  // Slots follow the file: top row first, left to right.
  EXPECT_EQ(cellat(2, 2), 1);
  EXPECT_EQ(cellat(5, 5), 2);
  EXPECT_EQ(cellat(7, 5), 3);
  EXPECT_EQ(cellat(20, 15), 4);
  EXPECT_EQ(cellx[1], 55);
  EXPECT_EQ(celly[1], 86);
  EXPECT_EQ(cellx[4], 919);
  EXPECT_EQ(celly[4], 710);
  EXPECT_EQ(cellmoss[4], 1);
  EXPECT_EQ(cellmoss[1] + cellmoss[2] + cellmoss[3], 0);
  EXPECT_EQ(hla[(8 - 1) * 20 + 1], 4);  // the grid keeps the value even where no cell can be
  EXPECT_EQ(hla[(6 - 1) * 20 + 10], INT32_MAX);
  EXPECT_EQ(hla[(6 - 1) * 20 + 11], INT32_MIN + 1);
}

TEST_F(Board, BorderPiecesFrameTheShape) {
  // A rectangle, an L and a lone cell, far enough apart not to touch.
  m3t::useboard({"####......#", "####.......", "####..#....", "......#....", "......###.."}, 3, 3);
  struct Case {
    int c, r, piece;
  } cases[] = {
      {3, 3, 5},   {4, 3, 1}, {6, 3, 6},  // top: corner, edge, corner
      {3, 4, 3},   {4, 4, 0}, {6, 4, 4},  // left edge, inside, right edge
      {3, 5, 8},   {5, 5, 2}, {6, 5, 7},  // bottom: corner, edge, corner
      {13, 3, 0},                         // a lone cell
      {9, 6, 9},                          // the L: its upright above the inner corner
      {10, 7, 11},                        // and its foot beside the inner corner
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "column " << k.c << " row " << k.r);
    int s = cellat(k.c, k.r);
    ASSERT_GT(s, 0);
    EXPECT_EQ(cellbord[s], k.piece);
  }
}

TEST_F(Board, ItemsAndBlockersAfterALoad) {
  // A 5 x 3 rectangle: 15 cells, one blocker under each of the 5 bottom cells.
  m3t::useboard({"#####", "#####", "#####"});
  EXPECT_EQ(m3t::countkind(1, 5), 15);
  EXPECT_EQ(m3t::countkind(999, 999), 5);
  for (int i = 1; i <= 150; ++i)
    if (itema[i] == 999) {
      EXPECT_EQ(itemy[i], cy(9) + 48);
    }
  // The item of each top cell came after every other one; the rest took the blockers' slots.
  for (int c = 7; c <= 11; ++c) EXPECT_EQ(m3t::itemon(c, 7), 15 + (c - 6));
  EXPECT_EQ(m3t::itemon(7, 8), 1);
  for (int i = 151; i <= 500; ++i) EXPECT_EQ(itema[i], 0);
}

TEST_F(Board, FirstItemsNeverStandThreeInARow) {
  for (int seed = 1; seed <= 40; ++seed) {
    pf::seedrand(seed);
    m3t::useboard({"##########", "##########", "##########", "##########", "##########"});
    for (int i = 1; i <= 150; ++i)
      if (itema[i] >= 1 && itema[i] <= 5) {
        ASSERT_FALSE(middleofthree(i)) << "seed " << seed << " slot " << i;
      }
  }
}

TEST_F(Board, MissingFileRebuildsTheBoardReadBefore) {
  m3t::useboard({"#MM#", "####"});
  for (int i = 1; i <= 200; ++i) cellmoss[i] = 0;
  std::remove("data/levelzmatch3/board2.lvl");
  loadmatch3(2);
  EXPECT_EQ(cellcount(), 8);
  EXPECT_EQ(cellmoss[cellat(8, 7)] + cellmoss[cellat(9, 7)], 2);  // the moss is back
}

TEST_F(Board, NoBoardReadYetGivesAnEmptyBoard) {
  for (int i = 0; i <= 501; ++i) hla[i] = 0;
  loadmatch3(3);  // no file in the scratch folder
  EXPECT_EQ(cellcount(), 0);
  EXPECT_EQ(m3t::countkind(1, 999), 0);
}

TEST_F(Board, BrokenFilesAreRefusedLikeMissingOnes) {
  std::string good = m3t::boardbytes({"#M#", "###"});
  std::vector<std::string> full(15, std::string(19, '#'));  // 266 cells
  std::vector<std::string> tall(14, std::string(10, '#'));  // 140 cells and 10 column ends
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short", good.substr(0, 1196)},
      {"empty", ""},
      {"too long", good + std::string(4, '\0')},
      {"more cells than the items", m3t::boardbytes(full, 1, 2)},
      {"no slot left for a refill", m3t::boardbytes(tall, 2, 2)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    m3t::useboard({"#M#", "###"});
    m3t::writeboard(4, k.bytes);
    loadmatch3(4);
    EXPECT_EQ(cellcount(), 6);
    EXPECT_EQ(m3t::countkind(1, 5), 6);
    EXPECT_EQ(m3t::countkind(999, 999), 3);
  }
  // One cell fewer than the refused board fits: 139 items and 10 blockers leave one slot.
  tall[0][0] = '.';
  m3t::writeboard(4, m3t::boardbytes(tall, 2, 2));
  loadmatch3(4);
  EXPECT_EQ(cellcount(), 139);
  EXPECT_EQ(m3t::countkind(1, 999), 149);
}

// A board that is no plain file, or far larger than any board, is refused unread with one line
// that says why; a missing one is passed over silently. Either way the board read before is
// built again.
TEST_F(Board, AFileThatIsNoBoardAtAllIsRefusedWithALineThatSaysWhy) {
  const std::string file = "data/levelzmatch3/board4.lvl";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;
  } cases[] = {
      {"a pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
       "loadmatch3: board 4 cannot be read (it is not a plain file), ignored\n"},
      {"a folder", [&] { fs::create_directory(file); },
       "loadmatch3: board 4 cannot be read (it is a folder, not a plain file), ignored\n"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); },
       "loadmatch3: board 4 cannot be read (it is not a plain file), ignored\n"},
      {"3 GB on paper",
       [&] {
         qmh::writefile(file, "");
         ASSERT_EQ(truncate(file.c_str(), int64_t(3) << 30), 0);  // sparse
       },
       "loadmatch3: board 4 cannot be read (it holds more than 16 KB), ignored\n"},
      {"missing", [] {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m3t::useboard({"#M#", "###"});
    fs::remove_all(file);
    c.make();
    testing::internal::CaptureStdout();
    loadmatch3(4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.said);
    EXPECT_EQ(cellcount(), 6);
    EXPECT_EQ(m3t::countkind(1, 5), 6);
    fs::remove_all(file);
  }
}

TEST_F(Board, NothingOfTheLastBoardLeaksIntoTheNext) {
  m3t::useboard({"##########", "##########", "##########", "##########", "##########"}, 2, 2);
  for (int i = 1; i <= 200; ++i) cellglow[i] = cellfumm[i] = cellri[i] = 7, itemtipp[i] = 5;
  m3t::useboard({"##", "##"}, 9, 9);
  EXPECT_EQ(cellcount(), 4);
  EXPECT_EQ(m3t::countkind(1, 5), 4);
  EXPECT_EQ(m3t::countkind(999, 999), 2);
  for (int i = 1; i <= 200; ++i) {
    EXPECT_EQ(cellglow[i] + cellfumm[i] + cellri[i], 0) << "cell " << i;
    if (cella[i] == 0) {
      EXPECT_EQ(cellx[i] + celly[i], 0) << "cell " << i;
    }
    EXPECT_EQ(itemtipp[i], 0) << "item " << i;
  }
}

TEST_F(Board, BoardNumberFollowsTheFrameCounter) {
  for (int n = 1; n <= 5; ++n) {
    std::string row(n, '#');
    m3t::writeboard(n, m3t::boardbytes({row}));
  }
  struct Case {
    int frame, cells;
  } cases[] = {{1000, 1}, {1001, 2}, {1004, 5}, {1005, 1}};
  for (const Case& k : cases) {
    qm::frame = k.frame;
    initswapmatch3();
    EXPECT_EQ(cellcount(), k.cells) << "frame " << k.frame;
    EXPECT_EQ(swapmatch3run, 1);
    EXPECT_EQ(swapmatch3win, 0);
  }
}

}  // namespace

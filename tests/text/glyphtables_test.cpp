#include <gtest/gtest.h>

#include "text/glyphtables.h"

using namespace qm;

namespace {

struct glyphcase {
  int slot, code, cell, advance;
};

// Cases where the two tables interact: duplicates, table B over table A, the undrawn cells,
// codes beyond the map.
TEST(GlyphTables, CellAndAdvanceOfTrickyCodes) {
  const glyphcase cases[] = {
      {1, 65, 1, 10},    {2, 65, 1, 10},    {7, 65, 1, 8},     {4, 65, 1, 16},    {4, 73, 145, 7},    {1, 73, 9, 6},
      {4, 105, 144, 13}, {4, 34, 170, 14},  {1, 36, 188, 13},  {4, 36, 188, 18},  {1, 1071, 256, 11}, {4, 1071, 0, 0},
      {4, 1072, 195, 5}, {4, 1073, 197, 5}, {4, 1074, 199, 6}, {4, 1075, 0, 0},   {4, 64, 94, 25},    {1, 64, 258, 29},
      {4, 338, 194, 42}, {4, 339, 196, 31}, {4, 198, 198, 34}, {4, 230, 200, 26}, {1, 230, 140, 13},  {1, 32, 259, 6},
      {2, 32, 259, 6},   {7, 32, 259, 4},   {4, 32, 201, 12},  {1, 8364, 0, 0},   {4, 8364, 0, 0},    {7, 8216, 0, 0},
      {1, 1500, 0, 0},   {4, 1500, 0, 0},   {1, 94, 0, 0},     {3, 65, 0, 0},     {0, 65, 0, 0},      {1, -1, 0, 0},
      {1, 70000, 0, 0},  {8, 65, 0, 0},     {-1, 65, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " code " << c.code);
    EXPECT_EQ(glyphcell(c.slot, c.code), c.cell);
    EXPECT_EQ(glyphadvance(c.slot, c.code), c.advance);
  }
}

// Sums over every mapped code: one mistyped width or code anywhere in the tables changes them.
TEST(GlyphTables, ChecksumsPerSlot) {
  struct sums {
    int slot, mapped, advances, cells;
  };
  const sums expected[] = {{1, 242, 2682, 30961}, {2, 242, 2682, 30961}, {7, 242, 2198, 30961}, {4, 181, 3378, 17466}};
  for (const auto& e : expected) {
    int mapped = 0, advances = 0, cells = 0;
    for (int code = 0; code <= glyphcodemax; code++) {
      if (glyphcell(e.slot, code) == 0) continue;
      mapped++;
      advances += glyphadvance(e.slot, code);
      cells += glyphcell(e.slot, code);
    }
    EXPECT_EQ(mapped, e.mapped) << "slot " << e.slot;
    EXPECT_EQ(advances, e.advances) << "slot " << e.slot;
    EXPECT_EQ(cells, e.cells) << "slot " << e.slot;
  }
}

TEST(GlyphTables, StripCellsAndDrawLimits) {
  EXPECT_EQ(glyphcellcode(4, 139), 198);  // left out by table B: table A's Æ stays
  EXPECT_EQ(glyphcellwidth(4, 139), 15);
  EXPECT_EQ(glyphcellcode(4, 94), 64);
  EXPECT_EQ(glyphcellcode(1, 94), 0);
  EXPECT_EQ(glyphcellcode(1, 260), 0);
  EXPECT_EQ(glyphcellcode(4, 202), 0);
  EXPECT_TRUE(glyphdrawn(1, 257));
  EXPECT_FALSE(glyphdrawn(1, 258));
  EXPECT_TRUE(glyphdrawn(4, 199));
  EXPECT_FALSE(glyphdrawn(4, 200));
  EXPECT_FALSE(glyphdrawn(1, 0));
  EXPECT_EQ(glyphstripcells(1) * glyphcellw(1), 260 * 20);
  EXPECT_EQ(glyphstripcells(4) * glyphcellh(4), 200 * 44);
  const int sizes[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2},  {4, 4},   {5, 7},  {6, 4},
                          {7, 7}, {8, 7}, {9, 4}, {10, 4}, {11, -1}, {-1, -1}};
  for (const auto& s : sizes) EXPECT_EQ(glyphslot(s[0]), s[1]) << "size " << s[0];
  EXPECT_EQ(glyphtextwidth(u"AB", 1), 21);
  EXPECT_EQ(glyphtextwidth(u"A\u20acB", 3), 21);
  EXPECT_EQ(glyphtextwidth(u"AB", 11), 0);
}

}  // namespace

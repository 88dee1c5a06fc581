// Level layouts: the source converter, the level file, the validator and the deal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "layouts.h"

using namespace qmdata;

namespace {

int32_t intat(const std::string& b, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

void setint(std::string& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
}

size_t recordat(int r) { return 4 + 16 * static_cast<size_t>(r - 1); }

// 64 tiles: eight columns by four rows on layer 1 and the same block again on layer 2.
std::vector<Tile> goodlayout() {
  std::vector<Tile> t;
  for (int e = 1; e <= 2; ++e)
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 8; ++col) t.push_back(Tile{10 + 2 * col, 5 + 2 * row, e});
  sortdrawingorder(t);
  return t;
}

bool mentions(const std::vector<std::string>& problems, const std::string& word) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const std::string& p) { return p.find(word) != std::string::npos; });
}

}  // namespace

TEST(LayoutFile, WritesHeaderTilesAndEmptyRecords) {
  std::vector<Tile> t = goodlayout();
  std::string b = layoutfile(t);
  ASSERT_EQ(b.size(), 3908u);
  EXPECT_EQ(intat(b, 0), 64);
  EXPECT_EQ(intat(b, recordat(1)), t[0].x);
  EXPECT_EQ(intat(b, recordat(1) + 4), t[0].y);
  EXPECT_EQ(intat(b, recordat(1) + 8), t[0].layer);
  EXPECT_EQ(intat(b, recordat(1) + 12), 0);
  for (int r = 65; r <= 244; ++r) EXPECT_LT(intat(b, recordat(r)), 0) << "record " << r;
  std::vector<Tile> back;
  ASSERT_TRUE(readlayoutfile(b, back));
  EXPECT_EQ(back, t);
  EXPECT_TRUE(validatelayoutfile(b).empty());
}

TEST(LayoutFile, ValidatorRejectsBrokenFiles) {
  struct Case {
    const char* name;
    void (*spoil)(std::string&);
    const char* word;
  };
  const Case cases[] = {
      {"short file", [](std::string& b) { b.resize(3907); }, "bytes"},
      {"long file", [](std::string& b) { b.push_back('\0'); }, "bytes"},
      {"gap among the records", [](std::string& b) { setint(b, recordat(30), -1); }, "gap"},
      {"a tile after the last one",
       [](std::string& b) {
         setint(b, recordat(70), 3);
         setint(b, recordat(70) + 4, 3);
         setint(b, recordat(70) + 8, 1);
       },
       "gap"},
      {"wrong count", [](std::string& b) { setint(b, recordat(64), -1); }, "count"},
      {"layer 11", [](std::string& b) { setint(b, recordat(64) + 8, 11); }, "layer"},
      {"layer 0", [](std::string& b) { setint(b, recordat(1) + 8, 0); }, "layer"},
      {"two tiles on one spot",
       [](std::string& b) {
         setint(b, recordat(2), intat(b, recordat(1))), setint(b, recordat(2) + 4, intat(b, recordat(1) + 4));
       },
       "overlaps"},
      {"tiles half a tile apart",
       [](std::string& b) {
         setint(b, recordat(2), intat(b, recordat(1)) + 1), setint(b, recordat(2) + 4, intat(b, recordat(1) + 4));
       },
       "overlaps"},
      {"floating tile", [](std::string& b) { setint(b, recordat(64), 30); }, "rest"},
      {"tile half over the edge below",
       [](std::string& b) { setint(b, recordat(33) + 4, intat(b, recordat(33) + 4) - 1); }, "rest"},
      {"under the top bar", [](std::string& b) { setint(b, recordat(1) + 4, 1); }, "board area"},
      {"too far right", [](std::string& b) { setint(b, recordat(1), 34); }, "board area"},
  };
  for (const Case& c : cases) {
    std::string b = layoutfile(goodlayout());
    c.spoil(b);
    auto p = validatelayoutfile(b);
    EXPECT_TRUE(mentions(p, c.word)) << c.name << ": " << (p.empty() ? "accepted" : p[0]);
  }
}

TEST(LayoutFile, BoardAreaFollowsTheLayerShift) {
  EXPECT_EQ(areaminy(1), 2);
  EXPECT_EQ(areamaxy(1), 16);
  EXPECT_EQ(areamaxx(1), 33);
  EXPECT_EQ(areaminy(10), 5);
  EXPECT_EQ(areamaxy(10), 18);
  EXPECT_EQ(areamaxx(10), 30);
  // Lowest tile image bottom and rightmost home point stay clear of the holders and the edge.
  for (int e = 1; e <= 10; ++e) {
    EXPECT_LE(34 * areamaxy(e) - 9 * e + 80 + 39, 655) << e;
    EXPECT_GE(34 * areaminy(e) - 9 * e + 80 - 39, 96) << e;
    EXPECT_LE(26 * areamaxx(e) + 9 * e + 38, 913) << e;
  }
}

TEST(LayoutSourceText, ExpandsGridsIntoCentredSortedTiles) {
  const char* src =
      "// a tiny test shape\n"
      "level 7 Step\n"
      "layer 1\n"
      "  ###\n"
      "  #.#\n"
      "layer 2 @1,0\n"
      "  ##\n"
      "level 8 Tower\n"
      "centre off\n"
      "layer 1-3 @4,6\n"
      "  #\n";
  std::vector<std::string> errors;
  auto l = parselayouts(src, errors);
  ASSERT_TRUE(errors.empty()) << errors[0];
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].number, 7);
  EXPECT_EQ(l[0].name, "Step");
  ASSERT_EQ(l[0].tiles.size(), 7u);
  // Layer 1 spans x 0..4, y 0..2 before centring: moved to x 16..20, y 8..10.
  std::map<std::vector<int>, int> at;
  for (const auto& t : l[0].tiles) at[{t.x, t.y, t.layer}]++;
  for (auto k : std::vector<std::vector<int>>{
           {16, 8, 1}, {18, 8, 1}, {20, 8, 1}, {16, 10, 1}, {20, 10, 1}, {17, 8, 2}, {19, 8, 2}})
    EXPECT_EQ(at[k], 1) << k[0] << "," << k[1] << "," << k[2];
  // Drawing order: by layer, then the top right first.
  EXPECT_EQ(l[0].tiles[0], (Tile{20, 8, 1}));
  EXPECT_EQ(l[0].tiles[4], (Tile{16, 10, 1}));
  EXPECT_EQ(l[0].tiles[6], (Tile{17, 8, 2}));
  ASSERT_EQ(l[1].tiles.size(), 3u);
  EXPECT_EQ(l[1].tiles[2], (Tile{4, 6, 3}));
}

TEST(LayoutSourceText, ReportsMistakesWithTheirLine) {
  struct Case {
    const char* src;
    const char* word;
  } cases[] = {
      {"layer 1\n##\n", "line 1"},
      {"level 1 A\n##\n", "line 2: row outside"},
      {"level 1 A\nlayer 1\n// #\n#\n", ""},  // a comment line among the rows
      {"level 1 A\nlayer 1\n#.# #\n", "line 3: blank"},
      {"level 1 A\nlayer x\n", "line 2: bad layer"},
      {"level 1 A\nlayer 2 @1\n", "line 2: bad layer"},
      {"level A\n", "line 1: level without a number"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    parselayouts(c.src, errors);
    if (*c.word == 0) {
      EXPECT_TRUE(errors.empty()) << c.src;
    } else {
      ASSERT_FALSE(errors.empty()) << c.src;
      EXPECT_NE(errors[0].find(c.word), std::string::npos) << errors[0];
    }
  }
}

TEST(Deal, FollowsTheFixedPatternOfEachTileCount) {
  auto k144 = dealkinds(144);
  const std::vector<int> first144 = {2, 3, 4, 5, 6, 7, 16, 9, 10, 11, 12, 13, 22, 23, 24, 17, 18, 19, 4, 5, 6, 7, 8, 1};
  EXPECT_EQ(std::vector<int>(k144.begin() + 1, k144.begin() + 25), first144);
  auto k168 = dealkinds(168);
  const std::vector<int> first168 = {2, 3, 4, 5, 13, 14, 8, 9, 3, 4, 5, 6, 14, 8, 9, 10};
  EXPECT_EQ(std::vector<int>(k168.begin() + 1, k168.begin() + 17), first168);
  auto k64 = dealkinds(64);
  const std::vector<int> first64 = {2, 3, 4, 5, 14, 15, 16, 9, 2, 3, 4, 5, 14, 15, 16, 9};
  EXPECT_EQ(std::vector<int>(k64.begin() + 1, k64.begin() + 17), first64);
  struct Count {
    int n, kinds, each;
  } counts[] = {{64, 8, 8}, {96, 8, 12}, {120, 20, 6}, {144, 24, 6}, {160, 20, 8}, {168, 14, 12}};
  for (const auto& c : counts) {
    auto k = dealkinds(c.n);
    std::map<int, int> per;
    for (int r = 1; r <= c.n; ++r) per[k[r]]++;
    EXPECT_EQ(static_cast<int>(per.size()), c.kinds) << c.n;
    for (auto [kind, m] : per) {
      EXPECT_EQ(m, c.each) << c.n << " kind " << kind;
      EXPECT_GE(kind, 1);
      EXPECT_LE(kind, 24);
    }
  }
  EXPECT_TRUE(dealkinds(100).empty());
}

TEST(LayoutSourceText, RoofInsetAndCountBuildOnTheLayerBelow) {
  std::vector<std::string> errors;
  auto l = parselayouts(
      "level 1 Roofed\ncentre off\nlayer 1\n###\n###\n###\nroof 2\nroof 3\n"
      "level 2 Inset\ncentre off\nlayer 1\n####\n####\n####\ninset 2\n"
      "level 3 Trimmed\ncentre off\ncount 15\nlayer 1\n#####\n#####\n#####\nlayer 2 @1,1\n##\n##\n"
      "level 4 Trimmed from the top\ncentre off\ncount 15 top\nlayer 1\n#####\n#####\n#####\nlayer 2 @1,1\n##\n##\n"
      "level 5 Too small\ncount 99\nlayer 1\n##\n"
      "level 6 Loose tiles kept\ncentre off\ncount 15\nlayer 1 @4,0 apart\n#\n#\nlayer 1 @10,0\n#####\n#####\n#####\n"
      "layer 2 @11,1\n##\n##\n",
      errors);
  ASSERT_EQ(l.size(), 6u);
  auto on = [](const LayoutSource& s, int e) {
    std::vector<Tile> t;
    for (const auto& k : s.tiles)
      if (k.layer == e) t.push_back(k);
    return t;
  };
  // A 3 x 3 square: four tiles half a tile in on layer 2, one on layer 3 over them.
  EXPECT_EQ(on(l[0], 2).size(), 4u);
  EXPECT_EQ(on(l[0], 3), (std::vector<Tile>{{2, 2, 3}}));
  // Inset: only the tiles with neighbours on all four sides get a tile straight above.
  EXPECT_EQ(on(l[1], 2), (std::vector<Tile>{{4, 2, 2}, {2, 2, 2}}));
  // Count from the bottom: bare tiles of layer 1 go first, the ones furthest out before the
  // rest, and the tiles on layer 2 stay.
  EXPECT_EQ(l[2].tiles.size(), 15u);
  EXPECT_EQ(on(l[2], 2).size(), 4u);
  for (const auto& k : on(l[2], 1)) EXPECT_LT(k.x, 8) << "the far column goes first";
  // Count from the top: layer 2 gives way first.
  EXPECT_EQ(l[3].tiles.size(), 15u);
  EXPECT_EQ(on(l[3], 1).size(), 15u);
  for (const auto& s : {l[0], l[1], l[2], l[3]}) {
    const std::vector<Tile>& real = s.tiles;
    for (const auto& k : real)
      if (k.layer > 1) {
        bool rests = false;
        for (const auto& b : real)
          if (b.layer == k.layer - 1 && std::abs(b.x - k.x) <= 1 && std::abs(b.y - k.y) <= 1) rests = true;
        EXPECT_TRUE(rests) << s.name;
      }
  }
  // Tiles standing apart count toward the total but are never the ones taken away, although
  // they are the bare tiles furthest out.
  EXPECT_EQ(l[5].tiles.size(), 15u);
  EXPECT_EQ(std::count(l[5].tiles.begin(), l[5].tiles.end(), Tile{4, 0, 1}), 1);
  EXPECT_EQ(std::count(l[5].tiles.begin(), l[5].tiles.end(), Tile{4, 2, 1}), 1);
  EXPECT_EQ(on(l[5], 2).size(), 4u);
  EXPECT_EQ(on(l[5], 1).size(), 11u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("only 2 tiles"), std::string::npos) << errors[0];
}

TEST(DrawingOrder, EveryShuffledOrderStillDrawsBackToFront) {
  std::vector<Tile> t = goodlayout();
  std::vector<Tile> sortedset = t;
  std::sort(sortedset.begin(), sortedset.end());
  EXPECT_EQ(drawingorder(t, 0), t);
  EXPECT_TRUE(drawnbacktofront(t));
  bool differs = false;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    auto o = drawingorder(t, seed);
    EXPECT_TRUE(drawnbacktofront(o)) << seed;
    auto set = o;
    std::sort(set.begin(), set.end());
    EXPECT_EQ(set, sortedset) << seed;
    EXPECT_EQ(o, drawingorder(t, seed)) << "the same seed gives the same order";
    differs = differs || o != t;
  }
  EXPECT_TRUE(differs);
  // A tile on the left drawn before its right-hand neighbour would show behind it.
  std::vector<Tile> wrong = t;
  std::reverse(wrong.begin(), wrong.begin() + 32);
  EXPECT_FALSE(drawnbacktofront(wrong));
  auto p = validatelayoutfile(layoutfile(wrong));
  EXPECT_TRUE(mentions(p, "back to front"));
  // Upper layers come after lower ones.
  std::vector<Tile> upfirst = t;
  std::rotate(upfirst.begin(), upfirst.begin() + 32, upfirst.end());
  EXPECT_FALSE(drawnbacktofront(upfirst));
}

TEST(HiddenTiles, TallStacksBesideLowTilesAreReported) {
  // A single tile beside a stack of four: once the stack's neighbour column is gone the low
  // tile is free, yet the stack's top hides its middle.
  std::vector<Tile> t = {{10, 10, 1}, {12, 10, 1}, {12, 10, 2}, {14, 10, 1}};
  for (int e = 1; e <= 4; ++e) t.push_back({8, 10, e});
  EXPECT_FALSE(hiddentiles(t).empty());
  // A roofed pyramid hides nothing: everything over a tile has to go before it is free.
  std::vector<std::string> errors;
  auto l = parselayouts("level 1 P\nlayer 1\n####\n####\n####\n####\nroof 2\nroof 3\nroof 4\n", errors);
  ASSERT_TRUE(errors.empty());
  EXPECT_TRUE(hiddentiles(l[0].tiles).empty());
  // Two layers straight up beside a low tile do not reach its middle.
  std::vector<Tile> low = {{10, 10, 1}, {8, 10, 1}, {8, 10, 2}, {8, 10, 3}};
  EXPECT_TRUE(hiddentiles(low).empty());
}

#include <gtest/gtest.h>

#include "frame/QuillmereMahJongg.h"
#include "records/playerstuff.h"
#include "text/numbers.h"
#include "textfixtures.h"

using namespace qm;

namespace {

// (x, frame) of every digit-strip cell drawn on row y.
using glyphs = std::vector<std::pair<int, int>>;

glyphs digitsat(int y) {
  glyphs out;
  for (const auto& m : textfix::marks())
    if (m.tag == textfix::digittag && m.y == y) out.push_back({m.x, m.cell - 1});
  return out;
}

constexpr int sep = 10, colon = 11;

TEST(Digits, NumbersFromTheUnitsDigitLeftwards) {
  qmh::Session session;
  textfix::fixturefonts();
  struct row {
    int n, x, a, eng;
    glyphs expected;
  } rows[] = {
      {0, 708, 3, 0, {{699, 0}}},
      {10, 708, 3, 0, {{694, 1}, {704, 0}}},
      {999, 708, 3, 0, {{689, 9}, {699, 9}, {709, 9}}},
      {1000, 708, 3, 0, {{683, 1}, {691, sep}, {699, 0}, {709, 0}, {719, 0}}},
      {12345, 708, 3, 0, {{678, 1}, {688, 2}, {696, sep}, {704, 3}, {714, 4}, {724, 5}}},
      {1234567,
       708,
       3,
       0,
       {{667, 1}, {675, sep}, {683, 2}, {693, 3}, {703, 4}, {711, sep}, {719, 5}, {729, 6}, {739, 7}}},
      {1234567890,
       708,
       3,
       0,
       {{657, 2},
        {667, 3},
        {677, 4},
        {685, sep},
        {693, 5},
        {703, 6},
        {713, 7},
        {721, sep},
        {729, 8},
        {739, 9},
        {749, 0}}},
      {12345, 100, 1, 1, {{98, 1}, {106, 2}, {112, sep}, {118, 3}, {126, 4}, {134, 5}}},
      {12345, 100, 2, 0, {{40, 1}, {50, 2}, {58, sep}, {66, 3}, {76, 4}, {86, 5}}},
      {7, 100, 2, 0, {{86, 7}}},
      {7, 100, 1, 0, {{96, 7}}},
      // A negative value has no digits of its own: it shows as 0.
      {-5, 708, 3, 0, {{699, 0}}},
      {-2147483647 - 1, 708, 3, 0, {{699, 0}}},
  };
  for (const auto& r : rows) {
    pf::clear();
    numbersout(r.n, r.x, 15, r.a, 1, r.eng);
    EXPECT_EQ(digitsat(15), r.expected) << "n " << r.n << " x " << r.x << " a " << r.a;
  }
  // Strip slots that hold no strip draw nothing.
  for (int g : {0, 2, 3, -1}) {
    pf::clear();
    numbersout(12, 708, 15, 3, g, 0);
    EXPECT_TRUE(digitsat(15).empty()) << "g " << g;
  }
}

TEST(Digits, PlayClock) {
  qmh::Session session;
  textfix::fixturefonts();
  aktplayer = 3;
  const int xs[8] = {846, 856, 864, 872, 882, 890, 898, 908};
  struct row {
    int t;
    int frames[8];
  } rows[] = {
      {3725, {0, 1, colon, 0, 2, colon, 0, 5}},
      {0, {0, 0, colon, 0, 0, colon, 0, 0}},
      {359999, {9, 9, colon, 5, 9, colon, 5, 9}},
      {360000, {9, 9, colon, 5, 9, colon, 5, 9}},  // longer than the clock shows: held at its top
      {-5, {0, 0, colon, 0, 0, colon, 0, 0}},
  };
  for (const auto& r : rows) {
    playertime[3] = r.t;
    pf::clear();
    drawtime(886, 15, 1);
    glyphs expected;
    for (int i = 0; i < 8; i++) expected.push_back({xs[i], r.frames[i]});
    EXPECT_EQ(digitsat(15), expected) << "t " << r.t;
  }
  aktplayer = -1;
  pf::clear();
  drawtime(886, 15, 1);
  EXPECT_TRUE(digitsat(15).empty());
}

TEST(Digits, TimeAsText) {
  const std::pair<int, std::u16string> rows[] = {
      {3725, u"01:02:05"}, {0, u"00:00:00"}, {59, u"00:00:59"}, {360000, u"100:00:00"}, {-5, u"00:00:00"}};
  for (const auto& r : rows) EXPECT_EQ(timetostr(r.first), r.second) << r.first;
}

}  // namespace

#include <gtest/gtest.h>

#include "platform/pf.h"
#include "text/fonter.h"
#include "text/glyphtables.h"
#include "textfixtures.h"

using namespace qm;
using textfix::mark;

namespace {

std::vector<mark> drawtext(const std::u16string& s, int x, float y, int align, int size) {
  pf::clear();
  textout(s, x, y, align, size);
  return textfix::marks();
}

TEST(FontSetup, MapsMatchTheGlyphTables) {
  qmh::Session session;
  loadfonts();
  for (int slot = 0; slot <= 7; slot++) {
    for (int code = 0; code <= 1500; code++) {
      ASSERT_EQ(letterzeiger[slot][code], glyphcell(slot, code)) << "slot " << slot << " code " << code;
      ASSERT_EQ(letterw2[slot][code], glyphadvance(slot, code)) << "slot " << slot << " code " << code;
    }
  }
  // The headline table was laid over the first one: its gaps kept the Cyrillic letters.
  EXPECT_EQ(l[195], u"\u0430");
  EXPECT_EQ(l[194], u"\u0152");
  EXPECT_EQ(maxunibuch, 201);
  for (int i = 1; i <= bbmax; i++) ASSERT_EQ(buch[i], -1);
}

TEST(TextOut, AlignmentPlacesEveryLetter) {
  qmh::Session session;
  textfix::fixturefonts();
  const int a = textfix::fonttag(1);
  struct row {
    int align;
    std::vector<mark> expected;
  } rows[] = {
      {1, {{97, 46, 1, a}, {107, 46, 2, a}}},
      {2, {{76, 46, 1, a}, {86, 46, 2, a}}},
      {3, {{87, 46, 1, a}, {97, 46, 2, a}}},
      {0, {}},
      {4, {}},
  };
  for (const auto& r : rows) EXPECT_EQ(drawtext(u"AB", 100, 50, r.align, 1), r.expected) << "align " << r.align;
  EXPECT_EQ(textbreite(u"AB", 1), 21);
  EXPECT_EQ(textbreite(u"", 1), 0);
  EXPECT_TRUE(drawtext(u"", 100, 50, 1, 1).empty());
  // Centring halves an odd width toward zero: "A" is 10 wide, "I" 6, "AI" 16, "AIA" 26.
  EXPECT_EQ(drawtext(u"I", 100, 50, 3, 1), (std::vector<mark>{{94, 46, 9, a}}));
}

TEST(TextOut, SizesPickTheirFont) {
  qmh::Session session;
  textfix::fixturefonts();
  struct row {
    int size, slot, width;
  } rows[] = {{1, 1, 21}, {2, 2, 21}, {3, 2, 21},  {4, 4, 33}, {5, 7, 17}, {6, 4, 33}, {7, 7, 17},
              {8, 7, 17}, {9, 4, 33}, {10, 4, 33}, {0, 0, 0},  {11, 0, 0}, {-1, 0, 0}, {1000000, 0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "size " << r.size);
    EXPECT_EQ(textbreite(u"AB", r.size), r.width);
    auto m = drawtext(u"AB", 200, 100, 1, r.size);
    if (r.slot == 0) {
      EXPECT_TRUE(m.empty());
    } else {
      ASSERT_EQ(m.size(), 2u);
      EXPECT_EQ(m[0], (mark{197, 96, 1, textfix::fonttag(r.slot)}));
      EXPECT_EQ(m[1].x, 197 + glyphadvance(r.slot, 'A'));
    }
  }
}

TEST(TextOut, LettersWithoutGlyphCloseUp) {
  qmh::Session session;
  textfix::fixturefonts();
  const int a = textfix::fonttag(1), h = textfix::fonttag(4);
  // Euro sign (no glyph anywhere), a code above the maps, a Latin-1 letter without a glyph.
  for (const std::u16string s : {u"A\u20acB", u"A\u4e00B", u"A\u00a9B", u"A\u05dcB"}) {
    EXPECT_EQ(textbreite(s, 1), 21);
    EXPECT_EQ(drawtext(s, 100, 50, 1, 1), (std::vector<mark>{{97, 46, 1, a}, {107, 46, 2, a}}));
  }
  // "@" advances but never shows in the small fonts; the headline draws it.
  EXPECT_EQ(drawtext(u"@A", 100, 50, 1, 1), (std::vector<mark>{{126, 46, 1, a}}));
  EXPECT_EQ(drawtext(u"@A", 100, 50, 1, 6), (std::vector<mark>{{97, 46, 94, h}, {122, 46, 1, h}}));
  // Neither the spaces nor the headline's æ are drawn.
  EXPECT_EQ(drawtext(u"A A", 100, 50, 1, 1), (std::vector<mark>{{97, 46, 1, a}, {113, 46, 1, a}}));
  EXPECT_EQ(drawtext(u"\u00e6A", 100, 50, 1, 4), (std::vector<mark>{{123, 46, 1, h}}));
  // A line that starts with a code above the maps still shows the rest of its letters.
  EXPECT_EQ(drawtext(u"\u4e00AB", 100, 50, 1, 1), (std::vector<mark>{{97, 46, 1, a}, {107, 46, 2, a}}));
}

TEST(TextOut, LongLinesShareTheLastPoolSlot) {
  qmh::Session session;
  textfix::fixturefonts();
  // 250 letters in the body font, 250 x 7 = 1750 wide; only the first 199 and the last show.
  std::u16string s(249, u'l');
  s += u'B';
  EXPECT_EQ(textbreite(s, 7), 249 * 4 + 9);
  auto m = drawtext(s, 10, 400, 1, 7);
  int shown = 0;
  for (const auto& k : m) shown += k.cell == 41;  // "l"
  EXPECT_EQ(shown, 199);
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back(), (mark{7 + 249 * 4, 396, 2, textfix::fonttag(7)}));
  for (int i = 1; i <= bbmax; i++) ASSERT_EQ(buch[i], -1);
}

TEST(TextOut, LeftEdgeClipsAtMinusForty) {
  qmh::Session session;
  textfix::fixturefonts();
  // Drawn three times as large, a cell whose left edge is just off the canvas still shows
  // its right-hand corner marker.
  pf::setscale(3, 3);
  pf::clear();
  textout(u"A", -36, 100, 1, 1);  // left edge -39
  EXPECT_TRUE(textfix::anylit(0, 150, 40, 250));
  pf::clear();
  textout(u"A", -37, 100, 1, 1);  // left edge -40
  EXPECT_FALSE(textfix::anylit(0, 0, 1023, 767));
  pf::setscale(1, 1);
}

TEST(TextOut, MissingStripMeasuresButDrawsNothing) {
  qmh::Session session;
  textfix::fixturefonts();
  ddfont[1] = 0;
  EXPECT_EQ(textbreite(u"AB", 1), 21);
  EXPECT_TRUE(drawtext(u"AB", 100, 50, 1, 1).empty());
  EXPECT_EQ(drawtext(u"AB", 100, 50, 1, 2).size(), 2u);
}

}  // namespace

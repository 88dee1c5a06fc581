#include <gtest/gtest.h>

#include <cmath>

#include "frame/QuillmereMahJongg.h"
#include "records/gamestuff.h"
#include "text/meldungen.h"
#include "textfixtures.h"

using namespace qm;

namespace {

// The first lit pixel of the canvas in reading order: the top-left marker of the first letter.
bool firstlit(int& x, int& y, uint32_t& rgb) {
  std::vector<uint8_t> c = qmh::canvas();
  if (c.size() < size_t(1024) * 768 * 4) return false;
  for (y = 0; y < 768; y++)
    for (x = 0; x < 1024; x++) {
      const uint8_t* p = &c[(size_t(y) * 1024 + x) * 4];
      rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      if (rgb != 0) return true;
    }
  return false;
}

TEST(FloatingMessages, RiseFadeAndFreeTheirSlot) {
  qmh::Session session;
  textfix::fixturefonts();
  killmeldungen();
  pf::setalpha(1);
  instmeldung(500, 400, u"A");  // "A": 10 wide, drawn from x 500 - 3 - 5
  int lastseen = 0;
  for (int call = 1; call <= 44; call++) {
    pf::clear();
    showmeldungen();
    EXPECT_FLOAT_EQ(pf::alpha(), 1.0f);
    int age = call + 1;
    double a = std::cos(4.0 * age * M_PI / 180.0);
    int x, y;
    uint32_t rgb;
    bool lit = firstlit(x, y, rgb);
    if (a * 241 >= 3) {
      ASSERT_TRUE(lit) << "age " << age;
      EXPECT_EQ(x, 492);
      EXPECT_EQ(y, 400 - call - 4);
      EXPECT_NEAR(int(rgb & 0xFF), 241 * a, 2) << "age " << age;
      lastseen = age;
    } else if (a <= 0) {
      EXPECT_FALSE(lit) << "age " << age;
    }
    EXPECT_EQ(mer[1], call == 44 ? 0 : age);
  }
  EXPECT_GE(lastseen, 21);
  pf::clear();
  showmeldungen();
  EXPECT_TRUE(textfix::marks().empty());
}

TEST(FloatingMessages, SlotsAndTheBonusHeadline) {
  qmh::Session session;
  textfix::fixturefonts();
  killmeldungen();
  for (int i = 1; i <= 20; i++) instmeldung(i, 100, u"A");
  mer[3] = 0;
  instmeldung(900, 600, u"B");
  EXPECT_EQ(mex[3], 900);
  instmeldung(901, 601, u"B");  // full: slot 20 starts again here
  EXPECT_EQ(mex[20], 901);
  EXPECT_EQ(mer[20], 1);
  EXPECT_EQ(mex[19], 19);
  killmeldungen();
  for (int i = 1; i <= 20; i++) EXPECT_EQ(mer[i], 0);

  // The text of the bonus message is drawn as a headline on a mahjong level only.
  tt_text[91] = u"AB";
  level = 7;
  struct row {
    int kind;
    std::u16string text;
    int firstx;  // the headline "AB" is 33 wide, the normal one 21, the normal "30" 24
  } rows[] = {{2, u"AB", 481}, {1, u"AB", 487}, {2, u"30", 485}};
  for (const auto& r : rows) {
    leveltype[7] = r.kind;
    killmeldungen();
    instmeldung(500, 400, r.text);
    pf::setalpha(1);
    pf::clear();
    showmeldungen();
    int x, y;
    uint32_t rgb;
    ASSERT_TRUE(firstlit(x, y, rgb));
    EXPECT_EQ(x, r.firstx) << "kind " << r.kind;
  }
  leveltype[7] = 0;
  tt_text[91] = u"";
  level = 0;
  killmeldungen();
}

}  // namespace

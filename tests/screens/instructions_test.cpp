// The instructions pop-up (its two pages, their texts and tile pictures) and the match-3 help
// with its two 3 x 3 pictures.
#include "adventure_fixture.h"
#include "match3/swapmatch3.h"
#include "text/effects.h"

using namespace qm;

namespace {

class Help : public adv::Adventure {
 protected:
  void SetUp() override {
    Adventure::SetUp();
    // Only what a test loads itself is drawn, whatever an earlier test of this program loaded.
    freepictures();
    saved.assign(std::begin(tt_text), std::end(tt_text));
    ingame = 16;
    ingamedir = 1;
    ingameshow = popinstructions;
    page = 1;
  }
  void TearDown() override {
    std::copy(saved.begin(), saved.end(), std::begin(tt_text));
    freepictures();
    Adventure::TearDown();
  }
  // Every picture the two help pop-ups draw.
  static void freepictures() {
    for (int s = 1; s <= 3; ++s)
      for (int k = 0; k <= 28; ++k) pf::freeimage(ddmjstone[s][k]);
    for (int n = 1; n <= 4; ++n) pf::freeimage(ddpuholder[n]), pf::freeimage(ddpuholderoff[n]);
    for (pf::Image* img : {&ddleinwand, &ddhook, &ddhelpmjlines, &ddhelptileexpl, &ddniner}) pf::freeimage(*img);
    for (pf::Image& img : ddglo) pf::freeimage(img);
    for (pf::Image& img : dditem) pf::freeimage(img);
    for (pf::Image& img : ddcellarrow) pf::freeimage(img);
    for (pf::Image* img : {&ddmoss, &ddcellmark, &ddcursor}) pf::freeimage(*img);
  }
  // n frames of a help pop-up as the layer draws it when fully open.
  static void popframes(int n, void (*screen)() = showinstructions) {
    static void (*current)() = nullptr;
    current = screen;
    qmh::run(
        n,
        [](int) {
          inputter();
          layer = 2;
          pf::setcolour(fadecolor, fadecolor, fadecolor);
          pf::setalpha(1);
          current();
        },
        false);
  }
  static void clickat(int x, int y) {
    qmh::click(qmh::frame() + 1, x, y);
    popframes(1);
  }
  static void notexts() {
    for (auto& t : tt_text) t = u"";
  }
  std::vector<std::u16string> saved;
};

TEST_F(Help, PreviousAndNextWorkOnlyWhereThereIsAPageToGoTo) {
  popframes(1);
  clickat(312, 630);
  EXPECT_EQ(page, 1) << "no page before the first";
  clickat(712, 630);
  EXPECT_EQ(page, 2);
  clickat(712, 630);
  EXPECT_EQ(page, 2) << "no page after the second";
  // The click on previous is taken: next, now live again, does not also fire.
  clickat(312, 630);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(ingamedir, 1);
  clickat(512, 630);
  EXPECT_EQ(ingamedir, 2);
}

TEST_F(Help, EachLineShowsItsOwnTextAtItsPlace) {
  // Page 1 always shows its plus sign, drawn in size 5, that is as body text.
  struct Case {
    int page, text, x, y, align, size;
  } cases[] = {
      {1, 211, 512, 110, 3, 6},
      {1, 212, 512, 190, 3, 7},
      {1, 213, 512, 220, 3, 7},
      {1, 214, 512, 360, 3, 7},
      {1, 215, 512, 390, 3, 7},
      {1, 216, 512, 420, 3, 7},
      {1, 217, 512, 490, 3, 1},
      {2, 221, 512, 110, 3, 6},
      {2, 222, 512, 190, 3, 7},
      {2, 224, 312, 250, 1, 7},
      {2, 226, 712, 325, 2, 7},
      {2, 228, 312, 400, 1, 7},
      {2, 229, 712, 475, 2, 7},
      {2, 230, 512, 530, 3, 7},
      // Texts 223, 225 and 227 belong to no line.
      {2, 223, 0, 0, 0, 0},
      {2, 225, 0, 0, 0, 0},
      {2, 227, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    notexts();
    tt_text[c.text] = u"Wide Words";
    page = c.page;
    popframes(1);
    std::vector<uint8_t> shown = adv::band(100, 924, 60, 580);
    std::vector<adv::Line> lines = {{u"+", 512, 300, 3, 7}};
    if (c.page == 2) lines.clear();
    if (c.align != 0) lines.push_back({tt_text[c.text], c.x, c.y, c.align, c.size});
    EXPECT_EQ(adv::differing(shown, adv::textband(lines, 100, 924, 60, 580)), 0) << "text " << c.text;
  }
}

TEST_F(Help, TheTilePicturesComeFromThePlayersSetAndDimTheBlockedTiles) {
  notexts();
  const int colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int s = 1; s <= 3; ++s)
    for (int k = 1; k <= 7; ++k)
      ddmjstone[s][k] =
          adv::solid("tile" + std::to_string(s) + ".png", 62, 78, colours[s][0], colours[s][1], colours[s][2], false);
  struct Case {
    int set, fade, drawnset;
  } cases[] = {{1, 256, 1}, {2, 256, 2}, {3, 256, 3}, {2, 128, 2}, {0, 256, 1}, {7, 256, 1}};
  struct Point {
    int x, y;
    bool dim;
    const char* what;
  } points[] = {{450, 280, false, "the pair"},
                {290, 460, false, "the top of the pile"},
                {195, 540, true, "under the pile"},
                {700, 520, false, "the row's end"},
                {750, 520, true, "the row's middle"}};
  for (const Case& c : cases) {
    mahjonggset[adv::me] = c.set;
    fadecolor = c.fade;
    popframes(1);
    const int full = c.fade > 255 ? 255 : c.fade;
    const int dimmed = int(0.7 * c.fade);
    for (const Point& p : points) {
      uint32_t px = qmh::pixel(p.x, p.y);
      int want = p.dim ? dimmed : full;
      int got[3] = {adv::red(px), adv::green(px), adv::blue(px)};
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(got[ch], colours[c.drawnset][ch] ? want : 0, 2)
            << p.what << ", set " << c.set << ", fade " << c.fade << ", channel " << ch;
    }
    EXPECT_EQ(pf::colourred(), c.fade) << "the fader's colour is back";
  }
}

TEST_F(Help, TheMiniGameHelpDrawsItsTwoPictures) {
  notexts();
  ingameshow = popswapmatch3help;
  ddmoss = adv::solid("moss.png", 30, 30, 0, 255, 0);
  ddcellmark = adv::solid("mark.png", 30, 30, 255, 255, 255);
  ddcursor = adv::solid("cursor.png", 8, 8, 255, 0, 255);
  ddglo[4] = adv::solid("glow.png", 40, 40, 0, 0, 255);
  dditem[1] = adv::solid("item1.png", 20, 20, 255, 0, 0);
  dditem[2] = adv::solid("item2.png", 20, 20, 255, 255, 0);
  dditem[3] = adv::solid("item3.png", 20, 20, 0, 255, 255);
  ddcellarrow[4] = adv::solid("arrow.png", 8, 8, 255, 128, 0);
  popframes(1, showpopswapmatch3help);
  struct Point {
    int x, y;
    uint32_t colour;
    const char* what;
  } points[] = {
      {174, 266, 0x00FFFF, "before: item 3 in cell 1"},  {222, 314, 0xFFFF00, "before: item 2 over the moss"},
      {234, 314, 0x00FF00, "before: moss under cell 5"}, {282, 314, 0xBFBFBF, "before: mark on cell 6"},
      {282, 362, 0xBFBFBF, "before: mark on cell 9"},    {270, 338, 0xBF6000, "before: up arrow below cell 6"},
      {308, 400, 0xFF00FF, "before: pointer at cell 9"}, {174, 302, 0x000000, "before: no mark on cell 4"},
      {762, 314, 0x0000FF, "after: glow on cell 4"},     {767, 314, 0x000000, "after: the glow is half size"},
      {850, 314, 0x0000FF, "after: glow on cell 6"},     {850, 362, 0xFF0000, "after: item 1 in cell 9"},
      {802, 266, 0xFF0000, "after: item 1 in cell 2"},   {888, 400, 0x000000, "after: no pointer"},
  };
  for (const Point& p : points) {
    uint32_t px = qmh::pixel(p.x, p.y);
    EXPECT_NEAR(adv::red(px), adv::red(p.colour), 3) << p.what;
    EXPECT_NEAR(adv::green(px), adv::green(p.colour), 3) << p.what;
    EXPECT_NEAR(adv::blue(px), adv::blue(p.colour), 3) << p.what;
  }
  EXPECT_EQ(pf::alpha(), 1.0f);
  qmh::click(qmh::frame() + 1, 512, 634);
  popframes(1, showpopswapmatch3help);
  EXPECT_EQ(ingamedir, 2);
}

}  // namespace

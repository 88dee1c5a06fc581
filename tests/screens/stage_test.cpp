// The stage pop-up of the map: the ten level icons in their states, hover growth, the layout
// preview and best time of the hovered level, and the choice of a level.
#include <unistd.h>

#include <climits>
#include <sys/stat.h>

#include "adventure_fixture.h"

using namespace qm;

namespace {

constexpr int iconx(int k) { return 275 + 53 * (k - 1); }
constexpr int icony = 567;

class Stage : public adv::Adventure {
 protected:
  void SetUp() override {
    Adventure::SetUp();
    // Only the icons are drawn: white, so their alpha shows in one pixel.
    ddmjsymbol = adv::solid("icon.png", 50, 50, 255, 255, 255);
    for (int i = 1; i <= 60; ++i) leveltouch[i] = 0;
    seite = 1;
    ingame = 16;
    ingamedir = 1;
    ingameshow = popstage;
  }
  void TearDown() override {
    for (int s = 1; s <= 3; ++s)
      for (int k = 0; k <= 28; ++k) pf::freeimage(ddmjstone[s][k]);
    Adventure::TearDown();
  }
  // n frames of the pop-up as the layer draws it, at its fade step `ingame`.
  static void popframes(int n) {
    qmh::run(
        n,
        [](int) {
          inputter();
          fading();
          layer = 2;
          pf::setalpha(float(ingame) * 0.0625f);
          showmapstage();
          pf::setalpha(1);
        },
        false);
  }
  static void pointat(int x, int y) {
    qmh::move(qmh::frame() + 1, x, y);
    popframes(1);
  }
  static void clickat(int x, int y) {
    qmh::click(qmh::frame() + 1, x, y);
    popframes(1);
  }
};

TEST_F(Stage, OnlyUnlockedLevelsGrowAndAreBright) {
  setprogress(1, 1);
  for (int k = 1; k <= 10; ++k) {
    pointat(iconx(k), icony);
    popframes(5);
    EXPECT_EQ(leveltouch[k], k == 1 ? 10 : 0) << "icon " << k;
  }
  pointat(0, 0);
  for (int k = 1; k <= 10; ++k)
    EXPECT_NEAR(adv::red(qmh::pixel(iconx(k), icony)), k == 1 ? 255 : 76, 2) << "icon " << k;
  // Locked icons take no click.
  clickat(iconx(2), icony);
  EXPECT_EQ(fade, in);
}

TEST_F(Stage, AnIconGrowsAndShrinksByTwoAFrame) {
  setprogress(15, 15);
  seite = 2;
  std::vector<int> seen;
  pointat(iconx(3) + 24, icony - 24);  // just inside its hover box
  seen.push_back(leveltouch[13]);
  for (int f = 0; f < 6; ++f) {
    popframes(1);
    seen.push_back(leveltouch[13]);
  }
  pointat(iconx(3) + 25, icony);  // on the edge: outside
  seen.push_back(leveltouch[13]);
  popframes(1);
  seen.push_back(leveltouch[13]);
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 6, 8, 10, 10, 10, 8, 6}));
}

TEST_F(Stage, ALockedStageShowsAllTenLevelsLocked) {
  setprogress(1, 1);
  seite = 3;
  for (int k = 1; k <= 10; ++k) {
    clickat(iconx(k), icony);
    EXPECT_EQ(leveltouch[20 + k], 0) << "icon " << k;
    EXPECT_NEAR(adv::red(qmh::pixel(iconx(k), icony)), 76, 2) << "icon " << k;
  }
  EXPECT_EQ(fade, in);
  // Only the close button reacts.
  clickat(512, 644);
  EXPECT_EQ(ingamedir, 2);
}

TEST_F(Stage, AClickWhileThePopUpFadesInIsIgnoredAndStartsTheLevelOnceOpen) {
  setprogress(8, 8);
  ingame = 8;
  clickat(iconx(5), icony);
  EXPECT_EQ(fade, in);
  EXPECT_EQ(leveltouch[5], 2) << "the icon grows all the same";
  ingame = 16;
  qmh::clearsounds();
  clickat(iconx(5), icony);
  EXPECT_EQ(fade, out);
  EXPECT_EQ(fadeshow, game);
  EXPECT_EQ(level, 5);
  EXPECT_EQ(adlevel[adv::me], 5);
  EXPECT_TRUE(played("laypart.ogg"));
}

TEST_F(Stage, ChoosingALevelKeepsASavedBoardOnlyForItsOwnLevel) {
  struct Case {
    int adload, ad, pick;
    int wantadload, wanttime, wanttrials;
  } cases[] = {
      {1, 4, 4, 1, 200, 3},  // the saved level: resumed
      {1, 4, 2, 0, 0, 1},    // another level: the board is dropped, a first try with a fresh clock
      {0, 4, 2, 0, 200, 3},  // nothing saved: the tries stay
  };
  for (const Case& c : cases) {
    setprogress(9, c.ad);
    adload[adv::me] = c.adload;
    playertime[adv::me] = 200;
    playertrialsad[adv::me] = 3;
    fade = in;
    clickat(iconx(c.pick), icony);
    EXPECT_EQ(level, c.pick);
    EXPECT_EQ(adlevel[adv::me], c.pick);
    EXPECT_EQ(adload[adv::me], c.wantadload) << c.adload << " " << c.pick;
    EXPECT_EQ(playertime[adv::me], c.wanttime) << c.adload << " " << c.pick;
    EXPECT_EQ(playertrialsad[adv::me], c.wanttrials) << c.adload << " " << c.pick;
  }
}

TEST_F(Stage, TheHoveredLevelShowsItsBestTimeAndHolder) {
  setprogress(60, 60);
  seite = 4;
  struct Case {
    int time;
    std::u16string name, line;
  } cases[] = {
      {-1, u"", tt_text[345]},
      {3725, u"Bob", tt_text[343] + u"  01:02:05 " + tt_text[344] + u" Bob"},
      {0, u"Cleo", tt_text[343] + u"  00:00:00 " + tt_text[344] + u" Cleo"},
      {-7, u"Dan", tt_text[345]},  // a damaged table counts as no best time
  };
  for (const Case& c : cases) {
    besttime[33] = c.time;
    besttimename[33] = c.name;
    pointat(iconx(3), icony);
    std::vector<uint8_t> shown = adv::band(120, 904, 481, 514);
    EXPECT_EQ(adv::differing(shown, adv::textband(c.line, 512, 485, 3, 7, 120, 904, 481, 514)), 0) << c.time;
  }
}

// A layout file with tiles at the given (x, y) in file units on layer 1, filled up to 64 tiles
// in rows far below them.
std::string layout(std::vector<std::pair<int, int>> tiles) {
  for (int y = 14; tiles.size() < 64; y += 2)
    for (int x = 0; x <= 30 && tiles.size() < 64; x += 2) tiles.push_back({x, y});
  std::string b(4, '\0');
  auto put = [&b](int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(char((uint32_t(v) >> (8 * k)) & 0xFF));
  };
  for (int r = 1; r <= 244; ++r) {
    if (r <= int(tiles.size())) {
      put(tiles[r - 1].first);
      put(tiles[r - 1].second);
      put(1);
    } else {
      put(-1);
      put(0);
      put(0);
    }
    put(0);
  }
  return b;
}

TEST_F(Stage, ThePreviewShowsTheHoveredLevelsLayoutAtHalfSize) {
  setprogress(2, 2);
  // Layout 1 from a scratch data folder: records (0, 2, 1) and (18, 9, 1).
  char old[PATH_MAX];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  std::string scratch = qmh::path("scratch");
  mkdir(scratch.c_str(), 0700);
  mkdir((scratch + "/data").c_str(), 0700);
  mkdir((scratch + "/data/levelz").c_str(), 0700);
  ASSERT_TRUE(qmh::writefile(scratch + "/data/levelz/level1.lvl", layout({{0, 2}, {18, 9}})));
  ASSERT_EQ(chdir(scratch.c_str()), 0);
  load_for_preview_mahjongg();
  ASSERT_EQ(chdir(old), 0);
  for (int k = 0; k <= 28; ++k) ddmjstone[mjsetforboard(1)][k] = adv::solid("tile.png", 20, 20, 255, 0, 0, false);
  ASSERT_EQ(levelzeiger[1], 1);

  pointat(iconx(1), icony);
  // Top-left corners (269, 207) and (503, 326), each tile 10 x 10 at half size.
  for (auto [x, y] : {std::pair{269, 207}, std::pair{503, 326}}) {
    EXPECT_GT(adv::red(qmh::pixel(x + 1, y + 1)), 200) << x << "," << y;
    EXPECT_GT(adv::red(qmh::pixel(x + 8, y + 8)), 200) << x << "," << y;
    EXPECT_LT(adv::red(qmh::pixel(x - 2, y - 2)), 60) << x << "," << y;
    EXPECT_LT(adv::red(qmh::pixel(x + 11, y + 11)), 60) << x << "," << y;
  }
  // No preview while no icon is hovered, nor for a locked one.
  pointat(iconx(3), icony);
  EXPECT_LT(adv::red(qmh::pixel(273, 211)), 60);
  float sx = 0, sy = 0;
  pf::scale(sx, sy);
  EXPECT_EQ(sx, 1.0f);
}

}  // namespace

// Drawing the board: tints of blocked and selected tiles, the hover light, the re-deal flash,
// the pairs over the board, and the fade-in at a level's start.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board_fixture.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"

using namespace qm;

namespace {

int red(uint32_t p) { return int(p >> 16) & 255; }
int green(uint32_t p) { return int(p >> 8) & 255; }
int blue(uint32_t p) { return int(p) & 255; }

void expectcolour(int x, int y, int r, int g, int b, const char* what) {
  uint32_t p = qmh::pixel(x, y);
  EXPECT_LE(std::abs(red(p) - r), 3) << what << " red " << red(p);
  EXPECT_LE(std::abs(green(p) - g), 3) << what << " green " << green(p);
  EXPECT_LE(std::abs(blue(p) - b), 3) << what << " blue " << blue(p);
}

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    mjt::resetboard();
    mjt::loadtestimages();
    pf::clear();
    pf::setalpha(1);
    pf::setblend(pf::blendalpha);
  }
  qmh::Session session;
};

TEST_F(Drawing, TintsAndHighlights) {
  int freetile = mjt::addpx(100, 200, 1, 1);
  int selected = mjt::addpx(300, 200, 1, 2);
  mjt::addpx(500, 200, 1, 3);
  int blocked = mjt::addpx(552, 200, 1, 4);
  mjt::addpx(604, 200, 1, 5);
  int hovered = mjt::addpx(800, 200, 1, 6);
  checkfree(0);
  ASSERT_EQ(mjfree[blocked], 0);
  mjff[selected] = 1;
  mjf[hovered] = 1;
  drawmjstones();
  expectcolour(mjx[freetile], mjy[freetile], 255, 255, 255, "free");
  expectcolour(mjx[blocked], mjy[blocked], 179, 153, 153, "blocked");
  expectcolour(mjx[selected], mjy[selected], 255, 179, 25, "selected");
  // At half brightness the hover light shows: 30 % more of the tile, added.
  pf::clear();
  fadecolor = 128;
  drawmjstones();
  expectcolour(mjx[freetile], mjy[freetile], 128, 128, 128, "free, half bright");
  expectcolour(mjx[hovered], mjy[hovered], 166, 166, 166, "hovered, half bright");
  EXPECT_FLOAT_EQ(pf::alpha(), 1.0f);
  EXPECT_EQ(pf::blend(), pf::blendalpha);
}

TEST_F(Drawing, ThePairsAreDrawnOverTheBoardAndTheParkedPairFades) {
  mjt::addpx(495, 691, 1, 1);
  int under = mjt::addpx(547, 691, 1, 1);
  mjt::addpx(599, 691, 1, 1);
  int p1 = mjt::addpx(547, 691, 2, 2);
  int p2 = mjt::addpx(487, 691, 2, 2);
  mjmove[p1] = mjmove[p2] = 19;
  altmover1 = p1;
  altmover2 = p2;
  checkfree(0);
  ASSERT_EQ(mjfree[under], 0);
  drawmjstones();
  expectcolour(547, 691, 255, 255, 255, "the parked tile over the tinted board tile");
  pf::clear();
  verschwinder = 4;
  drawmjstones();
  expectcolour(547, 691, 217, 204, 204, "the parked tile at half alpha");
}

TEST_F(Drawing, TheBoardFadesInFromFrameEleven) {
  mjt::addpx(300, 300, 1, 1);
  checkfree(0);
  gamerun = 10;
  stoneintro();
  expectcolour(300, 300, 0, 0, 0, "frame 10");
  gamerun = 20;
  stoneintro();
  expectcolour(300, 300, 128, 128, 128, "frame 20");
  EXPECT_FLOAT_EQ(pf::alpha(), 1.0f);
  pf::clear();
  gamerun = 34;
  stoneintro();
  expectcolour(300, 300, 255, 255, 255, "frame 34");
}

}  // namespace

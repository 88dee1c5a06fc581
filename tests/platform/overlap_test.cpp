// The pixel-exact overlap test: opaque pixels (alpha 128 and above) of two placed images.
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace {
std::vector<uint8_t> picture(int w, int h, uint8_t a) {
  std::vector<uint8_t> p(size_t(w) * h * 4, 255);
  for (size_t i = 3; i < p.size(); i += 4) p[i] = a;
  return p;
}
void setalphaat(std::vector<uint8_t>& p, int w, int x, int y, uint8_t a) { p[(size_t(y) * w + x) * 4 + 3] = a; }

struct Fixture {
  pf::Image tile, probe, centred, keyed, edges;
};

// A 62 x 78 tile with a 10 x 10 hole at (20, 20); a 3 x 3 probe with its handle top-left and one
// centred; an image without alpha whose black pixel is the mask colour; a 2 x 1 image of alpha
// 127 and 128.
Fixture make() {
  Fixture f;
  auto tile = picture(62, 78, 255);
  for (int y = 20; y < 30; ++y)
    for (int x = 20; x < 30; ++x) setalphaat(tile, 62, x, y, 0);
  qmh::writepng(qmh::path("tile.png"), 62, 78, tile, true);
  qmh::writepng(qmh::path("probe.png"), 3, 3, picture(3, 3, 255), true);
  auto keyed = picture(3, 1, 255);
  keyed[4] = keyed[5] = keyed[6] = 0;  // middle pixel black
  qmh::writepng(qmh::path("keyed.png"), 3, 1, keyed, false);
  auto edges = picture(2, 1, 127);
  setalphaat(edges, 2, 1, 0, 128);
  qmh::writepng(qmh::path("edges.png"), 2, 1, edges, true);
  f.tile = pf::loadimage(qmh::path("tile.png"));
  f.probe = pf::loadimage(qmh::path("probe.png"));
  pf::autocentre(true);
  f.centred = pf::loadimage(qmh::path("probe.png"));
  pf::autocentre(false);
  f.keyed = pf::loadimage(qmh::path("keyed.png"));
  f.edges = pf::loadimage(qmh::path("edges.png"));
  return f;
}
}  // namespace

TEST(Overlap, HitsAndMissesAtTheEdges) {
  qmh::Session s;
  Fixture f = make();
  ASSERT_NE(f.tile, 0);
  struct Case {
    const char* what;
    pf::Image probe;
    float x, y;
    bool hit;
  } cases[] = {
      {"probe on the last column", f.probe, 159, 100, true},
      {"one pixel beyond it", f.probe, 162, 100, false},
      {"probe reaching the first column", f.probe, 98, 120, true},
      {"left of it", f.probe, 97, 120, false},
      {"probe on the first row", f.probe, 130, 98, true},
      {"above it", f.probe, 130, 97, false},
      {"probe on the last row", f.probe, 130, 175, true},
      {"below it", f.probe, 130, 178, false},
      {"inside the hole", f.probe, 121, 121, false},
      {"touching the hole's edge", f.probe, 118, 121, true},
      {"centred probe on the last column", f.centred, 162, 100, true},
      {"centred probe beyond it", f.centred, 163, 100, false},
      {"fractional position still inside", f.probe, 161.4f, 100, true},
      {"fractional position rounding out", f.probe, 161.6f, 100, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pf::overlap(f.tile, 100, 100, 0, c.probe, c.x, c.y, 0), c.hit) << c.what;
  // Symmetric in its two images.
  EXPECT_TRUE(pf::overlap(f.probe, 159, 100, 0, f.tile, 100, 100, 0));
  EXPECT_FALSE(pf::overlap(f.probe, 162, 100, 0, f.tile, 100, 100, 0));
}

TEST(Overlap, MaskColourAlphaThresholdAndMissingImages) {
  qmh::Session s;
  Fixture f = make();
  pf::sethandle(f.probe, 0, 0);
  pf::Image dot = pf::loadstrip(qmh::path("probe.png"), 1, 1, 0, 9);  // one opaque pixel per cell
  ASSERT_NE(dot, 0);
  EXPECT_TRUE(pf::overlap(f.keyed, 10, 10, 0, dot, 10, 10, 0));
  EXPECT_FALSE(pf::overlap(f.keyed, 10, 10, 0, dot, 11, 10, 0));  // the black pixel is masked
  EXPECT_TRUE(pf::overlap(f.keyed, 10, 10, 0, dot, 12, 10, 8));
  EXPECT_FALSE(pf::overlap(f.edges, 10, 10, 0, dot, 10, 10, 0));  // alpha 127
  EXPECT_TRUE(pf::overlap(f.edges, 10, 10, 0, dot, 11, 10, 0));   // alpha 128
  EXPECT_FALSE(pf::overlap(0, 10, 10, 0, dot, 10, 10, 0));
  EXPECT_FALSE(pf::overlap(f.tile, 10, 10, 1, dot, 10, 10, 0));  // no second frame
  EXPECT_FALSE(pf::overlap(f.tile, 10, 10, 0, dot, 10, 10, 9));
}

TEST(Overlap, FollowsScaleAndRotationAsDrawn) {
  qmh::Session s;
  // A 10 x 2 bar with its handle top-left, and a one-pixel probe.
  qmh::writepng(qmh::path("bar.png"), 10, 2, picture(10, 2, 255), true);
  qmh::writepng(qmh::path("dot.png"), 1, 1, picture(1, 1, 255), true);
  pf::Image bar = pf::loadimage(qmh::path("bar.png"));
  pf::Image dot = pf::loadimage(qmh::path("dot.png"));

  pf::setscale(2, 2);  // both images scale: the bar covers 50..69 x 50..53, the probe 2 x 2
  EXPECT_TRUE(pf::overlap(bar, 50, 50, 0, dot, 69, 53, 0));
  EXPECT_FALSE(pf::overlap(bar, 50, 50, 0, dot, 70, 50, 0));
  EXPECT_TRUE(pf::overlap(bar, 50, 50, 0, dot, 49, 50, 0));
  EXPECT_FALSE(pf::overlap(bar, 50, 50, 0, dot, 48, 50, 0));
  pf::setscale(1, 1);

  // Turned 90 degrees clockwise about its handle the bar hangs down to the left of (50, 50);
  // the probe turns as well and covers the pixel left of its position.
  pf::setrotation(90);
  EXPECT_TRUE(pf::overlap(bar, 50, 50, 0, dot, 50, 55, 0));
  EXPECT_TRUE(pf::overlap(bar, 50, 50, 0, dot, 49, 59, 0));
  EXPECT_FALSE(pf::overlap(bar, 50, 50, 0, dot, 55, 51, 0));
  EXPECT_FALSE(pf::overlap(bar, 50, 50, 0, dot, 50, 61, 0));
  // The drawing agrees.
  pf::clear();
  pf::drawimage(bar, 50, 50);
  pf::setrotation(0);
  EXPECT_NE(qmh::pixel(48, 55), 0u);
  EXPECT_NE(qmh::pixel(49, 59), 0u);
  EXPECT_EQ(qmh::pixel(55, 51), 0u);
  EXPECT_EQ(qmh::pixel(48, 61), 0u);
}

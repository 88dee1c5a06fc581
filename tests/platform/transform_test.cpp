// Scaled, mirrored and rotated draws: every pixel they put on the canvas is held against
// checksums of the canvas taken from the plain per-pixel compositing, so that any faster way
// of drawing them must give the very same pictures.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness/harness.h"

namespace {
uint32_t noise(uint32_t& s) {
  s ^= s << 13, s ^= s >> 17, s ^= s << 5;
  return s;
}

// A picture with every kind of alpha: clear, opaque and in between, in runs and alone.
std::vector<uint8_t> noisy(int w, int h, uint32_t seed, bool opaque) {
  std::vector<uint8_t> p(size_t(w) * h * 4);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    uint32_t v = noise(seed);
    p[i * 4] = uint8_t(v), p[i * 4 + 1] = uint8_t(v >> 8), p[i * 4 + 2] = uint8_t(v >> 16);
    uint8_t a = uint8_t(v >> 24);
    p[i * 4 + 3] = opaque ? 255 : a < 64 ? 0 : a < 128 ? 255 : a;
  }
  return p;
}

uint64_t canvassum() {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : qmh::canvas()) h = (h ^ b) * 1099511628211ull;
  return h;
}

struct Case {
  const char* what;
  int image;  // 0 filtered picture, 1 unfiltered picture, 2 strip cell (filtered), 3 opaque
  float x, y, sx, sy, rot;
  int blend;
  float alpha;
  int r, g, b;
  int vx, vy, vw, vh;  // viewport, vw 0: the whole canvas
  uint64_t sum;
};
}  // namespace

TEST(TransformedDraws, EveryPixelAsThePlainCompositingHadIt) {
  qmh::Session s;
  ASSERT_TRUE(qmh::writepng(qmh::path("bg.png"), 256, 256, noisy(256, 256, 7, true), false));
  ASSERT_TRUE(qmh::writepng(qmh::path("pic.png"), 37, 23, noisy(37, 23, 99, false), true));
  ASSERT_TRUE(qmh::writepng(qmh::path("strip.png"), 60, 40, noisy(60, 40, 1234, false), true));
  ASSERT_TRUE(qmh::writepng(qmh::path("solid.png"), 50, 30, noisy(50, 30, 555, true), false));
  pf::Image bg = pf::loadimage(qmh::path("bg.png"), 0);
  pf::Image img[4] = {pf::loadimage(qmh::path("pic.png"), pf::imgfilter),
                      pf::loadimage(qmh::path("pic.png"), 0),
                      pf::loadstrip(qmh::path("strip.png"), 20, 20, 0, 6, pf::imgfilter),
                      pf::loadimage(qmh::path("solid.png"), pf::imgfilter)};
  for (pf::Image i : img) ASSERT_NE(i, 0);
  pf::sethandle(img[1], 5.5f, 3);

  const int A = pf::blendalpha, L = pf::blendlight, S = pf::blendsolid, M = pf::blendmask;
  const Case cases[] = {
      {"shrunk", 0, 300.3f, 200.7f, 0.5f, 0.5f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0, 0x1f12c915700c8b51ull},
      {"enlarged", 0, 300.3f, 200.7f, 3.7f, 3.7f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0, 0xd977edb431e288caull},
      {"stretched", 1, 301, 199, 2.5f, 0.6f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0, 0x051844ea4a738abdull},
      {"taller", 0, 300.3f, 200.7f, 1, 1.1f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0, 0x8768d5bc3f5882e9ull},
      {"taller, tinted and faded", 2, 300.6f, 200, 1, 2.3f, 0, A, 0.9f, 120, 255, 30, 0, 0, 0, 0, 0xfc696a6b1b1931a3ull},
      {"shorter, light", 0, 299.5f, 201.2f, 1, 0.7f, 0, L, 1, 255, 255, 255, 0, 0, 0, 0, 0x4c0f46792058d179ull},
      {"mirrored", 0, 400, 300, -1, 1, 0, A, 1, 255, 255, 255, 0, 0, 0, 0, 0x39067bb6497a7f1eull},
      {"upside down", 1, 400, 300, 1.5f, -2, 0, A, 1, 255, 255, 255, 0, 0, 0, 0, 0x0fa6b320121c8af7ull},
      {"turned", 0, 500.5f, 400.5f, 1, 1, 30, A, 1, 255, 255, 255, 0, 0, 0, 0, 0xf431cbcfa3ad93afull},
      {"quarter turn", 1, 500, 400, 1, 1, 90, A, 1, 255, 255, 255, 0, 0, 0, 0, 0xae64ab7e3490fdd4ull},
      {"turned and scaled", 0, 512, 384, 4, 4, -135, A, 1, 255, 255, 255, 0, 0, 0, 0, 0x8cac0f164edf009bull},
      {"turned small", 1, 512, 384, 0.3f, 0.45f, 211, A, 1, 255, 255, 255, 0, 0, 0, 0, 0xcceaffdb983e05b0ull},
      {"faded", 0, 250, 250, 2, 2, 17, A, 0.4f, 255, 255, 255, 0, 0, 0, 0, 0x362cc3ba828f2b98ull},
      {"tinted", 0, 250, 250, 2, 1.5f, -8, A, 1, 200, 90, 30, 0, 0, 0, 0, 0x9074a831fdb9dab3ull},
      {"tinted and faded", 1, 250, 250, 1.3f, 1.3f, 45, A, 0.7f, 10, 255, 128, 0, 0, 0, 0, 0xea4e6abec086effaull},
      {"light", 0, 600, 300, 3, 3, 12, L, 1, 255, 255, 255, 0, 0, 0, 0, 0x918007be6ad51a66ull},
      {"light faded and tinted", 0, 600, 300, 2.2f, 2.2f, 0, L, 0.3f, 255, 60, 200, 0, 0, 0, 0, 0xdb17fbdd4f15c006ull},
      {"solid", 1, 600, 300, 2, 3, 0, S, 1, 255, 255, 255, 0, 0, 0, 0, 0xd8a66cb50a73260bull},
      {"solid turned and tinted", 0, 600, 300, 2, 2, 70, S, 1, 90, 180, 255, 0, 0, 0, 0, 0x6b96ad99215ee6e5ull},
      {"mask", 0, 600, 300, 2.7f, 2.7f, 0, M, 1, 255, 255, 255, 0, 0, 0, 0, 0xc274bbbca4cf3146ull},
      {"mask turned", 1, 600, 300, 2, 2, -33, M, 1, 255, 255, 255, 0, 0, 0, 0, 0x0879af50c0bb1b96ull},
      {"strip cell", 2, 150, 150, 3.3f, 3.3f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0, 0x310d791abf398cf6ull},
      {"strip cell turned", 2, 150, 150, 2.5f, 2.5f, 160, A, 0.8f, 255, 255, 255, 0, 0, 0, 0, 0x9517db475cac7373ull},
      {"opaque", 3, 700, 500, 1.1f, 1.1f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0, 0xbba21cb344bcb882ull},
      {"opaque turned", 3, 700, 500, 1.7f, 1.2f, 33, A, 1, 255, 255, 255, 0, 0, 0, 0, 0xe369b98ce838f924ull},
      {"left and top edge", 0, 3, 2, 4, 4, 20, A, 1, 255, 255, 255, 0, 0, 0, 0, 0xf2aa24304597df51ull},
      {"right and bottom edge", 1, 1020, 765, 3, 3, -20, A, 1, 255, 255, 255, 0, 0, 0, 0, 0xdce30a1901149a81ull},
      {"over the whole canvas", 0, 512, 384, 50, 50, 33, A, 0.6f, 255, 255, 255, 0, 0, 0, 0, 0x1a6eb59a5c86c6f2ull},
      {"in a viewport", 0, 300, 300, 4, 4, 10, A, 1, 255, 255, 255, 260, 270, 61, 43, 0x6faa042d40625d0bull},
      {"viewport, unfiltered", 1, 300, 300, 1.1f, 1.1f, 0, A, 1, 255, 255, 255, 281, 290, 17, 40, 0x577f2d88584c380cull},
  };
  bool record = std::getenv("QM_RECORD_SUMS") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::clear();
    pf::setscale(1, 1);
    pf::setrotation(0);
    pf::setblend(pf::blendsolid);
    pf::setalpha(1);
    pf::setcolour(255, 255, 255);
    pf::setviewport(0, 0, 1024, 768);
    for (int y = 0; y < 768; y += 256)
      for (int x = 0; x < 1024; x += 256) pf::drawimage(bg, x, y);
    if (c.vw) pf::setviewport(c.vx, c.vy, c.vw, c.vh);
    pf::setblend(c.blend);
    pf::setalpha(c.alpha);
    pf::setcolour(c.r, c.g, c.b);
    pf::setscale(c.sx, c.sy);
    pf::setrotation(c.rot);
    pf::drawimage(img[c.image], c.x, c.y, c.image == 2 ? 4 : 0);
    uint64_t sum = canvassum();
    if (record) std::printf("%s 0x%016llxull\n", c.what, static_cast<unsigned long long>(sum));
    else EXPECT_EQ(sum, c.sum);
  }
  pf::setscale(1, 1);
  pf::setrotation(0);
  pf::setalpha(1);
  pf::setcolour(255, 255, 255);
  pf::setblend(pf::blendalpha);
  pf::setviewport(0, 0, 1024, 768);
}

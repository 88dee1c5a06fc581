// Images: decoding, the mask colour, strips, handles, the drawing state and what draws put on
// the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "harness/harness.h"

namespace {
std::vector<uint8_t> picture(int w, int h, uint32_t rgb, uint8_t a = 255) {
  std::vector<uint8_t> p(size_t(w) * h * 4);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    p[i * 4] = uint8_t(rgb >> 16), p[i * 4 + 1] = uint8_t(rgb >> 8), p[i * 4 + 2] = uint8_t(rgb);
    p[i * 4 + 3] = a;
  }
  return p;
}
void put(std::vector<uint8_t>& p, int w, int x, int y, uint32_t rgb, uint8_t a = 255) {
  uint8_t* q = &p[(size_t(y) * w + x) * 4];
  q[0] = uint8_t(rgb >> 16), q[1] = uint8_t(rgb >> 8), q[2] = uint8_t(rgb), q[3] = a;
}
pf::Image solidimage(const std::string& name, int w, int h, uint32_t rgb) {
  qmh::writepng(qmh::path(name), w, h, picture(w, h, rgb), false);
  return pf::loadimage(qmh::path(name), pf::imgfilter);
}
// A grey backdrop over the top-left of the canvas, so that holes show as grey.
void backdrop() {
  static int n = 0;
  pf::Image bg = solidimage("bg" + std::to_string(++n) + ".png", 200, 100, 0x808080);
  pf::setblend(pf::blendsolid);
  pf::drawimage(bg, 0, 0);
  pf::setblend(pf::blendalpha);
  pf::freeimage(bg);
}
}  // namespace

TEST(Images, MaskColourAndAlphaDecideTransparency) {
  qmh::Session s;
  auto rgb = picture(3, 1, 0xFF0000);
  put(rgb, 3, 1, 0, 0x000000);
  put(rgb, 3, 2, 0, 0xFFFF00);
  ASSERT_TRUE(qmh::writepng(qmh::path("rgb.png"), 3, 1, rgb, false));
  auto rgba = picture(3, 1, 0x000000);  // black, but opaque through its own alpha
  put(rgba, 3, 1, 0, 0x00FF00, 0);
  ASSERT_TRUE(qmh::writepng(qmh::path("rgba.png"), 3, 1, rgba, true));

  struct Case {
    const char* file;
    int flags;
    int mr, mg, mb;
    uint32_t expect[3];
  } cases[] = {
      {"rgb.png", pf::imgdefault, 0, 0, 0, {0xFF0000, 0x808080, 0xFFFF00}},
      {"rgb.png", pf::imgdefault, 255, 255, 0, {0xFF0000, 0x000000, 0x808080}},
      {"rgb.png", pf::imgfilter, 0, 0, 0, {0xFF0000, 0x000000, 0xFFFF00}},  // no mask asked for
      {"rgba.png", pf::imgdefault, 0, 0, 0, {0x000000, 0x808080, 0x000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " mask " + std::to_string(c.mr));
    pf::setmaskcolour(c.mr, c.mg, c.mb);
    pf::Image img = pf::loadimage(qmh::path(c.file), c.flags);
    ASSERT_NE(img, 0);
    int r, g, b;
    pf::maskcolour(r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, c.mr * 65536 + c.mg * 256 + c.mb);
    EXPECT_EQ(pf::imagewidth(img), 3);
    EXPECT_EQ(pf::imageheight(img), 1);
    pf::clear();
    backdrop();
    pf::drawimage(img, 10, 10);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(qmh::pixel(10 + x, 10), c.expect[x]) << "x " << x;
    pf::freeimage(img);
    EXPECT_EQ(img, 0);
  }
}

// Small and large photographs alike, the large ones kept in three bytes a pixel unless black
// pixels became transparent.
TEST(Images, JpegDecodesAndBlackIsMaskedByDefault) {
  qmh::Session s;
  for (int w : {32, 512}) {
    SCOPED_TRACE(w);
    const int h = w / 2;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        if (x < 16) p[0] = p[1] = p[2] = 0;
        else p[0] = 40, p[1] = 120, p[2] = 220;
      }
    ASSERT_TRUE(qmh::writejpeg(qmh::path("pic.jpg"), w, h, rgb, 100));
    pf::Image masked = pf::loadimage(qmh::path("pic.jpg"));
    pf::Image plain = pf::loadimage(qmh::path("pic.jpg"), 0);
    ASSERT_NE(masked, 0);
    EXPECT_EQ(pf::imagewidth(masked), w);
    EXPECT_EQ(pf::imageheight(masked), h);
    EXPECT_EQ(pf::test::imagememory(masked), size_t(w) * h * 4);
    EXPECT_EQ(pf::test::imagememory(plain), size_t(w) * h * (w * h >= 65536 ? 3 : 4));
    pf::clear();
    backdrop();
    pf::drawimage(masked, 0, 0);
    pf::drawimage(plain, 0, 50);
    uint32_t c = qmh::pixel(24, 8);
    EXPECT_NEAR(int(c >> 16), 40, 3);
    EXPECT_NEAR(int((c >> 8) & 255), 120, 3);
    EXPECT_NEAR(int(c & 255), 220, 3);
    EXPECT_EQ(qmh::pixel(8, 8), 0x808080u);  // exact black became transparent
    EXPECT_EQ(qmh::pixel(8, 58), 0x000000u);
    pf::freeimage(masked);
    pf::freeimage(plain);
  }
}

TEST(Images, DamagedOrMissingFilesGiveNoImageAndDrawNothing) {
  qmh::Session s;
  qmh::writefile(qmh::path("bad.jpg"), std::string("\xFF\xD8\xFF\xE0garbage that is no jpeg at all", 34));
  qmh::writefile(qmh::path("bad.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  qmh::writefile(qmh::path("text.png"), "hello");
  auto good = picture(8, 8, 0xFFFFFF);
  qmh::writepng(qmh::path("cut.png"), 8, 8, good, false);
  std::string whole = qmh::readfile(qmh::path("cut.png"));
  qmh::writefile(qmh::path("cut.png"), whole.substr(0, whole.size() / 2));
  // JPEGs whose data ends before the picture does: cut in half, and a header that declares
  // 4096 x 4096 pixels with no picture data at all (libjpeg would fill both in grey).
  std::vector<uint8_t> rgb(64 * 64 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
  qmh::writejpeg(qmh::path("cut.jpg"), 64, 64, rgb);
  std::string jpg = qmh::readfile(qmh::path("cut.jpg"));
  qmh::writefile(qmh::path("cut.jpg"), jpg.substr(0, jpg.size() / 2));
  size_t sof = jpg.find("\xFF\xC0"), sos = jpg.find("\xFF\xDA");
  ASSERT_NE(sof, std::string::npos);
  ASSERT_NE(sos, std::string::npos);
  std::string huge = jpg.substr(0, sos + 2 + (uint8_t(jpg[sos + 2]) << 8 | uint8_t(jpg[sos + 3]))) + "\xFF\xD9";
  huge.replace(sof + 5, 4, std::string("\x10\x00\x10\x00", 4));
  qmh::writefile(qmh::path("huge.jpg"), huge);
  // A whole file whose header declares 65000 x 65000 pixels: refused from its header alone.
  std::string vast = jpg;
  vast.replace(sof + 5, 4, std::string("\xFD\xE8\xFD\xE8", 4));
  qmh::writefile(qmh::path("vast.jpg"), vast);
  for (const char* f :
       {"bad.jpg", "bad.png", "text.png", "cut.png", "cut.jpg", "huge.jpg", "vast.jpg", "missing.png"}) {
    SCOPED_TRACE(f);
    testing::internal::CaptureStdout();
    pf::Image img = pf::loadimage(qmh::path(f));
    EXPECT_EQ(img, 0);
    EXPECT_EQ(pf::loadstrip(qmh::path(f), 2, 2, 0, 4), 0);
    // Each failed load names its file on the console, so a broken font strip does not just
    // blank every text.
    std::string out = testing::internal::GetCapturedStdout();
    const std::string says = std::string(f) == "missing.png" ? "missing or cannot be read" : "no picture";
    const std::string line = qmh::path(f) + " is " + says;
    size_t first = out.find(line);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(line, first + 1), std::string::npos) << out;
  }
  pf::clear();
  pf::drawimage(0, 10, 10);
  pf::drawimage(12345, 10, 10);
  EXPECT_EQ(pf::imagewidth(12345), 0);
  EXPECT_EQ(qmh::pixel(10, 10), 0u);
}

TEST(Images, StripCellsAreCutLeftToRightTopToBottom) {
  qmh::Session s;
  // 3 x 2 cells of 4 x 3 pixels, cell n coloured n * 0x202020 + 0x100000.
  auto p = picture(12, 6, 0);
  for (int cell = 0; cell < 6; ++cell)
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) put(p, 12, (cell % 3) * 4 + x, (cell / 3) * 3 + y, 0x100000 + cell * 0x202020);
  ASSERT_TRUE(qmh::writepng(qmh::path("strip.png"), 12, 6, p, false));

  pf::Image strip = pf::loadstrip(qmh::path("strip.png"), 4, 3, 1, 4);
  ASSERT_NE(strip, 0);
  EXPECT_EQ(pf::imagewidth(strip), 4);
  EXPECT_EQ(pf::imageheight(strip), 3);
  EXPECT_EQ(pf::imageframes(strip), 4);
  EXPECT_EQ(pf::loadstrip(qmh::path("strip.png"), 4, 3, 3, 4), 0);  // only 6 cells
  EXPECT_EQ(pf::loadstrip(qmh::path("strip.png"), 0, 3, 0, 1), 0);
  EXPECT_NE(pf::loadstrip(qmh::path("strip.png"), 4, 3, 0, 6), 0);

  pf::clear();
  for (int f = 0; f < 5; ++f) pf::drawimage(strip, 10 + f * 10, 10, f);
  for (int f = 0; f < 4; ++f) EXPECT_EQ(qmh::pixel(11 + f * 10, 11), 0x100000u + (f + 1) * 0x202020u) << f;
  EXPECT_EQ(qmh::pixel(51, 11), 0u);  // frame 4 does not exist
  pf::drawimage(strip, 100, 10, -1);
  EXPECT_EQ(qmh::pixel(101, 11), 0u);

  // Scaled up with smoothing, a cell shows none of its neighbours' colours.
  pf::setscale(8, 8);
  pf::drawimage(strip, 200.5f, 100.25f, 1);
  pf::setscale(1, 1);
  auto c = qmh::canvas();
  for (int y = 100; y < 124; ++y)
    for (int x = 200; x < 232; ++x) {
      const uint8_t* q = &c[(size_t(y) * 1024 + x) * 4];
      uint32_t v = (uint32_t(q[0]) << 16) | (q[1] << 8) | q[2];
      if (v != 0) {
        EXPECT_EQ(v & 0xFF, 0x40u) << x << "," << y;
      }  // cell 2 only (or the black canvas)
    }
}

TEST(Images, HandlesPlaceTheImage) {
  qmh::Session s;
  qmh::writepng(qmh::path("five.png"), 5, 5, picture(5, 5, 0xFFFFFF), false);
  pf::Image corner = pf::loadimage(qmh::path("five.png"));
  pf::autocentre(true);
  pf::Image centred = pf::loadimage(qmh::path("five.png"));
  pf::autocentre(false);
  pf::Image moved = pf::loadimage(qmh::path("five.png"));
  pf::centrehandle(moved);
  pf::Image custom = pf::loadimage(qmh::path("five.png"));
  pf::sethandle(custom, 4, 0);

  struct Case {
    pf::Image img;
    int left, top;  // where drawing at (50, 50) puts the top-left pixel
  } cases[] = {{corner, 50, 50}, {centred, 48, 48}, {moved, 48, 48}, {custom, 46, 50}};
  for (const Case& c : cases) {
    pf::clear();
    pf::drawimage(c.img, 50, 50);
    EXPECT_EQ(qmh::pixel(c.left, c.top), 0xFFFFFFu);
    EXPECT_EQ(qmh::pixel(c.left + 4, c.top + 4), 0xFFFFFFu);
    EXPECT_EQ(qmh::pixel(c.left - 1, c.top), 0u);
    EXPECT_EQ(qmh::pixel(c.left + 5, c.top + 4), 0u);
  }
}

TEST(Images, DrawStateReadsBackAsSet) {
  qmh::Session s;
  EXPECT_EQ(pf::blend(), pf::blendalpha);
  EXPECT_EQ(pf::alpha(), 1.0f);
  pf::setcolour(256, -16, 300);
  EXPECT_EQ(pf::colourred(), 256);
  EXPECT_EQ(pf::colourgreen(), -16);
  EXPECT_EQ(pf::colourblue(), 300);
  for (float a : {1.5f, -0.25f, 0.3f}) {
    pf::setalpha(a);
    EXPECT_EQ(pf::alpha(), a);
  }
  pf::setscale(-0.01f, 1.6f);
  float sx, sy;
  pf::scale(sx, sy);
  EXPECT_EQ(sx, -0.01f);
  EXPECT_EQ(sy, 1.6f);
  pf::setrotation(370);
  EXPECT_EQ(pf::rotation(), 370.0f);
  pf::setblend(pf::blendlight);
  EXPECT_EQ(pf::blend(), pf::blendlight);
}

TEST(Images, ColourAlphaAndBlendModesOnTheCanvas) {
  qmh::Session s;
  pf::Image white = solidimage("white.png", 4, 4, 0xFFFFFF);
  pf::Image dim = solidimage("dim.png", 4, 4, 0x404040);
  struct Case {
    int blend;
    float alpha;
    int r, g, b;
    pf::Image img;
    uint32_t expect;  // over the grey 0x808080 backdrop
  } cases[] = {
      {pf::blendalpha, 1, 256, -16, 128, white, 0xFF0080},  // clamped when drawn
      {pf::blendalpha, 2, 255, 255, 255, white, 0xFFFFFF},  // alpha above 1 drawn as 1
      {pf::blendalpha, -0.5f, 255, 255, 255, white, 0x808080},
      {pf::blendsolid, 0.25f, 255, 255, 255, dim, 0x404040},  // solid ignores alpha
      {pf::blendlight, 1, 255, 255, 255, dim, 0xC0C0C0},      // additive
      {pf::blendlight, 0, 255, 255, 255, dim, 0x808080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    pf::clear();
    backdrop();
    pf::setblend(c.blend);
    pf::setalpha(c.alpha);
    pf::setcolour(c.r, c.g, c.b);
    pf::drawimage(c.img, 20, 20);
    pf::setcolour(255, 255, 255);
    pf::setalpha(1);
    pf::setblend(pf::blendalpha);
    EXPECT_EQ(qmh::pixel(21, 21), c.expect);
  }
  pf::clear();
  backdrop();
  pf::setalpha(0.5f);
  pf::drawimage(white, 20, 20);
  uint32_t half = qmh::pixel(21, 21);
  EXPECT_NEAR(int(half & 255), 0xC0, 2);
}

TEST(Images, EveryPixelOfARowBlendsAlike) {
  // Rows are blended several pixels at a time with a pixel-by-pixel rest; both must agree.
  qmh::Session s;
  std::vector<uint8_t> p(7 * 4);
  for (int i = 0; i < 7; ++i) p[i * 4] = 200, p[i * 4 + 1] = 90, p[i * 4 + 2] = 17, p[i * 4 + 3] = 100;
  qmh::writepng(qmh::path("row.png"), 7, 1, p, true);
  pf::Image img = pf::loadimage(qmh::path("row.png"));
  for (int blend : {pf::blendalpha, pf::blendlight}) {
    for (float a : {1.0f, 0.7f}) {
      for (int tint : {255, 77}) {
        pf::clear();
        backdrop();
        pf::setblend(blend);
        pf::setalpha(a);
        pf::setcolour(tint, 255, tint);
        pf::drawimage(img, 10, 10);
        uint32_t first = qmh::pixel(10, 10);
        EXPECT_NE(first, 0x808080u);
        for (int x = 11; x < 17; ++x) EXPECT_EQ(qmh::pixel(x, 10), first) << blend << " " << a << " " << tint;
      }
    }
  }
  // The exact value of one case: 200 at alpha 100/255 over 128.
  pf::setblend(pf::blendalpha);
  pf::setalpha(1);
  pf::setcolour(255, 255, 255);
  pf::clear();
  backdrop();
  pf::drawimage(img, 10, 10);
  EXPECT_EQ(qmh::pixel(16, 10) >> 16, uint32_t((200 * 100 + 128 * 155 + 127) / 255));
}

TEST(Images, DegenerateTransformsDrawAndHitNothing) {
  qmh::Session s;
  pf::Image img = solidimage("w.png", 8, 8, 0xFFFFFF);
  struct Case {
    float sx, sy, rot;
  } cases[] = {{0, 1, 0}, {1e-30f, 1e-30f, 0}, {1e30f, 1e30f, 45}, {1, 1, NAN}, {NAN, 1, 0}, {INFINITY, 1, 0}};
  for (const Case& c : cases) {
    pf::clear();
    pf::setscale(c.sx, c.sy);
    pf::setrotation(c.rot);
    pf::drawimage(img, 100, 100);
    EXPECT_FALSE(pf::overlap(img, 100, 100, 0, img, 100, 100, 0));
    pf::setscale(1, 1);
    pf::setrotation(0);
    EXPECT_EQ(qmh::pixel(100, 100), 0u);
  }
  pf::drawimage(img, NAN, 5);
  pf::drawimage(img, 1e20f, 5);
  EXPECT_FALSE(pf::overlap(img, 1e20f, 5, 0, img, 1e20f, 5, 0));
  EXPECT_TRUE(pf::overlap(img, 100, 100, 0, img, 107, 107, 0));
}

TEST(Images, ViewportClipsDrawingButNotClear) {
  qmh::Session s;
  pf::Image big = solidimage("big.png", 100, 100, 0xFFFFFF);
  pf::setviewport(10, 10, 20, 20);
  pf::clear();
  pf::drawimage(big, 0, 0);
  EXPECT_EQ(qmh::pixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(qmh::pixel(29, 29), 0xFFFFFFu);
  EXPECT_EQ(qmh::pixel(9, 15), 0u);
  EXPECT_EQ(qmh::pixel(30, 15), 0u);
  pf::clear();
  EXPECT_EQ(qmh::pixel(15, 15), 0u);
  pf::setviewport(0, 0, 1024, 768);
  pf::drawimage(big, 0, 0);
  EXPECT_EQ(qmh::pixel(99, 99), 0xFFFFFFu);
}

TEST(Images, FreedHandlesStayDeadWhenTheSlotIsReused) {
  qmh::Session s;
  int before = pf::test::liveimages();
  pf::Image a = solidimage("a.png", 2, 3, 0xFFFFFF);
  pf::Image old = a;
  pf::freeimage(a);
  pf::Image b = solidimage("b.png", 7, 9, 0xFFFFFF);
  EXPECT_NE(b, old);
  EXPECT_EQ(pf::imagewidth(old), 0);
  pf::freeimage(old);  // must not free b
  EXPECT_EQ(pf::imagewidth(b), 7);
  EXPECT_EQ(pf::test::liveimages(), before + 1);
  pf::freeimage(b);
}

TEST(Images, HandlesStayPositiveAndNewThroughTheWholeRun) {
  qmh::Session s;
  solidimage("one.png", 1, 1, 0xFFFFFF);
  pf::Image keep = pf::loadimage(qmh::path("one.png"));  // slot 1 stays taken
  pf::Image last = 0;
  // One slot loaded and freed more often than a 16-bit use count holds.
  for (int i = 0; i < 33000; ++i) {
    pf::Image img = pf::loadimage(qmh::path("one.png"));
    ASSERT_GT(img, 0) << i;
    ASSERT_NE(img, last) << i;
    last = img;
    pf::freeimage(img);
    ASSERT_EQ(pf::imagewidth(last), 0) << i;
  }
  pf::Image img = pf::loadimage(qmh::path("one.png"));
  EXPECT_GT(img, 0);
  EXPECT_EQ(pf::imagewidth(img), 1);
  pf::freeimage(img);
  EXPECT_EQ(pf::imagewidth(img), 0);  // and it can be freed
  pf::freeimage(keep);
}

namespace {
// A picture kept in a compact form must draw and hit exactly as the same picture kept whole
// (whole differs from it only in its bottom-right pixel), also scaled and rotated.
void drawsaswhole(pf::Image packed, pf::Image whole, int w, int h) {
  pf::Image probe = solidimage("probe.png", 3, 3, 0xFFFFFF);
  struct Case {
    const char* what;
    float sx, sy, rot, alpha;
    int blend;
  } cases[] = {
      {"solid", 1, 1, 0, 1, pf::blendsolid},
      {"half alpha", 1, 1, 0, 0.5f, pf::blendalpha},
      {"light", 1, 1, 0, 0.7f, pf::blendlight},
      {"scaled and rotated", 1.3f, 0.8f, 17, 1, pf::blendalpha},
      {"scaled, solid", 1.5f, 2, 0, 1, pf::blendsolid},
      {"scaled and rotated, light", 1.2f, 1.2f, 10, 0.6f, pf::blendlight},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> a, b;
    for (pf::Image img : {packed, whole}) {
      pf::clear();
      backdrop();
      pf::setblend(c.blend);
      pf::setalpha(c.alpha);
      pf::setscale(c.sx, c.sy);
      pf::setrotation(c.rot);
      pf::drawimage(img, 60.5f, 40.25f);
      (img == packed ? a : b) = qmh::canvas();
      EXPECT_TRUE(pf::overlap(img, 60.5f, 40.25f, 0, probe, 120, 100, 0)) << c.what;
      EXPECT_FALSE(pf::overlap(img, 60.5f, 40.25f, 0, probe, 40, 20, 0)) << c.what;
      pf::setscale(1, 1);
      pf::setrotation(0);
      pf::setalpha(1);
      pf::setblend(pf::blendalpha);
    }
    // Only where the odd corner pixel lands unscaled may the two differ.
    for (size_t i = 0; i < a.size(); i += 4) {
      int x = int(i / 4 % 1024), y = int(i / 4 / 1024);
      if (x >= 60 + w - 3 && y >= 40 + h - 3) continue;
      if (std::memcmp(&a[i], &b[i], 4) != 0) {
        ADD_FAILURE() << c.what << ": differs at " << x << ", " << y;
        break;
      }
    }
  }
  pf::freeimage(probe);
}
}  // namespace

// A large picture without a transparent pixel is kept in three bytes a pixel until a scaled or
// rotated draw needs it whole; one of a single colour (a veil over the screen) in one pixel, also
// after such draws, sampled smoothly or not.
TEST(Images, CompactPicturesDrawAndHitAsTheWholeOnes) {
  qmh::Session s;
  const int w = 320, h = 240;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(rgba, w, x, y, (uint32_t(x * 0x010203 + y * 0x030102) & 0xFFFFFF) | 0x010101);
  const struct {
    const char* what;
    std::vector<uint8_t> pixels;
    size_t bytes, drawnbytes;  // held at the load, and after the scaled and rotated draws
  } pictures[] = {
      {"opaque", rgba, size_t(w) * h * 3, size_t(w) * h * 4},
      {"one colour, half clear", picture(w, h, 0x203040, 153), 4, 4},
      {"one colour, opaque", picture(w, h, 0x203040), 4, 4},
  };
  for (const auto& pic : pictures)
    for (int flags : {pf::imgdefault, pf::imgmask}) {
      SCOPED_TRACE(std::string(pic.what) + (flags & pf::imgfilter ? ", smooth" : ", nearest"));
      std::vector<uint8_t> odd = pic.pixels;
      put(odd, w, w - 1, h - 1, 0, 0);  // one clear pixel keeps the picture whole
      qmh::writepng(qmh::path("compact.png"), w, h, pic.pixels, true);
      qmh::writepng(qmh::path("odd.png"), w, h, odd, true);
      pf::Image packed = pf::loadimage(qmh::path("compact.png"), flags);
      pf::Image whole = pf::loadimage(qmh::path("odd.png"), flags);
      EXPECT_EQ(pf::test::imagememory(packed), pic.bytes);
      EXPECT_EQ(pf::test::imagememory(whole), size_t(w) * h * 4);
      drawsaswhole(packed, whole, w, h);
      EXPECT_EQ(pf::test::imagememory(packed), pic.drawnbytes);
      pf::freeimage(packed);
      pf::freeimage(whole);
    }
}

// Pictures decoded ahead by the worker thread must load exactly as those decoded on the spot,
// whichever thread got to a file first, and a file asked for twice or after the end still loads.
TEST(Images, PicturesDecodedAheadLoadAsDecodedOnTheSpot) {
  qmh::Session s;
  mkdir(qmh::path("ahead").c_str(), 0700);
  auto p = picture(40, 20, 0xFF00FF);
  for (int x = 0; x < 20; ++x) put(p, 40, x, 5, 0x20A040);
  put(p, 40, 30, 10, 0x102030, 100);
  ASSERT_TRUE(qmh::writepng(qmh::path("ahead/alpha.png"), 40, 20, p, true));
  ASSERT_TRUE(qmh::writepng(qmh::path("ahead/keyed.png"), 40, 20, p, false));
  std::vector<uint8_t> rgb(16 * 16 * 3, 0);
  for (size_t i = 0; i < 8 * 16 * 3; ++i) rgb[i] = uint8_t(i * 7);
  ASSERT_TRUE(qmh::writejpeg(qmh::path("ahead/photo.JPG"), 16, 16, rgb, 90));
  qmh::writefile(qmh::path("ahead/bad.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  std::string whole = qmh::readfile(qmh::path("ahead/alpha.png"));
  qmh::writefile(qmh::path("ahead/cut.png"), whole.substr(0, whole.size() / 2));
  qmh::writefile(qmh::path("ahead/notes.txt"), "no picture");

  struct Load {
    const char* file;
    int flags, cellw;  // cellw 0: a whole image, else a strip of 10 x 10 cells
  };
  const Load loads[] = {
      {"alpha.png", pf::imgdefault, 0}, {"keyed.png", pf::imgdefault, 0},  {"keyed.png", 0, 0},
      {"photo.JPG", pf::imgfilter, 0},  {"keyed.png", pf::imgmask, 10},    {"bad.png", pf::imgdefault, 0},
      {"cut.png", pf::imgdefault, 0},   {"missing.png", pf::imgdefault, 0}};
  auto shots = [&] {
    pf::setmaskcolour(255, 0, 255);
    std::vector<std::vector<uint8_t>> out;
    for (const Load& l : loads) {
      std::string f = qmh::path(std::string("ahead/") + l.file);
      pf::Image img = l.cellw ? pf::loadstrip(f, l.cellw, 10, 1, 6, l.flags) : pf::loadimage(f, l.flags);
      pf::clear();
      backdrop();
      pf::setscale(1.5f, 1.5f);
      for (int cell = 0; cell < 6; ++cell) pf::drawimage(img, 10.5f + cell * 30, 10, cell);
      pf::setscale(1, 1);
      out.push_back(qmh::canvas());
      out.back().push_back(uint8_t(img != 0));
      pf::freeimage(img);
    }
    return out;
  };
  const auto plain = shots();
  EXPECT_EQ(plain[0].back(), 1);
  EXPECT_EQ(plain[5].back(), 0);  // damaged, cut and missing files give no image
  EXPECT_EQ(plain[6].back(), 0);
  EXPECT_EQ(plain[7].back(), 0);

  // Taken at once (the worker may not have reached a file yet), and once the worker has surely
  // finished; the mask colour is the one in force at the load, not at the decode.
  const struct { int wait, mask; } rounds[] = {{0, 0xFF00FF}, {100, 0xFF00FF}, {100, 0}};
  for (const auto& r : rounds) {
    SCOPED_TRACE(r.wait);
    pf::setmaskcolour(r.mask >> 16, (r.mask >> 8) & 255, r.mask & 255);
    pf::prefetch({qmh::path("ahead"), qmh::path("nosuchfolder")});
    std::this_thread::sleep_for(std::chrono::milliseconds(r.wait));
    auto ahead = shots();
    pf::endprefetch();
    ASSERT_EQ(ahead.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(ahead[i] == plain[i]) << loads[i].file << " " << i;
  }
  EXPECT_TRUE(shots() == plain);
}

// A picture loaded already is left out of a prefetch of its folder (its second copy would wait
// unclaimed), a load of it all the same still gets the same picture, and once freed it is
// decoded ahead again.
TEST(Images, PicturesLoadedAlreadyAreNotDecodedAheadAgain) {
  qmh::Session s;
  mkdir(qmh::path("held").c_str(), 0700);
  auto p = picture(30, 20, 0x336699);
  for (int x = 0; x < 30; ++x) put(p, 30, x, 7, 0xC08020, 160);
  for (const char* n : {"a.png", "b.png", "c.png"})
    ASSERT_TRUE(qmh::writepng(qmh::path(std::string("held/") + n), 30, 20, p, true));
  auto names = [] {
    std::vector<std::string> out;
    for (const std::string& f : pf::test::aheadfiles()) out.push_back(f.substr(f.rfind('/') + 1));
    return out;
  };
  pf::Image a = pf::loadimage(qmh::path("held/a.png"));
  pf::Image c = pf::loadstrip(qmh::path("held/c.png"), 10, 10, 0, 6);
  pf::prefetch({qmh::path("held")});
  EXPECT_EQ(names(), std::vector<std::string>{"b.png"});
  pf::Image again = pf::loadimage(qmh::path("held/a.png"));
  pf::endprefetch();
  auto shot = [](pf::Image img) {
    pf::clear();
    backdrop();
    pf::setscale(1.5f, 1.5f);
    pf::drawimage(img, 20.5f, 12);
    pf::setscale(1, 1);
    return qmh::canvas();
  };
  EXPECT_TRUE(shot(again) == shot(a));
  pf::freeimage(a);
  pf::freeimage(again);
  pf::freeimage(c);
  pf::prefetch({qmh::path("held")});
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  pf::endprefetch();
}

// A large picture of one colour is held as that colour alone, whether the worker decoded it or the
// load itself: the worker holds no more than the load keeps, and whole or cut into cells it draws
// the same.
TEST(Images, PicturesOfOneColourDecodedAheadAreHeldAsTheLoadKeepsThem) {
  qmh::Session s;
  mkdir(qmh::path("plain").c_str(), 0700);
  const struct {
    const char* file;
    uint32_t rgb;
    uint8_t alpha;
  } files[] = {{"dim.png", 0x000000, 100}, {"white.png", 0xFFFFFF, 255}, {"spotted.png", 0x336699, 255}};
  for (const auto& f : files) {
    auto p = picture(300, 300, f.rgb, f.alpha);
    if (std::string(f.file) == "spotted.png") put(p, 300, 150, 150, 0xFF0000, 40);
    ASSERT_TRUE(qmh::writepng(qmh::path(std::string("plain/") + f.file), 300, 300, p, true));
  }
  auto shots = [&](size_t& kept) {
    std::vector<std::vector<uint8_t>> out;
    kept = 0;
    for (const auto& f : files) {
      std::string path = qmh::path(std::string("plain/") + f.file);
      pf::Image whole = pf::loadimage(path);
      kept += pf::test::imagememory(whole);
      pf::clear();
      backdrop();
      pf::drawimage(whole, 10, 10);
      pf::freeimage(whole);
      pf::Image cells = pf::loadstrip(path, 100, 100, 2, 5);
      pf::setscale(1.5f, 1.5f);
      for (int cell = 0; cell < 5; ++cell) pf::drawimage(cells, 330.5f + cell * 60, 40, cell);
      pf::setscale(1, 1);
      pf::freeimage(cells);
      out.push_back(qmh::canvas());
    }
    return out;
  };
  size_t spot = 0, ahead = 0;
  const auto plain = shots(spot);
  EXPECT_EQ(spot, size_t(300) * 300 * 4 + 2 * 4);  // two of the three are one colour
  pf::prefetch({qmh::path("plain")});
  EXPECT_EQ(pf::test::aheadmemory(), spot);
  EXPECT_TRUE(shots(ahead) == plain);
  EXPECT_EQ(ahead, spot);
  pf::endprefetch();
}

// Stopping the worker while it is busy, or leaving it running at the end of a session, joins it.
TEST(Images, DecodingAheadStopsCleanlyMidway) {
  for (int round = 0; round < 3; ++round) {
    qmh::Session s;
    mkdir(qmh::path("many").c_str(), 0700);
    auto p = picture(256, 256, 0x336699);
    for (int i = 0; i < 40; ++i) qmh::writepng(qmh::path("many/p" + std::to_string(i) + ".png"), 256, 256, p, false);
    pf::prefetch({qmh::path("many")});
    pf::Image img = pf::loadimage(qmh::path("many/p20.png"));
    EXPECT_EQ(pf::imagewidth(img), 256);
    if (round == 0) pf::endprefetch();
    if (round == 1) pf::prefetch({qmh::path("many")});  // a new one ends the last first
  }
}

// A static object made before the platform's own ones is torn down after them; a test's or
// benchmark's session ending there still ends the prefetch, and the program exits cleanly.
struct EndsLast {
  bool armed = false;
  ~EndsLast() {
    if (armed) pf::endprefetch();
  }
};
constinit EndsLast endslast;

TEST(Images, DecodingAheadEndsInAnyExitOrder) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the platform's threads run
  qmh::Session s;
  mkdir(qmh::path("many").c_str(), 0700);
  auto p = picture(256, 256, 0x336699);
  for (int i = 0; i < 40; ++i) qmh::writepng(qmh::path("many/p" + std::to_string(i) + ".png"), 256, 256, p, false);
  for (bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    EXPECT_EXIT(
        {
          pf::prefetch({qmh::path("many")});
          pf::loadimage(qmh::path("many/p3.png"));
          if (stopped) pf::endprefetch();
          endslast.armed = true;
          std::exit(0);  // the worker still running, or stopped and its files dropped
        },
        testing::ExitedWithCode(0), "");
  }
  GTEST_FLAG_SET(death_test_style, style);
}

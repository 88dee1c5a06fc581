// Display: the canvas in full screen and in the 800 x 600 window, the pointer in both, the mode
// switch keeping images, the frame limit and the window icon reader.
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace {
pf::Image block(const std::string& name, int w, int h) {
  std::vector<uint8_t> p(size_t(w) * h * 4, 255);
  qmh::writepng(qmh::path(name), w, h, p, false);
  return pf::loadimage(qmh::path(name), pf::imgfilter);
}
uint32_t windowpixel(const std::vector<uint8_t>& rgba, int w, int x, int y) {
  const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}
}  // namespace

TEST(Display, WindowModeScalesCanvasAndKeepsPointerInClientPixels) {
  qmh::Session s;
  pf::Image img = block("block.png", 64, 64);  // loaded in full screen
  ASSERT_TRUE(pf::opendisplay(pf::dspwindow));
  EXPECT_EQ(pf::displaymode(), pf::dspwindow);
  pf::clear();
  pf::drawimage(img, 512, 384);
  std::vector<uint8_t> win;
  int w, h;
  ASSERT_TRUE(pf::test::readwindow(win, w, h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(windowpixel(win, w, 425, 325), 0xFFFFFFu);  // canvas 512..575 lands on 400..449
  EXPECT_EQ(windowpixel(win, w, 395, 325), 0u);
  EXPECT_EQ(windowpixel(win, w, 455, 325), 0u);
  EXPECT_EQ(qmh::canvas().size(), size_t(1024 * 768 * 4));  // the canvas itself stays 1024 x 768
  EXPECT_EQ(qmh::pixel(575, 447), 0xFFFFFFu);

  // The pointer comes in client pixels; the game scales them by the single-precision 1.28.
  struct Case {
    int cx, cy, mx, my;
  } cases[] = {{0, 0, 0, 0}, {25, 25, 31, 31}, {400, 300, 511, 383}, {799, 599, 1022, 766}};
  for (const Case& c : cases) {
    pf::test::feedmousemove(c.cx, c.cy);
    int x, y;
    pf::mouseclient(x, y);
    EXPECT_EQ(x, c.cx);
    EXPECT_EQ(y, c.cy);
    EXPECT_EQ(int(double(x) * double(1.28f)), c.mx);
    EXPECT_EQ(int(double(y) * double(1.28f)), c.my);
  }
  // Moving the pointer to a canvas point puts it at that point divided by 1.28.
  pf::movepointer(512, 668);
  int x, y;
  pf::mouseclient(x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 521);

  ASSERT_TRUE(pf::opendisplay(pf::dspfullscreen));
  EXPECT_EQ(pf::displaymode(), pf::dspfullscreen);
  ASSERT_TRUE(pf::test::readwindow(win, w, h));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  pf::movepointer(512, 668);
  pf::mouseclient(x, y);
  EXPECT_EQ(x, 512);
  EXPECT_EQ(y, 668);
  pf::clear();
  pf::drawimage(img, 10, 10);  // loaded before both switches, still there
  EXPECT_EQ(qmh::pixel(20, 20), 0xFFFFFFu);
}

TEST(Display, FrameLimitEndsPresenting) {
  qmh::Session s;
  pf::test::setframelimit(3);
  EXPECT_EQ(qmh::run(10), 3);
  EXPECT_EQ(pf::test::framesdone(), 3);
  pf::test::setframelimit(0);
  EXPECT_TRUE(pf::present());
}

TEST(Display, CanvasSavesAsPng) {
  qmh::Session s;
  pf::Image img = block("b.png", 8, 8);
  pf::clear();
  pf::drawimage(img, 0, 0);
  std::string p = qmh::savecanvas("shot.png");
  ASSERT_FALSE(p.empty());
  pf::Image back = pf::loadimage(p, 0);
  EXPECT_EQ(pf::imagewidth(back), 1024);
  EXPECT_EQ(pf::imageheight(back), 768);
  EXPECT_FALSE(qmh::savewindow("win.png").empty());
}

namespace {
void le(std::string& s, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
// An icon file with one 16 x 16 image of the given depth (BMP) or one PNG image.
std::string icon(int bpp, int height2 = 32, uint32_t used = 0, bool andmask = true) {
  int w = 16;
  size_t palette = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
  size_t xorsize = ((w * bpp + 31) / 32) * 4 * 16, andsize = andmask ? 4 * 16 : 0;
  std::string dib;
  le(dib, 40, 4);
  le(dib, w, 4);
  le(dib, height2, 4);
  le(dib, 1, 2);
  le(dib, bpp, 2);
  le(dib, 0, 4);
  le(dib, uint32_t(xorsize + andsize), 4);
  le(dib, 0, 4);
  le(dib, 0, 4);
  le(dib, used, 4);
  le(dib, 0, 4);
  dib.append(palette * 4, '\x40');
  dib.append(xorsize, '\x7f');
  dib.append(andsize, '\0');
  std::string f;
  le(f, 0, 2);
  le(f, 1, 2);
  le(f, 1, 2);
  f += char(16), f += char(16), f += char(0), f += char(0);
  le(f, 1, 2);
  le(f, bpp, 2);
  le(f, uint32_t(dib.size()), 4);
  le(f, 22, 4);
  return f + dib;
}
}  // namespace

TEST(Display, IconFileIsCheckedFieldByField) {
  qmh::Session s;
  std::string good = icon(32);
  std::vector<uint8_t> px(16 * 16 * 4, 200);
  qmh::writepng(qmh::path("i.png"), 16, 16, px, true);
  std::string png = qmh::readfile(qmh::path("i.png"));
  std::string withpng = good.substr(0, 14) + std::string(4, '\0') + good.substr(18, 4) + png;
  withpng.replace(14, 4, std::string{char(png.size() & 255), char((png.size() >> 8) & 255), 0, 0});

  // A picture larger than any icon, refused from its PNG header.
  std::vector<uint8_t> bigpx(300 * 300 * 4, 90);
  qmh::writepng(qmh::path("big.png"), 300, 300, bigpx, true);
  std::string big = qmh::readfile(qmh::path("big.png"));
  std::string withbig = good.substr(0, 14) + std::string(4, '\0') + good.substr(18, 4) + big;
  withbig.replace(14, 4, std::string{char(big.size() & 255), char((big.size() >> 8) & 255), 0, 0});

  std::string badpng = withpng;
  badpng[22 + 17] = char(badpng[22 + 17] ^ 0x55);  // the PNG's width, no longer matching its checksum
  auto patched = [&](size_t at, std::string bytes) {
    std::string f = good;
    f.replace(at, bytes.size(), bytes);
    return f;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"32-bit image", good, true},
      {"24-bit image with its mask", icon(24), true},
      {"8-bit palette image", icon(8), true},
      {"4-bit image, 3 colours used", icon(4, 32, 3), true},
      {"1-bit image", icon(1), true},
      {"PNG image", withpng, true},
      {"no images", patched(4, std::string("\0\0", 2)), false},
      {"not an icon", patched(2, std::string("\2\0", 2)), false},
      {"offset past the end", patched(18, std::string("\xff\xff\0\0", 4)), false},
      {"size past the end", patched(14, std::string("\xff\xff\0\0", 4)), false},
      {"cut short", good.substr(0, good.size() - 100), false},
      {"odd height", icon(32, 31), false},
      {"height too big", icon(32, 2000), false},
      {"depth 7", icon(7), false},
      {"palette larger than the depth allows", icon(4, 32, 17), false},
      {"24-bit without its mask", icon(24, 32, 0, false), false},
      {"two planes", patched(22 + 12, std::string("\2\0", 2)), false},
      {"compressed", patched(22 + 16, std::string("\1\0\0\0", 4)), false},
      {"damaged PNG", badpng, false},
      {"PNG of 300 x 300", withbig, false},
      {"empty file", "", false},
  };
  for (const Case& c : cases) {
    qmh::writefile(qmh::path("icon32.ico"), c.bytes);
    EXPECT_EQ(pf::seticon(qmh::path("icon32.ico")), c.ok) << c.what;
  }
  EXPECT_FALSE(pf::seticon(qmh::path("missing.ico")));
}

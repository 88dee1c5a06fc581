// Presenting: only what changed since the last present is sent to the screen, and what the
// screen shows is then always the whole canvas, scaled, whichever way the picture goes out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "harness/harness.h"
#include "platform/pfinternal.h"

namespace {
struct Way {
  const char* what;
  int path, mode;
} ways[] = {
    {"surface, full screen", pf::test::presentsurface, pf::dspfullscreen},
    {"surface, window", pf::test::presentsurface, pf::dspwindow},
    {"renderer, full screen", pf::test::presentrenderer, pf::dspfullscreen},
    {"renderer, window", pf::test::presentrenderer, pf::dspwindow},
};

pf::Image square(const std::string& name, int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> p(size_t(size) * size * 4);
  for (size_t i = 0; i < p.size(); i += 4) p[i] = r, p[i + 1] = g, p[i + 2] = b, p[i + 3] = a;
  qmh::writepng(qmh::path(name), size, size, p, true);
  return pf::loadimage(qmh::path(name), pf::imgfilter);
}

// The screen as sent, against the whole canvas scaled afresh.
void expectscreenshowscanvas(const std::string& step) {
  std::vector<uint8_t> screen, whole;
  int sw, sh, ww, wh;
  ASSERT_TRUE(pf::test::readscreen(screen, sw, sh)) << step;
  ASSERT_TRUE(pf::test::readwindow(whole, ww, wh)) << step;
  ASSERT_EQ(sw, ww);
  ASSERT_EQ(sh, wh);
  size_t bad = 0, first = 0;
  for (size_t i = 0; i < screen.size(); ++i)
    if (screen[i] != whole[i] && bad++ == 0) first = i / 4;
  EXPECT_EQ(bad, 0u) << step << ": first wrong pixel at " << first % sw << ", " << first / sw;
}
}  // namespace

TEST(Present, ScreenFollowsEveryChangeAndSkipsUnchangedFrames) {
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    pf::test::setpresentpath(way.path);
    {
      qmh::Session s(way.mode);
      ASSERT_EQ(pf::test::presentpath(), way.path);
      pf::Image red = square("red.png", 40, 255, 0, 0, 255);
      pf::Image glass = square("glass.png", 64, 0, 128, 255, 100);
      struct Frame {
        const char* what;
        std::function<void()> draw;
        bool sent;
      } frames[] = {
          {"first frame", [&] { pf::drawimage(red, 100, 100); }, true},
          {"same picture again", [&] { pf::drawimage(red, 100, 100); }, false},
          {"moved by one pixel", [&] { pf::drawimage(red, 101, 100); }, true},
          {"two apart, one half off the canvas",
           [&] {
             pf::drawimage(red, 101, 100);
             pf::drawimage(glass, 1000, 740);
           },
           true},
          {"rotated and scaled, over a tile edge",
           [&] {
             pf::setrotation(30);
             pf::setscale(1.5f, 0.75f);
             pf::drawimage(glass, 300, 200);
             pf::setrotation(0);
             pf::setscale(1, 1);
           },
           true},
          {"the same draw, the image's handle moved",
           [&] {
             pf::sethandle(glass, 10, 10);
             pf::setrotation(30);
             pf::setscale(1.5f, 0.75f);
             pf::drawimage(glass, 300, 200);
             pf::setrotation(0);
             pf::setscale(1, 1);
           },
           true},
          {"nothing drawn", [] {}, true},
          {"still nothing", [] {}, false},
      };
      for (const Frame& f : frames) {
        int before = pf::test::framessent();
        qmh::run(1, [&](int) { f.draw(); });
        EXPECT_EQ(pf::test::framessent() - before, f.sent ? 1 : 0) << f.what;
        expectscreenshowscanvas(f.what);
      }
      EXPECT_EQ(qmh::pixel(101, 100), 0u);  // the clear left nothing behind
      EXPECT_EQ(qmh::pixel(1010, 750), 0u);
    }
    pf::test::setpresentpath(pf::test::presentauto);
  }
}

TEST(Present, ModeSwitchAndExposureSendTheWholePicture) {
  pf::test::setpresentpath(pf::test::presentsurface);
  qmh::Session s;
  pf::Image red = square("red.png", 40, 255, 0, 0, 255);
  auto frame = [&] { qmh::run(1, [&](int) { pf::drawimage(red, 500, 380); }); };
  frame();
  frame();
  int before = pf::test::framessent();
  ASSERT_TRUE(pf::opendisplay(pf::dspwindow));
  frame();
  EXPECT_EQ(pf::test::framessent() - before, 1);
  expectscreenshowscanvas("after the switch to the window");
  std::vector<uint8_t> screen;
  int w, h;
  ASSERT_TRUE(pf::test::readscreen(screen, w, h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(screen[(size_t(300) * w + 400) * 4], 255);  // canvas (512, 384) in the window's middle

  // A window uncovered again is drawn whole, although the canvas did not change.
  frame();
  before = pf::test::framessent();
  frame();
  EXPECT_EQ(pf::test::framessent() - before, 0);
  pf::test::sendwindow(pf::test::sendexposed);
  frame();
  EXPECT_EQ(pf::test::framessent() - before, 1);
  pf::test::setpresentpath(pf::test::presentauto);
}

// Draws reach the pixels later than they are made; whatever happens in between, the picture is
// the one made at the time of each draw.
TEST(Present, EachDrawShowsAsItWasMade) {
  pf::test::setpresentpath(pf::test::presentsurface);
  qmh::Session s;
  pf::Image red = square("red.png", 20, 255, 0, 0, 255);
  struct Case {
    const char* what;
    std::function<void()> frame;
    int x, y;
    uint32_t want;
  } cases[] = {
      {"the image freed after its draw",
       [&] {
         pf::Image once = square("once.png", 20, 0, 255, 0, 255);
         pf::drawimage(once, 100, 100);
         pf::freeimage(once);
       },
       110, 110, 0x00FF00u},
      {"many images loaded after the draw",
       [&] {
         pf::drawimage(red, 100, 100);
         std::vector<pf::Image> more;
         for (int i = 0; i < 300; ++i) more.push_back(pf::loadimage(qmh::path("red.png")));
         for (pf::Image& m : more) pf::freeimage(m);
       },
       110, 110, 0xFF0000u},
      {"the handle moved after the draw",
       [&] {
         pf::drawimage(red, 100, 100);
         pf::sethandle(red, 10, 10);
         pf::drawimage(red, 300, 300);
         pf::sethandle(red, 0, 0);
       },
       119, 119, 0xFF0000u},
      {"... and the second draw used the new handle",
       [&] {
         pf::sethandle(red, 10, 10);
         pf::drawimage(red, 300, 300);
         pf::sethandle(red, 0, 0);
       },
       291, 291, 0xFF0000u},
      {"the state changed after the draw",
       [&] {
         pf::setcolour(0, 0, 255);
         pf::drawimage(red, 100, 100);  // tinted to black
         pf::setcolour(255, 255, 255);
         pf::setalpha(0.5f);
         pf::drawimage(red, 110, 100);
         pf::setalpha(1);
       },
       105, 105, 0u},
      {"read back in the middle of the frame",
       [&] {
         pf::drawimage(red, 100, 100);
         EXPECT_EQ(qmh::pixel(105, 105), 0xFF0000u);
         pf::clear();
         EXPECT_EQ(qmh::pixel(105, 105), 0u);
       },
       105, 105, 0u},
  };
  for (const Case& c : cases) {
    qmh::run(1, [&](int) { c.frame(); });
    EXPECT_EQ(qmh::pixel(c.x, c.y), c.want) << c.what;
    expectscreenshowscanvas(c.what);
  }
  pf::test::setpresentpath(pf::test::presentauto);
}

// Frames that change a little from one to the next, as screens do: sprites moving, coming and
// going, fading, turning, tinted, clipped, half off the canvas. Drawing only what changed must
// give the very canvas that drawing everything does, frame by frame.
TEST(Present, PartialRedrawsGiveTheCanvasOfWholeOnes) {
  pf::test::setpresentpath(pf::test::presentsurface);
  qmh::Session s;
  std::vector<uint8_t> disc(40 * 40 * 4);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t* q = &disc[(size_t(y) * 40 + x) * 4];
      int d = (x - 20) * (x - 20) + (y - 20) * (y - 20);
      q[0] = uint8_t(x * 6), q[1] = uint8_t(y * 6), q[2] = 200, q[3] = uint8_t(d < 400 ? 255 - d / 2 : 0);
    }
  qmh::writepng(qmh::path("disc.png"), 40, 40, disc, true);
  pf::Image bg = square("bg.png", 300, 40, 90, 60, 255);
  pf::autocentre(true);
  pf::Image sprite = pf::loadimage(qmh::path("disc.png"));
  pf::autocentre(false);
  pf::Image crisp = pf::loadimage(qmh::path("disc.png"), pf::imgmask);  // no smoothing

  auto scene = [&](int f) {
    pf::setblend(pf::blendsolid);
    pf::setcolour(f % 20 < 17 ? 255 : 200, 255, 255);  // a fade now and then
    for (int i = 0; i < 4; ++i) pf::drawimage(bg, float(i * 300 - 100), float(i * 200));
    pf::setcolour(255, 255, 255);
    pf::setblend(pf::blendalpha);
    for (int i = 0; i < 30; ++i) {
      if (i == (f / 3) % 30 || i == (f / 5 + 7) % 30) continue;  // sprites come and go
      bool moving = i % 3 == 0;
      float x = float((i * 37) % 700 + 40) + (moving ? float(f % 13) * 1.5f : 0);
      float y = float((i * 71) % 500 + 20) + (moving ? float(f % 7) : 0);
      if (i % 10 == 9) x = -15, y = float(i * 20);  // half off the canvas
      pf::setalpha(i % 8 == 0 ? 0.3f + float(f % 10) * 0.07f : 1);
      pf::setblend(i % 6 == 5 ? pf::blendlight : pf::blendalpha);
      if (i % 4 == 1) {
        pf::setrotation(i % 8 == 1 ? float(f * 9 + i) : 30.0f);  // turning, or turned and still
        pf::setscale(1.2f, i % 8 == 1 ? 0.7f + float(f % 5) * 0.1f : 0.9f);
      }
      if (i % 11 == 0) pf::setviewport(100, 100, 700, 500);
      pf::drawimage(i % 2 ? sprite : crisp, x, y, 0);
      pf::setviewport(0, 0, 1024, 768);
      pf::setrotation(0);
      pf::setscale(1, 1);
    }
    pf::setalpha(1);
    pf::setblend(pf::blendalpha);
    // A turned sprite that stays, a small one moving over its right half, and one that comes
    // and goes on its own.
    pf::setrotation(30);
    pf::setscale(1.4f, 1.1f);
    pf::drawimage(sprite, 520, 640);
    pf::setrotation(0);
    pf::setscale(0.3f, 0.3f);
    pf::drawimage(crisp, float(540 + f % 4), 640);
    pf::setscale(1, 1);
    if (f % 8 < 4) pf::drawimage(sprite, 900, 700);
    pf::drawimage(crisp, 960, 700);
  };
  const int frames = 60;
  std::vector<std::vector<uint8_t>> partial, whole;
  int before = pf::test::partialredrawsdone();
  for (int f = 0; f < frames; ++f) {
    qmh::run(1, [&](int) { scene(f / 2); });  // every change stays for two frames
    partial.push_back(qmh::canvas());
  }
  EXPECT_GT(pf::test::partialredrawsdone() - before, frames / 4);  // the partial way was taken
  pf::test::setpartialredraws(false);
  for (int f = 0; f < frames; ++f) {
    qmh::run(1, [&](int) { scene(f / 2); });
    whole.push_back(qmh::canvas());
  }
  pf::test::setpartialredraws(true);
  for (int f = 0; f < frames; ++f) {
    size_t i = 0;
    while (i < partial[f].size() && partial[f][i] == whole[f][i]) ++i;
    ASSERT_EQ(i, partial[f].size()) << "frame " << f << ": first difference at " << i / 4 % 1024 << ", "
                                    << i / 4 / 1024;
  }
  pf::test::setpresentpath(pf::test::presentauto);
}

// The scaling onto a window surface, against the plain two-by-two blend it stands for: every
// output pixel from its two nearest canvas rows and columns, alpha kept only where one sample
// counts whole, and nothing written outside the part that the changed rectangle reaches.
TEST(Present, ScaledPictureIsTheBilinearBlendOfTheCanvas) {
  pf::test::setpresentpath(pf::test::presentsurface);
  qmh::Session s;
  std::vector<uint8_t> noise(1024 * 768 * 4);
  uint32_t seed = 12345;
  for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 23);
  qmh::writepng(qmh::path("noise.png"), 1024, 768, noise, true);
  pf::Image pic = pf::loadimage(qmh::path("noise.png"), 0);
  pf::setblend(pf::blendsolid);
  pf::drawimage(pic, 0, 0);
  const uint32_t* cv = pf::detail::canvaspixels();

  struct Axis {
    std::vector<int> lo, hi;
    std::vector<uint32_t> f;
    Axis(int out, int in) {
      for (int o = 0; o < out; ++o) {
        double v = (o + 0.5) * in / out - 0.5;
        int i = v < 0 ? 0 : int(v);
        double frac = v < 0 ? 0 : v - i;
        if (i >= in - 1) i = in - 1, frac = 0;
        uint32_t w = uint32_t(frac * 256 + 0.5);
        lo.push_back(w == 256 ? std::min(i + 1, in - 1) : i);
        hi.push_back(std::min(i + 1, in - 1));
        f.push_back(w == 256 ? 0 : w);
      }
    }
  };
  auto blend = [](uint32_t a, uint32_t b, uint32_t f) {
    if (f == 0) return a;
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) out |= ((((a >> sh) & 255) * (256 - f) + ((b >> sh) & 255) * f) >> 8) << sh;
    return out;
  };
  struct Case {
    int w, h;
    SDL_Rect src;
  } cases[] = {
      {1280, 960, {0, 0, 1024, 768}}, {1280, 960, {37, 5, 101, 63}},  {1280, 960, {992, 736, 32, 32}},
      {800, 600, {0, 0, 1024, 768}},  {800, 600, {1, 700, 1023, 68}}, {1225, 918, {0, 0, 1024, 768}},
      {1225, 918, {511, 300, 3, 2}},  {333, 250, {0, 0, 1024, 768}},  {2048, 1536, {1000, 0, 24, 768}},
      {1024, 768, {64, 64, 32, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " from " + std::to_string(c.src.x) + "," +
                 std::to_string(c.src.y) + " " + std::to_string(c.src.w) + "x" + std::to_string(c.src.h));
    const int pad = 3, pitch = (c.w + 2 * pad) * 4;
    const uint32_t untouched = 0x5A5A5A5Au;
    std::vector<uint32_t> out(size_t(c.w + 2 * pad) * (c.h + 2 * pad), untouched);
    SDL_Rect dst{pad, pad, c.w, c.h};
    SDL_Rect got = pf::detail::scalecanvas(dst, c.src, out.data(), pitch);
    Axis ax(c.w, 1024), ay(c.h, 768);
    // The outputs that read any pixel of the source rectangle.
    int ox0 = c.w, ox1 = 0, oy0 = c.h, oy1 = 0;
    for (int o = 0; o < c.w; ++o)
      if (ax.hi[o] >= c.src.x && ax.lo[o] < c.src.x + c.src.w) ox0 = std::min(ox0, o), ox1 = o + 1;
    for (int o = 0; o < c.h; ++o)
      if (ay.hi[o] >= c.src.y && ay.lo[o] < c.src.y + c.src.h) oy0 = std::min(oy0, o), oy1 = o + 1;
    if (c.w == 1024 && c.h == 768) ox0 = c.src.x, ox1 = c.src.x + c.src.w, oy0 = c.src.y, oy1 = c.src.y + c.src.h;
    EXPECT_EQ(got.x, pad + ox0);
    EXPECT_EQ(got.y, pad + oy0);
    EXPECT_EQ(got.w, ox1 - ox0);
    EXPECT_EQ(got.h, oy1 - oy0);
    int bad = 0;
    for (int y = 0; y < c.h + 2 * pad; ++y)
      for (int x = 0; x < c.w + 2 * pad; ++x) {
        int ox = x - pad, oy = y - pad;
        uint32_t want = untouched;
        if (ox >= ox0 && ox < ox1 && oy >= oy0 && oy < oy1) {
          if (c.w == 1024 && c.h == 768) {
            want = cv[size_t(oy) * 1024 + ox];
          } else {
            auto at = [&](int cx) {
              return blend(cv[size_t(ay.lo[oy]) * 1024 + cx], cv[size_t(ay.hi[oy]) * 1024 + cx], ay.f[oy]);
            };
            want = blend(at(ax.lo[ox]), at(ax.hi[ox]), ax.f[ox]);
          }
        }
        uint32_t have = out[size_t(y) * (c.w + 2 * pad) + x];
        if (have != want && bad++ < 3)
          ADD_FAILURE() << "at " << ox << ", " << oy << ": " << std::hex << have << " instead of " << want;
      }
    EXPECT_EQ(bad, 0);
  }
  pf::test::setpresentpath(pf::test::presentauto);
}

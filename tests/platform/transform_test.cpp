// Scaled, mirrored and rotated draws held against a reference drawing made here, pixel by pixel
// with the plainest arithmetic: every canvas pixel centre is mapped back into the picture, the
// picture is sampled there (its nearest pixel, or a blend of four for smooth images), tinted,
// faded and put on the canvas by the blend. The platform steps the same mapping in fixed point,
// so a pixel centre that falls within a hair of a pixel's border may land on either side, and a
// smooth sample may differ by a few levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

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

// What a smooth image keeps of a file: a clear pixel takes the colour of its first opaque
// neighbour (rows above first, left to right), so that blending never pulls in a stray colour.
std::vector<uint8_t> bled(std::vector<uint8_t> p, int w, int h) {
  const std::vector<uint8_t> src = p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p[(size_t(y) * w + x) * 4];
      if (q[3] != 0) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && src[(size_t(ny) * w + nx) * 4 + 3] == 255) {
            for (int k = 0; k < 3; ++k) q[k] = src[(size_t(ny) * w + nx) * 4 + k];
            found = true;
          }
        }
    }
  return p;
}

// One picture as the draw sees it: its pixels (RGBA), its handle and whether it is smooth.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  double hx = 0, hy = 0;
  bool smooth = false;
  const uint8_t* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

Picture cut(const std::vector<uint8_t>& p, int pw, int x0, int y0, int w, int h) {
  Picture c;
  c.w = w, c.h = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 4; ++k) c.px.push_back(p[(size_t(y0 + y) * pw + x0 + x) * 4 + k]);
  return c;
}

struct Case {
  const char* what;
  int image;  // 0 filtered picture, 1 unfiltered picture, 2 strip cell (filtered), 3 opaque
  float x, y, sx, sy, rot;
  int blend;
  float alpha;
  int r, g, b;
  int vx, vy, vw, vh;  // viewport, vw 0: the whole canvas
};

int rounddiv255(double v) { return int(std::lround(v / 255.0)); }

using Colour = std::array<int, 3>;

// One sample (R, G, B, A) put on the canvas colour under it by the case's tint, fade and blend.
Colour put(const Case& c, bool smooth, const double s[4], const uint8_t* under) {
  Colour out = {under[0], under[1], under[2]};
  const int tint[3] = {std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255)};
  double col[3];
  for (int k = 0; k < 3; ++k) col[k] = s[k] * tint[k] / 255.0;
  if (!smooth)
    for (int k = 0; k < 3; ++k) col[k] = rounddiv255(s[k] * tint[k]);  // the tint rounds before the blend
  if (c.blend == pf::blendsolid || c.blend == pf::blendmask) {
    if (c.blend == pf::blendmask && s[3] < 128) return out;
    for (int k = 0; k < 3; ++k) out[k] = int(std::lround(col[k]));
    return out;
  }
  if (s[3] == 0) return out;
  const int fade = std::clamp(int(std::min(c.alpha, 1.0f) * 255 + 0.5f), 0, 255);
  const double a = smooth ? s[3] * fade / 255.0 : rounddiv255(s[3] * fade);
  for (int k = 0; k < 3; ++k) {
    if (c.blend == pf::blendlight) out[k] = std::min(255, under[k] + int(std::lround(col[k] * a / 255.0)));
    else out[k] = int(std::lround((col[k] * a + under[k] * (255 - a)) / 255.0));
  }
  return out;
}

// The colours one canvas pixel may have: the reference's own, and where its centre falls within
// a hair of a pixel's border (see the top) the colour from the other side too.
std::vector<Colour> reference(const Case& c, const Picture& pic, int px, int py, const uint8_t* under) {
  const Colour untouched = {under[0], under[1], under[2]};
  if (c.vw && (px < c.vx || py < c.vy || px >= c.vx + c.vw || py >= c.vy + c.vh)) return {untouched};
  const double rad = double(c.rot) * std::numbers::pi / 180.0, co = std::cos(rad), si = std::sin(rad);
  const double dx = px + 0.5 - c.x, dy = py + 0.5 - c.y;
  const double u = (dx * co + dy * si) / c.sx + pic.hx, v = (-dx * si + dy * co) / c.sy + pic.hy;
  const double hair = 1.0 / 64;
  std::vector<Colour> ok;
  // Columns and rows the centre may fall in; -1 or the size: outside the picture.
  auto sides = [&](double t) {
    std::vector<int> s = {int(std::floor(t))};
    if (std::fabs(t - std::round(t)) < hair) s = {int(std::round(t)) - 1, int(std::round(t))};
    return s;
  };
  for (int iu : sides(u))
    for (int iv : sides(v)) {
      if (iu < 0 || iv < 0 || iu >= pic.w || iv >= pic.h) {
        ok.push_back(untouched);
        continue;
      }
      double s[4];
      if (!pic.smooth) {
        for (int k = 0; k < 4; ++k) s[k] = pic.at(iu, iv)[k];
      } else {
        double su = u - 0.5, sv = v - 0.5, fu = su - std::floor(su), fv = sv - std::floor(sv);
        int ua = int(std::floor(su)), va = int(std::floor(sv));
        int ub = std::clamp(ua + 1, 0, pic.w - 1), vb = std::clamp(va + 1, 0, pic.h - 1);
        ua = std::clamp(ua, 0, pic.w - 1), va = std::clamp(va, 0, pic.h - 1);
        for (int k = 0; k < 4; ++k)
          s[k] = (pic.at(ua, va)[k] * (1 - fu) + pic.at(ub, va)[k] * fu) * (1 - fv) +
                 (pic.at(ua, vb)[k] * (1 - fu) + pic.at(ub, vb)[k] * fu) * fv;
        // A blended alpha at the mask's threshold may fall on either side of it.
        if (c.blend == pf::blendmask && std::fabs(s[3] - 127.5) < 4) ok.push_back(untouched);
      }
      ok.push_back(put(c, pic.smooth, s, under));
    }
  return ok;
}
}  // namespace

TEST(TransformedDraws, EveryPixelAsTheReferenceDrawingHasIt) {
  qmh::Session s;
  const std::vector<uint8_t> bgpx = noisy(256, 256, 7, true), picpx = noisy(37, 23, 99, false),
                             strippx = noisy(60, 40, 1234, false), solidpx = noisy(50, 30, 555, true);
  ASSERT_TRUE(qmh::writepng(qmh::path("bg.png"), 256, 256, bgpx, false));
  ASSERT_TRUE(qmh::writepng(qmh::path("pic.png"), 37, 23, picpx, true));
  ASSERT_TRUE(qmh::writepng(qmh::path("strip.png"), 60, 40, strippx, true));
  ASSERT_TRUE(qmh::writepng(qmh::path("solid.png"), 50, 30, solidpx, false));
  pf::Image bg = pf::loadimage(qmh::path("bg.png"), 0);
  pf::Image img[4] = {pf::loadimage(qmh::path("pic.png"), pf::imgfilter), pf::loadimage(qmh::path("pic.png"), 0),
                      pf::loadstrip(qmh::path("strip.png"), 20, 20, 0, 6, pf::imgfilter),
                      pf::loadimage(qmh::path("solid.png"), pf::imgfilter)};
  for (pf::Image i : img) ASSERT_NE(i, 0);
  pf::sethandle(img[1], 5.5f, 3);
  Picture pics[4] = {cut(bled(picpx, 37, 23), 37, 0, 0, 37, 23), cut(picpx, 37, 0, 0, 37, 23),
                     cut(bled(strippx, 60, 40), 60, 20, 20, 20, 20),  // cell 4: second row, second column
                     cut(solidpx, 50, 0, 0, 50, 30)};
  pics[0].smooth = pics[2].smooth = pics[3].smooth = true;
  pics[1].hx = 5.5, pics[1].hy = 3;

  const int A = pf::blendalpha, L = pf::blendlight, S = pf::blendsolid, M = pf::blendmask;
  const Case cases[] = {
      {"shrunk", 0, 300.3f, 200.7f, 0.5f, 0.5f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"enlarged", 0, 300.3f, 200.7f, 3.7f, 3.7f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"stretched", 1, 301, 199, 2.5f, 0.6f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"taller", 0, 300.3f, 200.7f, 1, 1.1f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"taller, tinted and faded", 2, 300.6f, 200, 1, 2.3f, 0, A, 0.9f, 120, 255, 30, 0, 0, 0, 0},
      {"shorter, light", 0, 299.5f, 201.2f, 1, 0.7f, 0, L, 1, 255, 255, 255, 0, 0, 0, 0},
      {"mirrored", 0, 400, 300, -1, 1, 0, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"upside down", 1, 400, 300, 1.5f, -2, 0, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"turned", 0, 500.5f, 400.5f, 1, 1, 30, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"quarter turn", 1, 500, 400, 1, 1, 90, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"turned and scaled", 0, 512, 384, 4, 4, -135, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"turned small", 1, 512, 384, 0.3f, 0.45f, 211, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"faded", 0, 250, 250, 2, 2, 17, A, 0.4f, 255, 255, 255, 0, 0, 0, 0},
      {"tinted", 0, 250, 250, 2, 1.5f, -8, A, 1, 200, 90, 30, 0, 0, 0, 0},
      {"tinted and faded", 1, 250, 250, 1.3f, 1.3f, 45, A, 0.7f, 10, 255, 128, 0, 0, 0, 0},
      {"light", 0, 600, 300, 3, 3, 12, L, 1, 255, 255, 255, 0, 0, 0, 0},
      {"light faded and tinted", 0, 600, 300, 2.2f, 2.2f, 0, L, 0.3f, 255, 60, 200, 0, 0, 0, 0},
      {"solid", 1, 600, 300, 2, 3, 0, S, 1, 255, 255, 255, 0, 0, 0, 0},
      {"solid turned and tinted", 0, 600, 300, 2, 2, 70, S, 1, 90, 180, 255, 0, 0, 0, 0},
      {"mask", 0, 600, 300, 2.7f, 2.7f, 0, M, 1, 255, 255, 255, 0, 0, 0, 0},
      {"mask turned", 1, 600, 300, 2, 2, -33, M, 1, 255, 255, 255, 0, 0, 0, 0},
      {"strip cell", 2, 150, 150, 3.3f, 3.3f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"strip cell turned", 2, 150, 150, 2.5f, 2.5f, 160, A, 0.8f, 255, 255, 255, 0, 0, 0, 0},
      {"opaque", 3, 700, 500, 1.1f, 1.1f, 0, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"opaque turned", 3, 700, 500, 1.7f, 1.2f, 33, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"left and top edge", 0, 3, 2, 4, 4, 20, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"right and bottom edge", 1, 1020, 765, 3, 3, -20, A, 1, 255, 255, 255, 0, 0, 0, 0},
      {"over the whole canvas", 0, 512, 384, 50, 50, 33, A, 0.6f, 255, 255, 255, 0, 0, 0, 0},
      {"in a viewport", 0, 300, 300, 4, 4, 10, A, 1, 255, 255, 255, 260, 270, 61, 43},
      {"viewport, unfiltered", 1, 300, 300, 1.1f, 1.1f, 0, A, 1, 255, 255, 255, 281, 290, 17, 40},
  };
  for (const Case& c : cases) {
    pf::clear();
    pf::setscale(1, 1);
    pf::setrotation(0);
    pf::setblend(pf::blendsolid);
    pf::setalpha(1);
    pf::setcolour(255, 255, 255);
    pf::setviewport(0, 0, 1024, 768);
    for (int y = 0; y < 768; y += 256)
      for (int x = 0; x < 1024; x += 256) pf::drawimage(bg, x, y);
    const std::vector<uint8_t> before = qmh::canvas();
    if (c.vw) pf::setviewport(c.vx, c.vy, c.vw, c.vh);
    pf::setblend(c.blend);
    pf::setalpha(c.alpha);
    pf::setcolour(c.r, c.g, c.b);
    pf::setscale(c.sx, c.sy);
    pf::setrotation(c.rot);
    pf::drawimage(img[c.image], c.x, c.y, c.image == 2 ? 4 : 0);
    const std::vector<uint8_t> after = qmh::canvas();
    const Picture& pic = pics[c.image];
    const int tolerance = pic.smooth ? 4 : 0;  // the platform's blend weights are 8-bit, truncated
    // Beyond the placed picture's corners (and a pixel's margin) the canvas stays as it was; the
    // reference works out only the pixels inside them, which keeps the sanitizer builds quick.
    const double rad = double(c.rot) * std::numbers::pi / 180.0, co = std::cos(rad), si = std::sin(rad);
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (double cu : {0.0, double(pic.w)})
      for (double cv : {0.0, double(pic.h)}) {
        double dx = (cu - pic.hx) * c.sx, dy = (cv - pic.hy) * c.sy;
        double px = c.x + dx * co - dy * si, py = c.y + dx * si + dy * co;
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
      }
    int differ = 0, changed = 0;
    std::string first;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        const size_t i = (size_t(y) * 1024 + x) * 4;
        const bool outside = x + 1 < x0 - 1 || x > x1 + 1 || y + 1 < y0 - 1 || y > y1 + 1;
        const bool untouched = after[i] == before[i] && after[i + 1] == before[i + 1] && after[i + 2] == before[i + 2];
        changed += !untouched;
        if (outside && untouched) continue;
        const std::vector<Colour> ok = outside ? std::vector<Colour>{{before[i], before[i + 1], before[i + 2]}}
                                               : reference(c, pic, x, y, &before[i]);
        bool same = false;
        for (const Colour& w : ok) {
          bool near = true;
          for (int k = 0; k < 3; ++k) near = near && std::abs(after[i + k] - w[k]) <= tolerance;
          same = same || near;
        }
        if (!same && differ++ == 0) {
          char b[160];
          std::snprintf(b, sizeof b, "(%d, %d) is %d %d %d, the reference has %d %d %d", x, y, after[i], after[i + 1],
                        after[i + 2], ok[0][0], ok[0][1], ok[0][2]);
          first = b;
        }
      }
    EXPECT_EQ(differ, 0) << c.what << ": " << differ << " pixels differ, the first " << first;
    EXPECT_GT(changed, 50) << c.what << ": the draw left the canvas as it was";
  }
  pf::setscale(1, 1);
  pf::setrotation(0);
  pf::setalpha(1);
  pf::setcolour(255, 255, 255);
  pf::setblend(pf::blendalpha);
  pf::setviewport(0, 0, 1024, 768);
}

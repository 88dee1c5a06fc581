// The texts that the level draws over its board ("Time is up!" in the headline font, its two
// lines and the floating points in the normal font) against the ivory tiles and the dark ground
// between them: set the way the text output sets them over a field of the three tile sets,
// their letters stand out from what lies around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "artpixels.h"
#include "text/glyphtables.h"

using artpixels::Picture;

namespace {

// A screen-sized picture in 8-bit RGB, composed the way the game draws: each image over what is
// there, by its alpha.
struct Screen {
  int w = 1024, h = 768;
  std::vector<float> rgb = std::vector<float>(size_t(w) * h * 3, 0.05f * 255);
  void draw(const Picture& p, int sx, int sy, int sw, int sh, int x, int y) {
    for (int j = 0; j < sh; ++j)
      for (int i = 0; i < sw; ++i) {
        int X = x + i, Y = y + j;
        if (X < 0 || Y < 0 || X >= w || Y >= h || !p.inside(sx + i, sy + j)) continue;
        const uint8_t* s = p.at(sx + i, sy + j);
        float a = s[3] / 255.0f;
        float* d = &rgb[(size_t(Y) * w + X) * 3];
        for (int c = 0; c < 3; ++c) d[c] = s[c] * a + d[c] * (1 - a);
      }
  }
  // relative luminance 0..1 of the sRGB colour
  double lum(int x, int y) const {
    const float* d = &rgb[(size_t(y) * w + x) * 3];
    auto lin = [](double v) {
      v /= 255;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(d[0]) + 0.7152 * lin(d[1]) + 0.0722 * lin(d[2]);
  }
};

struct Line {
  std::u16string text;
  int y, size;
};

// The letters' cores as the text output places them: centred on x 512, each cell 3 pixels left
// of the pen and 4 above y.
void setline(Screen& s, std::vector<uint8_t>& core, const Line& l) {
  int slot = qm::glyphslot(l.size);
  Picture strip = artpixels::readpicture(slot == 4 ? "data/texts/fhead2.png" : "data/texts/fnormal.png");
  ASSERT_TRUE(strip.ok());
  int cw = qm::glyphcellw(slot), ch = qm::glyphcellh(slot), cols = strip.w / cw;
  int x = 512 - 3 - qm::glyphtextwidth(l.text, l.size) / 2, y = l.y - 4;
  for (char16_t c : l.text) {
    int cell = qm::glyphcell(slot, c);
    if (cell > 0 && qm::glyphdrawn(slot, cell)) {
      int fx = (cell - 1) % cols * cw, fy = (cell - 1) / cols * ch;
      s.draw(strip, fx, fy, cw, ch, x, y);
      for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
          size_t at = size_t(y + j) * s.w + x + i;
          bool bright = strip.alpha(fx + i, fy + j) >= 160 && strip.light(fx + i, fy + j) >= 100;
          if (strip.alpha(fx + i, fy + j) >= 100) core[at] = bright ? 1 : 0;  // a later letter lies over it
        }
    }
    x += qm::glyphadvance(slot, c);
  }
}

// Contrast ratio (WCAG's measure, 1 to 21) between the letters' cores and the ring of two
// pixels around them, over the pixels where the board behind is light (or dark).
double contrast(const Screen& board, const Screen& s, const std::vector<uint8_t>& core, bool light = true) {
  double ct = 0, cr = 0;
  int nt = 0, nr = 0;
  for (int y = 2; y < s.h - 2; ++y)
    for (int x = 2; x < s.w - 2; ++x) {
      if ((board.lum(x, y) >= 0.5) != light) continue;
      size_t at = size_t(y) * s.w + x;
      if (core[at]) {
        ct += s.lum(x, y), ++nt;
        continue;
      }
      bool near = false;
      for (int j = -2; j <= 2 && !near; ++j)
        for (int i = -2; i <= 2 && !near; ++i) near = core[at + j * s.w + i] != 0;
      if (near) cr += s.lum(x, y), ++nr;
    }
  if (nt == 0 || nr == 0) return 0;
  double a = ct / nt, b = cr / nr;
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

TEST(TextOverTiles, LettersStandOutFromTheIvoryTilesAndTheDarkGround) {
  const Line lines[] = {{u"Time is up!", 344, 6},
                        {u"The sand has run through the hourglass.", 384, 1},
                        {u"Click, or wait a moment, to try this level again.", 414, 1},
                        {u"20 30 +120", 470, 1}};
  for (const char* set : {"s", "t", "u"}) {
    SCOPED_TRACE(std::string("tile set ") + set);
    // a board of tiles in rows, as the level lays them out
    Screen board;
    for (int y = 250, k = 1; y < 560; y += 68)
      for (int x = 40; x < 1000; x += 52, k = k % 24 + 1) {
        Picture t = artpixels::readpicture(std::string("data/mahjongg/") + set + std::to_string(k) + ".png");
        ASSERT_TRUE(t.ok());
        board.draw(t, 0, 0, t.w, t.h, x - 31, y - 39);
      }
    for (const Line& l : lines) {
      Screen s = board;
      std::vector<uint8_t> core(size_t(s.w) * s.h, 0);
      setline(s, core, l);
      double c = contrast(board, s, core);
      std::printf("contrast over tile set %s, size %d: %.1f:1\n", set, l.size, c);
      // large text asks for 3:1; these lines are small and stand on a busy board
      EXPECT_GE(c, 4.5) << "size " << l.size;
    }
  }
  // and on the dark ground between the tiles, where the level's background shows
  for (const Line& l : lines) {
    Screen board, s;
    std::vector<uint8_t> core(size_t(s.w) * s.h, 0);
    setline(s, core, l);
    double c = contrast(board, s, core, false);
    std::printf("contrast on the dark ground, size %d: %.1f:1\n", l.size, c);
    EXPECT_GE(c, 4.5) << "size " << l.size;
  }
}

// The generated pictures of the data folder, decoded by the game's own PNG reader, for the
// tests that look at how the art and the game's fixed placements fit together.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/pf.h"
#include "platform/pfinternal.h"

namespace artpixels {

struct Picture {
  int w = 0, h = 0;
  std::string rgba;
  bool ok() const { return w > 0; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  const uint8_t* at(int x, int y) const {
    return reinterpret_cast<const uint8_t*>(rgba.data()) + (size_t(y) * size_t(w) + size_t(x)) * 4;
  }
  int alpha(int x, int y) const { return inside(x, y) ? at(x, y)[3] : 0; }
  // Perceived brightness 0..255 of the colour, whatever its opacity.
  int light(int x, int y) const {
    const uint8_t* p = at(x, y);
    return (30 * p[0] + 59 * p[1] + 11 * p[2]) / 100;
  }
};

// The gold of the frames and rims: a warm hue of some saturation and brightness.
inline bool gold(const uint8_t* p) {
  int r = p[0], g = p[1], b = p[2], hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi < 90 || hi - lo < hi * 3 / 10 || hi != r) return false;
  double hue = 60.0 * (g - b) / (hi - lo);
  return hue >= 20 && hue <= 60;
}

// A data file as the game names it ("data/ui/..." finds "data/UI/..."); the tests run in the
// build folder, beside the data folder.
inline Picture readpicture(const std::string& name) {
  Picture p;
  std::ifstream in(pf::resolvepath(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  bool hasalpha = false;
  if (!pf::detail::decodepng(bytes.str(), p.w, p.h, p.rgba, hasalpha)) p.w = p.h = 0;
  return p;
}

}  // namespace artpixels

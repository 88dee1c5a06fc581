#pragma once
// Small stand-ins for the generated font, digit and button images: every strip cell carries a
// marker pixel at its top-left corner whose colour names the cell, so the canvas tells which
// cell was drawn where. A second, white marker sits at the cell's bottom-right corner.
#include <algorithm>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/pf.h"
#include "text/fonter.h"

namespace textfix {

// Blue channel of the markers of each font slot's fixture.
inline int fonttag(int slot) { return 0xF0 + slot; }
constexpr int digittag = 0xD0;

struct mark {
  int x, y, cell, tag;
  bool operator==(const mark& o) const { return x == o.x && y == o.y && cell == o.cell && tag == o.tag; }
};

inline std::string writestrip(const std::string& name, int cellw, int cellh, int cells, int perrow, int tag,
                              bool corner = true) {
  int rows = (cells + perrow - 1) / perrow;
  int w = cellw * perrow, h = cellh * rows;
  std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
  auto put = [&](int x, int y, int r, int g, int b) {
    size_t o = (size_t(y) * w + x) * 4;
    rgba[o] = uint8_t(r), rgba[o + 1] = uint8_t(g), rgba[o + 2] = uint8_t(b), rgba[o + 3] = 255;
  };
  for (int c = 0; c < cells; c++) {
    int cx = (c % perrow) * cellw, cy = (c / perrow) * cellh;
    int cell = c + 1;
    put(cx, cy, cell & 0xFF, 0x20 + (cell >> 8), tag);
    if (corner) put(cx + cellw - 1, cy + cellh - 1, 255, 255, 255);
  }
  std::string path = qmh::path(name);
  qmh::writepng(path, w, h, rgba, true);
  return path;
}

// Builds the glyph maps (the real start-up step) and puts fixture strips into every font slot
// and the digit slot.
inline void fixturefonts() {
  qm::loadfonts();
  pf::autocentre(false);
  qm::ddfont[1] = pf::loadstrip(writestrip("f1.png", 20, 33, 260, 20, fonttag(1)), 20, 33, 0, 260);
  qm::ddfont[2] = pf::loadstrip(writestrip("f2.png", 20, 33, 260, 20, fonttag(2)), 20, 33, 0, 260);
  qm::ddfont[4] = pf::loadstrip(writestrip("f4.png", 34, 44, 200, 20, fonttag(4)), 34, 44, 0, 200);
  qm::ddfont[7] = pf::loadstrip(writestrip("f7.png", 20, 33, 260, 20, fonttag(7)), 20, 33, 0, 260);
  qm::ddnumbers[1] = pf::loadstrip(writestrip("n1.png", 16, 20, 12, 12, digittag, false), 16, 20, 0, 12);
}

// Every cell marker on the canvas, in reading order. For the digit strip, cell is frame + 1.
inline std::vector<mark> marks() {
  std::vector<uint8_t> c = qmh::canvas();
  std::vector<mark> out;
  if (c.size() < size_t(1024) * 768 * 4) return out;
  for (int y = 0; y < 768; y++) {
    for (int x = 0; x < 1024; x++) {
      const uint8_t* p = &c[(size_t(y) * 1024 + x) * 4];
      int b = p[2];
      bool font = b == 0xF1 || b == 0xF2 || b == 0xF4 || b == 0xF7;
      if ((font || b == digittag) && p[1] >= 0x20 && p[1] <= 0x21)
        out.push_back({x, y, p[0] + ((p[1] - 0x20) << 8), b});
    }
  }
  return out;
}

inline bool anylit(int x0, int y0, int x1, int y1) {
  std::vector<uint8_t> c = qmh::canvas();
  if (c.size() < size_t(1024) * 768 * 4) return false;
  for (int y = std::max(0, y0); y <= std::min(767, y1); y++)
    for (int x = std::max(0, x0); x <= std::min(1023, x1); x++) {
      const uint8_t* p = &c[(size_t(y) * 1024 + x) * 4];
      if (p[0] | p[1] | p[2]) return true;
    }
  return false;
}

inline std::string solidpng(const std::string& name, int w, int h, int grey) {
  std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = uint8_t(grey), rgba[i + 3] = 255;
  std::string path = qmh::path(name);
  qmh::writepng(path, w, h, rgba, true);
  return path;
}

inline pf::Image solidimage(const std::string& name, int w, int h, int grey) {
  pf::Image img = pf::loadimage(solidpng(name, w, h, grey));
  pf::centrehandle(img);
  return img;
}

}  // namespace textfix

// The stage pop-up's layout previews against its art: every level's preview, drawn at half size
// where the pop-up puts it, lies inside the framed area that the panel and the stage picture
// make together, with room to spare and without a tile across a frame line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "artpixels.h"
#include "bytes.h"
#include "mahjongg/mahjongg.h"

using artpixels::Picture;

namespace {

// Where the pop-up draws its pictures and previews (canvas pixels).
constexpr int panelx = 515, panely = 407;  // centre of the panel
constexpr int signx = 208, signy = 257;    // top-left corner of the stage picture
constexpr int previewx = 252, previewy = 195;
constexpr int margin = 4;  // free pixels between a preview and a frame line

struct Box {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);  // x1, y1 exclusive
};

int32_t word(const std::string& b, size_t at) {
  return int32_t(uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
                 uint32_t(uint8_t(b[at + 3])) << 24);
}

// The canvas box the level's preview covers: each tile's image at half size, its corner at
// the preview origin plus half of the tile's offset (26 per grid column and 9 per layer across,
// 34 per grid row and 9 per layer up).
Box previewbox(int level) {
  std::string file = qmdata::readall("data/levelz/level" + std::to_string(level) + ".lvl");
  EXPECT_EQ(file.size(), 4u + 244u * 16u) << level;
  const char sets[] = "stu";
  int set = qm::mjsetforboard(level);
  Box b;
  for (size_t r = 0; r < 244 && 4 + r * 16 + 16 <= file.size(); ++r) {
    int x = word(file, 4 + r * 16), y = word(file, 8 + r * 16), layer = word(file, 12 + r * 16);
    if (x < 0 || layer < 1 || layer > 10) continue;
    int kind = int(r + 1) % 24 + 1;
    static std::map<std::string, Picture> tiles;
    std::string name = std::string("data/mahjongg/") + sets[set - 1] + std::to_string(kind) + ".png";
    if (!tiles.count(name)) tiles[name] = artpixels::readpicture(name);
    const Picture& tile = tiles[name];
    EXPECT_TRUE(tile.ok()) << kind;
    int px = 26 * (x + 1) + 9 * layer, py = 34 * (y - 1) - 9 * layer;
    int left = previewx + px / 2, top = previewy + py / 2;
    b.x0 = std::min(b.x0, left), b.y0 = std::min(b.y0, top);
    b.x1 = std::max(b.x1, left + (tile.w + 1) / 2), b.y1 = std::max(b.y1, top + (tile.h + 1) / 2);
  }
  return b;
}

// The pop-up's frame lines on the canvas: gold pixels of the panel where it shows, and of the
// stage picture where it covers the panel. Only gold found with every stage's picture counts,
// so that a golden sky inside one picture is not taken for a frame.
struct Frames {
  int w = 1024, h = 768;
  std::vector<uint8_t> line = std::vector<uint8_t>(size_t(w) * h, 1);
  Box panel;
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && line[size_t(y) * w + x]; }
};

Frames frames() {
  Frames f;
  Picture panel = artpixels::readpicture("data/map/mappopup3.png");
  EXPECT_TRUE(panel.ok());
  int px = panelx - panel.w / 2, py = panely - panel.h / 2;
  f.panel = {px, py, px + panel.w, py + panel.h};
  for (int stage = 1; stage <= 6; ++stage) {
    Picture sign = artpixels::readpicture("data/map/stagesign" + std::to_string(stage) + ".png");
    EXPECT_TRUE(sign.ok()) << stage;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        const uint8_t* p = nullptr;
        if (sign.inside(x - signx, y - signy)) {
          const uint8_t* s = sign.at(x - signx, y - signy);
          bool seethrough = s[0] == 255 && s[1] == 255 && s[2] == 0;  // the picture's mask colour
          if (!seethrough) p = s;
        }
        if (!p && panel.alpha(x - px, y - py) >= 128) p = panel.at(x - px, y - py);
        if (!p || !artpixels::gold(p)) f.line[size_t(y) * f.w + x] = 0;
      }
  }
  return f;
}

}  // namespace

TEST(StagePreview, EveryPreviewLiesInsideTheFramedAreaOfThePopup) {
  Frames f = frames();
  // the frame is there at all: the panel's own rim
  int rim = 0;
  for (int x = f.panel.x0; x < f.panel.x1; ++x) rim += f.at(x, (f.panel.y0 + f.panel.y1) / 2) ? 1 : 0;
  ASSERT_GT(rim, 0) << "no frame line found across the panel";
  for (int level = 1; level <= 60; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Box b = previewbox(level);
    ASSERT_LT(b.x0, b.x1);
    // no frame line under the preview or within the margin around it
    int crossed = 0, firsty = -1;
    for (int y = b.y0 - margin; y < b.y1 + margin; ++y)
      for (int x = b.x0 - margin; x < b.x1 + margin; ++x)
        if (f.at(x, y)) crossed++, firsty = firsty < 0 ? y : firsty;
    EXPECT_EQ(crossed, 0) << "preview " << b.x0 << "," << b.y0 << " to " << b.x1 << "," << b.y1
                          << " lies over frame lines, the first at y " << firsty;
    // and a frame line closes it in on all four sides, within the panel
    auto closed = [&](int x, int y, int dx, int dy) {
      for (; x >= f.panel.x0 && x < f.panel.x1 && y >= f.panel.y0 && y < f.panel.y1; x += dx, y += dy)
        if (f.at(x, y)) return true;
      return false;
    };
    int open = 0;
    for (int x = b.x0; x < b.x1; ++x) open += !closed(x, b.y0, 0, -1) + !closed(x, b.y1 - 1, 0, 1);
    for (int y = b.y0; y < b.y1; ++y) open += !closed(b.x0, y, -1, 0) + !closed(b.x1 - 1, y, 1, 0);
    EXPECT_EQ(open, 0) << "the frame has gaps around the preview";
  }
}

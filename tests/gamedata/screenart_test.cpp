// Pictures that the screens place at fixed points, against what lies around them there: the
// map's glow behind the current stage's sign stays on the screen, and the mini game's help
// pictures stand clear of the big panel's gold border.
#include <gtest/gtest.h>

#include <string>

#include "artpixels.h"

using artpixels::Picture;

namespace {

// The top-left corner of a picture drawn with its handle at the centre.
int corner(int centre, int size) { return centre - size / 2; }

}  // namespace

TEST(ScreenArt, TheMapGlowStaysWholeOnTheScreenAtEverySign) {
  Picture glow = artpixels::readpicture("data/map/mapblend.png");
  Picture sign = artpixels::readpicture("data/map/mapsign1.png");
  ASSERT_TRUE(glow.ok() && sign.ok());
  const int signs[6][2] = {{100, 98}, {100, 298}, {100, 498}, {924, 98}, {924, 298}, {924, 498}};
  for (auto& s : signs) {
    SCOPED_TRACE("sign at " + std::to_string(s[0]) + "," + std::to_string(s[1]));
    // drawn 8 pixels above the sign's centre, then the sign over it
    int gx = corner(s[0], glow.w), gy = corner(s[1] - 8, glow.h);
    int sx = corner(s[0], sign.w), sy = corner(s[1], sign.h);
    int off = 0, shown = 0;
    for (int y = 0; y < glow.h; ++y)
      for (int x = 0; x < glow.w; ++x) {
        if (glow.alpha(x, y) < 4) continue;
        int X = gx + x, Y = gy + y;
        if (X < 0 || Y < 0 || X >= 1024 || Y >= 768) ++off;
        else if (glow.alpha(x, y) >= 64 && sign.alpha(X - sx, Y - sy) < 128) ++shown;
      }
    EXPECT_EQ(off, 0) << "glow pixels beyond the screen's edge";
    EXPECT_GT(shown, 1000) << "the glow hardly shows round the sign";
  }
}

TEST(ScreenArt, TheMiniGameHelpPicturesStandClearOfThePanelsBorder) {
  Picture panel = artpixels::readpicture("data/ui/popupbig.png");
  Picture niner = artpixels::readpicture("data/ui/niner.png");
  Picture mark = artpixels::readpicture("data/match3/cellmark.png");
  Picture sparkle = artpixels::readpicture("data/ui/helptileexpl.png");
  ASSERT_TRUE(panel.ok() && niner.ok() && mark.ok() && sparkle.ok());
  int px = corner(512, panel.w), py = corner(384, panel.h);
  auto border = [&](int X, int Y) {
    int x = X - px, y = Y - py;
    return panel.alpha(x, y) >= 128 && artpixels::gold(panel.at(x, y));
  };
  // every pixel a picture covers keeps 2 pixels from the gold
  auto clear = [&](const Picture& p, int cx, int cy) {
    int touching = 0, x0 = corner(cx, p.w), y0 = corner(cy, p.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        if (p.alpha(x, y) < 32) continue;
        bool near = false;
        for (int j = -2; j <= 2 && !near; ++j)
          for (int i = -2; i <= 2 && !near; ++i) near = border(x0 + x + i, y0 + y + j);
        touching += near;
      }
    return touching;
  };
  for (int cx : {222, 802}) {
    SCOPED_TRACE("picture at x " + std::to_string(cx));
    EXPECT_EQ(clear(niner, cx, 314), 0) << "the 3 x 3 frame";
    // the cell highlight is the widest thing a cell shows
    for (int dy = -48; dy <= 48; dy += 48)
      for (int dx = -48; dx <= 48; dx += 48) EXPECT_EQ(clear(mark, cx + dx, 314 + dy), 0) << dx << "," << dy;
  }
  EXPECT_EQ(clear(sparkle, 802, 314), 0) << "the explanation picture";
}

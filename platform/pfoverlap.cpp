// The pixel-exact overlap test of two placed cells on the images' own alpha planes, under the
// current scale and rotation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"

namespace pf {
using namespace detail;  // the image files' shared state, platform/pfimageinternal.h

bool overlap(Image a, float ax, float ay, int aframe, Image b, float bx, float by, int bframe) {
  ImageRec* ra = image(a);
  ImageRec* rb = image(b);
  if (!ra || !rb || aframe < 0 || aframe >= ra->count || bframe < 0 || bframe >= rb->count) return false;
  if (!sensible()) return false;
  if (!(std::fabs(ax) < 1e6f && std::fabs(ay) < 1e6f && std::fabs(bx) < 1e6f && std::fabs(by) < 1e6f)) return false;
  int aox, aoy, box, boy;
  cellorigin(*ra, aframe, aox, aoy);
  cellorigin(*rb, bframe, box, boy);
  if (st.sx == 1 && st.sy == 1 && st.rot == 0) {
    // Unscaled and unrotated: the canvas pixel whose centre lies in a cell pixel is that pixel.
    int tax = int(std::ceil(ax - ra->hx - 0.5)), tay = int(std::ceil(ay - ra->hy - 0.5));
    int tbx = int(std::ceil(bx - rb->hx - 0.5)), tby = int(std::ceil(by - rb->hy - 0.5));
    int x0 = std::max(tax, tbx), y0 = std::max(tay, tby);
    int x1 = std::min(tax + ra->cellw, tbx + rb->cellw), y1 = std::min(tay + ra->cellh, tby + rb->cellh);
    if (x0 >= x1 || y0 >= y1) return false;
    // Indexed from each row's first overlapping pixel: a row pointer shifted back by the
    // cell's position would point before the picture.
    static std::vector<uint32_t> bufa, bufb;
    for (int y = y0; y < y1; ++y) {
      const uint32_t* pa = pixelrow(*ra, aox + x0 - tax, aoy + y - tay, x1 - x0, bufa);
      const uint32_t* pb = pixelrow(*rb, box + x0 - tbx, boy + y - tby, x1 - x0, bufb);
      for (int x = 0; x < x1 - x0; ++x)
        if (pa[x] & pb[x] & 0x80000000u) return true;
    }
    return false;
  }
  double rad = double(st.rot) * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
  Placement pa{ra, aox, aoy, ax, ay, ra->hx, ra->hy, st.sx, st.sy, c, s};
  Placement pb{rb, box, boy, bx, by, rb->hx, rb->hy, st.sx, st.sy, c, s};
  double a0, b0, a1, b1, c0, d0, c1, d1;
  pa.bounds(a0, b0, a1, b1);
  pb.bounds(c0, d0, c1, d1);
  // Pixels far off the canvas are not looked at: the game tests what it can show.
  auto bound = [](double v) { return int(std::clamp(v, -4096.0, 8192.0)); };
  int x0 = bound(std::floor(std::max(a0, c0))), y0 = bound(std::floor(std::max(b0, d0)));
  int x1 = bound(std::ceil(std::min(a1, c1))), y1 = bound(std::ceil(std::min(b1, d1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pa.solidat(x + 0.5, y + 0.5) && pb.solidat(x + 0.5, y + 0.5)) return true;
  return false;
}
}  // namespace pf

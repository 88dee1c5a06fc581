// The sticky drawing state and the recording of draws. Drawing composes the 1024x768 canvas in
// memory: the same pixels on every machine and video driver, and fast enough without a graphics
// card; the display only scales the finished canvas onto the screen. A draw is recorded here with
// the state it was made with, and put on the canvas by the rasteriser (pfraster.cpp) when needed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"
#include "platform/pfinternal.h"

namespace pf {
namespace detail {
State st;
// The draws since the last clear; the first `done` of them are on the canvas already.
std::vector<Draw> pending;
size_t done = 0;
bool pendingclear = false;  // a clear not yet done on the pixels
// Every draw that reaches the canvas since the last clear, folded into one number: the same
// number at two presents means the same picture, and the present need not compare it.
uint64_t signature = 0;
bool signedframe = false;  // the canvas was cleared since the last present
}  // namespace detail
using namespace detail;  // the image files' shared state, platform/pfimageinternal.h

namespace {
inline void sign(uint64_t v) { signature = (signature ^ v) * 0x100000001B3ull + (signature >> 29); }

void signdraw(Image img, const ImageRec& r, int frame, float x, float y) {
  sign(uint64_t(uint32_t(img)) << 32 | uint32_t(frame));
  sign(bits(x) << 32 | bits(y));
  sign(bits(r.hx) << 32 | bits(r.hy));
  sign(uint64_t(st.blend) << 32 | bits(st.alpha));
  sign(uint64_t(uint32_t(st.r)) << 32 | uint32_t(st.g));
  sign(uint64_t(uint32_t(st.b)) << 32 | bits(st.rot));
  sign(bits(st.sx) << 32 | bits(st.sy));
  sign(uint64_t(uint16_t(st.cx0)) << 48 | uint64_t(uint16_t(st.cy0)) << 32 | uint64_t(uint16_t(st.cx1)) << 16 |
       uint16_t(st.cy1));
}

// Every canvas pixel a draw of r at (x, y) with the current state may touch.
Area footprint(const ImageRec& r, float x, float y) {
  if (st.sx == 1 && st.sy == 1 && st.rot == 0) {
    int tx = int(std::ceil(x - r.hx - 0.5f)), ty = int(std::ceil(y - r.hy - 0.5f));
    return Area{std::max(st.cx0, tx), std::max(st.cy0, ty), std::min(st.cx1, tx + r.cellw),
                std::min(st.cy1, ty + r.cellh)};
  }
  double rad = double(st.rot) * M_PI / 180.0;
  Placement pl{&r, 0, 0, x, y, r.hx, r.hy, st.sx, st.sy, std::cos(rad), std::sin(rad)};
  double bx0, by0, bx1, by1;
  pl.bounds(bx0, by0, bx1, by1);
  return Area{int(std::max<double>(st.cx0, std::floor(bx0))), int(std::max<double>(st.cy0, std::floor(by0))),
              int(std::min<double>(st.cx1, std::ceil(bx1))), int(std::min<double>(st.cy1, std::ceil(by1)))};
}
}  // namespace

namespace detail {
void defaultstate() { st = State(); }
}  // namespace detail

void autocentre(bool on) { st.autocentre = on; }

void setmaskcolour(int r, int g, int b) {
  st.mr = clamp255(r);
  st.mg = clamp255(g);
  st.mb = clamp255(b);
}
void maskcolour(int& r, int& g, int& b) {
  r = st.mr;
  g = st.mg;
  b = st.mb;
}

void setblend(int mode) {
  if (mode >= blendsolid && mode <= blendlight) st.blend = mode;
}
int blend() { return st.blend; }
void setalpha(float a) { st.alpha = a; }
float alpha() { return st.alpha; }
void setcolour(int r, int g, int b) {
  st.r = r;
  st.g = g;
  st.b = b;
}
int colourred() { return st.r; }
int colourgreen() { return st.g; }
int colourblue() { return st.b; }
void setscale(float sx, float sy) {
  st.sx = sx;
  st.sy = sy;
}
void scale(float& sx, float& sy) {
  sx = st.sx;
  sy = st.sy;
}
void setrotation(float degrees) { st.rot = degrees; }
float rotation() { return st.rot; }

void setviewport(int x, int y, int w, int h) {
  st.cx0 = std::max(0, x);
  st.cy0 = std::max(0, y);
  st.cx1 = std::min(canvasw, w > 0 ? x + w : x);
  st.cy1 = std::min(canvash, h > 0 ? y + h : y);
}

void clear() {
  detail::statsphase(detail::statscompose);  // a frame's drawing starts with its clear
  if (!detail::renderon()) return;
  pending.clear();  // nothing drawn before a clear can show
  done = 0;
  pendingclear = true;
  signature = 0x9E3779B97F4A7C15ull;
  signedframe = true;
}

void drawimage(Image img, float x, float y, int frame) {
  if (!detail::renderon()) return;
  ImageRec* r = image(img);
  if (!r || frame < 0 || frame >= r->count) return;
  if (!sensible()) return;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6f || std::fabs(y) > 1e6f) return;
  if ((st.blend == blendalpha || st.blend == blendlight) && !(st.alpha > 0)) return;
  if (st.cx0 >= st.cx1 || st.cy0 >= st.cy1) return;
  signdraw(img, *r, frame, x, y);
  pending.push_back(Draw{img, frame, x, y, r->hx, r->hy, st, footprint(*r, x, y)});
}
}  // namespace pf

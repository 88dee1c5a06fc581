#pragma once
// Shared state of the platform's image and drawing files: the canvas, the image records, the
// sticky drawing state and the recorded draws, and the geometry of a cell that the rasteriser,
// the recording of draws and the overlap test share. Never included by game code, nor by the
// platform's other files. Whatever only one of these files uses stays in that file.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pf.h"
#include "platform/pfinternal.h"

namespace pf::detail {
constexpr int canvasw = 1024, canvash = 768;

// The canvas (pfraster.cpp)
extern std::vector<uint32_t> canvas;  // ARGB
extern bool flushedframe;             // pixels were touched since the last present
void flush();                         // the pixels catch up with the clear and the draws made since

// Images (pfstore.cpp)
struct ImageRec {
  bool used = false;
  uint16_t gen = 0;
  int cellw = 0, cellh = 0;  // one cell (the whole picture for a plain image)
  int count = 0;             // cells
  int cols = 1;              // cells per row of the packed picture
  int packw = 0, packh = 0;  // the packed picture: cells side by side with 1-pixel gaps
  std::vector<uint32_t> px;  // the packed picture, ARGB; alpha >= 128 (the top bit) is solid
  std::vector<uint8_t> rgb;  // instead of px for a large picture without a transparent pixel
  bool uniform = false;      // a large picture of one colour: px holds that pixel alone
  float hx = 0, hy = 0;
  bool filter = true;
  std::string file;  // the file it was loaded from, resolved; none for a picture made in memory
};
extern std::vector<ImageRec> images;  // slot 0 unused

inline ImageRec* image(Image h) { return slotfind(images, h); }

inline int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The sticky drawing state (pfdraw.cpp)
struct State {
  int blend = blendalpha;
  float alpha = 1;
  int r = 255, g = 255, b = 255;
  float sx = 1, sy = 1;
  float rot = 0;
  int cx0 = 0, cy0 = 0, cx1 = canvasw, cy1 = canvash;  // the viewport, on the canvas
  int mr = 0, mg = 0, mb = 0;
  bool autocentre = false;
};
extern State st;

// Draws are recorded and put on the canvas when it is needed: at the present, or when anything
// reads the pixels or changes an image under a draw. A frame made of exactly the draws of the
// last one is never put on the canvas at all, which still shows it.
struct Area {  // a part of the canvas, [x0, x1) x [y0, y1)
  int x0 = 0, y0 = 0, x1 = canvasw, y1 = canvash;
};
struct Draw {
  Image image;  // a handle, not the record: loading more images may move the records
  int frame;
  float x, y, hx, hy;
  State state;
  Area area;  // every pixel it may touch
};
// The draws since the last clear (pfdraw.cpp); the first `done` of them are on the canvas already.
extern std::vector<Draw> pending;
extern size_t done;
extern bool pendingclear;  // a clear not yet done on the pixels
// The draws since the last clear folded into one number (pfdraw.cpp)
extern uint64_t signature;
extern bool signedframe;  // the canvas was cleared since the last present
inline uint64_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// One recorded draw onto the canvas, with the drawing state it was made with (pfraster.cpp);
// lim: only that part of the canvas.
void rasterize(const Draw& d, const Area& lim = Area());

// Partial redraws (pfredraw.cpp)
extern bool partialredraws;  // tests switch the partial redraws off to compare
extern int partials;

// Decoding (pfdecode.cpp): a file's bytes as R, G, B, A (or a large photograph packed already);
// the mask colour and the bleeding as the load flags ask; R, G, B, A to ARGB; a large picture of
// one colour to that pixel alone, a large opaque ARGB picture to three bytes a pixel.
bool decodebytes(const std::string& bytes, int flags, const int* mask, int& w, int& h, std::vector<uint32_t>& rgba,
                 std::vector<uint8_t>& rgb, bool& hasalpha);
void prepare(uint8_t* px, int w, int h, bool hasalpha, int flags, int mr, int mg, int mb);
void toargb(std::vector<uint32_t>& px);
bool packuniform(std::vector<uint32_t>& px);
bool packopaque(std::vector<uint32_t>& px, std::vector<uint8_t>& rgb);

// Decoding ahead (pfahead.cpp): a file's picture from the worker, prepared as flags ask; false
// when the caller must decode the file itself.
bool fromahead(const std::string& path, int flags, bool& ok, int& w, int& h, std::vector<uint32_t>& argb,
               std::vector<uint8_t>& rgb, bool& hasalpha, bool& uniform);

// The cell geometry of the rasteriser, the recording of draws and the overlap test, where they
// use it (inline: the rasteriser takes a row of pixels at a time through pixelrow).
inline void cellorigin(const ImageRec& r, int frame, int& x, int& y) {
  if (r.packw == r.cellw && r.count == 1) {
    x = y = 0;
    return;
  }
  x = 1 + (frame % r.cols) * (r.cellw + 1);
  y = 1 + (frame / r.cols) * (r.cellh + 1);
}

// n pixels of the packed picture from (x, y) as ARGB: in place, or unpacked into buf.
inline const uint32_t* pixelrow(const ImageRec& r, int x, int y, int n, std::vector<uint32_t>& buf) {
  size_t at = size_t(y) * r.packw + size_t(x);
  if (r.uniform) {
    if (buf.size() < size_t(n)) buf.resize(size_t(n));
    std::fill(buf.begin(), buf.begin() + n, r.px[0]);
    return buf.data();
  }
  if (r.rgb.empty()) return &r.px[at];
  if (buf.size() < size_t(n)) buf.resize(size_t(n));
  const uint8_t* q = &r.rgb[at * 3];
  for (int i = 0; i < n; ++i, q += 3) buf[i] = 0xFF000000u | uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
  return buf.data();
}

// Placement of an image cell under the current scale and rotation.
struct Placement {
  const ImageRec* r;
  int ox, oy;  // cell origin in the packed picture
  double x, y, hx, hy, sx, sy, c, s;
  // canvas point -> cell pixel; false when outside the cell
  bool solidat(double px, double py) const {
    double dx = px - x, dy = py - y;
    double u = (dx * c + dy * s) / sx + hx;
    double v = (-dx * s + dy * c) / sy + hy;
    if (u < 0 || v < 0 || u >= r->cellw || v >= r->cellh) return false;
    int iu = int(u), iv = int(v);
    if (r->uniform) return r->px[0] >> 31;
    return !r->rgb.empty() || (r->px[size_t(oy + iv) * r->packw + ox + iu] >> 31) != 0;
  }
  void bounds(double& x0, double& y0, double& x1, double& y1) const {
    x0 = y0 = 1e30;
    x1 = y1 = -1e30;
    const double cu[4] = {0, double(r->cellw), 0, double(r->cellw)};
    const double cv[4] = {0, 0, double(r->cellh), double(r->cellh)};
    for (int i = 0; i < 4; ++i) {
      double dx = (cu[i] - hx) * sx, dy = (cv[i] - hy) * sy;
      double px = x + dx * c - dy * s, py = y + dx * s + dy * c;
      x0 = std::min(x0, px), x1 = std::max(x1, px);
      y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
  }
};

// Scales too small to cover a pixel, too large to stay on any screen, or not numbers at all draw
// and collide nothing.
inline bool sensible() {
  auto ok = [](float v) { return std::isfinite(v) && std::fabs(v) >= 1.0f / 65536 && std::fabs(v) <= 65536; };
  return ok(st.sx) && ok(st.sy) && std::isfinite(st.rot) && std::fabs(st.rot) < 1e7f;
}
}  // namespace pf::detail

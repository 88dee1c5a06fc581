// Partial redraws: at a present, the frame's draws against the last present's. A frame of the same
// draws is not put on the canvas at all; one that differs in a few places is drawn again only there.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"
#include "platform/pfinternal.h"

namespace pf {
namespace detail {
bool partialredraws = true;  // tests switch the partial redraws off to compare
int partials = 0;
}  // namespace detail
using namespace detail;  // the image files' shared state, platform/pfimageinternal.h

namespace {
uint64_t lastsignature = 0;   // the signature of the last present's picture
bool lastknown = false;       // the last present's picture was drawn from a clear and has a signature
std::vector<Draw> shownlist;  // the draws of the picture the canvas holds after the last present
std::vector<Rect> damage;     // what the last present redrew, when it redrew only that
bool damaged = false;

bool samedraw(const Draw& a, const Draw& b) {
  const State &s = a.state, &t = b.state;
  return a.image == b.image && a.frame == b.frame && bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) &&
         bits(a.hx) == bits(b.hx) && bits(a.hy) == bits(b.hy) && s.blend == t.blend && bits(s.alpha) == bits(t.alpha) &&
         s.r == t.r && s.g == t.g && s.b == t.b && bits(s.sx) == bits(t.sx) && bits(s.sy) == bits(t.sy) &&
         bits(s.rot) == bits(t.rot) && s.cx0 == t.cx0 && s.cy0 == t.cy0 && s.cx1 == t.cx1 && s.cy1 == t.cy1;
}

// The last picture's draws against this one's, in order: a pixel that none of the draws found
// only in one of them touches is made by the same draws in the same order, so it stays as it
// is. Only the squares that such draws touch are drawn again, each from black. False when that
// would be most of the canvas anyway.
constexpr int square = 32, squaresx = canvasw / square, squaresy = canvash / square;
bool redrawchanged() {
  bool marked[squaresy][squaresx];
  std::memset(marked, 0, sizeof marked);
  int count = 0;
  auto mark = [&](const Draw& d) {
    const Area& a = d.area;
    if (a.x0 >= a.x1 || a.y0 >= a.y1) return;
    for (int ty = a.y0 / square; ty <= (a.y1 - 1) / square; ++ty)
      for (int tx = a.x0 / square; tx <= (a.x1 - 1) / square; ++tx)
        if (!marked[ty][tx]) marked[ty][tx] = true, ++count;
  };
  const std::vector<Draw>&old = shownlist, &now = pending;
  size_t i = 0, j = 0;
  while (i < old.size() || j < now.size()) {
    if (i < old.size() && j < now.size() && samedraw(old[i], now[j])) {
      ++i, ++j;
      continue;
    }
    bool synced = false;
    for (size_t k = 1; k <= 8 && !synced; ++k) {
      if (i < old.size() && j + k < now.size() && samedraw(old[i], now[j + k])) {
        for (size_t m = j; m < j + k; ++m) mark(now[m]);  // drawn anew
        j += k, synced = true;
      } else if (j < now.size() && i + k < old.size() && samedraw(old[i + k], now[j])) {
        for (size_t m = i; m < i + k; ++m) mark(old[m]);  // drawn no more
        i += k, synced = true;
      }
    }
    if (!synced) {
      if (i < old.size()) mark(old[i++]);
      if (j < now.size()) mark(now[j++]);
    }
    if (count * 10 > squaresx * squaresy * 6) return false;
  }
  markedrects(&marked[0][0], squaresx, squaresy, square, damage);
  for (const Rect& q : damage) {
    const Area r{q.x0, q.y0, q.x1, q.y1};
    for (int y = r.y0; y < r.y1; ++y)
      std::fill(&canvas[size_t(y) * canvasw + r.x0], &canvas[size_t(y) * canvasw + r.x1], 0xFF000000u);
    for (const Draw& d : now)
      if (d.area.x0 < r.x1 && r.x0 < d.area.x1 && d.area.y0 < r.y1 && r.y0 < d.area.y1) rasterize(d, r);
  }
  return true;
}
}  // namespace

namespace detail {
bool finishframe() {
  bool known = signedframe && !flushedframe && lastknown;
  bool same = known && signature == lastsignature;
  damaged = false;
  if (same) {
    pending.clear();  // the canvas already holds exactly this picture
  } else if (known && partialredraws && redrawchanged()) {
    damaged = true;
    ++partials;
  } else {
    flush();
  }
  if (!same) std::swap(shownlist, pending);
  pending.clear();
  done = 0;
  pendingclear = false;
  lastknown = signedframe;
  lastsignature = signature;
  signedframe = flushedframe = false;
  return !same;
}

bool redrawn(std::vector<int>& areas) {
  areas.clear();
  if (!damaged) return false;
  for (const Rect& a : damage) areas.insert(areas.end(), {a.x0, a.y0, a.x1, a.y1});
  return true;
}

void markedrects(const bool* marked, int cols, int rows, int size, std::vector<Rect>& out) {
  out.clear();
  for (int ty = 0; ty < rows; ++ty) {
    const bool* row = marked + size_t(ty) * cols;
    for (int tx = 0; tx < cols;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < cols && row[end]) ++end;
      Rect r{tx * size, ty * size, end * size, (ty + 1) * size};
      bool merged = false;
      for (Rect& o : out)
        if (o.x0 == r.x0 && o.x1 == r.x1 && o.y1 == r.y0) {
          o.y1 = r.y1;
          merged = true;
          break;
        }
      if (!merged) out.push_back(r);
      tx = end;
    }
  }
}
}  // namespace detail
}  // namespace pf

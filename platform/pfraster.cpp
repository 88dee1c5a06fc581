// The rasteriser: recorded draws onto the canvas, whole rows of pixels or scaled, mirrored and
// rotated cells sampled nearest or smooth, under each blend, tint and fade; and the canvas itself,
// with the columns drawn on since the last clear. Whatever its inner loops call is inline, in this
// file or in pfimageinternal.h.
#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"
#include "platform/pfinternal.h"

namespace pf {
namespace detail {
std::vector<uint32_t> canvas(size_t(canvasw) * canvash, 0xFF000000u);  // ARGB
bool flushedframe = false;                                             // pixels were touched since the last present
}  // namespace detail
using namespace detail;  // the image files' shared state, platform/pfimageinternal.h

namespace {
// Per row, the columns drawn on since the last clear; everything outside them is black. A clear
// then blackens only these, and a present compares only these.
int16_t drawnlo[canvash], drawnhi[canvash];

void drawn(int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    if (drawnhi[y] <= drawnlo[y]) {
      drawnlo[y] = int16_t(x0), drawnhi[y] = int16_t(x1);
      continue;
    }
    if (x0 < drawnlo[y]) drawnlo[y] = int16_t(x0);
    if (x1 > drawnhi[y]) drawnhi[y] = int16_t(x1);
  }
}

// Scaled and rotated draws sample anywhere in the picture: an opaque one gets its four bytes a
// pixel back, for good. One of a single colour stays that pixel: every sample of it is that pixel.
void unpack(ImageRec& r) {
  if (r.uniform || r.rgb.empty()) return;
  std::vector<uint32_t> buf;
  r.px.resize(r.rgb.size() / 3);
  const uint32_t* row = pixelrow(r, 0, 0, int(r.px.size()), buf);
  std::copy(row, row + r.px.size(), r.px.begin());
  r.rgb = std::vector<uint8_t>();
}

// Compositing ----------------------------------------------------------------------------------
struct Paint {
  int mode;
  uint32_t cr, cg, cb, am;  // colour tint and alpha, 0..255
  bool tint;
};

inline uint32_t mul255(uint32_t x, uint32_t y) {
  uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// x / 255, rounded, for two 16-bit lanes at once (bits 0..15 and 16..31).
inline uint32_t div255lanes(uint32_t t) {
  t += 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t tinted(const Paint& p, uint32_t s) {
  return (s & 0xFF000000u) | (mul255((s >> 16) & 255, p.cr) << 16) | (mul255((s >> 8) & 255, p.cg) << 8) |
         mul255(s & 255, p.cb);
}

// One source pixel (ARGB as stored) onto one canvas pixel.
template <int Mode, bool Tint, bool Fade>
inline void put(const Paint& p, uint32_t s, uint32_t& d) {
  uint32_t a = s >> 24;
  if constexpr (Mode == blendmask) {
    if (a < 128) return;
  } else if constexpr (Mode != blendsolid) {
    if (a == 0) return;
    if constexpr (Fade) a = mul255(a, p.am);
  }
  if constexpr (Tint) s = tinted(p, s);
  if constexpr (Mode == blendsolid || Mode == blendmask) {
    d = s | 0xFF000000u;
  } else if constexpr (Mode == blendlight) {
    uint32_t rb = div255lanes((s & 0x00FF00FFu) * a), g = mul255((s >> 8) & 255, a);
    uint32_t r = std::min(255u, ((d >> 16) & 255) + (rb >> 16)), gg = std::min(255u, ((d >> 8) & 255) + g);
    uint32_t b = std::min(255u, (d & 255) + (rb & 255));
    d = 0xFF000000u | (r << 16) | (gg << 8) | b;
  } else {
    if (a == 255) {
      d = s | 0xFF000000u;
      return;
    }
    uint32_t na = 255 - a;
    uint32_t rb = div255lanes((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na);
    uint32_t g = div255lanes(((s >> 8) & 255) * a + ((d >> 8) & 255) * na);
    d = 0xFF000000u | rb | (g << 8);
  }
}

using RowFn = void (*)(const Paint&, const uint32_t*, uint32_t*, int);
template <int Mode, bool Tint, bool Fade>
void row(const Paint& p, const uint32_t* src, uint32_t* dst, int n) {
  int i = 0;
#ifdef __SSE2__
  // Four pixels at a time in 16-bit lanes, with exactly the rounding of put().
  if constexpr (Mode == blendalpha || Mode == blendlight) {
    const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
    const __m128i tint =
        _mm_set_epi16(255, short(p.cr), short(p.cg), short(p.cb), 255, short(p.cr), short(p.cg), short(p.cb));
    const __m128i am = _mm_set1_epi16(short(p.am)), opaque = _mm_set1_epi32(int(0xFF000000u));
    auto div255 = [&](__m128i t) {  // (t + 128) / 255 rounded, t < 65408
      t = _mm_add_epi16(t, c128);
      return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    auto two = [&](__m128i s, __m128i d) {
      if constexpr (Tint) s = div255(_mm_mullo_epi16(s, tint));
      __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
      if constexpr (Fade) a = div255(_mm_mullo_epi16(a, am));
      if constexpr (Mode == blendalpha) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(c255, a)));
        return div255(t);
      } else {
        return _mm_adds_epu16(d, div255(_mm_mullo_epi16(s, a)));
      }
    };
    for (; i + 4 <= n; i += 4) {
      __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      // Runs of clear pixels leave the canvas as it is; opaque ones untinted and unfaded cover it.
      __m128i sa = _mm_and_si128(s4, opaque);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
      if constexpr (Mode == blendalpha && !Fade) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, opaque)) == 0xFFFF) {
          if constexpr (Tint) {
            __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s4, zero), tint));
            __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s4, zero), tint));
            s4 = _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
          }
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s4);
          continue;
        }
      }
      __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      __m128i lo = two(_mm_unpacklo_epi8(s4, zero), _mm_unpacklo_epi8(d4, zero));
      __m128i hi = two(_mm_unpackhi_epi8(s4, zero), _mm_unpackhi_epi8(d4, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
  }
#endif
  for (; i < n; ++i) put<Mode, Tint, Fade>(p, src[i], dst[i]);
}
struct Span {  // one row of a transformed draw, in 16.16 cell coordinates
  uint32_t* dst;
  int n;
  int64_t fu, fv, fdu, fdv;
};
using SpanFn = void (*)(const Paint&, const ImageRec&, int, int, const Span&);
[[gnu::always_inline]] inline uint32_t bilinear(const ImageRec& r, int ox, int oy, int64_t fu, int64_t fv);
// Narrows [a, b) to the steps i with lo <= f + i * d < hi: a straight line leaves the cell's
// range at most once at each end, so the steps inside are one run.
inline void inside(int64_t f, int64_t d, int64_t lo, int64_t hi, int& a, int& b) {
  auto floordiv = [](int64_t x, int64_t y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
  auto ceildiv = [](int64_t x, int64_t y) { return x >= 0 ? (x + y - 1) / y : -((-x) / y); };
  int64_t i0, i1;
  if (d == 0) {
    if (f >= lo && f < hi) return;
    i0 = i1 = 0;
  } else if (d > 0) {
    i0 = ceildiv(lo - f, d), i1 = ceildiv(hi - f, d);
  } else {
    i0 = floordiv(f - hi, -d) + 1, i1 = floordiv(f - lo, -d) + 1;
  }
  if (i0 > a) a = int(std::min<int64_t>(i0, b));
  if (i1 < b) b = int(std::max<int64_t>(i1, a));
}

#ifdef __SSE2__
// m smooth samples whose four neighbours all lie inside the cell, two at a time, each exactly as
// bilinear() makes it. Where a blend draws nothing of a clear sample (Clear), two samples with
// only clear neighbours come out as 0 without the arithmetic.
template <bool Clear>
inline void bilinearrun(const ImageRec& r, int ox, int oy, int64_t fu, int64_t fv, int64_t fdu, int64_t fdv,
                        uint32_t* out, int m) {
  const __m128i zero = _mm_setzero_si128();
  const uint32_t* base = &r.px[size_t(oy) * r.packw + size_t(ox)];
  const size_t pw = r.packw;
  auto load2 = [](const uint32_t* q) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)); };
  int k = 0;
  if (fdu == 65536 && fdv == 0) {
    // Stretched only upright: one pair of rows and the same weights all along, four at a time.
    int64_t su = fu - 32768, sv = fv - 32768;
    const uint32_t* t0 = base + size_t(sv >> 16) * pw + size_t(su >> 16);
    const uint32_t* b0 = t0 + pw;
    const short fx = short((su >> 8) & 255), fy = short((sv >> 8) & 255);
    const __m128i wt = _mm_set1_epi16(short(256 - fy)), wb = _mm_set1_epi16(fy);
    const __m128i wl = _mm_set1_epi16(short(256 - fx)), wr = _mm_set1_epi16(fx);
    auto load4 = [](const uint32_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    auto vert = [&](__m128i t, __m128i b) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, wt), _mm_mullo_epi16(b, wb)), 8);
    };
    auto horiz = [&](__m128i l, __m128i r) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(l, wl), _mm_mullo_epi16(r, wr)), 8);
    };
    for (; k + 4 <= m; k += 4) {
      __m128i tl = load4(t0 + k), tr = load4(t0 + k + 1), bl = load4(b0 + k), br = load4(b0 + k + 1);
      if constexpr (Clear) {
        __m128i a =
            _mm_and_si128(_mm_or_si128(_mm_or_si128(tl, tr), _mm_or_si128(bl, br)), _mm_set1_epi32(int(0xFF000000u)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), zero);
          continue;
        }
      }
      __m128i lo = horiz(vert(_mm_unpacklo_epi8(tl, zero), _mm_unpacklo_epi8(bl, zero)),
                         vert(_mm_unpacklo_epi8(tr, zero), _mm_unpacklo_epi8(br, zero)));
      __m128i hi = horiz(vert(_mm_unpackhi_epi8(tl, zero), _mm_unpackhi_epi8(bl, zero)),
                         vert(_mm_unpackhi_epi8(tr, zero), _mm_unpackhi_epi8(br, zero)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
    }
    fu += int64_t(k) * fdu;
  }
  // Lanes hold the two samples side by side: left neighbours in one register, right in another.
  const __m128i c256 = _mm_set1_epi16(256);
  auto pairweights = [](int64_t f0, int64_t f1) {
    __m128i v = _mm_cvtsi32_si128(int(uint32_t((f0 >> 8) & 255) | uint32_t((f1 >> 8) & 255) << 16));
    v = _mm_unpacklo_epi16(v, v);
    return _mm_unpacklo_epi32(v, v);
  };
  for (; k + 2 <= m; k += 2) {
    int64_t su0 = fu - 32768, sv0 = fv - 32768;
    int64_t su1 = su0 + fdu, sv1 = sv0 + fdv;
    fu += 2 * fdu, fv += 2 * fdv;
    const uint32_t* p0 = base + size_t(sv0 >> 16) * pw + size_t(su0 >> 16);
    const uint32_t* p1 = base + size_t(sv1 >> 16) * pw + size_t(su1 >> 16);
    __m128i t = _mm_unpacklo_epi32(load2(p0), load2(p1)), b = _mm_unpacklo_epi32(load2(p0 + pw), load2(p1 + pw));
    if constexpr (Clear) {
      __m128i a = _mm_and_si128(_mm_or_si128(t, b), _mm_set1_epi32(int(0xFF000000u)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), zero);
        continue;
      }
    }
    __m128i wb = pairweights(sv0, sv1), wt = _mm_sub_epi16(c256, wb);
    __m128i wr = pairweights(su0, su1), wl = _mm_sub_epi16(c256, wr);
    __m128i left = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt), _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb)),
        8);
    __m128i right = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt), _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb)),
        8);
    __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, wl), _mm_mullo_epi16(right, wr)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(sum, zero));
  }
  if (k < m) out[k] = bilinear(r, ox, oy, fu, fv);
}
#endif

// The span's pixels from the cell: [a, b) lies inside it.
template <bool Smooth, bool Clear>
inline void sample(const ImageRec& r, int ox, int oy, const Span& sp, int a, int b, uint32_t* out) {
  if (r.uniform) {  // nearest or a blend of four, all of them this one pixel
    std::fill(out + a, out + b, r.px[0]);
    return;
  }
  int64_t fu = sp.fu + int64_t(a) * sp.fdu, fv = sp.fv + int64_t(a) * sp.fdv;
  if constexpr (!Smooth) {
    for (int k = a; k < b; ++k, fu += sp.fdu, fv += sp.fdv)
      out[k] = r.px[size_t(oy + (fv >> 16)) * r.packw + size_t(ox + (fu >> 16))];
  } else {
    int c = a, e = b;
#ifdef __SSE2__
    // Away from the cell's border no neighbour needs clamping to the cell.
    inside(sp.fu, sp.fdu, 32768, (int64_t(r.cellw - 1) << 16) + 32768, c, e);
    inside(sp.fv, sp.fdv, 32768, (int64_t(r.cellh - 1) << 16) + 32768, c, e);
    if (c >= e) c = e = b;
#else
    c = e = b;
#endif
    int k = a;
    for (; k < c; ++k, fu += sp.fdu, fv += sp.fdv) out[k] = bilinear(r, ox, oy, fu, fv);
#ifdef __SSE2__
    if (e > c) {
      bilinearrun<Clear>(r, ox, oy, fu, fv, sp.fdu, sp.fdv, out + c, e - c);
      fu += int64_t(e - c) * sp.fdu, fv += int64_t(e - c) * sp.fdv, k = e;
    }
#endif
    for (; k < b; ++k, fu += sp.fdu, fv += sp.fdv) out[k] = bilinear(r, ox, oy, fu, fv);
  }
}

template <int Mode, bool Tint, bool Fade, bool Smooth>
void span(const Paint& p, const ImageRec& r, int ox, int oy, const Span& sp) {
  int a = 0, b = std::min(sp.n, canvasw);
  inside(sp.fu, sp.fdu, 0, int64_t(r.cellw) << 16, a, b);
  inside(sp.fv, sp.fdv, 0, int64_t(r.cellh) << 16, a, b);
  if (a >= b) return;
  uint32_t buf[canvasw];
  sample<Smooth, Mode != blendsolid>(r, ox, oy, sp, a, b, buf);
  row<Mode, Tint, Fade>(p, buf + a, sp.dst + a, b - a);
}

template <template <int, bool, bool> class Pick, class Fn>
Fn choose(const Paint& p) {
  bool fade = p.am != 255;
  switch (p.mode) {
    case blendsolid: return p.tint ? Pick<blendsolid, true, false>::fn : Pick<blendsolid, false, false>::fn;
    case blendmask: return p.tint ? Pick<blendmask, true, false>::fn : Pick<blendmask, false, false>::fn;
    case blendlight:
      return p.tint ? (fade ? Pick<blendlight, true, true>::fn : Pick<blendlight, true, false>::fn)
                    : (fade ? Pick<blendlight, false, true>::fn : Pick<blendlight, false, false>::fn);
    default:
      return p.tint ? (fade ? Pick<blendalpha, true, true>::fn : Pick<blendalpha, true, false>::fn)
                    : (fade ? Pick<blendalpha, false, true>::fn : Pick<blendalpha, false, false>::fn);
  }
}
template <int M, bool T, bool F>
struct PickRow {
  static constexpr RowFn fn = row<M, T, F>;
};
template <int M, bool T, bool F>
struct PickSmooth {
  static constexpr SpanFn fn = span<M, T, F, true>;
};
template <int M, bool T, bool F>
struct PickNearest {
  static constexpr SpanFn fn = span<M, T, F, false>;
};

// Blend of two ARGB pixels by f/256, both channel pairs at once.
[[gnu::always_inline]] inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t nf = 256 - f;
  uint32_t rb = (((a & 0x00FF00FFu) * nf + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * nf + ((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
  return rb | ag;
}

// Four neighbours around the sample point, clamped to the cell's own pixels, blended by weight.
[[gnu::always_inline]] inline uint32_t bilinear(const ImageRec& r, int ox, int oy, int64_t fu, int64_t fv) {
  int64_t su = fu - 32768, sv = fv - 32768;
  int ua = int(su >> 16), va = int(sv >> 16);
  uint32_t fx = uint32_t((su >> 8) & 255), fy = uint32_t((sv >> 8) & 255);
  int ub = std::min(ua + 1, r.cellw - 1), vb = std::min(va + 1, r.cellh - 1);
  ua = std::max(ua, 0), va = std::max(va, 0);
  const uint32_t* r0 = &r.px[size_t(oy + va) * r.packw + ox];
  const uint32_t* r1 = &r.px[size_t(oy + vb) * r.packw + ox];
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  __m128i top = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(r0[ub]), int(r0[ua])), zero);
  __m128i bottom = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(r1[ub]), int(r1[ua])), zero);
  __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                                             _mm_mullo_epi16(bottom, _mm_set1_epi16(short(fy)))),
                               8);
  __m128i wx = _mm_set_epi16(short(fx), short(fx), short(fx), short(fx), short(256 - fx), short(256 - fx),
                             short(256 - fx), short(256 - fx));
  __m128i m = _mm_mullo_epi16(col, wx);
  __m128i sum = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_si128(m, 8)), 8);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
  return lerp(lerp(r0[ua], r0[ub], fx), lerp(r1[ua], r1[ub], fx), fy);
#endif
}

// Scaled, mirrored or rotated: every canvas pixel centre inside the placed cell is mapped back
// into the cell (nearest pixel, or a smooth blend of four for filtered images).
// The part of the canvas a redraw may touch: every pixel inside it comes out exactly as in a
// draw of the whole, since each row and pixel is worked out from the draw's own placement.
using Box = Area;

void transformed(const Paint& p, const ImageRec& r, int ox, int oy, float x, float y, const Box& lim) {
  double rad = double(st.rot) * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
  double sx = st.sx, sy = st.sy, hx = r.hx, hy = r.hy;
  Placement pl{&r, ox, oy, x, y, hx, hy, sx, sy, c, s};
  double bx0, by0, bx1, by1;
  pl.bounds(bx0, by0, bx1, by1);
  int x0 = int(std::max<double>(st.cx0, std::floor(bx0))), y0 = int(std::max<double>(st.cy0, std::floor(by0)));
  int x1 = int(std::min<double>(st.cx1, std::ceil(bx1))), y1 = int(std::min<double>(st.cy1, std::ceil(by1)));
  if (x0 >= x1 || y0 >= y1) return;
  int ry0 = std::max(y0, lim.y0), ry1 = std::min(y1, lim.y1), rx0 = std::max(x0, lim.x0), rx1 = std::min(x1, lim.x1);
  if (rx0 >= rx1 || ry0 >= ry1) return;
  drawn(rx0, ry0, rx1, ry1);
  // u = (dx c + dy s) / sx + hx, v = (-dx s + dy c) / sy + hy, dx and dy from the draw position.
  double dudx = c / sx, dudy = s / sx, dvdx = -s / sy, dvdy = c / sy;
  const int w = r.cellw, h = r.cellh;
  constexpr double one = 65536.0;
  const int64_t fdu = int64_t(std::llround(dudx * one)), fdv = int64_t(std::llround(dvdx * one));
  SpanFn fn = r.filter ? choose<PickSmooth, SpanFn>(p) : choose<PickNearest, SpanFn>(p);
  for (int yy = ry0; yy < ry1; ++yy) {
    double dy = yy + 0.5 - y;
    double dx = x0 + 0.5 - x;
    double u0 = dx * dudx + dy * dudy + hx, v0 = dx * dvdx + dy * dvdy + hy;
    // The span of this row inside the cell, found from both coordinates' ranges.
    double lo = 0, hi = x1 - x0;
    auto limit = [&](double start, double step, double max) {
      if (std::fabs(step) < 1e-12) {
        if (start < 0 || start >= max) hi = -1;
        return;
      }
      double a = (0 - start) / step, b = (max - start) / step;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, std::floor(a) - 1);
      hi = std::min(hi, std::ceil(b) + 1);
    };
    limit(u0, dudx, w);
    limit(v0, dvdx, h);
    if (hi <= lo) continue;
    int i0 = int(lo), i1 = int(hi);
    int64_t fu = int64_t(std::llround((u0 + i0 * dudx) * one)), fv = int64_t(std::llround((v0 + i0 * dvdx) * one));
    // Inside the redrawn part only: stepped on from the row's own start, as a whole draw steps.
    int a = std::max(i0, rx0 - x0), b = std::min(i1, rx1 - x0);
    if (a >= b) continue;
    fu += int64_t(a - i0) * fdu, fv += int64_t(a - i0) * fdv;
    fn(p, r, ox, oy, Span{&canvas[size_t(yy) * canvasw + x0 + a], b - a, fu, fv, fdu, fdv});
  }
}
}  // namespace

namespace detail {
// One recorded draw onto the canvas, with the drawing state it was made with.
void rasterize(const Draw& d, const Box& lim) {
  ImageRec* r = image(d.image);
  if (!r) return;
  static std::vector<uint32_t> rowbuf;
  int frame = d.frame;
  float x = d.x, y = d.y;
  State now = st;
  st = d.state;
  Paint p;
  p.mode = st.blend;
  p.cr = uint32_t(clamp255(st.r));
  p.cg = uint32_t(clamp255(st.g));
  p.cb = uint32_t(clamp255(st.b));
  p.tint = p.cr != 255 || p.cg != 255 || p.cb != 255;
  float a = st.alpha > 1 ? 1 : st.alpha;
  p.am = st.blend == blendalpha || st.blend == blendlight ? uint32_t(clamp255(int(a * 255 + 0.5f))) : 255;
  int ox, oy;
  cellorigin(*r, frame, ox, oy);
  if (st.sx == 1 && st.sy == 1 && st.rot == 0) {
    // The canvas pixel whose centre lies in a cell pixel takes that pixel, as the overlap test has it.
    int tx = int(std::ceil(x - r->hx - 0.5f)), ty = int(std::ceil(y - r->hy - 0.5f));
    int x0 = std::max(st.cx0, tx), y0 = std::max(st.cy0, ty);
    int x1 = std::min(st.cx1, tx + r->cellw), y1 = std::min(st.cy1, ty + r->cellh);
    x0 = std::max(x0, lim.x0), y0 = std::max(y0, lim.y0), x1 = std::min(x1, lim.x1), y1 = std::min(y1, lim.y1);
    if (x0 < x1 && y0 < y1) {
      drawn(x0, y0, x1, y1);
      RowFn fn = choose<PickRow, RowFn>(p);
      if (!r->rgb.empty() && !p.tint && p.am == 255 && p.mode != blendlight) {
        // An opaque picture neither tinted nor faded covers what it is drawn on.
        for (int yy = y0; yy < y1; ++yy) {
          const uint8_t* q = &r->rgb[(size_t(oy + yy - ty) * r->packw + size_t(ox + x0 - tx)) * 3];
          uint32_t* d = &canvas[size_t(yy) * canvasw + x0];
          int n = x1 - x0, i = 0;
          // Four bytes read at once reach into the next pixel, so the row's last one goes byte by byte.
          if constexpr (std::endian::native == std::endian::little)
            for (; i + 1 < n; ++i, q += 3) {
              uint32_t v;
              std::memcpy(&v, q, 4);
              d[i] = 0xFF000000u | __builtin_bswap32(v) >> 8;
            }
          for (; i < n; ++i, q += 3) d[i] = 0xFF000000u | uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
        }
      } else {
        for (int yy = y0; yy < y1; ++yy)
          fn(p, pixelrow(*r, ox + x0 - tx, oy + yy - ty, x1 - x0, rowbuf), &canvas[size_t(yy) * canvasw + x0], x1 - x0);
      }
    }
  } else {
    unpack(*r);
    transformed(p, *r, ox, oy, x, y, lim);
  }
  st = now;
}

// The pixels catch up with the clear and the draws made since.
void flush() {
  if (!pendingclear && pending.empty()) return;
  if (pendingclear) {
    for (int y = 0; y < canvash; ++y) {
      if (drawnhi[y] > drawnlo[y])
        std::fill(canvas.begin() + y * canvasw + drawnlo[y], canvas.begin() + y * canvasw + drawnhi[y], 0xFF000000u);
      drawnlo[y] = drawnhi[y] = 0;
    }
    pendingclear = false;
  }
  for (; done < pending.size(); ++done) rasterize(pending[done]);
  flushedframe = true;
}

const uint32_t* canvaspixels() {
  flush();
  return canvas.data();
}
void drawnspans(const int16_t*& lo, const int16_t*& hi) {
  lo = drawnlo;
  hi = drawnhi;
}
}  // namespace detail
}  // namespace pf

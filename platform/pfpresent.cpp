// What a present sends to the screen: only the parts of the canvas that changed since the last
// present, found by comparing with a copy of what was shown, and, where the window has no graphics
// card behind it, the canvas scaled onto the window surface here, smoothly, one changed
// rectangle at a time. Also the per-frame cost split that the measurement script reads.
#include <SDL.h>
#include <time.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pf.h"
#include "platform/pfinternal.h"

namespace pf::detail {
namespace {
constexpr int canvasw = 1024, canvash = 768;
constexpr int tile = 32;  // changes are tracked in squares of this size
constexpr int tilesx = canvasw / tile, tilesy = canvash / tile;
std::vector<uint32_t> shown;                 // the canvas as last sent to the screen
int16_t shownlo[canvash], shownhi[canvash];  // its drawn columns per row; black elsewhere

// Smooth scaling tables for one output size: for every output column (row), the two canvas
// columns (rows) it lies between and the weight of the second, 0..256.
struct Axis {
  int size = 0;
  std::vector<int> lo, hi;
  std::vector<uint32_t> f;
  void build(int out, int in) {
    size = out;
    lo.assign(out, 0), hi.assign(out, 0), f.assign(out, 0);
    for (int o = 0; o < out; ++o) {
      double s = (o + 0.5) * in / out - 0.5;
      int i = s < 0 ? 0 : int(s);
      double frac = s < 0 ? 0 : s - i;
      if (i >= in - 1) i = in - 1, frac = 0;
      lo[o] = i;
      hi[o] = std::min(i + 1, in - 1);
      f[o] = uint32_t(frac * 256 + 0.5);
      if (f[o] == 256) lo[o] = hi[o], f[o] = 0;
    }
  }
  // The output range [o0, o1) whose samples read any of the canvas range [c0, c1).
  void reach(int c0, int c1, int& o0, int& o1) const {
    o0 = int(std::lower_bound(hi.begin(), hi.end(), c0) - hi.begin());
    o1 = int(std::lower_bound(lo.begin(), lo.end(), c1) - lo.begin());
  }
#ifdef __SSE2__
  // For four outputs at a time: each output's two samples are the neighbours lo and lo + 1 (or
  // the second weighs nothing), up to the output wide4 where lo + 1 would leave the row. Per
  // output the 16-bit weights of blue, green, red and alpha for each sample; alpha is kept only
  // where the first sample counts whole, as the plain blend does.
  int wide4 = 0;
  std::vector<uint16_t> w;
  void buildwide(int in) {
    w.assign(size_t(size) * 8, 0);
    wide4 = 0;
    while (wide4 < size && lo[wide4] + 1 < in && (hi[wide4] == lo[wide4] + 1 || f[wide4] == 0)) ++wide4;
    for (int o = 0; o < size; ++o) {
      uint16_t* q = &w[size_t(o) * 8];
      uint16_t nf = uint16_t(256 - f[o]), fo = uint16_t(f[o]);
      q[0] = q[1] = q[2] = nf, q[3] = f[o] == 0 ? 256 : 0;
      q[4] = q[5] = q[6] = fo, q[7] = 0;
    }
  }
#endif
};
Axis ax, ay;

inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
  if (f == 0) return a;
  uint32_t nf = 256 - f;
  uint32_t rb = (((a & 0x00FF00FFu) * nf + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  uint32_t g = (((a & 0x0000FF00u) * nf + (b & 0x0000FF00u) * f) >> 8) & 0x0000FF00u;
  return rb | g;
}

// Frame statistics, on the real clock whatever clock the game runs on.
struct Phase {
  double wall = 0, cpu = 0;
};
struct Stats {
  bool on = false;
  std::string path;
  int64_t frames = 0, sent = 0, pixels = 0;
  Phase phase[statsphases];
  double mark[2] = {0, 0};            // wall and process time at the last mark
  double firstframe = -1;             // the first present, on the real-time clock (ms since the epoch)
  double window = -1;                 // the window shown
  double framestart = -1, worst = 0;  // the longest frame from its clear to its present's end
  double worstever = 0;               // ... since the start
  int64_t presents = 0, worstat = 0;  // and which frame that was
  bool started = false;
  double framephase[statsphases] = {};  // this frame's wall time per phase
  std::string slow;                     // frames over the budget since the start, as text
  int slowcount = 0;
} stats;
constexpr double budgetms = 20;  // a frame at 50 a second
constexpr int slowkept = 40;
int current = -1;

double clockms(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

void writestats() {
  std::string tmp = stats.path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return;
  const char* names[statsphases] = {"compose", "compare", "scale", "present"};
  double n = double(stats.frames ? stats.frames : 1);
  std::fprintf(
      f, "frames %lld\nsent %lld\nchanged_pixels_per_frame %.0f\nwindow_epoch_ms %.1f\nfirst_frame_epoch_ms %.1f\n",
      (long long)stats.frames, (long long)stats.sent, double(stats.pixels) / n, stats.window, stats.firstframe);
  std::fprintf(f, "worst_frame_ms %.3f\nworst_frame_since_start_ms %.3f\nworst_frame_since_start_at %lld\n",
               stats.worst, stats.worstever, (long long)stats.worstat);
  for (int i = 0; i < statsphases; ++i)
    std::fprintf(f, "%s_wall_ms %.4f\n%s_cpu_ms %.4f\n", names[i], stats.phase[i].wall / n, names[i],
                 stats.phase[i].cpu / n);
  // Every frame since the start that took longer than the budget: its number, its time, and the
  // wall time of each phase (compose includes the game's logic and any loading in that frame).
  std::fprintf(f, "slow_frames_since_start %d\n%s", stats.slowcount, stats.slow.c_str());
  std::fclose(f);
  std::rename(tmp.c_str(), stats.path.c_str());
}
}  // namespace

void statsinit() {
  static bool done = false;
  if (done) return;
  done = true;
  stats.path = envstr("QM_FRAMESTATS");
  stats.on = !stats.path.empty();
}

void statswindow() {
  if (stats.on && stats.window < 0) stats.window = clockms(CLOCK_REALTIME);
}

void statsphase(int phase) {
  if (!stats.on) return;
  double w = clockms(CLOCK_MONOTONIC), c = clockms(CLOCK_PROCESS_CPUTIME_ID);
  if (phase == statscompose) stats.framestart = w;
  if (current >= 0) stats.framephase[current] += w - stats.mark[0];
  if (current >= 0 && stats.started) {
    stats.phase[current].wall += w - stats.mark[0];
    stats.phase[current].cpu += c - stats.mark[1];
  }
  stats.mark[0] = w, stats.mark[1] = c;
  current = phase;
}

void statsframe(bool sent, int64_t pixels) {
  if (!stats.on) return;
  statsphase(-1);
  if (stats.firstframe < 0) {
    stats.firstframe = clockms(CLOCK_REALTIME);
    writestats();  // the time of the first frame is there at once
  }
  // The first frames carry the start-up's loading; the split is of the frames after them.
  if (!stats.started) {
    stats.started = true;
    for (double& t : stats.framephase) t = 0;
    return;
  }
  ++stats.frames;
  if (stats.framestart >= 0) stats.worst = std::max(stats.worst, stats.mark[0] - stats.framestart);
  ++stats.presents;
  if (stats.worst > stats.worstever) stats.worstever = stats.worst, stats.worstat = stats.presents + 1;
  double took = stats.framestart >= 0 ? stats.mark[0] - stats.framestart : 0;
  if (took > budgetms) {
    if (++stats.slowcount <= slowkept) {
      char line[160];
      std::snprintf(line, sizeof line,
                    "slow_frame %lld %.1f ms: compose %.1f, compare %.1f, scale %.1f, present %.1f\n",
                    (long long)stats.presents + 1, took, stats.framephase[statscompose], stats.framephase[statscompare],
                    stats.framephase[statsscale], stats.framephase[statspresent]);
      stats.slow += line;
    }
  }
  for (double& t : stats.framephase) t = 0;
  stats.sent += sent;
  stats.pixels += pixels;
  // Each block of 250 frames (5 seconds) is written on its own, so the file tells of the screen
  // showing now and not of the loading before it.
  if (stats.frames == 250) {
    writestats();
    stats.frames = stats.sent = stats.pixels = 0;
    stats.worst = 0;
    for (Phase& ph : stats.phase) ph = Phase();
  }
}

void forgetshown() { shown.clear(); }

bool changedrects(std::vector<SDL_Rect>& out, bool all, int64_t& pixels) {
  out.clear();
  pixels = 0;
  const uint32_t* cv = canvaspixels();
  const int16_t *lo, *hi;
  drawnspans(lo, hi);
  if (shown.size() != size_t(canvasw) * canvash) {
    shown.assign(cv, cv + size_t(canvasw) * canvash);
    all = true;
  }
  if (all) {
    std::memcpy(shown.data(), cv, shown.size() * 4);
    std::memcpy(shownlo, lo, sizeof shownlo);
    std::memcpy(shownhi, hi, sizeof shownhi);
    out.push_back(SDL_Rect{0, 0, canvasw, canvash});
    pixels = int64_t(canvasw) * canvash;
    return true;
  }
  bool dirty[tilesy][tilesx];
  std::memset(dirty, 0, sizeof dirty);
  // Row y's columns [x0, x1) against what was shown: the squares that differ are marked, and the
  // copy catches up.
  auto compare = [&](int y, int x0, int x1) {
    const uint32_t* a = cv + size_t(y) * canvasw;
    uint32_t* b = shown.data() + size_t(y) * canvasw;
    if (std::memcmp(a + x0, b + x0, size_t(x1 - x0) * 4) == 0) return;
    bool* row = dirty[y / tile];
    for (int t = x0 / tile; t * tile < x1; ++t)
      if (!row[t] && std::memcmp(a + t * tile, b + t * tile, tile * 4) != 0) row[t] = true;
    std::memcpy(b + x0, a + x0, size_t(x1 - x0) * 4);
  };
  static std::vector<int> areas;
  if (redrawn(areas)) {
    // Only the parts drawn anew can differ.
    for (size_t k = 0; k + 3 < areas.size(); k += 4)
      for (int y = areas[k + 1]; y < areas[k + 3]; ++y) compare(y, areas[k], areas[k + 2]);
    std::memcpy(shownlo, lo, sizeof shownlo);
    std::memcpy(shownhi, hi, sizeof shownhi);
  } else {
    for (int y = 0; y < canvash; ++y) {
      // Outside what was drawn now and what was drawn then, both pictures are black.
      int x0 = canvasw, x1 = 0;
      if (hi[y] > lo[y]) x0 = lo[y], x1 = hi[y];
      if (shownhi[y] > shownlo[y]) x0 = std::min<int>(x0, shownlo[y]), x1 = std::max<int>(x1, shownhi[y]);
      shownlo[y] = lo[y], shownhi[y] = hi[y];
      if (x1 > x0) compare(y, x0, x1);
    }
  }
  // Runs of changed squares along each band, then runs of equal spans down the bands.
  static std::vector<Rect> rects;
  markedrects(&dirty[0][0], tilesx, tilesy, tile, rects);
  for (const Rect& r : rects) {
    out.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    pixels += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
  }
  return !out.empty();
}

namespace {
// One row blended from two canvas rows, columns [c0, c1), the second row weighing fy of 256.
void blendrows(const uint32_t* r0, const uint32_t* r1, uint32_t fy, int c0, int c1, uint32_t* to) {
  int c = c0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i wa = _mm_setr_epi16(short(256 - fy), short(256 - fy), short(256 - fy), 0, short(256 - fy),
                                    short(256 - fy), short(256 - fy), 0);
  const __m128i wb = _mm_setr_epi16(short(fy), short(fy), short(fy), 0, short(fy), short(fy), short(fy), 0);
  for (; c + 4 <= c1; c += 4) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + c));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + c));
    __m128i lo =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa), _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
    __m128i hi =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), wa), _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + c),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
#endif
  for (; c < c1; ++c) to[c] = lerp(r0[c], r1[c], fy);
}

// Output columns [ox0, ox1) of one row, each blended from its two neighbouring samples.
void scalerow(const uint32_t* row, int ox0, int ox1, uint32_t* out) {
  int ox = ox0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const uint16_t* w = ax.w.data();
  // Two outputs' sample pairs in one register, each widened to 16 bits and weighed.
  auto two = [&](int o) {
    __m128i p = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + ax.lo[o])),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + ax.lo[o + 1])));
    __m128i l =
        _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + o * 8)));
    __m128i h =
        _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + o * 8 + 8)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(l, h), _mm_unpackhi_epi64(l, h)), 8);
  };
  int end = std::min(ox1, ax.wide4);
  for (; ox + 4 <= end; ox += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + ox), _mm_packus_epi16(two(ox), two(ox + 2)));
#endif
  for (; ox < ox1; ++ox) out[ox] = lerp(row[ax.lo[ox]], row[ax.hi[ox]], ax.f[ox]);
}
}  // namespace

SDL_Rect scalecanvas(const SDL_Rect& dst, const SDL_Rect& src, uint32_t* pixels, int pitch) {
  const uint32_t* cv = canvaspixels();
  if (dst.w <= 0 || dst.h <= 0) return SDL_Rect{0, 0, 0, 0};
  if (dst.w == canvasw && dst.h == canvash) {  // one to one: a plain copy
    for (int y = src.y; y < src.y + src.h; ++y)
      std::memcpy(reinterpret_cast<uint8_t*>(pixels) + size_t(dst.y + y) * pitch + size_t(dst.x + src.x) * 4,
                  cv + size_t(y) * canvasw + src.x, size_t(src.w) * 4);
    return SDL_Rect{dst.x + src.x, dst.y + src.y, src.w, src.h};
  }
  if (ax.size != dst.w) {
    ax.build(dst.w, canvasw);
#ifdef __SSE2__
    ax.buildwide(canvasw);
#endif
  }
  if (ay.size != dst.h) ay.build(dst.h, canvash);
  int ox0, ox1, oy0, oy1;
  ax.reach(src.x, src.x + src.w, ox0, ox1);
  ay.reach(src.y, src.y + src.h, oy0, oy1);
  if (ox0 >= ox1 || oy0 >= oy1) return SDL_Rect{0, 0, 0, 0};
  int c0 = ax.lo[ox0], c1 = ax.hi[ox1 - 1] + 1;  // the canvas columns these outputs read
  static std::vector<uint32_t> mixed;
  mixed.resize(canvasw);
  for (int oy = oy0; oy < oy1; ++oy) {
    const uint32_t* r0 = cv + size_t(ay.lo[oy]) * canvasw;
    const uint32_t* r1 = cv + size_t(ay.hi[oy]) * canvasw;
    uint32_t fy = ay.f[oy];
    const uint32_t* row = r0;
    if (fy != 0) {
      blendrows(r0, r1, fy, c0, c1, mixed.data());
      row = mixed.data();
    }
    uint32_t* out =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(dst.y + oy) * pitch) + dst.x;
    scalerow(row, ox0, ox1, out);
  }
  return SDL_Rect{dst.x + ox0, dst.y + oy0, ox1 - ox0, oy1 - oy0};
}
}  // namespace pf::detail

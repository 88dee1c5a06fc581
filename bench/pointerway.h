#pragma once
// The pointer as a hand moves it, for benchmarks of the frames a player makes: to and fro along
// a few canvas points, six pixels a frame (300 pixels a second at 50 frames), with the game's own
// cursor drawn where it is. A frame that repeats the last one exactly is skipped by the present
// and is timed apart (benchmarks named Unchanged).
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "platform/pf.h"
#include "platform/pftest.h"

namespace pointerway {
struct Way {
  std::vector<std::pair<int, int>> stops;
  size_t leg = 0;
  double along = 0;  // pixels along the current leg
  // Moves qm::mx, qm::my on by one frame's way.
  void step() {
    if (stops.size() < 2) return;
    auto [x0, y0] = stops[leg];
    auto [x1, y1] = stops[(leg + 1) % stops.size()];
    double len = std::hypot(x1 - x0, y1 - y0);
    along += 6;
    if (along >= len) {
      along = 0;
      leg = (leg + 1) % stops.size();
    }
    double f = len > 0 ? along / len : 0;
    qm::mx = int(x0 + (x1 - x0) * f);
    qm::my = int(y0 + (y1 - y0) * f);
  }
};
// The cursor as the frame dispatcher draws it, over everything.
inline void drawcursor(pf::Image cursor) {
  pf::setalpha(1);
  pf::drawimage(cursor, float(qm::mx + 22), float(qm::my + 33), 0);
}
// The share of a benchmark's frames that reached the screen: 1 for frames a player makes, 0 for
// an unchanged one.
struct Sent {
  int before = pf::test::framessent();
  void report(benchmark::State& state) const {
    if (state.iterations() > 0)
      state.counters["sent"] = double(pf::test::framessent() - before) / double(state.iterations());
  }
};
}  // namespace pointerway

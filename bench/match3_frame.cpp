// The heaviest frame of the match-3 mini game: the largest of the game's boards falling after a
// bomb has cleared its middle, in its pop-up over the level screen of the largest layout (168
// tiles), with the bomb's sparks, ghosts and moss dirt in the effect pool. Each round blasts a
// fresh board and times the twelve frames in which the columns come down; reports the median
// and the worst of those frames. Argument 0 draws the mini game over the level's background
// only, to tell its own share from the level's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "levelscene.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"

using namespace qm;

namespace {

int biggestboard() {
  int best = 1, most = 0;
  for (int n = 1; n <= 5; ++n) {
    loadmatch3(n);
    int cells = 0;
    for (int c = 1; c <= 200; ++c) cells += cella[c];
    if (cells > most) most = cells, best = n;
  }
  return best;
}

// A fresh board with a bomb in its middle, set off this frame.
void blastboard(int n) {
  loadmatch3(n);
  killeffs();
  int mid = 0, sx = 0, sy = 0, k = 0;
  for (int c = 1; c <= 200; ++c)
    if (cella[c]) sx += cellx[c], sy += celly[c], ++k;
  long bestd = 1L << 40;
  for (int i = 1; i <= 150; ++i) {
    if (itema[i] < 1 || itema[i] > 5) continue;
    long dx = itemx[i] - sx / k, dy = itemy[i] - sy / k, d = dx * dx + dy * dy;
    if (d < bestd) bestd = d, mid = i;
  }
  itema[mid] = 10;
  item_slide();
  fummcount = 3;
  fummpipe[3] = mid;
  itembef[mid] = 1;
  abwahl = 1;
  remove_items();
}

void BM_match3fallafterbomb(benchmark::State& state) {
  qmh::Session session;
  levelscene::loadlevelimages();
  loadswapmatch3stuff();
  playertrialsad[1] = 2;
  if (!levelscene::startlevel60(session)) {
    state.SkipWithError("level 60 does not hold 168 tiles");
    return;
  }
  for (int n = 1; n <= 4; ++n) puy[n] = 701;
  globalph = 1;
  int n = biggestboard();
  swapmatch3run = 20;
  swapmatch3win = 0;
  const bool withlevel = state.range(0) == 1;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    blastboard(n);
    state.ResumeTiming();
    for (int f = 0; f < 12; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      pf::clear();
      ++qm::frame;
      if (withlevel) {
        showgame();
      } else {
        ++gamerun;
        drawadventurebg();
        pf::setalpha(1);
        showswapmatch3();
        draweff();
        pf::setalpha(1);
      }
      benchmark::DoNotOptimize(qmh::pixel(512, 384));
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  if (swapmatch3run == 0 || stoneanz != 168) state.SkipWithError("the mini game did not run over level 60");
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
  }
  state.counters["board"] = n;
}
BENCHMARK(BM_match3fallafterbomb)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The heaviest frame of a level composed on the canvas: the largest layout (168 tiles) with the
// pointer hovering a tile, a pair flying to the holder, the holders and every head-up display
// element, and over it the win panel with its rows, the rotating glow and fireworks bursting
// every frame as at 50 frames a second. Median and worst frame over 1000 frames; the same frame
// without the win panel for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "levelscene.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "platform/pftest.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"
#include "text/meldungen.h"

using namespace qm;

namespace {

void BM_heaviestlevelframe(benchmark::State& state) {
  qmh::Session session;
  levelscene::loadlevelimages();
  if (!levelscene::startlevel60(session)) {
    state.SkipWithError("level 60 does not hold 168 tiles");
    return;
  }
  playertime[1] = 7;  // the time warning blinks
  playerpoints[1] = 123456;
  for (int n = 1; n <= 4; ++n) {
    puy[n] = 701;
    playerpusoll[1][n] = 90;
    playerpu[1][n] = n == 1 ? 40 : 10000;
  }
  // A free tile under the pointer, and the pair that flies.
  int hover = 0, f1 = 0, f2 = 0;
  for (int i = 1; i <= stoneanz && (hover == 0 || f2 == 0); ++i) {
    if (mjfree[i] != 1) continue;
    if (hover == 0) hover = i;
    else if (f1 == 0) f1 = i;
    else f2 = i;
  }
  const bool withpanel = state.range(0) == 1;
  std::vector<double> ms;
  ms.reserve(1000);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    pf::clear();
    // The pair is a few frames into its flight.
    mover1 = f1;
    mover2 = f2;
    mjmove[f1] = mjmove[f2] = 5;
    mjx[f1] = mjx[f2] = 500;
    mjy[f1] = mjy[f2] = 600;
    mjmoving = 1;
    mx = mjx[hover];
    my = mjy[hover];
    fireleft = 0;
    pf::setcolour(fadecolor, fadecolor, fadecolor);
    drawadventurebg();
    pf::drawimage(ddgameuimahjongg, 512, 39);
    pf::drawimage(ddgameuidownmahjongg, 512, 748);
    globalph = 1;
    playmj();
    mjf[hover] = 1;  // the game lights no tile during a flight; the frame shows both
    drawmjstones();
    pf::drawimage(ddholderfront2, 512, 758);
    winrun = 0;
    drawpu();
    drawleveltexts();
    drawgamebuttons();
    // The win panel with all its rows, the glow at full size, and a firework burst.
    if (withpanel) {
      winrun = 200;
      fireworkburst();
      makewin();
    }
    draweff();
    showmeldungen();
    pf::setalpha(1);
    benchmark::DoNotOptimize(qmh::pixel(512, 384));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
  }
  int live = 0;
  for (int i = 1; i <= maxeff; ++i) live += efa[i] != 0;
  state.counters["effects"] = live;
}
// 1: the whole frame; 0: the same play frame without the win panel, glow and fireworks.
BENCHMARK(BM_heaviestlevelframe)->Arg(1)->Arg(0)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

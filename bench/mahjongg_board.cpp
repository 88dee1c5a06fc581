// The free-tile recount on the largest board, and one frame of board play with the pointer
// over the board (hover test of every free tile).
#include <benchmark/benchmark.h>

#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/menu.h"

using namespace qm;

namespace {

// 168 tiles on three layers, each upper tile bridging four below.
void board168() {
  stoneanz = 0;
  for (int i = 0; i <= 244; ++i) mjx[i] = -1;
  int n = 0;
  for (int e = 1; e <= 3 && n < 168; ++e)
    for (int r = 0; r < 9 - e && n < 168; ++r)
      for (int c = 0; c < 13 - e && n < 168; ++c) {
        ++n;
        int gx = e + 2 + 2 * c, gy = e + 2 * r;
        mjx[n] = mjzx[n] = 26 * gx + 9 * e + 12;
        mjy[n] = mjzy[n] = 34 * gy - 9 * e + 114;
        mje[n] = mjze[n] = e;
        mja[n] = (n % 14) + 1;
        mjmove[n] = mjf[n] = mjff[n] = mjshuffle[n] = 0;
      }
  stoneanz = n;
  mover1 = mover2 = altmover1 = altmover2 = mjmark = mjmoving = undoing = shuffling = 0;
  winrun = loserun = 0;
  nomorerun = 0;
  checkfree(0);
}

void BM_checkfree168(benchmark::State& state) {
  board168();
  for (auto _ : state) {
    checkfree(0);
    benchmark::DoNotOptimize(matchanz);
  }
}
BENCHMARK(BM_checkfree168);

void BM_playmjframe168(benchmark::State& state) {
  qmh::Session session;
  std::vector<uint8_t> tile(62 * 78 * 4, 255), probe(3 * 3 * 4, 255);
  qmh::writepng(qmh::path("tile.png"), 62, 78, tile, true);
  qmh::writepng(qmh::path("probe.png"), 3, 3, probe, true);
  pf::Image t = pf::loadimage(qmh::path("tile.png"));
  pf::sethandle(t, 0, 0);
  for (int s = 1; s <= 3; ++s)
    for (int k = 0; k <= 28; ++k) ddmjstone[s][k] = t;
  ddcoll = pf::loadimage(qmh::path("probe.png"));
  pf::sethandle(ddcoll, 0, 0);
  aktplayer = 1;
  mahjonggset[1] = 1;
  gamerun = 200;
  qm::pause = -1;
  ingame = 0;
  board168();
  // The pointer on a free tile of the top layer; no click, so the board stays as it is.
  int target = stoneanz;
  for (auto _ : state) {
    mx = mjx[target];
    my = mjy[target];
    fireleft = 0;
    playmj();
    benchmark::DoNotOptimize(mjf[target]);
  }
  if (mjf[target] != 1) state.SkipWithError("the pointer hovered no tile");
}
BENCHMARK(BM_playmjframe168);

}  // namespace

BENCHMARK_MAIN();

// The heaviest frame of the match-3 mini game: the largest of the game's boards falling after a
// bomb has cleared its middle, drawn in its pop-up over the level screen, with the bomb's sparks
// in the effect pool. Reports the median and the worst frame of the fall.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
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

void levelframe() {
  pf::clear();
  ++qm::frame;
  ++gamerun;
  wholeglow += 24;
  if (wholeglow > 5000) wholeglow = -521;
  pf::setblend(pf::blendsolid);
  pf::drawimage(ddgamebg1, 0, 0);
  pf::setblend(pf::blendalpha);
  pf::setalpha(1);
  showgame();
  showswapmatch3();
  draweff();
  pf::setalpha(1);
}

void BM_match3fallafterbomb(benchmark::State& state) {
  qmh::Session session;
  loadfonts();
  loadeffects();
  loadswapmatch3stuff();
  pf::autocentre(true);
  ddpopupmedium = pf::loadimage("data/UI/popupmedium.png");
  ddbutt3[3] = pf::loadimage("data/UI/button3.png");
  pf::autocentre(false);
  ddcoll = pf::loadimage("data/UI/coll.png");
  ddgamebg1 = pf::loadimage("data/bg/bg1.jpg", 0);
  for (int t = 251; t <= 254; ++t) tt_text[t] = u"No more moves left on the board!";
  gamerun = 300;
  qm::pause = -1;
  ingame = 0;
  winrun = loserun = purunning = 0;
  fadecolor = 256;
  globalph = 1;
  aktplayer = 1;
  int n = biggestboard();
  swapmatch3run = 20;
  swapmatch3win = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    blastboard(n);
    state.ResumeTiming();
    // The twelve frames in which the columns over the blast come down.
    for (int f = 0; f < 12; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      levelframe();
      auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
  state.counters["board"] = n;
}
BENCHMARK(BM_match3fallafterbomb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

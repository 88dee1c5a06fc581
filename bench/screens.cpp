// Two front-end frames on the software renderer at 1024 x 768: the menu with the options pop-up
// open over it, the pointer moving over its check boxes and sliders (and the same frame
// unchanged, which the present skips), and the loading screen's heaviest frame (frame 100: the
// interface images and the three tile sets are loaded). Run with --benchmark_repetitions for
// median and worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "pointerway.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/menu.h"

namespace {
std::unique_ptr<qmh::Session> session;

// Times each frame on its own, so the report carries the median and the worst single frame.
template <class F>
void frames(benchmark::State& state, F&& frame) {
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
}

void setup() {
  if (session) return;
  session = std::make_unique<qmh::Session>();
  qm::makepath();
  qm::savesettings(1);
  qm::loadsettings();
  qm::loadplayers(9999);
  qm::loadload();
  qm::loadmenustuff();
  qm::loadmenustuff_dynamic();
  qm::loadgamestuff();
  qm::initsound();
  qm::fps = 50;
  qm::pause = -1;
  qm::fade = qm::in;
  qm::fadecolor = 256;
}

void openoptions() {
  setup();
  qm::show = qm::menu;
  qm::mouseok = 1;
  qm::pop(qm::popoptions);
  qm::ingame = 16;
  qm::mx = 446;  // over a check box: its highlight is drawn too
  qm::my = 484;
}

void menuframe() {
  pf::clear();
  qm::frame += 1;
  qm::fadecolor = 256;
  qm::showmenu();
  pointerway::drawcursor(qm::ddcursor);
  pf::present();
}

void MenuWithOptions(benchmark::State& state) {
  openoptions();
  pointerway::Sent sent;
  pointerway::Way way{{{330, 330}, {446, 484}, {700, 560}, {600, 300}}};
  frames(state, [&] {
    way.step();
    menuframe();
  });
  qm::ingame = qm::ingameshow = 0;
  sent.report(state);
}
BENCHMARK(MenuWithOptions)->Unit(benchmark::kMillisecond);

void MenuWithOptionsUnchanged(benchmark::State& state) {
  openoptions();
  pointerway::Sent sent;
  frames(state, [] {
    qm::frame = 1000;  // the very same frame each time
    menuframe();
  });
  qm::ingame = qm::ingameshow = 0;
  sent.report(state);
}
BENCHMARK(MenuWithOptionsUnchanged)->Unit(benchmark::kMillisecond);

void LoadingFrame100(benchmark::State& state) {
  setup();
  qm::show = qm::loadd;
  frames(state, [] {
    qm::loadrun = 99;
    pf::clear();
    qm::showload();
    pf::present();
  });
}
BENCHMARK(LoadingFrame100)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

BENCHMARK_MAIN();

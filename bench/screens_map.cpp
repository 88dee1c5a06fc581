// One frame of the adventure map on the software renderer, with its real pictures: the map alone,
// the pointer moving over and between the stage signs (their pixel-exact hover test runs every
// frame), and with the stage pop-up open over it, the pointer moving along its levels, whose
// layout previews are drawn; each also with the pointer still, where only the map's own
// animations change the frame; and one visit's loading of the map's pictures. The counter sent
// is the share of frames that reached the screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "frame/QuillmereMahJongg.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "pointerway.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/map.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/fonter.h"

namespace {
std::unique_ptr<qmh::Session> session;
pf::Image cursor = 0;

pf::Image centred(const std::string& file) {
  pf::Image img = pf::loadimage(file);
  pf::centrehandle(img);
  return img;
}

void setup() {
  if (session) return;
  session = std::make_unique<qmh::Session>();
  using namespace qm;
  userpath = session->dir() + "/";
  loadcodetexts();
  instleveltypes();
  loadfonts();
  loadplayers(9999);
  loadbesttimes(9999);
  loadmahjonggstuff();
  load_for_preview_mahjongg();
  ddcoll3 = centred("data/UI/coll3.png");
  ddtextfield2 = centred("data/UI/textfield2.png");
  ddblack = centred("data/UI/black.png");
  for (int a = 1; a <= 3; ++a) ddbutt3[a] = centred("data/UI/button" + std::to_string(a) + ".png");
  aktplayer = 1;
  player[1] = u"Anna";
  playernextlevel[1] = 14;
  adlevel[1] = 14;
  besttime[12] = 125;
  besttimename[12] = u"Anna";
  show = menu;
  fade = in;
  fadecolor = 256;
  qm::pause = -1;
  instadventuremap();
  maprun = 100;
  cursor = centred("data/UI/cursor.png");
}

void frame(bool popup) {
  using namespace qm;
  pf::clear();
  fading();
  showadventuremap();
  if (popup) {
    // The open pop-up as the pop-up layer draws it.
    pf::setalpha(1);
    pf::drawimage(ddblack, 512, 384);
    showmapstage();
  }
  pointerway::drawcursor(cursor);
  pf::present();
}

void MapFrame(benchmark::State& state) {
  setup();
  pointerway::Sent sent;
  qm::ingame = 0;
  pointerway::Way way{{{qm::mapx[1], qm::mapy[1]},
                       {qm::mapx[2], qm::mapy[2]},
                       {qm::mapx[3], qm::mapy[3]},
                       {512, 420},
                       {qm::mapx[4], qm::mapy[4]},
                       {qm::mapx[6], qm::mapy[6]}}};
  for (auto _ : state) {
    way.step();
    qm::frame += 1;
    frame(false);
  }
  sent.report(state);
}
BENCHMARK(MapFrame)->Unit(benchmark::kMillisecond);

void MapFramePointerStill(benchmark::State& state) {
  setup();
  pointerway::Sent sent;
  qm::mx = qm::mapx[2];
  qm::my = qm::mapy[2];
  qm::ingame = 0;
  for (auto _ : state) frame(false);
  sent.report(state);
}
BENCHMARK(MapFramePointerStill)->Unit(benchmark::kMillisecond);

// The map with the second stage's pop-up open and the pointer on its first level: a click on the
// stage's sign loads its picture and opens the pop-up.
void openstage() {
  setup();
  qm::mx = qm::mapx[2];
  qm::my = qm::mapy[2];
  qm::fireleft = 1;
  qm::layer = 1;
  frame(false);
  qm::fireleft = 0;
  qm::ingame = 16;
  qm::ingameshow = qm::popstage;
  qm::mx = 275 + 53;
  qm::my = 567;
}

void StagePopUpFrame(benchmark::State& state) {
  openstage();
  pointerway::Sent sent;
  pointerway::Way way{{{275, 567}, {275 + 53 * 5, 567}, {512, 400}}};
  for (auto _ : state) {
    way.step();
    qm::frame += 1;
    frame(true);
  }
  qm::ingame = 0;
  qm::ingameshow = 0;
  sent.report(state);
}
BENCHMARK(StagePopUpFrame)->Unit(benchmark::kMillisecond);

void StagePopUpFramePointerStill(benchmark::State& state) {
  openstage();
  pointerway::Sent sent;
  for (auto _ : state) frame(true);
  qm::ingame = 0;
  qm::ingameshow = 0;
  sent.report(state);
}
BENCHMARK(StagePopUpFramePointerStill)->Unit(benchmark::kMillisecond);

// The same pop-up frame composed on the canvas every time, as when anything on it moves: reading
// the canvas before the present makes the platform draw the whole frame.
void StagePopUpCompose(benchmark::State& state) {
  openstage();
  using namespace qm;
  for (auto _ : state) {
    pf::clear();
    fading();
    showadventuremap();
    pf::setalpha(1);
    pf::drawimage(qm::ddblack, 512, 384);
    showmapstage();
    benchmark::DoNotOptimize(qmh::pixel(512, 384));
    pf::present();
  }
  qm::ingame = 0;
  qm::ingameshow = 0;
}
BENCHMARK(StagePopUpCompose)->Unit(benchmark::kMillisecond);

void MapVisitLoad(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    qm::loadmapstuff_dynamic();
    qm::deletemapstuff_dynamic();
  }
}
BENCHMARK(MapVisitLoad)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

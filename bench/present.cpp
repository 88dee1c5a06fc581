// What a frame costs on its way to the screen, headless (the window surface of SDL's dummy
// driver, so no X server time is in it): a menu-like scene of a full-screen background, buttons
// and the pointer, presented unchanged, with the pointer moving, and changing whole (a fade), in
// full screen (one to one) and in the 800 x 600 window (scaled). The composing of the scene is
// measured on its own, so the present's share is the difference (an unchanged frame is not even
// composed). Real figures under X come from bench/measure.sh.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "harness/harness.h"
#include "platform/pfinternal.h"

namespace {
std::unique_ptr<qmh::Session> session;
pf::Image background, button, pointer;

void setup(int mode) {
  if (!session) {
    pf::test::setpresentpath(pf::test::presentsurface);
    session = std::make_unique<qmh::Session>();
    std::vector<uint8_t> bg(1024 * 768 * 3);
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        uint8_t* p = &bg[(size_t(y) * 1024 + x) * 3];
        p[0] = uint8_t(x / 4), p[1] = uint8_t(y / 3), p[2] = uint8_t((x ^ y) & 255);
      }
    qmh::writejpeg(qmh::path("bg.jpg"), 1024, 768, bg, 90);
    std::vector<uint8_t> b(300 * 60 * 4, 200), c(32 * 32 * 4, 255);
    qmh::writepng(qmh::path("button.png"), 300, 60, b, true);
    qmh::writepng(qmh::path("pointer.png"), 32, 32, c, true);
    background = pf::loadimage(qmh::path("bg.jpg"), 0);
    pf::autocentre(true);
    button = pf::loadimage(qmh::path("button.png"));
    pointer = pf::loadimage(qmh::path("pointer.png"));
    pf::autocentre(false);
  }
  if (pf::displaymode() != mode) pf::opendisplay(mode);
}

void scene(int frame, int change) {
  pf::clear();
  pf::setblend(pf::blendsolid);
  int shade = change == 2 ? 128 + (frame & 127) : 255;  // a fade changes every pixel
  pf::setcolour(shade, shade, shade);
  pf::drawimage(background, 0, 0);
  pf::setblend(pf::blendalpha);
  for (int i = 0; i < 6; ++i) pf::drawimage(button, 186 + (i / 3) * 500, 250 + (i % 3) * 67);
  pf::setcolour(255, 255, 255);
  int px = change == 1 ? 300 + (frame % 200) : 700;  // the pointer moving, or still
  pf::drawimage(pointer, float(px), 400);
}

// range(0): 0 unchanged, 1 the pointer moving, 2 every pixel changing; range(1): display mode.
void Present(benchmark::State& state) {
  setup(int(state.range(1)));
  int frame = 0;
  for (auto _ : state) {
    scene(++frame, int(state.range(0)));
    pf::present();
  }
  state.SetLabel(std::string(state.range(1) == pf::dspwindow ? "window 800x600" : "full screen 1024x768") +
                 (state.range(0) == 0   ? ", unchanged"
                  : state.range(0) == 1 ? ", pointer moving"
                                        : ", fading"));
}
BENCHMARK(Present)->ArgsProduct({{0, 1, 2}, {pf::dspfullscreen, pf::dspwindow}})->Unit(benchmark::kMillisecond);

void ComposeOnly(benchmark::State& state) {
  setup(pf::dspfullscreen);
  int frame = 0;
  for (auto _ : state) {
    scene(++frame, int(state.range(0)));
    benchmark::DoNotOptimize(qmh::pixel(0, 0));  // reading a pixel puts the draws on the canvas
  }
}
BENCHMARK(ComposeOnly)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The smooth scaling of the whole canvas onto a window surface, as a fade in full screen asks of
// every frame where there is no graphics card: 1280 x 960 (a 1280 x 1024 screen), and the window.
void ScaleWhole(benchmark::State& state) {
  setup(pf::dspfullscreen);
  scene(1, 2);
  benchmark::DoNotOptimize(qmh::pixel(0, 0));
  int w = int(state.range(0)), h = w * 3 / 4;
  std::vector<uint32_t> out(size_t(w) * h);
  for (auto _ : state) {
    pf::detail::scalecanvas(SDL_Rect{0, 0, w, h}, SDL_Rect{0, 0, 1024, 768}, out.data(), w * 4);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(ScaleWhole)->Arg(1280)->Arg(800)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

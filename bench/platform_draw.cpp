// The heaviest frame the game draws, on the software renderer at 1024 x 768: a full-screen JPEG
// background, 2000 small alpha sprites, 200 additive ones and 100 rotated and scaled ones; and
// the pixel-exact overlap test of a tile against the pointer probe.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "harness/harness.h"

namespace {
std::unique_ptr<qmh::Session> session;
pf::Image background, sprite, glow, star, tile, probe;

std::vector<uint8_t> disc(int size, uint32_t rgb) {
  std::vector<uint8_t> p(size_t(size) * size * 4);
  double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
      uint8_t* q = &p[(size_t(y) * size + x) * 4];
      q[0] = uint8_t(rgb >> 16), q[1] = uint8_t(rgb >> 8), q[2] = uint8_t(rgb);
      q[3] = uint8_t(d >= 1 ? 0 : 255 * (1 - d * d));
    }
  return p;
}

void setup() {
  if (session) return;
  session = std::make_unique<qmh::Session>();
  std::vector<uint8_t> bg(1024 * 768 * 3);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      uint8_t* p = &bg[(size_t(y) * 1024 + x) * 3];
      p[0] = uint8_t(x / 4), p[1] = uint8_t(y / 3), p[2] = uint8_t((x ^ y) & 255);
    }
  qmh::writejpeg(qmh::path("bg.jpg"), 1024, 768, bg, 90);
  qmh::writepng(qmh::path("sprite.png"), 16, 16, disc(16, 0xFFE0A0), true);
  qmh::writepng(qmh::path("glow.png"), 32, 32, disc(32, 0x80A0FF), true);
  qmh::writepng(qmh::path("star.png"), 40, 40, disc(40, 0xFFFFFF), true);
  std::vector<uint8_t> t(62 * 78 * 4, 255);
  qmh::writepng(qmh::path("tile.png"), 62, 78, t, true);
  qmh::writepng(qmh::path("probe.png"), 3, 3, std::vector<uint8_t>(36, 255), true);
  background = pf::loadimage(qmh::path("bg.jpg"), 0);
  pf::autocentre(true);
  sprite = pf::loadimage(qmh::path("sprite.png"));
  glow = pf::loadimage(qmh::path("glow.png"));
  star = pf::loadimage(qmh::path("star.png"));
  pf::autocentre(false);
  tile = pf::loadimage(qmh::path("tile.png"));
  probe = pf::loadimage(qmh::path("probe.png"));
}

void HeavyFrame(benchmark::State& state) {
  setup();
  uint32_t seed = 1;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return float((seed >> 8) % uint32_t(n));
  };
  for (auto _ : state) {
    pf::clear();
    pf::setblend(pf::blendsolid);
    pf::drawimage(background, 0, 0);
    pf::setblend(pf::blendalpha);
    pf::setalpha(0.8f);
    for (int i = 0; i < 2000; ++i) pf::drawimage(sprite, next(1024), next(768));
    pf::setblend(pf::blendlight);
    pf::setalpha(0.6f);
    for (int i = 0; i < 200; ++i) pf::drawimage(glow, next(1024), next(768));
    pf::setblend(pf::blendalpha);
    pf::setalpha(1);
    for (int i = 0; i < 100; ++i) {
      pf::setrotation(next(360));
      float sc = 0.5f + next(100) / 100.0f;
      pf::setscale(sc, sc);
      pf::drawimage(star, next(1024), next(768));
    }
    pf::setrotation(0);
    pf::setscale(1, 1);
    pf::present();
  }
}
BENCHMARK(HeavyFrame)->Unit(benchmark::kMillisecond);

void OverlapTileProbe(benchmark::State& state) {
  setup();
  bool scaled = state.range(0) != 0;
  if (scaled) pf::setscale(1.02f, 1.02f);
  int hits = 0;
  for (auto _ : state) {
    for (int x = 95; x < 165; x += 7) hits += pf::overlap(tile, 100, 100, 0, probe, float(x), 130, 0);
    benchmark::DoNotOptimize(hits);
  }
  pf::setscale(1, 1);
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(OverlapTileProbe)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);
}  // namespace

BENCHMARK_MAIN();

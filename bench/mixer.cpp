// One pass of the audio device's callback, 1,024 frames: three sounds that fit under the
// limiter's ceiling (the limiter only delays them), and the same three loud, together far past
// full scale, so that the limiter turns every frame down.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/pfinternal.h"

namespace {
std::vector<int16_t> tone(int frames, double level, double hz) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) {
    int16_t v = int16_t(std::lround(level * std::sin(2 * 3.14159265358979 * hz * i / 44100)));
    s.push_back(v), s.push_back(v);
  }
  return s;
}

void MixPass(benchmark::State& state) {
  const double level = state.range(0) ? 20000 : 8000;
  // Whole periods, so that the looping sounds play on without a step.
  std::vector<int16_t> a = tone(44100, level, 50), b = tone(44100, level, 60), c = tone(44100, level, 100);
  pf::detail::mixreset();
  pf::detail::mixplay(0, a.data(), a.size(), true);
  pf::detail::mixplay(1, b.data(), b.size(), true);
  pf::detail::mixplay(2, c.data(), c.size(), true);
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    pf::detail::mixpass(reinterpret_cast<uint8_t*>(out.data()), int(out.size() * 2));
    benchmark::DoNotOptimize(out.data());
  }
  pf::detail::mixreset();
}
}  // namespace

BENCHMARK(MixPass)->ArgName("limiting")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// Not the game's cost but the machine's: how much slower memory that has lain untouched for a
// while is read again. On some virtual machines a frame that follows seconds of a still picture
// pays this for the canvas and the window surface it reads, whatever the game does in it; this
// tells such a machine apart. Reads two 16 MB blocks after the given idle time (in 20 ms naps, as
// the frame loop sleeps).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {
void ReadAfterIdle(benchmark::State& state) {
  std::vector<char> a(16 << 20, 1), b(16 << 20, 1);
  for (auto _ : state) {
    for (int64_t slept = 0; slept < state.range(0); slept += 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size()));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.SetLabel("32 MB read after " + std::to_string(state.range(0)) + " ms idle");
}
BENCHMARK(ReadAfterIdle)->Arg(0)->Arg(3000)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

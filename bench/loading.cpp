// What loading the data folder costs, a folder at a time: every image of it decoded (masked and
// filtered, as most loaders ask), or every sound of it loaded (effects decoded whole, music
// titles opened for streaming). A loader that runs inside one frame must stay well under 20 ms.
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {
std::unique_ptr<qmh::Session> session;

std::vector<std::string> files(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = opendir(("data/" + folder).c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back("data/" + folder + "/" + e->d_name);
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void LoadImages(benchmark::State& state, const char* folder) {
  if (!session) session = std::make_unique<qmh::Session>();
  std::vector<std::string> list = files(folder);
  for (auto _ : state) {
    for (const std::string& f : list) {
      pf::Image img = pf::loadimage(f);
      benchmark::DoNotOptimize(img);
      pf::freeimage(img);
    }
  }
  state.SetLabel(std::to_string(list.size()) + " files");
}

void LoadSounds(benchmark::State& state, const char* folder) {
  if (!session) session = std::make_unique<qmh::Session>();
  std::vector<std::string> list = files(folder);
  for (auto _ : state) {
    for (const std::string& f : list) {
      pf::Sound s = pf::loadsound(f, false);
      benchmark::DoNotOptimize(s);
      pf::freesound(s);
    }
  }
  state.SetLabel(std::to_string(list.size()) + " files");
}

BENCHMARK_CAPTURE(LoadImages, UI, "UI")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadImages, bg, "bg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadImages, mahjongg, "mahjongg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadImages, effects, "effects")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadImages, match3, "match3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadImages, map, "map")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadImages, texts, "texts")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadImages, story, "story")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadSounds, sound, "sound")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadSounds, music, "music")->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

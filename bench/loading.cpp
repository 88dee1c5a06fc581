// What loading the data folder costs, a folder at a time: every image of it decoded (masked and
// filtered, as most loaders ask), or every sound of it loaded (effects decoded whole, music
// titles opened for streaming). A loader that runs inside one frame must stay well under 20 ms.
// Only pictures and sounds are timed; a file of them that fails to load fails its benchmark.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {
std::unique_ptr<qmh::Session> session;

bool endswith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// The files of a data folder with one of the endings, in order: a folder of pictures may hold a
// text table too, which is no part of what loading its pictures costs.
std::vector<std::string> files(const std::string& folder, std::initializer_list<const char*> endings) {
  std::vector<std::string> out;
  if (DIR* d = opendir(("data/" + folder).c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name[0] == '.') continue;
      for (const char* ending : endings)
        if (endswith(name, ending)) {
          out.push_back("data/" + folder + "/" + name);
          break;
        }
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A file that does not load measures nothing: the benchmark fails instead.
void LoadImages(benchmark::State& state, const char* folder) {
  if (!session) session = std::make_unique<qmh::Session>();
  std::vector<std::string> list = files(folder, {".png", ".jpg", ".jpeg"});
  if (list.empty()) state.SkipWithError("no pictures");
  bool failed = false;
  for (auto _ : state) {
    for (const std::string& f : list) {
      pf::Image img = pf::loadimage(f);
      if (img == 0) {
        state.SkipWithError((f + " does not load").c_str());
        failed = true;
        break;
      }
      benchmark::DoNotOptimize(img);
      pf::freeimage(img);
    }
    if (failed) break;
  }
  state.SetLabel(std::to_string(list.size()) + " files");
}

void LoadSounds(benchmark::State& state, const char* folder) {
  if (!session) session = std::make_unique<qmh::Session>();
  std::vector<std::string> list = files(folder, {".ogg", ".wav"});
  if (list.empty()) state.SkipWithError("no sounds");
  bool failed = false;
  for (auto _ : state) {
    for (const std::string& f : list) {
      pf::Sound s = pf::loadsound(f, false);
      if (s == 0) {
        state.SkipWithError((f + " does not load").c_str());
        failed = true;
        break;
      }
      benchmark::DoNotOptimize(s);
      pf::freesound(s);
    }
    if (failed) break;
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

#pragma once
// The small text tables of the data folder: the level time limits (data/levelz/times.txt)
// and the publisher splash pages (data/branding/splashconfig.txt).
#include <string>
#include <vector>

namespace qmdata {

// Time limits are worked out per stage from the level's tile count:
//   limit = base + pairs x seconds per pair, rounded up to whole ten seconds.
struct TimeRule {
  int stage = 0;          // 1..6, ten levels each
  int base = 0;           // seconds for looking the board over
  int tenthsperpair = 0;  // tenths of a second allowed per pair
};

// Source lines "stage <s> base <seconds> perpair <seconds with one decimal>"; '#' comments.
std::vector<TimeRule> parsetimerules(const std::string& text, std::vector<std::string>& errors);

// Limits of levels 1..60 (index 0 unused) from the rules and each level's tile count.
std::vector<int> timelimits(const std::vector<TimeRule>& rules, const std::vector<int>& tilecounts,
                            std::vector<std::string>& errors);

// 60 lines "Lnn <seconds>": three characters the game skips, then the number.
std::string timesfile(const std::vector<int>& limits);

// Problems of a splash configuration as the game reads it: at most 29 lines count; each page
// needs a picture (or "none"), a time above 0 and a skip value; the pages with pictures come
// first, and the reader must never end on a counted page without a "file" line.
std::vector<std::string> checksplashconfig(const std::string& text);

}  // namespace qmdata

#include "tables.h"

#include "bytes.h"

#include <sstream>

namespace qmdata {

namespace {

// The game's reading of a number: leading blanks, an optional sign, digits to the first
// other character; no digits give 0.
int leadingint(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  long long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000000000) v = v * 10 + (s[i++] - '0');
  return static_cast<int>(neg ? -v : v);
}

}  // namespace

std::vector<TimeRule> parsetimerules(const std::string& text, std::vector<std::string>& errors) {
  std::vector<TimeRule> out;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string s = trim(raw);
    if (s.empty() || s[0] == '#') continue;
    std::istringstream w(s);
    std::string k1, k2, k3, per;
    TimeRule r;
    w >> k1 >> r.stage >> k2 >> r.base >> k3 >> per;
    double p = 0;
    bool ok = !w.fail() && k1 == "stage" && k2 == "base" && k3 == "perpair";
    if (ok) {
      std::istringstream pp(per);
      ok = static_cast<bool>(pp >> p);
    }
    r.tenthsperpair = static_cast<int>(p * 10 + 0.5);
    if (!ok || r.stage < 1 || r.stage > 6 || r.base < 0 || r.tenthsperpair <= 0) {
      errors.push_back("line " + std::to_string(line) + ": expected \"stage <1..6> base <s> perpair <s>\"");
      continue;
    }
    out.push_back(r);
  }
  return out;
}

std::vector<int> timelimits(const std::vector<TimeRule>& rules, const std::vector<int>& tilecounts,
                            std::vector<std::string>& errors) {
  std::vector<int> limits(61, 0);
  for (int level = 1; level <= 60; ++level) {
    int stage = (level - 1) / 10 + 1;
    const TimeRule* r = nullptr;
    for (const auto& c : rules)
      if (c.stage == stage) r = &c;
    if (!r) {
      errors.push_back("no rule for stage " + std::to_string(stage));
      return limits;
    }
    int pairs = level < static_cast<int>(tilecounts.size()) ? tilecounts[level] / 2 : 0;
    int tenths = r->base * 10 + pairs * r->tenthsperpair;
    limits[level] = (tenths + 99) / 100 * 10;
    if (limits[level] <= 0) errors.push_back("level " + std::to_string(level) + " gets no time");
  }
  return limits;
}

std::string timesfile(const std::vector<int>& limits) {
  std::string out;
  for (int level = 1; level <= 60; ++level) {
    std::string n = std::to_string(level);
    if (n.size() < 2) n = "0" + n;
    out += "L" + n + " " + std::to_string(level < static_cast<int>(limits.size()) ? limits[level] : 0) + "\n";
  }
  return out;
}

std::vector<std::string> checksplashconfig(const std::string& text) {
  std::vector<std::string> p;
  struct Slot {
    bool hasfile = false;
    std::string file;
    int time = 0;
    bool hastime = false, hasskip = false;
  };
  std::vector<Slot> slots(2);
  int slot = 1, lines = 0;
  std::istringstream in(text);
  std::string l;
  while (lines < 29 && std::getline(in, l)) {
    ++lines;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    std::string key = l.substr(0, 4), value = l.size() > 5 ? l.substr(5) : "";
    if (key == "file") {
      slots[slot].hasfile = true;
      slots[slot].file = value;
    }
    if (key == "time") {
      slots[slot].hastime = true;
      slots[slot].time = leadingint(value);
    }
    if (key == "skip") slots[slot].hasskip = true;
    if (key == ";---") {
      ++slot;
      slots.resize(slot + 1);
    }
  }
  if (in.peek() != EOF && lines == 29) p.push_back("lines after the 29th are never read");
  if (slot > 6) p.push_back("more than six page slots");
  bool seennone = false;
  int pages = 0;
  for (int i = 1; i <= slot && i < static_cast<int>(slots.size()); ++i) {
    std::string at = "page slot " + std::to_string(i);
    const Slot& s = slots[i];
    if (!s.hasfile || s.file.empty()) {
      p.push_back(at + ": no picture named (write \"file none\" for a slot that is no page)");
      continue;
    }
    if (s.file == "none") {
      seennone = true;
      continue;
    }
    ++pages;
    if (seennone) p.push_back(at + ": a page after a \"none\" slot is never shown");
    if (s.file.find('/') != std::string::npos || s.file.find('\\') != std::string::npos ||
        s.file.find("..") != std::string::npos)
      p.push_back(at + ": the picture must be a plain file name in data/branding/");
    if (!s.hastime || s.time <= 0) p.push_back(at + ": needs a time above 0 frames");
    if (!s.hasskip) p.push_back(at + ": needs a skip line");
  }
  if (pages == 0) p.push_back("no page with a picture");
  return p;
}

}  // namespace qmdata

// qmgamedata: turns the readable sources of content/gamedata/ into the game's data files.
//
//   qmgamedata texts   <texts.txt> <codetexts.txt>
//   qmgamedata times   <times.txt> <layouts.txt> <times out>
//   qmgamedata layouts <layouts.txt> <level folder> <report>
//   qmgamedata boards  <boards.txt> <board folder>
//   qmgamedata splash  <splashconfig source> <splashconfig.txt>
//   qmgamedata check   <layouts.txt>      (prints each level's count, depth, problems, verdict)
//
// Every command fails (exit code 1, the problems on standard error) instead of writing a file
// the game could not use. Output depends on the sources only.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layouts.h"
#include "match3boards.h"
#include "solver.h"
#include "texttable.h"
#include "tables.h"

namespace fs = std::filesystem;
using namespace qmdata;

namespace {

bool readfile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::cerr << "cannot read " << path << "\n";
    return false;
  }
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

bool writefile(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
      std::cerr << "cannot write " << tmp << "\n";
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    std::cerr << "cannot write " << path << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}

int fail(const std::string& what, const std::vector<std::string>& problems) {
  for (const auto& p : problems) std::cerr << what << ": " << p << "\n";
  return 1;
}

int cmdtexts(const std::string& src, const std::string& out) {
  std::string text;
  if (!readfile(src, text)) return 1;
  std::vector<std::string> errors;
  auto entries = parsetexts(text, errors);
  if (!errors.empty()) return fail(src, errors);
  return writefile(out, codetextsfile(entries)) ? 0 : 1;
}

std::vector<LayoutSource> loadlayouts(const std::string& src, bool& ok) {
  std::string text;
  ok = readfile(src, text);
  if (!ok) return {};
  std::vector<std::string> errors;
  auto layouts = parselayouts(text, errors);
  std::set<int> numbers;
  for (const auto& l : layouts)
    if (!numbers.insert(l.number).second) errors.push_back("level " + std::to_string(l.number) + " given twice");
  for (int n = 1; n <= 60; ++n)
    if (!numbers.count(n)) errors.push_back("level " + std::to_string(n) + " is missing");
  if (!errors.empty()) {
    fail(src, errors);
    ok = false;
  }
  return layouts;
}

int cmdtimes(const std::string& src, const std::string& layoutsrc, const std::string& out) {
  std::string text;
  if (!readfile(src, text)) return 1;
  bool ok = false;
  auto layouts = loadlayouts(layoutsrc, ok);
  if (!ok) return 1;
  std::vector<int> counts(61, 0);
  for (const auto& l : layouts)
    if (l.number >= 1 && l.number <= 60) counts[l.number] = static_cast<int>(l.tiles.size());
  std::vector<std::string> errors;
  auto rules = parsetimerules(text, errors);
  if (!errors.empty()) return fail(src, errors);
  std::vector<int> limits = timelimits(rules, counts, errors);
  if (!errors.empty()) return fail(src, errors);
  return writefile(out, timesfile(limits)) ? 0 : 1;
}

int cmdlayouts(const std::string& src, const std::string& outdir, const std::string& report) {
  bool ok = false;
  auto layouts = loadlayouts(src, ok);
  if (!ok) return 1;
  std::vector<std::string> problems;
  std::set<std::vector<Tile>> shapes;
  std::ostringstream rep;
  rep << "level  tiles  layers  free  pairs  least  kept  short  cleared  order  boards searched  name\n";
  int cleared = 0;
  std::vector<std::pair<int, std::string>> files;
  for (int n = 1; n <= 60; ++n) {
    const LayoutSource* l = nullptr;
    for (const auto& c : layouts)
      if (c.number == n) l = &c;
    std::string where =
        "level " + std::to_string(n) + " (" + l->name + ", source line " + std::to_string(l->line) + ")";
    Arranged ar = arrangeforclearing(l->tiles, n);
    const SolveResult& s = ar.result;
    std::string bytes = layoutfile(ar.tiles);
    for (const auto& p : validatelayoutfile(bytes)) problems.push_back(where + ": " + p);
    for (const auto& p : hiddentiles(l->tiles)) problems.push_back(where + ": " + p);
    // The first board must offer two free pairs of ordinary kinds, so that a power-up pair
    // taking one still leaves a move and the mini game does not open on the first frame.
    if (s.cleared && s.ordinarykept < 2)
      problems.push_back(where + ": the first board has " + std::to_string(s.pairsatstart) +
                         " free pairs, and the power-up draws can leave it " + std::to_string(s.ordinarykept) +
                         " of ordinary kinds (two are needed)");
    if (!s.cleared) problems.push_back(where + ": the solver cannot clear the fixed deal");
    std::vector<Tile> back;
    readlayoutfile(bytes, back);
    if (back != ar.tiles) problems.push_back(where + ": the file does not read back as written");
    // Two levels of one shape would differ only in where the board sits.
    std::vector<Tile> shape = l->tiles;
    if (!shape.empty()) {
      int x0 = shape[0].x, y0 = shape[0].y;
      for (const auto& t : shape) {
        x0 = std::min(x0, t.x);
        y0 = std::min(y0, t.y);
      }
      for (auto& t : shape) {
        t.x -= x0;
        t.y -= y0;
      }
      sortdrawingorder(shape);
    }
    if (!shapes.insert(shape).second) problems.push_back(where + ": same shape as an earlier level");
    if (s.cleared) ++cleared;
    char row[200];
    std::snprintf(row, sizeof row, "%5d  %5zu  %6d  %4d  %5d  %5d  %4d  %5d  %-7s  %5d  %15ld  %s\n", n,
                  l->tiles.size(), layoutlayers(l->tiles), s.freeatstart, s.pairsatstart, s.ordinarykept,
                  s.pairsafterdraws, s.drawrisk,
                  s.cleared     ? "yes"
                  : s.exhausted ? "unknown"
                                : "no",
                  ar.attempt, s.nodes, l->name.c_str());
    rep << row;
    files.emplace_back(n, bytes);
  }
  rep << cleared << " of 60 fixed deals can be cleared pair by pair (power-up pairs left out).\n"
      << "pairs: free pairs of the first board; least: free pairs of ordinary kinds it keeps\n"
      << "whatever the four power-up draws take (two or more on every level); kept: moves it keeps\n"
      << "whatever the draws take, power-up pairs included; short: per mille of sampled draws that\n"
      << "leave fewer than two free pairs.\n";
  if (!problems.empty()) {
    // The table still shows the designer where each level stands.
    std::cerr << rep.str();
    return fail(src, problems);
  }
  for (const auto& [n, bytes] : files)
    if (!writefile(fs::path(outdir) / ("level" + std::to_string(n) + ".lvl"), bytes)) return 1;
  return writefile(report, rep.str()) ? 0 : 1;
}

int cmdboards(const std::string& src, const std::string& outdir) {
  std::string text;
  if (!readfile(src, text)) return 1;
  std::vector<std::string> errors;
  auto boards = parseboards(text, errors);
  std::set<int> numbers;
  for (const auto& b : boards) numbers.insert(b.number);
  for (int n = 1; n <= 5; ++n)
    if (!numbers.count(n)) errors.push_back("board " + std::to_string(n) + " is missing");
  if (boards.size() != 5) errors.push_back("there must be exactly five boards");
  for (const auto& b : boards)
    for (const auto& p : validateboardfile(boardfile(b)))
      errors.push_back("board " + std::to_string(b.number) + ": " + p);
  if (!errors.empty()) return fail(src, errors);
  for (const auto& b : boards)
    if (!writefile(fs::path(outdir) / ("board" + std::to_string(b.number) + ".lvl"), boardfile(b))) return 1;
  return 0;
}

int cmdsplash(const std::string& src, const std::string& out) {
  std::string text;
  if (!readfile(src, text)) return 1;
  std::vector<std::string> errors = checksplashconfig(text);
  if (!errors.empty()) return fail(src, errors);
  return writefile(out, text) ? 0 : 1;
}

// A designer's overview: every level's count, depth, first problem and the solver's verdict,
// without writing anything.
int cmdcheck(const std::string& src) {
  std::string text;
  if (!readfile(src, text)) return 1;
  std::vector<std::string> errors;
  auto layouts = parselayouts(text, errors);
  for (const auto& e : errors) std::cout << e << "\n";
  for (const auto& l : layouts) {
    auto p = validatelayoutfile(layoutfile(l.tiles));
    Arranged ar;
    if (p.empty()) ar = arrangeforclearing(l.tiles, l.number);
    const SolveResult& s = ar.result;
    std::string perlayer;
    for (int e = 1; e <= layoutlayers(l.tiles); ++e) {
      int c = 0;
      for (const auto& t : l.tiles) c += t.layer == e;
      perlayer += (e > 1 ? "+" : "") + std::to_string(c);
    }
    std::cout << "level " << l.number << " " << l.name << ": " << l.tiles.size() << " tiles, " << layoutlayers(l.tiles)
              << " layers (" << perlayer << "), " << (p.empty() ? "valid" : p[0])
              << (p.size() > 1 ? " (+" + std::to_string(p.size() - 1) + ")" : "")
              << (p.empty() ? (s.cleared ? ", cleared (order " + std::to_string(ar.attempt) + ", " +
                                               std::to_string(s.freeatstart) + " free, " +
                                               std::to_string(s.pairsatstart) + " pairs, " +
                                               std::to_string(s.ordinarykept) + " kept through the power-up draws)"
                                         : ", NOT cleared, left " + std::to_string(s.leftover) +
                                               (s.exhausted ? " (search budget spent)" : " (searched out)"))
                            : "")
              << "\n";
    for (size_t i = 1; i < p.size() && i < 4; ++i) std::cout << "    " << p[i] << "\n";
    auto hid = hiddentiles(l.tiles);
    if (!hid.empty())
      std::cout << "    level " << l.number << ": " << hid.size() << " tiles can be free but hidden, e.g. " << hid[0]
                << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() == 3 && a[0] == "texts") return cmdtexts(a[1], a[2]);
  if (a.size() == 4 && a[0] == "times") return cmdtimes(a[1], a[2], a[3]);
  if (a.size() == 4 && a[0] == "layouts") return cmdlayouts(a[1], a[2], a[3]);
  if (a.size() == 3 && a[0] == "boards") return cmdboards(a[1], a[2]);
  if (a.size() == 2 && a[0] == "check") return cmdcheck(a[1]);
  if (a.size() == 3 && a[0] == "splash") return cmdsplash(a[1], a[2]);
  std::cerr << "usage: qmgamedata texts|times|layouts|boards|splash <sources> <outputs>\n";
  return 2;
}

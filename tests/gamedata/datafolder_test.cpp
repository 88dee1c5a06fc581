// The generated data folder (build/data): every file the game reads from this content is
// there and passes the checks the game relies on. Also the small tables' own rules.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bytes.h"
#include "layouts.h"
#include "solver.h"
#include "match3boards.h"
#include "tables.h"

using namespace qmdata;

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The game's reading of a time line: skip three characters, then blanks, a sign, digits.
int gametime(const std::string& line) {
  if (line.size() <= 3) return 0;
  std::string s = line.substr(3);
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  int sign = 1;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
  int v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
  return sign * v;
}

std::string boardtext(const std::vector<std::string>& rows) {
  std::string s = "board 1\n";
  for (int r = 0; r < 15; ++r) s += (r < static_cast<int>(rows.size()) ? rows[r] : std::string(20, '.')) + "\n";
  return s;
}

}  // namespace

TEST(DataFolder, SixtyLevelsPassTheValidatorAndGrowStageByStage) {
  std::vector<int> count(61), depth(61);
  std::set<std::string> files;
  for (int n = 1; n <= 60; ++n) {
    std::string b = readall("data/levelz/level" + std::to_string(n) + ".lvl");
    auto p = validatelayoutfile(b);
    EXPECT_TRUE(p.empty()) << "level " << n << ": " << (p.empty() ? "" : p[0]);
    std::vector<Tile> t;
    ASSERT_TRUE(readlayoutfile(b, t)) << n;
    auto hidden = hiddentiles(t);
    EXPECT_TRUE(hidden.empty()) << "level " << n << ": " << (hidden.empty() ? "" : hidden[0]);
    count[n] = static_cast<int>(t.size());
    depth[n] = layoutlayers(t);
    EXPECT_TRUE(files.insert(b.substr(4)).second) << "level " << n << " repeats an earlier one";
    // Two free pairs of ordinary kinds on the first board, so that a power-up pair taking one
    // still leaves a move.
    auto kinds = dealkinds(count[n]);
    ASSERT_FALSE(kinds.empty()) << n;
    auto free = freetiles(t, std::vector<bool>(t.size(), true));
    std::map<int, int> perkind;
    for (size_t i = 0; i < t.size(); ++i)
      if (free[i]) ++perkind[kinds[i + 1]];
    int pairs = 0;
    for (auto [k, c] : perkind) pairs += k <= 24 && c >= 2;
    EXPECT_GE(pairs, 2) << "level " << n;
    // And still two after the worst the four power-up draws can do, so the mini game never
    // opens on the first frame and a power-up pair never leaves the player a single move.
    EXPECT_GE(ordinarypairsafterdraws(t, std::vector<int>(kinds.begin() + 1, kinds.end())), 2) << "level " << n;
  }
  // Stage averages of tile count and depth never fall from one stage to the next.
  double lastcount = 0, lastdepth = 0;
  for (int s = 0; s < 6; ++s) {
    double c = 0, d = 0;
    for (int n = 10 * s + 1; n <= 10 * s + 10; ++n) {
      c += count[n];
      d += depth[n];
    }
    EXPECT_GE(c, lastcount) << "stage " << s + 1;
    EXPECT_GE(d, lastdepth) << "stage " << s + 1;
    lastcount = c;
    lastdepth = d;
  }
  EXPECT_LT(count[1], count[60]);
  EXPECT_LT(depth[1], depth[60]);
}

TEST(DataFolder, TimeLimitsLeaveACarefulPlayerAMargin) {
  auto l = lines(readall("data/levelz/times.txt"));
  ASSERT_EQ(l.size(), 60u);
  double lastrate = 1e9;
  for (int s = 0; s < 6; ++s) {
    double rate = 0;
    for (int n = 10 * s + 1; n <= 10 * s + 10; ++n) {
      int limit = gametime(l[n - 1]);
      std::vector<Tile> t;
      readlayoutfile(readall("data/levelz/level" + std::to_string(n) + ".lvl"), t);
      int pairs = static_cast<int>(t.size()) / 2;
      ASSERT_GT(pairs, 0) << n;
      // A careful player: four seconds a pair and a minute to look the board over.
      EXPECT_GE(limit, 60 + 4 * pairs) << "level " << n;
      EXPECT_EQ(limit % 10, 0) << "level " << n;
      rate += static_cast<double>(limit) / pairs;
    }
    EXPECT_LT(rate, lastrate) << "stage " << s + 1 << " gives no less time per pair than the one before";
    lastrate = rate;
  }
}

TEST(DataFolder, BoardsAndSplashPagesPassTheirChecks) {
  for (int n = 1; n <= 5; ++n) {
    auto p = validateboardfile(readall("data/levelzmatch3/board" + std::to_string(n) + ".lvl"));
    EXPECT_TRUE(p.empty()) << "board " << n << ": " << (p.empty() ? "" : p[0]);
  }
  EXPECT_TRUE(checksplashconfig(readall("data/branding/splashconfig.txt")).empty());
}

TEST(TimeTable, RuleRoundsUpAndWritesThreeLabelCharacters) {
  std::vector<std::string> errors;
  auto rules = parsetimerules(
      "# comment\nstage 1 base 90 perpair 9\nstage 2 base 90 perpair 8\nstage 3 base 90 perpair 7.5\n"
      "stage 4 base 90 perpair 7\nstage 5 base 60 perpair 6.5\nstage 6 base 60 perpair 6\n",
      errors);
  ASSERT_TRUE(errors.empty());
  std::vector<int> counts(61, 64);
  counts[21] = 120;
  counts[60] = 168;
  auto limits = timelimits(rules, counts, errors);
  ASSERT_TRUE(errors.empty());
  EXPECT_EQ(limits[1], 380);   // 90 + 32 x 9 = 378
  EXPECT_EQ(limits[21], 540);  // 90 + 60 x 7.5 = 540
  EXPECT_EQ(limits[60], 570);  // 60 + 84 x 6 = 564
  auto l = lines(timesfile(limits));
  ASSERT_EQ(l.size(), 60u);
  EXPECT_EQ(l[0], "L01 380");
  EXPECT_EQ(gametime(l[59]), 570);
  parsetimerules("stage 7 base 1 perpair 1\nstage 1 base 60\n", errors);
  EXPECT_EQ(errors.size(), 2u);
  errors.clear();
  timelimits({}, counts, errors);
  EXPECT_FALSE(errors.empty());
}

TEST(Match3Boards, ValidatorRejectsBoardsThatBreakTheMiniGame) {
  const std::vector<std::string> good = {
      "....................", "....................", "....................", "....................",
      "....................", "....................", "......##########....", "......#MMMMMMMM#....",
      "......#MMMMMMMM#....", "......##########....", "....................", "....................",
      "....................", "....................", "....................",
  };
  std::vector<std::string> errors;
  auto b = parseboards(boardtext(good), errors);
  ASSERT_TRUE(errors.empty());
  ASSERT_EQ(b.size(), 1u);
  std::string file = boardfile(b[0]);
  ASSERT_EQ(file.size(), 1200u);
  EXPECT_EQ(static_cast<unsigned char>(file[0]), 0xff);  // row 1: no cells
  EXPECT_EQ(file[4 * (6 * 20 + 6)], 0);                  // row 7 column 7: a plain cell
  EXPECT_EQ(file[4 * (7 * 20 + 7)], 3);                  // row 8 column 8: moss
  EXPECT_TRUE(validateboardfile(file).empty());

  struct Case {
    const char* what;
    int row, col;  // 0-based place to change in the good board
    char to;
    const char* word;
  } cases[] = {
      {"gap in a column", 8, 10, '.', "unbroken"},
      {"cell outside the free area", 11, 8, '#', "outside"},
      {"cell in the top rows", 2, 8, '#', "outside"},
      {"notch of one cell", 6, 10, '.', "border"},
  };
  for (const auto& c : cases) {
    auto rows = good;
    rows[c.row][c.col] = c.to;
    auto bb = parseboards(boardtext(rows), errors);
    auto p = validateboardfile(boardfile(bb[0]));
    bool found = false;
    for (const auto& s : p) found = found || s.find(c.word) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << (p.empty() ? "accepted" : p[0]);
  }
  auto rows = good;
  for (auto& r : rows)
    for (auto& ch : r)
      if (ch == 'M') ch = '#';
  auto nomoss = parseboards(boardtext(rows), errors);
  EXPECT_FALSE(validateboardfile(boardfile(nomoss[0])).empty());
  EXPECT_FALSE(validateboardfile(file.substr(0, 1196)).empty());
}

TEST(Match3Boards, BorderPiecesOfARectangle) {
  // above, below, left, right, above-left, above-right, below-left, below-right
  const bool top[8] = {false, true, true, true, false, false, true, true};
  const bool topleft[8] = {false, true, false, true, false, false, false, true};
  const bool inside[8] = {true, true, true, true, true, true, true, true};
  const bool bottomright[8] = {true, false, true, false, true, false, false, false};
  EXPECT_EQ(borderpiece(top), 1);
  EXPECT_EQ(borderpiece(topleft), 5);
  EXPECT_EQ(borderpiece(inside), 0);
  EXPECT_EQ(borderpiece(bottomright), 7);
}

TEST(SplashConfig, PagesMustBeShowable) {
  const char* good = "page 1\nfile a.png\ntime 150\nskip true\n;---\npage 2\nfile none\n";
  EXPECT_TRUE(checksplashconfig(good).empty());
  struct Case {
    const char* text;
    const char* word;
  } cases[] = {
      {"page 1\nfile a.png\ntime 150\nskip true\n;---\n", "no picture"},
      {"page 1\nfile a.png\ntime 0\nskip true\n;---\npage 2\nfile none\n", "time"},
      {"page 1\nfile none\n;---\npage 2\nfile a.png\ntime 5\nskip x\n", "never shown"},
      {"page 1\nfile ../a.png\ntime 5\nskip true\n", "plain file name"},
      {"page 1\nfile none\n", "no page"},
  };
  for (const auto& c : cases) {
    auto p = checksplashconfig(c.text);
    bool found = false;
    for (const auto& s : p) found = found || s.find(c.word) != std::string::npos;
    EXPECT_TRUE(found) << c.text;
  }
}

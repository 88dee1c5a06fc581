// The text table: every text the game shows is there, fits its place and uses only letters
// the fonts can draw.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bytes.h"
#include "texttable.h"
#include "text/glyphtables.h"

using namespace qmdata;

namespace {

std::vector<TextEntry> sourceentries() {
  std::vector<std::string> errors;
  auto e = parsetexts(readall(std::string(QM_GAMEDATA_SOURCE_DIR) + "/texts.txt"), errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  return e;
}

std::map<int, std::string> bynumber(const std::vector<TextEntry>& e) {
  std::map<int, std::string> m;
  for (const auto& t : e) m[t.number] = t.latin1;
  return m;
}

// Every text number the game draws or compares.
const std::vector<int> usedtexts = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  16,  17,  18,  19,  20,  21,  22,  23,  25,
    26,  31,  32,  33,  50,  51,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  66,  68,  69,  70,  71,  72,  73,
    91,  92,  93,  96,  97,  101, 102, 105, 106, 107, 111, 113, 119, 120, 121, 123, 124, 131, 132, 133, 134, 135, 136,
    137, 138, 139, 211, 212, 213, 214, 215, 216, 217, 221, 222, 224, 226, 228, 229, 230, 251, 252, 253, 254, 255, 256,
    257, 258, 259, 260, 261, 262, 263, 264, 265, 342, 343, 344, 345, 346, 376, 377, 378, 387, 388, 389, 390, 392};

}  // namespace

TEST(TextTable, EveryTextTheGameUsesIsFilled) {
  auto t = bynumber(sourceentries());
  for (int n : usedtexts) EXPECT_FALSE(t[n].empty()) << "text " << n;
  // The floating points messages are "20" and "30"; text 91 must not turn them into headlines.
  EXPECT_NE(t[91], "20");
  EXPECT_NE(t[91], "30");
  EXPECT_EQ(t[91].find_first_not_of("0123456789"), 0u);
  // The default player name fits the 12 characters of a best-times record.
  EXPECT_LE(t[111].size(), 12u);
}

TEST(TextTable, FileReadsBackAsTheGameReadsIt) {
  auto entries = sourceentries();
  auto t = bynumber(entries);
  std::string file = codetextsfile(entries);
  std::vector<std::string> lines;
  std::istringstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 394u);
  EXPECT_EQ(file.back(), '\n');
  for (int n = 1; n <= 394; ++n) {
    const std::string& l = lines[n - 1];
    ASSERT_GE(l.size(), 17u) << n;
    for (unsigned char c : l) EXPECT_GE(c, 32) << "control character in line " << n;
    std::string text = l.substr(17);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
    size_t a = 0;
    while (a < text.size() && static_cast<unsigned char>(text[a]) <= 32) ++a;
    EXPECT_EQ(text.substr(a), t.count(n) ? t[n] : "") << "line " << n;
  }
  // The built table is the one this source gives.
  EXPECT_EQ(readall("data/texts/codetexts.txt"), file);
}

TEST(TextTable, SourceMistakesAreReported) {
  struct Case {
    const char* src;
    const char* word;
  } cases[] = {
      {"001 2:130 OK\n", "no '|'"},     {"395 | Too far\n", "outside"},    {"abc | x\n", "text number"},
      {"001 2-130 | x\n", "bad place"}, {"001 | a\n001 | b\n", "already"}, {"001 | \xe2\x82\xac\n", "ISO-8859-1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    parsetexts(c.src, errors);
    ASSERT_FALSE(errors.empty()) << c.src;
    EXPECT_NE(errors[0].find(c.word), std::string::npos) << errors[0];
  }
  std::vector<std::string> errors;
  auto e = parsetexts("# note\n002 7:100 |  caf\xc3\xa9 au lait \n", errors);
  ASSERT_TRUE(errors.empty());
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].latin1, "caf\xe9 au lait");
  ASSERT_EQ(e[0].places.size(), 1u);
  EXPECT_EQ(e[0].places[0].size, 7);
  EXPECT_EQ(e[0].places[0].width, 100);
}

namespace {

std::u16string u16of(const std::string& latin1) {
  std::u16string s;
  for (unsigned char c : latin1) s.push_back(c);
  return s;
}

int width(const std::string& latin1, int size) { return qm::glyphtextwidth(u16of(latin1), size); }

}  // namespace

TEST(TextWidths, EveryTextFitsItsPlacesAndHasItsGlyphs) {
  auto entries = sourceentries();
  int checked = 0;
  for (const auto& e : entries) {
    EXPECT_FALSE(e.places.empty()) << "text " << e.number << " names no place to measure";
    for (const auto& p : e.places) {
      int slot = qm::glyphslot(p.size);
      for (unsigned char c : e.latin1) {
        if (c == ' ') continue;
        int cell = qm::glyphcell(slot, c);
        EXPECT_TRUE(cell > 0 && qm::glyphdrawn(slot, cell))
            << "text " << e.number << ": '" << c << "' (" << int(c) << ") has no glyph in size " << p.size;
      }
      EXPECT_LE(width(e.latin1, p.size), p.width)
          << "text " << e.number << " \"" << e.latin1 << "\" in size " << p.size;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(TextWidths, CombinedLinesFit) {
  auto t = bynumber(sourceentries());
  const std::string longname = "WWWWWWWWWWWW";  // the widest twelve-letter name
  // Greeting on the menu, centred at x 186: stays on the canvas and clear of the right column.
  EXPECT_LE(width(t[7] + " " + longname, 7), 372);
  EXPECT_LE(width(t[7] + " " + t[8], 7), 372);
  // Best-time line of the stage pop-up.
  EXPECT_LE(width(t[343] + "  00:59:59 " + t[344] + " " + longname, 7), 560);
  // Win panel rows: label from x 315, value ending at x 715, with room between them.
  auto row = [&](const std::string& label, const std::string& value, int size) {
    return width(label, size) + 24 + width(value, size);
  };
  EXPECT_LE(row(t[120] + " (<10 " + t[113] + "):", "2000", 1), 400);
  EXPECT_LE(row(t[346], "2000", 1), 400);
  EXPECT_LE(row(t[63], "144x5=720", 1), 400);
  EXPECT_LE(row(t[119], "8x20=160", 1), 400);
  EXPECT_LE(row(t[123], "9999999", 2), 400);
  // Map sign: stage title and level, "Castle - 10", in font 1 on the sign.
  for (int n = 68; n <= 73; ++n) EXPECT_LE(width(t[n] + " - 10", 1), 380) << n;
  // Level sign: "Level 10" in font 2.
  EXPECT_LE(width(t[66] + " 10", 2), 300);
  // Player list row: level text from x 475 and points right-aligned at x 710 must not meet.
  EXPECT_LE(width(t[106] + " 60+", 2) + 4 + width("999999 " + t[107], 2), 710 - 475);
  // Time bonus label alone is the shorter form of the same row.
  EXPECT_LE(row(t[120] + ":", "0", 1), 400);
}

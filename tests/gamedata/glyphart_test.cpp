// The font strips against the texts the game sets in them: at the fixed advances of the glyph
// tables every letter stays readable beside its neighbours.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "artpixels.h"
#include "bytes.h"
#include "text/glyphtables.h"
#include "texttable.h"

using artpixels::Picture;

namespace {

struct Font {
  const char* file;
  int slot;
};
const Font fonts[] = {{"data/texts/fnormal.png", 1},
                      {"data/texts/fhighlight.png", 2},
                      {"data/texts/ftext.png", 7},
                      {"data/texts/fhead2.png", 4}};

// A letter's core: its bright fill, as opposed to the dark rim and the shadow around it.
bool core(const Picture& p, int x, int y) { return p.alpha(x, y) >= 160 && p.light(x, y) >= 100; }
// What a letter drawn over another hides: anything of it that is not nearly see-through.
bool covers(const Picture& p, int x, int y) { return p.alpha(x, y) >= 100; }

bool shown(int slot, unsigned char c) {
  int cell = qm::glyphcell(slot, c);
  return cell > 0 && qm::glyphdrawn(slot, cell);
}

// Every pair of characters that stand next to each other in a text the game draws in the slot.
std::set<std::pair<unsigned char, unsigned char>> neighbours(int slot) {
  std::vector<std::string> errors;
  auto entries = qmdata::parsetexts(qmdata::readall(std::string(QM_GAMEDATA_SOURCE_DIR) + "/texts.txt"), errors);
  EXPECT_TRUE(errors.empty());
  std::set<std::pair<unsigned char, unsigned char>> pairs;
  for (const auto& e : entries) {
    bool inslot = false;
    for (const auto& p : e.places) inslot = inslot || qm::glyphslot(p.size) == slot;
    if (!inslot) continue;
    for (size_t i = 0; i + 1 < e.latin1.size(); ++i) {
      unsigned char a = e.latin1[i], b = e.latin1[i + 1];
      if (shown(slot, a) && shown(slot, b)) pairs.insert({a, b});
    }
  }
  return pairs;
}

// Core pixels of letter a that letter b, drawn next at a's advance, lies over.
int hidden(const Picture& strip, int slot, unsigned char a, unsigned char b) {
  int cw = qm::glyphcellw(slot), ch = qm::glyphcellh(slot), cols = strip.w / cw;
  int ca = qm::glyphcell(slot, a) - 1, cb = qm::glyphcell(slot, b) - 1;
  int ax = ca % cols * cw, ay = ca / cols * ch, bx = cb % cols * cw, by = cb / cols * ch;
  int adv = qm::glyphadvance(slot, a), n = 0;
  for (int y = 0; y < ch; ++y)
    for (int x = adv; x < cw; ++x)
      if (core(strip, ax + x, ay + y) && covers(strip, bx + x - adv, by + y)) ++n;
  return n;
}

}  // namespace

TEST(GlyphArt, NoLetterHidesTheCoreOfTheLetterBeforeIt) {
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.file);
    Picture strip = artpixels::readpicture(f.file);
    ASSERT_TRUE(strip.ok());
    ASSERT_EQ(strip.w % qm::glyphcellw(f.slot), 0);
    auto pairs = neighbours(f.slot);
    EXPECT_FALSE(pairs.empty());
    std::string bad;
    for (auto [a, b] : pairs) {
      int n = hidden(strip, f.slot, a, b);
      if (n > 0) bad += " \"" + std::string(1, char(a)) + std::string(1, char(b)) + "\":" + std::to_string(n);
    }
    EXPECT_TRUE(bad.empty()) << "pairs whose first letter loses core pixels to the second:" << bad;
  }
}

// The check itself: a letter that reaches past its advance is caught, one that keeps within it
// passes. Two cells of a made-up strip of the normal font's size: "A" wide, "B" narrow.
TEST(GlyphArt, HiddenCoreIsCountedWhereTheNextLetterLies) {
  int cw = qm::glyphcellw(1), ch = qm::glyphcellh(1), adv = qm::glyphadvance(1, 'A');
  Picture p;
  p.w = cw * 20, p.h = ch * 13;
  p.rgba.assign(size_t(p.w) * p.h * 4, '\0');
  auto put = [&](int cell, int x0, int x1, int r) {
    int cx = (cell - 1) % 20 * cw, cy = (cell - 1) / 20 * ch;
    for (int y = 8; y < 24; ++y)
      for (int x = x0; x < x1; ++x) {
        auto* q = reinterpret_cast<uint8_t*>(p.rgba.data()) + (size_t(cy + y) * p.w + cx + x) * 4;
        q[0] = q[1] = q[2] = uint8_t(r), q[3] = 255;
      }
  };
  int a = qm::glyphcell(1, 'A'), b = qm::glyphcell(1, 'B');
  put(b, 3, 5, 20);         // B's dark rim from its pen at x 3
  put(b, 5, 10, 240);       // and its core
  put(a, 4, 3 + adv, 240);  // A's core ends at the next pen: untouched
  EXPECT_EQ(hidden(p, 1, 'A', 'B'), 0);
  put(a, 4, 3 + adv + 1, 240);  // one column further: B's rim lies on it
  EXPECT_EQ(hidden(p, 1, 'A', 'B'), 16);
}

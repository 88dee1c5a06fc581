#include "text/fonter.h"

#include "frame/eigener_commoncode.h"
#include "text/glyphtables.h"

namespace qm {

std::u16string l[1501];
int w[1501];
int maxunibuch = 0;
int letterzeiger[8][1501];
int letterw2[8][1501];
pf::Image ddfont[8];
pf::Image ddnumbers[3];
int buch[201];
int buchx[201];
float buchy[201];
int buchf[201];
int buchz[201];
int bb = 0;

namespace {

// Size as the callers pass it -> font slot. Sizes that are no size at all fall to slot 0,
// which has neither glyphs nor image.
int fontslot(int size) {
  int slot = glyphslot(size);
  return slot < 0 ? 0 : slot;
}

// Cells from this number on are never drawn: the last cells of the small strips, and the
// headline strip's own cell count.
int celllimit(int slot) { return slot == 4 ? 200 : 258; }

}  // namespace

void buchstaben_mister_brass() {
  for (int j = 1; j <= glyphtableacells; j++) {
    int code = glyphtablea_code[j];
    l[j] = code > 0 ? std::u16string(1, char16_t(code)) : std::u16string();
    w[j] = glyphtablea_width[j];
  }
  maxunibuch = glyphtableacells;
}

// Written over the headline's predecessor table without clearing: the cells it leaves out
// keep what was there.
void buchstaben_p22_sniplash() {
  for (int j = 1; j <= glyphtablebcells; j++) {
    int code = glyphtableb_code[j];
    if (code < 0) continue;
    l[j] = code > 0 ? std::u16string(1, char16_t(code)) : std::u16string();
    w[j] = glyphtableb_width[j];
  }
  maxunibuch = glyphtablebcells;
}

void initfont(int nr) {
  if (nr < 0 || nr > 7) return;
  int k = nr == 7 ? 3 : nr == 4 ? 6 : 1;
  for (int j = 1; j <= maxunibuch && j <= 1500; j++) {
    if (l[j].empty()) continue;
    int code = l[j][0];
    if (code >= lettmax) continue;
    letterzeiger[nr][code] = j;
    letterw2[nr][code] = w[j] - k;
  }
}

void loadfonts() {
  buchstaben_mister_brass();
  initfont(1);
  initfont(2);
  initfont(7);
  buchstaben_p22_sniplash();
  initfont(4);
  schriftentod();
  pf::autocentre(false);
  ddfont[1] = pf::loadstrip("data/texts/fnormal.png", 20, 33, 0, 260, pf::imgdefault);
  ddfont[2] = pf::loadstrip("data/texts/fhighlight.png", 20, 33, 0, 260, pf::imgdefault);
  ddfont[4] = pf::loadstrip("data/texts/fhead2.png", 34, 44, 0, 200, pf::imgdefault);
  ddfont[7] = pf::loadstrip("data/texts/ftext.png", 20, 33, 0, 260, pf::imgdefault);
  ddnumbers[1] = pf::loadstrip("data/texts/numbers1.png", 16, 20, 0, 12, pf::imgdefault);
}

int breiten(const std::u16string& s, int gr) {
  if (s.empty() || gr < 0 || gr > 7) return 0;
  int code = s[0];
  if (code > lettmax) return 0;
  return letterw2[gr][code];
}

int textbreite(const std::u16string& s, int gr) {
  gr = fontslot(gr);
  int d = 0;
  std::u16string one(1, u' ');
  for (char16_t c : s) {
    one[0] = c;
    d += breiten(one, gr);
  }
  return d;
}

int instbuch(float x, float y, const std::u16string& s, int gr) {
  // The cursor never passes the last slot: a longer line keeps replacing the letter there.
  do {
    bb++;
  } while (bb < bbmax && buch[bb] != -1);
  if (bb > bbmax) bb = bbmax;
  if (s.empty() || gr < 0 || gr > 7) return 0;
  int code = s[0];
  if (code > lettmax) return 0;
  buchz[bb] = letterzeiger[gr][code];
  buchf[bb] = gr;
  buch[bb] = code;
  buchx[bb] = int(x);
  buchy[bb] = y - 4.0f;
  return letterw2[gr][code];
}

void outss() {
  for (int i = 1; i <= bbmax; i++) {
    if (buch[i] <= -1) continue;
    // Each letter carries its font, so a line whose first character has no slot still
    // shows the rest of its letters.
    int f = buchf[i];
    if (f < 1 || f > 7 || ddfont[f] == 0) continue;
    int cell = buchz[i];
    if (cell > 0 && cell < celllimit(f) && buchx[i] > -40)
      pf::drawimage(ddfont[f], float(buchx[i]), buchy[i], cell - 1);
  }
  for (int i = 1; i <= bbmax; i++) buchtod(i);
}

void buchtod(int i) {
  if (i < 1 || i > bbmax) return;
  buch[i] = -1;
  buchf[i] = 0;
}

void schriftentod() {
  for (int i = 1; i <= bbmax; i++) buchtod(i);
}

int textout(const std::u16string& s, int x, float y, int align, int size) {
  size = fontslot(size);
  x = x - 3;
  bb = 0;
  int pen = 0;
  int d = textbreite(s, size);
  if (align != 1 && align != 2 && align != 3) return 0;
  std::u16string one(1, u' ');
  for (size_t i = 0; i < s.size(); i++) {
    one[0] = s[i];
    int left = x + pen;
    if (align == 2) left -= d;
    if (align == 3) left -= d / 2;
    pen += instbuch(float(left), y, one, size);
  }
  outss();
  return 0;
}

void resetfontstate() {
  freeimages(ddfont, ddnumbers);
  clearall(l, w, letterzeiger, letterw2, buch, buchx, buchy, buchf, buchz);
  maxunibuch = 0;
  bb = 0;
}
}  // namespace qm

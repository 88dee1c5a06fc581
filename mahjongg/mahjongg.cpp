#include "mahjongg/mahjongg.h"

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "mahjongg/game.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/menu.h"
#include "text/effects.h"

namespace qm {
pf::Image ddmjstone[5][31] = {};
pf::Image ddcorr[5] = {};
pf::Image ddgameuimahjongg = 0;
pf::Image ddgameuidownmahjongg = 0;
pf::Image ddholderfront = 0;
pf::Image ddholderfront2 = 0;
pf::Image ddtimewarn = 0;

int mjsx[245] = {};
int mjsy[245] = {};
int mjse[245] = {};
int mjsa[245] = {};
int preview_mjx[201][245] = {};
int preview_mjy[201][245] = {};
int preview_mje[201][245] = {};
int preview_mjsx[245] = {};
int preview_mjsy[245] = {};
int preview_mjse[245] = {};
int preview_mjsa[245] = {};
int mjlayoutok = 0;

int mjx[245] = {};
int mjy[245] = {};
int mje[245] = {};
int mja[245] = {};
int mjfree[245] = {};
int mjversatz[245] = {};
int mjzx[245] = {};
int mjzy[245] = {};
int mjze[245] = {};
int stoneanz = 0;
int remainanz = 0;
int freeanz = 0;
int freeonly = 0;
int mjfreecolor[51] = {};
int matchanz = 0;
int nomorerun = 0;
int mjf[245] = {};
int mjff[245] = {};
int mjmove[245] = {};
int mjshuffle[245] = {};
int mjmark = 0;
int mjmoving = 0;
int mover1 = 0, mover2 = 0;
int altmover1 = 0, altmover2 = 0;
constexpr int parkedfade = 8;  // frames the parked pair takes to vanish once the next pair flies
int verschwinder = parkedfade;
int undoing = 0;
int inruhe = 0;
int shuffling = 0;
int mjshufflea[10][245] = {};
int prefershuffle = 0;
int shuffleoldpu[5] = {};

namespace {
constexpr int records = boardslots;
// A saved board brings back the slots a dealt layout can fill (168 at most) and a margin.
constexpr int resumedslots = 180;
constexpr int layoutbytes = 4 + records * 16;
// A layout holds exactly layoutbytes; a file far larger is no layout at all, and is not read.
constexpr int64_t layoutfilebytes = 16 * 1024;
// The refusals said so far, each a layout and why: the map's previews and every start of the
// level read the same file, and once a run is enough.
std::set<std::string> refusedsaid;

// A slot of the board that holds a tile.
bool present(int i) { return i >= 1 && i <= stoneanz && i <= boardslots && mjx[i] > -1; }
bool pairslot(int i) { return i == mover1 || i == mover2 || i == altmover1 || i == altmover2; }
}  // namespace

bool tileinplay(int i) { return present(i) && !pairslot(i); }

namespace {

// The tile set being drawn: the current player's, else the level's own, else set 1.
int tileset() {
  int s = 0;
  if (validslot(aktplayer)) s = mahjonggset[aktplayer];
  if (s < 1 || s > 3) s = mjsetforboard(level);
  if (s < 1 || s > 3) s = 1;
  return s;
}

pf::Image tileimage(int s, int kind) {
  if (s < 1 || s > 3 || kind < 0 || kind > 28) return 0;
  return ddmjstone[s][kind];
}

int32_t leint(const std::string& b, size_t at) {
  uint32_t v = uint32_t(static_cast<unsigned char>(b[at])) | uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
               uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
               uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
  return int32_t(v);
}

std::string layoutpath(int nr) { return "data/levelz/level" + std::to_string(nr) + ".lvl"; }

// Reads one layout into a file image; a file that cannot be played leaves every record empty
// and prints why. Returns the tile count, 0 when refused.
int readlayout(int nr, int* sx, int* sy, int* se, int* sa) {
  for (int r = 0; r <= records; ++r) {
    sx[r] = -1;
    sy[r] = 0;
    se[r] = 0;
    sa[r] = 0;
  }
  std::string path = layoutpath(nr);
  std::string bytes;
  pf::File f = pf::opendata(path, layoutfilebytes);
  if (f) {
    bytes = pf::readbytes(f, int(layoutfilebytes));
    pf::closefile(f);
  }
  std::string why;
  int n = f ? mjcheckboardfile(bytes, why) : 0;
  if (!f) why = pf::openstatus() == pf::opennofile ? "missing" : pf::openerror();
  if (n == 0) {
    const std::string line = "layout " + path + " refused: " + why + "; its level is not played";
    if (refusedsaid.insert(line).second) pf::print(line);
    return 0;
  }
  for (int r = 1; r <= records; ++r) {
    size_t at = 4 + size_t(r - 1) * 16;
    sx[r] = leint(bytes, at);
    sy[r] = leint(bytes, at + 4);
    se[r] = leint(bytes, at + 8);
    sa[r] = (r % 24) + 1;
  }
  return n;
}

// The file values become grid values; every tile's kind is cleared for the deal.
int convertlayout(int* sx, int* sy, int* sa) {
  int n = 0;
  for (int r = 1; r <= records; ++r) {
    if (sx[r] > -1) {
      sx[r] += 1;
      sy[r] -= 1;
      ++n;
      sa[r] = 0;
    }
  }
  return n;
}

struct dealpattern {
  int n, farbanz, umanz, teiler;
};
constexpr dealpattern dealtable[] = {
    {144, 24, 8, 6}, {120, 20, 10, 4}, {160, 20, 10, 4}, {64, 16, 8, 4},
    {96, 16, 8, 4},  {152, 16, 8, 4},  {168, 14, 7, 4},
};

const dealpattern* patternfor(int n) {
  for (const auto& d : dealtable)
    if (d.n == n) return &d;
  return nullptr;
}

// The first record (1..n) of kind c, not counting record skip.
int firstofkind(const int* sa, int n, int c, int skip) {
  for (int r = 1; r <= n; ++r)
    if (r != skip && sa[r] == c) return r;
  return 0;
}

void deal(int n) {
  const dealpattern* d = patternfor(n);
  if (!d) return;
  int offs = 1;
  for (int r = 1; r <= n; ++r) {
    if (mjsx[r] > -1) {
      mjsa[r] = (r % d->umanz) + offs;
      if (r % d->teiler == 0) offs += d->umanz;
      if (offs == d->farbanz + 1) offs = 1;
    }
  }
  // One pair of each power-up kind, taken from one ordinary kind each.
  for (int k = 25; k <= 28; ++k) {
    int r = 0;
    for (int tries = 0; tries < 64 * n && r == 0; ++tries) {
      int t = Rand(1, n);
      if (mjsa[t] < 25) r = t;
    }
    if (r == 0) {
      int start = Rand(1, n);
      for (int m = 0; m < n && r == 0; ++m) {
        int t = (start - 1 + m) % n + 1;
        if (mjsa[t] < 25) r = t;
      }
    }
    if (r == 0) continue;
    int c = mjsa[r];
    mjsa[r] = k;
    int partner = firstofkind(mjsa, n, c, r);
    if (partner) mjsa[partner] = k;
    else mjsa[r] = c;  // never a lone power-up tile
  }
}

// Moves the lone free tile out of the way: down to the lowest layer, then right in 20 px steps
// until no other tile is near; it stays on the canvas, looking left when the right is full.
void singlefreemove() {
  int t = freeonly;
  if (!present(t)) return;
  if (remainanz < 2) {
    // The last tile in play has no partner left: it goes, and the board counts as cleared.
    if (mjmark == t) mjmark = 0;
    mjff[t] = 0;
    mjx[t] = -1;
    freeanz = 0;
    freeonly = 0;
    checkfree(0);
    return;
  }
  mje[t] = 1;
  auto clear = [t](int x) {
    for (int k = 1; k <= stoneanz; ++k) {
      if (k == t || !present(k)) continue;
      int dx = x - mjx[k], dy = mjy[t] - mjy[k];
      if (dx > -60 && dx < 60 && dy > -80 && dy < 80) return false;
    }
    return true;
  };
  constexpr int rightmost = 1024 - 31;
  int x0 = mjx[t];
  int x = x0 + 20;
  while (x <= rightmost && !clear(x)) x += 20;
  if (x > rightmost) {
    x = x0 - 20;
    while (x >= 31 && !clear(x)) x -= 20;
    if (x < 31) x = x0 + 20 <= rightmost ? x0 + 20 : x0;
  }
  mjx[t] = x;
  freeanz = 0;
  freeonly = 0;
  checkfree(0);
}

void drawtile(int s, int i, float x, float y) { pf::drawimage(tileimage(s, mja[i]), x, y); }

int rowkind(int how, int i) { return how == 0 ? mja[i] : mjshufflea[how][i]; }

// Candidate tiles of a re-deal: the tiles in play, in slot order.
int candidates(int* slot) {
  int hanz = 0;
  for (int i = 1; i <= stoneanz; ++i)
    if (tileinplay(i)) slot[++hanz] = i;
  return hanz;
}

// Places one pair of kind k into row m: a random candidate of an ordinary kind (bounded draws,
// then a scan) and the first other candidate of that kind. Does nothing when no kind of the row
// has two candidates left, so a power-up kind is never left single.
void placepowerpair(int m, int k, const int* slot, int hanz) {
  auto partnerof = [&](int r, int c) {
    for (int q = 1; q <= hanz; ++q)
      if (slot[q] != r && mjshufflea[m][slot[q]] == c) return slot[q];
    return 0;
  };
  auto usable = [&](int r) {
    if (!tileinplay(r)) return false;
    int c = mjshufflea[m][r];
    return c >= 1 && c < 25 && partnerof(r, c) > 0;
  };
  if (hanz < 2) return;
  int r = 0;
  for (int tries = 0; tries < 64 * stoneanz && r == 0; ++tries) {
    int t = Rand(1, stoneanz);
    if (usable(t)) r = t;
  }
  if (r == 0) {
    int start = Rand(1, hanz);
    for (int q = 0; q < hanz && r == 0; ++q) {
      int t = slot[(start - 1 + q) % hanz + 1];
      if (usable(t)) r = t;
    }
  }
  if (r == 0) return;
  int c = mjshufflea[m][r];
  mjshufflea[m][r] = k;
  mjshufflea[m][partnerof(r, c)] = k;
}

bool validpos(int x, int y) { return x >= 0 && x <= 1024 && y >= 0 && y <= 768; }

// Set when a save ran the re-deal's choice of kinds before its first step did, so that the step
// keeps that choice and the saved board stays the one that is played.
bool redealchosen = false;

bool refuseboard(const std::string& why) {
  pf::print("preparelevelmahjongg: the saved board does not fit level " + std::to_string(level) + " (" + why +
            "), dealt fresh");
  return false;
}

// Takes the current player's saved board when it fits the level's layout. A pair saved in
// flight is parked, a parked pair saved during its undo is back home; the single-free-tile
// move's layer is restored for tiles away from home. A pair with one tile gone is gone.
bool resumeboard(int p) {
  int m1 = playermover1[p], m2 = playermover2[p], a1 = playeraltmover1[p], a2 = playeraltmover2[p];
  auto pairok = [](int u, int v) {
    if (u == 0 && v == 0) return true;
    return u >= 1 && v >= 1 && u <= stoneanz && v <= stoneanz && u != v;
  };
  if (!pairok(m1, m2) || !pairok(a1, a2) || (m1 && (m1 == a1 || m1 == a2 || m2 == a1 || m2 == a2)))
    return refuseboard("pair slots");
  auto ispair = [&](int i) { return i == m1 || i == m2 || i == a1 || i == a2; };
  int powerkinds[29] = {};
  for (int i = 1; i <= resumedslots; ++i) {
    int x = playermjx[p][i], y = playermjy[p][i], a = playermja[p][i];
    if (x == -1 || x == -99) continue;
    if (x < -1) return refuseboard("slot " + std::to_string(i) + " at x " + std::to_string(x));
    if (i > stoneanz) return refuseboard("slot " + std::to_string(i) + " beyond the layout");
    if (a < 1 || a > 28) return refuseboard("kind " + std::to_string(a) + " in slot " + std::to_string(i));
    if (!validpos(x, y)) return refuseboard("slot " + std::to_string(i) + " off the canvas");
    // A tile in play stands at its home, or slid sideways in 20-pixel steps by the lone-free-tile
    // move; anywhere else the board belongs to another layout.
    if (!ispair(i) && (y != mjzy[i] || (x - mjzx[i]) % 20 != 0))
      return refuseboard("slot " + std::to_string(i) + " off its place");
    if (a >= 25) ++powerkinds[a];
  }
  for (int k = 25; k <= 28; ++k)
    if (powerkinds[k] % 2 != 0) return refuseboard("a single tile of kind " + std::to_string(k));
  for (int i = 1; i <= resumedslots; ++i) {
    mja[i] = playermja[p][i];
    mjx[i] = playermjx[p][i];
    mjy[i] = playermjy[p][i];
  }
  auto dropbroken = [](int& u, int& v) {
    if (u && (!present(u) || !present(v))) {
      if (present(u)) mjx[u] = -99;
      if (present(v)) mjx[v] = -99;
      u = v = 0;
    }
  };
  dropbroken(m1, m2);
  if (m1) {
    // The flight ends: the older parked pair is discarded, the flying pair takes its place.
    if (a1) {
      mjx[a1] = -99;
      mjx[a2] = -99;
    }
    a1 = m1;
    a2 = m2;
    mjx[a1] = mjrest1x;
    mjy[a1] = mjrest1y;
    mjx[a2] = mjrest2x;
    mjy[a2] = mjrest2y;
    m1 = m2 = 0;
  }
  dropbroken(a1, a2);
  if (a1) {
    bool parked = mjx[a1] == mjrest1x && mjy[a1] == mjrest1y && mjx[a2] == mjrest2x && mjy[a2] == mjrest2y;
    if (parked) {
      mjmove[a1] = 19;
      mjmove[a2] = 19;
    } else {
      // Saved while its undo ran: the undo is finished.
      mjx[a1] = mjzx[a1];
      mjy[a1] = mjzy[a1];
      mjx[a2] = mjzx[a2];
      mjy[a2] = mjzy[a2];
      a1 = a2 = 0;
    }
  }
  mover1 = m1;
  mover2 = m2;
  altmover1 = a1;
  altmover2 = a2;
  for (int i = 1; i <= stoneanz; ++i)
    if (tileinplay(i) && (mjx[i] != mjzx[i] || mjy[i] != mjzy[i])) mje[i] = 1;
  return true;
}
}  // namespace

// ---- tile sets, layouts and dealing ----------------------------------------------------------

void loadmahjonggstuff() {
  static const char* const prefix[4] = {"", "s", "t", "u"};
  for (int k = 0; k <= 28; ++k) {
    for (int s = 1; s <= 3; ++s) {
      pf::freeimage(ddmjstone[s][k]);
      ddmjstone[s][k] = pf::loadimage("data/mahjongg/" + std::string(prefix[s]) + std::to_string(k) + ".png");
      pf::sethandle(ddmjstone[s][k], 0, 0);
    }
  }
  for (int s = 1; s <= 3; ++s) {
    pf::freeimage(ddcorr[s]);
    ddcorr[s] = pf::loadimage("data/mahjongg/corr" + std::to_string(s) + ".png");
    pf::sethandle(ddcorr[s], 0, 0);
  }
  struct centred {
    pf::Image* img;
    const char* file;
  };
  const centred list[] = {{&ddgameuimahjongg, "data/mahjongg/mjuiup.png"},
                          {&ddgameuidownmahjongg, "data/mahjongg/mjuidown.png"},
                          {&ddholderfront, "data/mahjongg/mjholderfront.png"},
                          {&ddholderfront2, "data/mahjongg/mjholderfront2.png"},
                          {&ddtimewarn, "data/mahjongg/timewarn.png"}};
  for (const auto& c : list) {
    pf::freeimage(*c.img);
    *c.img = pf::loadimage(c.file);
    pf::centrehandle(*c.img);
  }
}

int mjcheckboardfile(const std::string& bytes, std::string& why) {
  why.clear();
  if (bytes.size() != size_t(layoutbytes)) {
    why = "wrong size (" + std::to_string(bytes.size()) + " bytes, not " + std::to_string(layoutbytes) + ")";
    return 0;
  }
  int n = 0;
  bool gap = false;
  for (int r = 1; r <= records; ++r) {
    size_t at = 4 + size_t(r - 1) * 16;
    int x = leint(bytes, at);
    if (x <= -1) {
      gap = true;
      continue;
    }
    if (gap) {
      why = "a gap before record " + std::to_string(r);
      return 0;
    }
    int e = leint(bytes, at + 8);
    if (e < 1 || e > 10) {
      why = "layer " + std::to_string(e) + " of record " + std::to_string(r) + " outside 1..10";
      return 0;
    }
    // The tile's home on the canvas, reckoned wide: a damaged coordinate near the int32 limit
    // must neither overflow nor put a tile where no click reaches it.
    int64_t hx = 26 * (int64_t(x) + 1) + 9 * int64_t(e) + 12;
    int64_t hy = 34 * (int64_t(leint(bytes, at + 4)) - 1) - 9 * int64_t(e) + 114;
    if (hx < 0 || hx > 1024 || hy < 0 || hy > 768) {
      why = "record " + std::to_string(r) + " places its tile off the canvas";
      return 0;
    }
    ++n;
  }
  if (!patternfor(n)) {
    why = std::to_string(n) + " tiles, a count without a deal";
    return 0;
  }
  return n;
}

void loadmjboard(int nr) { mjlayoutok = readlayout(nr, mjsx, mjsy, mjse, mjsa) > 0 ? 1 : 0; }

void loadmj() {
  int nr = (level >= 1 && level <= 200) ? levelzeiger[level] : 0;
  loadmjboard(nr);
  int n = convertlayout(mjsx, mjsy, mjsa);
  deal(n);
}

void load_for_preview_mahjongg() {
  for (int l = 1; l <= 60; ++l) {
    readlayout(l, preview_mjsx, preview_mjsy, preview_mjse, preview_mjsa);
    convertlayout(preview_mjsx, preview_mjsy, preview_mjsa);
    for (int i = 1; i <= records; ++i) {
      preview_mjx[l][i] = -1;
      preview_mjy[l][i] = 0;
      preview_mje[l][i] = 0;
    }
    int i = 0;
    for (int r = 1; r <= records; ++r) {
      if (preview_mjsx[r] > -1) {
        ++i;
        preview_mjx[l][i] = 26 * preview_mjsx[r] + 9 * preview_mjse[r];
        preview_mjy[l][i] = 34 * preview_mjsy[r] - 9 * preview_mjse[r];
        preview_mje[l][i] = preview_mjse[r];
      }
    }
  }
}

int mjsetforboard(int l) {
  static const int set1[] = {1, 5, 9, 11, 15, 19, 21, 23, 26, 30, 31, 34, 35, 39, 42, 45, 48, 51, 55, 59};
  static const int set2[] = {2, 4, 6, 12, 14, 16, 18, 22, 25, 27, 28, 32, 36, 40, 44, 47, 52, 54, 56};
  static const int set3[] = {3, 7, 8, 10, 13, 17, 20, 24, 29, 33, 37, 38, 41, 43, 46, 49, 50, 53, 57, 58, 60, 61};
  for (int v : set1)
    if (v == l) return 1;
  for (int v : set2)
    if (v == l) return 2;
  for (int v : set3)
    if (v == l) return 3;
  return 0;
}

void draw_preview_mahjongg(int l) {
  if (l < 1 || l > 200) return;
  int s = mjsetforboard(l);
  pf::setscale(0.5f, 0.5f);
  for (int i = 1; i <= records; ++i) {
    if (preview_mjx[l][i] <= -1 || preview_mje[l][i] < 1 || preview_mje[l][i] > 10) continue;
    int kind = (i % 24) + 1;
    if (i % 18 == 0) kind = (i - 1) / 36 + 25;
    if (kind > 28) kind = (i % 24) + 1;  // no image beyond the fourth power-up kind
    pf::drawimage(tileimage(s, kind), float(252 + preview_mjx[l][i] / 2), float(195 + preview_mjy[l][i] / 2));
  }
  pf::setscale(1.0f, 1.0f);
}

// ---- the free-tile rule ----------------------------------------------------------------------

void checkfree(int how) {
  if (how < 0 || how > 9) how = 0;
  remainanz = 0;
  matchanz = 0;
  freeanz = 0;
  for (int i = 1; i <= stoneanz; ++i) {
    if (mjx[i] <= -1) continue;
    mjfree[i] = 1;
    mjversatz[i] = 0;
    bool left = false, right = false, covered = false;
    const int xi = mjx[i], yi = mjy[i], ei = mje[i];
    for (int j = 1; j <= stoneanz; ++j) {
      if (mjx[j] <= -1) continue;
      const int xj = mjx[j], yj = mjy[j], ej = mje[j];
      if (ej == ei) {
        bool row = yj == yi || yj == yi - 34 || yj == yi + 34;
        if (row && xj == xi - 52) left = true;
        if (row && xj == xi + 52) right = true;
        if (j != i && xj == xi - 52) {
          if (yj == yi - 34) mjversatz[i] = 1;
          if (mjversatz[i] == 1 && yj == yi + 34) mjversatz[i] = 2;
        }
      } else if (ej == ei + 1) {
        int dx = xi - xj, dy = yi - yj;
        if (dx > -40 && dx < 40 && dy > -55 && dy < 55) covered = true;
      }
    }
    if ((left && right) || covered) mjfree[i] = 0;
    if (!pairslot(i)) {
      ++remainanz;
      if (mjfree[i] == 1) {
        ++freeanz;
        freeonly = i;
      }
    }
  }
  for (int c = 1; c <= 50; ++c) mjfreecolor[c] = 0;
  for (int i = 1; i <= stoneanz; ++i) {
    if (tileinplay(i) && mjfree[i] == 1) {
      int c = rowkind(how, i);
      if (c >= 1 && c <= 50) ++mjfreecolor[c];
    }
  }
  for (int c = 1; c <= 50; ++c)
    if (mjfreecolor[c] >= 2) ++matchanz;
  if (matchanz == 0 && nomorerun == 0 && freeanz > 1) nomorerun = 1;
  if (matchanz > 0 && nomorerun > 0) nomorerun = 0;
  if (winrun > 0 || shuffling > 0 || undoing > 0) nomorerun = 0;
}

void checkversatz() {
  for (int i = 1; i <= stoneanz; ++i) {
    if (mjx[i] <= -1) continue;
    mjversatz[i] = 0;
    for (int j = 1; j <= stoneanz; ++j) {
      if (j == i || mjx[j] <= -1 || mje[j] != mje[i] || mjx[j] != mjx[i] - 52) continue;
      if (mjy[j] == mjy[i] - 34) mjversatz[i] = 1;
      if (mjversatz[i] == 1 && mjy[j] == mjy[i] + 34) mjversatz[i] = 2;
    }
  }
}

// ---- picking, matching and undo --------------------------------------------------------------

int softmove(int x, int zx, float d, int maxdx) {
  float v = float(zx - x) * d;
  if (v > float(maxdx)) v = float(maxdx);
  if (v < -float(maxdx)) v = -float(maxdx);
  if (v > -1.0f && v < 1.0f) {
    if (x > zx) v = -1.0f;
    else if (x < zx) v = 1.0f;
  }
  return int(v);
}

namespace {
void matchpair(int h) {
  if (validslot(aktplayer)) ++playerskipfill[aktplayer];
  int m = mjmark;
  int kind = mja[h];
  if (kind < 25) {
    mjmove[m] = 1;
    mjmove[h] = 1;
    mjff[m] = mjff[h] = 0;
    mjf[m] = mjf[h] = 0;
    mover1 = m;
    mover2 = h;
    mjmoving = 1;
    incpoints(mjx[m] - 2, mjy[m] - 8, 20);
    incpoints(mjx[h] - 2, mjy[h] - 8, 20);
    PlayS(4, mjx[h]);
    PlayS(7, mjx[h]);
    PlayS(5, mjx[h]);
    return;
  }
  int p = kind - 24;
  for (int t : {h, m}) {
    incpoints(mjx[t], mjy[t], 30);
    putileburst(float(mjx[t]), float(mjy[t]));
  }
  if (validslot(aktplayer)) playerpusoll[aktplayer][p] = 90;
  chargesparks(p);
  mjff[m] = mjff[h] = 0;
  mjf[m] = mjf[h] = 0;
  mjx[h] = -1;
  mjx[m] = -1;
  checkfree(0);
  mjmark = 0;
  mjmoving = 0;
  undoing = 0;
  PlayS(16, mx);
  PlayS(7, mx);
}

void hoverandclick() {
  // A selected tile that a power-up or the dynamite took away is no longer selected.
  if (mjmark != 0 && !present(mjmark)) {
    if (mjmark >= 1 && mjmark <= boardslots) mjff[mjmark] = 0;
    mjmark = 0;
  }
  bool picking = swapmatch3run == 0 && gamerun > 150 && winrun == 0 && purun[1] == 0 && purun[3] == 0 &&
                 purun[4] == 0 && ingame == 0 && nomorerun == 0 && shuffling == 0 && mjmoving == 0 && undoing == 0 &&
                 loserun == 0;
  int s = tileset();
  int h = 0;
  for (int i = 1; i <= stoneanz; ++i) {
    if (mjx[i] <= -1) continue;
    mjf[i] = 0;
    if (!picking || pairslot(i) || mjfree[i] != 1) continue;
    if (!pf::overlap(tileimage(s, mja[i]), float(mjx[i] - 31), float(mjy[i] - 39), 0, ddcoll, float(mx), float(my), 0))
      continue;
    if (h == 0 || mje[i] > mje[h] || mjx[i] < mjx[h] || mjy[i] > mjy[h]) h = i;
  }
  if (h == 0) return;
  mjf[h] = 1;
  if (mjmark == 0 && fireleft == 1) {
    mjmark = h;
    mjff[h] = 1;
    fireleft = 0;
    PlayS(3, mjx[h]);
  }
  if (mjmark > 0 && mjff[h] == 0 && fireleft == 1) {
    fireleft = 0;
    // Both tiles of a match must be in play and free.
    if (mja[h] == mja[mjmark] && tileinplay(mjmark) && mjfree[mjmark] == 1) {
      matchpair(h);
    } else {
      PlayS(3, mjx[h]);
      mjff[mjmark] = 0;
      mjmark = h;
      mjff[h] = 1;
    }
  }
  if (mjmark > 0 && mjff[h] == 1 && fireleft == 1) {
    mjmark = 0;
    mjff[h] = 0;
  }
}

void flightstep() {
  int arrived = 0;
  bool firstframe = false;
  for (int i = 1; i <= stoneanz; ++i) {
    if (mjx[i] <= -1 || mjmove[i] <= 0 || mjmove[i] >= 19) continue;
    ++mjmove[i];
    if (i == mover1) {
      mjx[i] += softmove(mjx[i], mjrest1x, 0.5f, 40);
      mjy[i] += softmove(mjy[i], mjrest1y, 0.5f, 40);
    }
    if (i == mover2) {
      mjx[i] += softmove(mjx[i], mjrest2x, 0.5f, 40);
      mjy[i] += softmove(mjy[i], mjrest2y, 0.5f, 40);
    }
    if (mjmove[i] == 18) {
      mjmove[i] = 19;
      if (i == mover1) {
        mjx[i] = mjrest1x;
        mjy[i] = mjrest1y;
      } else {
        mjx[i] = mjrest2x;
        mjy[i] = mjrest2y;
      }
      ++arrived;
    }
  }
  for (int i = 1; i <= stoneanz; ++i)
    if (mjx[i] > -1 && mjmove[i] == 2) firstframe = true;
  if (firstframe) checkversatz();
  if (arrived == 2) {
    checkfree(0);
    mjmark = 0;
    mjmoving = 0;
    altmover1 = mover1;
    altmover2 = mover2;
    mover1 = mover2 = 0;
    verschwinder = parkedfade;
    undoing = 0;
  }
}

void parkedpairfade() {
  if (verschwinder > 0 && mover1 > 0) {
    --verschwinder;
    if (verschwinder == 0) {
      if (altmover1 >= 1 && altmover1 <= boardslots) mjx[altmover1] = -99;
      if (altmover2 >= 1 && altmover2 <= boardslots) mjx[altmover2] = -99;
    }
  }
}

void undostep() {
  if (undoing <= 0) return;
  ++undoing;
  for (int t : {altmover1, altmover2}) {
    if (!present(t)) continue;
    mjx[t] += softmove(mjx[t], mjzx[t], 0.5f, 40);
    mjy[t] += softmove(mjy[t], mjzy[t], 0.5f, 40);
  }
  if (undoing == 18) {
    for (int t : {altmover1, altmover2}) {
      if (!present(t)) continue;
      mjx[t] = mjzx[t];
      mjy[t] = mjzy[t];
      mje[t] = mjze[t];  // back home means back on its own layer
      mjmove[t] = 0;
    }
    altmover1 = altmover2 = 0;
    undoing = 0;
    checkfree(0);
  }
}

void redealstep() {
  if (shuffling <= 0) return;
  if (shuffling == 1 && !redealchosen) shufflemasken();
  redealchosen = false;
  int row = (prefershuffle >= 1 && prefershuffle <= 9) ? prefershuffle : 5;
  for (int i = 1; i <= stoneanz; ++i) {
    if (!tileinplay(i)) continue;
    if (shuffling == 1) {
      mjshuffle[i] = mjy[i] / 20 - 38;
    } else if (mjshuffle[i] < 9999) {
      ++mjshuffle[i];
      if (mjshuffle[i] == 8) {
        int k = mjshufflea[row][i];
        if (k >= 1 && k <= 28) mja[i] = k;
      }
      if (mjshuffle[i] == 17) mjshuffle[i] = 9999;
    }
  }
  ++shuffling;
  if (shuffling >= 90) {
    shuffling = 0;
    for (int i = 1; i <= stoneanz; ++i) mjshuffle[i] = 0;
    checkfree(0);
  }
}
}  // namespace

void playmj() {
  hoverandclick();
  flightstep();
  parkedpairfade();
  undostep();
  redealstep();
  if (winrun == 0 && shuffling == 0 && undoing == 0 && freeanz == 1) singlefreemove();
}

void mjundo() {
  if (pause == -1 && altmover1 > 0 && altmover2 > 0 && shuffling == 0 && undoing == 0 && mjmoving == 0 &&
      present(altmover1) && present(altmover2)) {
    undoing = 1;
    PlayS(6, pux[1]);
  }
}

void stoneintro() {
  int l = gamerun > 10 ? gamerun - 10 : 0;
  int s = tileset();
  pf::setalpha(0.05f * float(l));
  if (l > 0) {
    for (int i = 1; i <= records; ++i) {
      if (mjx[i] <= -1 || mje[i] < 1 || mje[i] > 10) continue;
      drawtile(s, i, float(mjx[i] - 31), float(mjy[i] - 39));
      if (mjversatz[i] == 1) pf::drawimage(ddcorr[s], float(mjx[i] - 31), float(mjy[i] - 39));
    }
  }
  pf::setalpha(1.0f);
}

void drawmjstones() {
  const int fc = fadecolor;
  const int s = tileset();
  // Highlights set their own alpha; the board goes on at the alpha it was drawn with.
  const float al = pf::alpha();
  for (int i = 1; i <= stoneanz; ++i) {
    if (mjx[i] <= -1 || mjmove[i] != 0 || mje[i] < 1 || mje[i] > 10) continue;
    const float x = float(mjx[i] - 31), y = float(mjy[i] - 39);
    if (mjfree[i] == 0) pf::setcolour(int(0.7 * fc), int(0.6 * fc), int(0.6 * fc));
    else pf::setcolour(fc, fc, fc);
    drawtile(s, i, x, y);
    if (mjversatz[i] == 1) pf::drawimage(ddcorr[s], x, y);
    if (mjshuffle[i] > 0 && mjshuffle[i] < 9999) {
      float a = mjshuffle[i] <= 8 ? mjshuffle[i] * 0.125f : 1.0f - (mjshuffle[i] - 8) * 0.125f;
      pf::setalpha(a);
      pf::setblend(pf::blendlight);
      pf::drawimage(tileimage(s, 0), x, y);
      pf::setblend(pf::blendalpha);
      pf::setalpha(al);
    }
    if (mjff[i] == 1) {
      pf::setcolour(fc, int(0.7 * fc), int(0.1 * fc));
      drawtile(s, i, x, y);
      pf::setcolour(fc, fc, fc);
    }
    if (mjf[i] == 1) {
      pf::setblend(pf::blendlight);
      pf::setalpha(0.3f);
      drawtile(s, i, x, y);
      pf::setblend(pf::blendalpha);
      pf::setalpha(al);
    }
  }
  pf::setcolour(fc, fc, fc);
  pf::setscale(1.0f, 1.0f);
  for (int t : {mover1, mover2})
    if (present(t)) drawtile(s, t, float(mjx[t] - 31), float(mjy[t] - 39));
  pf::setalpha(undoing > 0 ? 1.0f : verschwinder * 0.125f);
  for (int t : {altmover1, altmover2})
    if (present(t)) drawtile(s, t, float(mjx[t] - 31), float(mjy[t] - 39));
  pf::setalpha(al);
}

// ---- the re-deal -----------------------------------------------------------------------------

void mjswappen() {
  if (pause == -1 && shuffling == 0 && undoing == 0 && mjmoving == 0) {
    shuffling = 1;
    PlayS(8, 512);
  }
}

void shufflemasken() {
  int slot[245] = {};  // filled anew each re-deal: no state between them
  int hanz = candidates(slot);
  for (int nr = 1; nr <= hanz; ++nr) mjshufflea[5][slot[nr]] = mja[slot[nr]];
  for (int durchlauf = 1; durchlauf <= 3; ++durchlauf) {
    prefershuffle = 0;
    int best = 0;
    for (int m = 1; m <= 5; ++m) {
      if (m <= 4) {
        int g = 2;
        if (m > 1) {
          int want = 2 * m;
          g = (hanz % want == 0) ? want : 2;
        }
        int h = hanz / g;
        if (h > 24) h = 24;
        if (h < 1) h = 1;
        for (int nr = 1; nr <= hanz; ++nr) {
          int kind;
          if (durchlauf == 1) kind = ((hanz - nr) % h) + 1;
          else if (durchlauf == 2) kind = ((nr / 2) % h) + 1;
          else kind = (hanz % 24) + 1;
          mjshufflea[m][slot[nr]] = kind;
        }
      } else {
        for (int nr = 1; nr <= hanz; ++nr) mjshufflea[5][slot[nr]] = mja[slot[nr]];
      }
      checkfree(m);
      if (matchanz > best) {
        best = matchanz;
        prefershuffle = m;
      }
    }
    if (prefershuffle > 0) break;
  }
  // No candidate offers a pair (fewer than two free tiles): the tiles keep their kinds.
  if (prefershuffle == 0) prefershuffle = 5;
  for (int j = 1; j <= 4; ++j) {
    shuffleoldpu[j] = 0;
    for (int i = 1; i <= stoneanz; ++i)
      if (present(i) && mja[i] == 24 + j) shuffleoldpu[j] = 1;
  }
  for (int j = 1; j <= 4; ++j)
    if (shuffleoldpu[j] == 1) placepowerpair(prefershuffle, 24 + j, slot, hanz);
}

// ---- level preparation and saved boards ------------------------------------------------------

void mjsaveboard(int* kinds, int* xs, int* ys, int& m1, int& m2, int& am1, int& am2) {
  for (int i = 1; i <= records; ++i) {
    kinds[i] = mja[i];
    xs[i] = mjx[i];
    ys[i] = mjy[i];
  }
  int f1 = mover1, f2 = mover2, a1 = altmover1, a2 = altmover2;
  if (shuffling == 1 && !redealchosen) {
    // The re-deal was asked for but has not chosen its kinds yet: choose them now.
    shufflemasken();
    redealchosen = true;
  }
  if (shuffling >= 1) {
    int row = (prefershuffle >= 1 && prefershuffle <= 9) ? prefershuffle : 5;
    for (int i = 1; i <= stoneanz; ++i) {
      int k = mjshufflea[row][i];
      if (tileinplay(i) && mjshuffle[i] < 8 && k >= 1 && k <= 28) kinds[i] = k;
    }
  }
  if (undoing > 0 && a1 && a2) {
    for (int t : {a1, a2}) {
      if (!present(t)) continue;
      xs[t] = mjzx[t];
      ys[t] = mjzy[t];
    }
    a1 = a2 = 0;
  }
  if (f1 && f2) {
    for (int t : {a1, a2})
      if (t >= 1 && t <= records) xs[t] = -99;
    a1 = f1;
    a2 = f2;
    xs[a1] = 547;
    ys[a1] = 691;
    xs[a2] = 487;
    ys[a2] = 691;
    f1 = f2 = 0;
  }
  m1 = f1;
  m2 = f2;
  am1 = a1;
  am2 = a2;
}

void preparelevelmahjongg() {
  stoneanz = 0;
  loadmj();
  for (int i = 1; i <= records; ++i) {
    mjx[i] = -1;
    mjf[i] = mjff[i] = mjmove[i] = mjshuffle[i] = 0;
  }
  int n = 0;
  for (int r = 1; r <= records; ++r) {
    if (mjsx[r] <= -1) continue;
    ++n;
    mjx[n] = 26 * mjsx[r] + 9 * mjse[r] + 12;
    mjy[n] = 34 * mjsy[r] - 9 * mjse[r] + 114;
    mje[n] = mjse[r];
    mjze[n] = mjse[r];
    mja[n] = mjsa[r];
    mjzx[n] = mjx[n];
    mjzy[n] = mjy[n];
    mjfree[n] = 1;
    mjff[n] = 0;
    mjmove[n] = 0;
    mjshuffle[n] = 0;
    stoneanz = n;
  }
  mjmark = 0;
  mjmoving = 0;
  verschwinder = parkedfade;
  mover1 = mover2 = altmover1 = altmover2 = 0;
  undoing = 0;
  shuffling = 0;
  redealchosen = false;
  nomorerun = 0;

  const int p = (validslot(aktplayer)) ? aktplayer : 0;
  bool resumed = false;
  if (p && adload[p] == 1) {
    resumed = resumeboard(p);
    if (resumed) points = adloadpoints[p] > 0 ? adloadpoints[p] : 0;
  }
  winrun = 0;
  loserun = 0;
  fummcount = 0;
  if (p && !resumed && gaty[p] == 2) playertime[p] = (level >= 1 && level <= 120) ? actiontime[level] : 0;
  if (p) adload[p] = 0;
  nomorerun = 0;
  inruhe = 1;
  gamerun = 0;
  if (p) mahjonggset[p] = mjsetforboard(level);
  checkfree(0);
}

void resetboardstate() {
  freeimages(ddmjstone, ddcorr, ddgameuimahjongg, ddgameuidownmahjongg, ddholderfront, ddholderfront2, ddtimewarn);
  clearall(mjsx, mjsy, mjse, mjsa, preview_mjx, preview_mjy, preview_mje, preview_mjsx, preview_mjsy, preview_mjse,
           preview_mjsa, mjx, mjy, mje, mja, mjfree, mjversatz, mjzx, mjzy, mjze, mjfreecolor, mjf, mjff, mjmove,
           mjshuffle, mjshufflea, shuffleoldpu);
  mjlayoutok = 0;
  stoneanz = 0;
  remainanz = 0;
  freeanz = 0;
  freeonly = 0;
  matchanz = 0;
  nomorerun = 0;
  mjmark = 0;
  mjmoving = 0;
  mover1 = 0;
  mover2 = 0;
  altmover1 = 0;
  altmover2 = 0;
  verschwinder = parkedfade;
  undoing = 0;
  inruhe = 0;
  shuffling = 0;
  prefershuffle = 0;
  redealchosen = false;
  refusedsaid.clear();
}
}  // namespace qm

#include "match3/swapmatch3.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"

namespace qm {
int cella[501] = {};
int cellx[501] = {};
int celly[501] = {};
int cellmoss[501] = {};
int cellbord[501] = {};
int cellglow[501] = {};
int cellfumm[501] = {};
int cellri[501] = {};

int itema[501] = {};
int itemx[501] = {};
int itemy[501] = {};
int itemf[501] = {};
int itemfalldynamic[501] = {};
int itembef[501] = {};
int itemrumble[501] = {};
int itemtipp[501] = {};
int itemalter[501] = {};
int itembombspreng[501] = {};
int itemcell[501] = {};

int hla[502] = {};

pf::Image ddcellborder[25] = {};
pf::Image ddniner = 0;
pf::Image ddhelptileexpl = 0;
pf::Image ddcell = 0;
pf::Image ddmoss = 0;
pf::Image ddcellmask = 0;
pf::Image ddcellmark = 0;
pf::Image ddcellglow = 0;
pf::Image dditem[17] = {};
pf::Image ddcellarrow[5] = {};

int mosscount = 0;

int fummpipe[201] = {};
int fummcount = 0;
int abwahl = 0;

int gt3partner1 = 0;
int gt3partner2 = 0;
int gt3swap = 0;
int gt3swapdir = 0;
int gt3swaplx1 = 0;
int gt3swaply1 = 0;
int gt3swaplx2 = 0;
int gt3swaply2 = 0;
int gt3partner1fumm = 0;
int gt3partner2fumm = 0;

int nixdo = 0;
int zugpointer = 0;
int zugpointer2 = 0;
int geholfen = 0;
int swapping = 0;

int swapmatch3run = 0;
int swapmatch3win = 0;
int playergametype = 0;

namespace {
constexpr int maxcells = 200;
constexpr int maxitems = 150;
constexpr int bomb = 10;
constexpr int blocker = 999;

bool normalitem(int k) { return k >= 1 && k <= 5; }
bool playitem(int k) { return k >= 1 && k <= 998; }  // a normal item or a bomb

// The first slot among 1..150 holding kind k at (x, y) in the given kind array; 0 for none.
int itemat(const int* kinds, int k, int x, int y) {
  for (int j = 1; j <= maxitems; ++j)
    if (kinds[j] == k && itemx[j] == x && itemy[j] == y) return j;
  return 0;
}

void dropswap() {
  gt3partner1 = gt3partner2 = 0;
  gt3swap = gt3swapdir = 0;
  gt3swaplx1 = gt3swaply1 = gt3swaplx2 = gt3swaply2 = 0;
  gt3partner1fumm = gt3partner2fumm = 0;
}

// The queue holds 200 entries; a full queue takes no more.
void queueitem(int slot) {
  if (fummcount >= 200) return;
  ++fummcount;
  fummpipe[fummcount] = slot;
  if (itemcell[slot] > 0) cellfumm[itemcell[slot]] = 1;
  itembef[slot] = 1;
}

void queuebomb(int slot) {
  fummcount = 3;
  fummpipe[3] = slot;
  if (itemcell[slot] > 0) cellfumm[itemcell[slot]] = 1;
  itembef[slot] = 1;
  abwahl = 1;
}

void countitem() {
  if (validslot(aktplayer)) ++anzitems[aktplayer];
}

// An item leaves the board: a refill drops in above its column (taking the lowest free slot
// before this one is given back), a ghost of it fades where it stood, and a selection or swap
// that involved it is forgotten so that nothing keeps pointing at a slot a refill may reuse.
void takeitem(int p) {
  institem(itemx[p], -10, itemauswahl(), 0);
  itemghost(float(itemx[p]), float(itemy[p]), itema[p]);
  countitem();
  itemcell[p] = 0;
  itema[p] = 0;
  if (p == gt3partner1 || p == gt3partner2) dropswap();
}

bool undermouse(int slot) {
  return pf::overlap(ddcellmask, float(itemx[slot]), float(itemy[slot]), 0, ddcoll, float(mx), float(my), 0);
}

// The board takes a press only while the mini game is being played: not won, no power-up
// aimed, no pop-up, no swap moving, the level past its opening, and the game neither paused
// nor in its win or loss (a press taken then could not be carried out before it went stale).
bool inputtaken() {
  return swapmatch3win == 0 && purunning == 0 && ingame == 0 && gt3swap == 0 && gamerun > 150 && pause == -1 &&
         winrun == 0 && loserun == 0;
}

// Border pieces: the neighbours each piece needs missing and present. Index: 0 above, 1 below,
// 2 left, 3 right, 4 above-left, 5 above-right, 6 below-left, 7 below-right.
enum { nA = 1, nB = 2, nL = 4, nR = 8, nAL = 16, nAR = 32, nBL = 64, nBR = 128 };
struct BorderRule {
  int absent, present;
};
// clang-format off
const BorderRule borderrules[25] = {
    {0, 0},
    {nA | nAL | nAR, nL | nR},        {nB | nBL | nBR, nL | nR},        {nL | nAL | nBL, nA | nB},
    {nR | nAR | nBR, nA | nB},        {nA | nL | nAR | nBL, nR},        {nA | nR | nAL | nBR, nL},
    {nB | nR | nBL | nAR, nL},        {nB | nL | nBR | nAL, nR},        {nR, nA | nBR},
    {nL, nA | nBL},                   {nA, nR | nAL},                   {nA, nL | nAR},
    {nR, nB | nAR},                   {nL, nB | nAL},                   {nB, nR | nBL},
    {nB, nL | nBR},                   {nB | nL | nBR, nR | nAL},        {nB | nR | nBL, nL | nAR},
    {nA | nR | nAL, nL | nBR},        {nA | nL | nAR, nR | nBL},        {nA | nR | nBR, nB | nAL},
    {nA | nL | nBL, nB | nAR},        {nB | nL | nAL, nA | nBR},        {nB | nR | nAR, nA | nBL},
};
// clang-format on

int borderof(int c) {
  static const int off[8][3] = {{0, -48, nA},    {0, 48, nB},    {-48, 0, nL},   {48, 0, nR},
                                {-48, -48, nAL}, {48, -48, nAR}, {-48, 48, nBL}, {48, 48, nBR}};
  int have = 0;
  for (int d = 0; d < 8; ++d)
    for (int o = 1; o <= maxcells; ++o)
      if (o != c && cella[o] == 1 && cellx[o] == cellx[c] + off[d][0] && celly[o] == celly[c] + off[d][1]) {
        have |= off[d][2];
        break;
      }
  int piece = 0;
  for (int p = 1; p <= 24; ++p)
    if ((have & borderrules[p].absent) == 0 && (have & borderrules[p].present) == borderrules[p].present) piece = p;
  return piece;
}

// A board file is 300 values; one that is shorter or longer, or whose cells would not fit the
// item pool (one item per cell, a floor blocker under each column's bottom cell and a slot to
// spare for the refill made before a removed item's slot is freed), is refused.
bool readboard(int l, int* values) {
  // A board is 1200 bytes; a file far larger is no board at all, and is not read.
  constexpr int64_t boardfilebytes = 16 * 1024;
  pf::File f = pf::opendata("data/levelzmatch3/board" + std::to_string(l) + ".lvl", boardfilebytes);
  if (f == 0) {
    // A missing board is passed over silently: the one read before is built again.
    if (pf::openstatus() != pf::opennofile)
      pf::print("loadmatch3: board " + std::to_string(l) + " cannot be read (" + pf::openerror() + "), ignored");
    return false;
  }
  pf::print("loadmatch3 " + std::to_string(l));
  // The grid holds each value plus one; the largest value a file can hold stays the largest
  // rather than overflowing into the smallest (neither is a cell).
  for (int i = 1; i <= 300; ++i) {
    int32_t v = pf::readint(f);
    values[i] = v < INT32_MAX ? v + 1 : v;
  }
  bool whole = !pf::shortread(f) && pf::endoffile(f);
  pf::closefile(f);
  if (!whole) {
    pf::print("loadmatch3: board " + std::to_string(l) + " is not 300 values, ignored");
    return false;
  }
  int cells = 0, bottoms = 0;
  for (int r = 2; r <= 15; ++r)
    for (int c = 2; c <= 20; ++c) {
      int h = values[(r - 1) * 20 + c];
      if (h < 1 || h > 98) continue;
      ++cells;
      int below = r < 15 ? values[r * 20 + c] : 0;
      if (below < 1 || below > 98) ++bottoms;
    }
  if (cells > maxitems || cells + bottoms > maxitems - 1) {
    pf::print("loadmatch3: board " + std::to_string(l) + " has too many cells, ignored");
    return false;
  }
  return true;
}
}  // namespace

// ---- board files, cells and borders -------------------------------------------------------

void loadswapmatch3stuff() {
  pf::autocentre(false);
  for (int n = 1; n <= 24; ++n) ddcellborder[n] = pf::loadimage("data/match3/border" + std::to_string(n) + ".png");
  pf::autocentre(true);
  ddniner = pf::loadimage("data/ui/niner.png");
  ddhelptileexpl = pf::loadimage("data/ui/helptileexpl.png");
  ddcell = pf::loadimage("data/match3/cell.png");
  ddmoss = pf::loadimage("data/match3/tile.png");
  ddcellmask = pf::loadimage("data/match3/cellmask.png");
  ddcellmark = pf::loadimage("data/match3/cellmark.png");
  ddcellglow = pf::loadimage("data/match3/cellglow.png");
  for (int n = 1; n <= 10; ++n) dditem[n] = pf::loadimage("data/match3/item-" + std::to_string(n) + ".png");
  for (int n = 1; n <= 4; ++n) ddcellarrow[n] = pf::loadimage("data/match3/arrow" + std::to_string(n) + ".png");
  pf::autocentre(false);
}

int instcell(int x, int y, int a, int moss) {
  for (int i = 1; i <= maxcells; ++i) {
    if (cella[i] != 0) continue;
    cella[i] = a;
    cellx[i] = x;
    celly[i] = y;
    cellmoss[i] = moss;
    cellglow[i] = cellfumm[i] = cellri[i] = cellbord[i] = 0;
    return i;
  }
  return maxcells + 1;
}

int institem(int x, int y, int a, int fall) {
  for (int i = 1; i <= maxitems; ++i) {
    if (itema[i] != 0) continue;
    itema[i] = a;
    itemx[i] = x;
    itemy[i] = y;
    itemf[i] = fall;
    itemfalldynamic[i] = itemrumble[i] = itembef[i] = itemtipp[i] = itemalter[i] = itembombspreng[i] = 0;
    return i;
  }
  return maxitems + 1;
}

void loadmatch3(int l) {
  geholfen = 0;
  abwahl = 0;
  // Everything of the last board goes, so no field of it can leak into this one.
  for (int i = 1; i <= maxcells; ++i) {
    cella[i] = cellx[i] = celly[i] = cellmoss[i] = cellbord[i] = cellglow[i] = cellfumm[i] = cellri[i] = 0;
    itema[i] = itemx[i] = itemy[i] = itemf[i] = itemfalldynamic[i] = itembef[i] = 0;
    itemrumble[i] = itemtipp[i] = itemalter[i] = itembombspreng[i] = itemcell[i] = 0;
  }

  // A board file that is missing or refused leaves the grid of the one read before.
  int values[302] = {};
  if (readboard(l, values))
    for (int i = 1; i <= 300; ++i) hla[i] = values[i];

  for (int r = 1; r <= 15; ++r)
    for (int c = 1; c <= 20; ++c) {
      int h = hla[(r - 1) * 20 + c];
      if (h < 1 || h > 98) continue;
      int x = c * 48 + celloffsetx;
      int y = r * 48 + celloffsety;
      if (x > 50 && y > 50) instcell(x, y, 1, h == 4 ? 1 : 0);
    }

  for (int c = 1; c <= maxcells; ++c)
    if (cella[c] == 1) institem(cellx[c], celly[c] + 48, blocker, 0);

  for (int c = 1; c <= maxcells; ++c)
    if (cella[c] == 1) cellbord[c] = borderof(c);

  for (int c = 1; c <= maxcells; ++c) {
    if (cella[c] != 1) continue;
    for (int j = 1; j <= maxcells; ++j)
      if (itema[j] == blocker && itemx[j] == cellx[c] && itemy[j] == celly[c]) itema[j] = 0;
    institem(cellx[c], celly[c], itemauswahl(), 0);
  }

  fummcount = 0;
  for (int e = 1; e <= 200; ++e) fummpipe[e] = 0;
  for (int i = 1; i <= 200; ++i) itemcell[i] = 0;
  gt3partner1 = gt3partner2 = gt3swap = gt3swapdir = gt3partner1fumm = gt3partner2fumm = 0;

  makeno3groups();
}

void makeno3groups() {
  auto middle = [](int i, int dx, int dy) {
    return itemat(itema, itema[i], itemx[i] + dx, itemy[i] + dy) > 0 &&
           itemat(itema, itema[i], itemx[i] - dx, itemy[i] - dy) > 0;
  };
  // Random re-deals settle within a few sweeps; should luck run out, every middle item is then
  // given the lowest kind none of its four neighbours has, which breaks every row through it.
  for (int sweep = 1; sweep <= 1000; ++sweep) {
    bool changed = false;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 1; i <= maxitems; ++i)
        if (playitem(itema[i]) && (pass == 0 ? middle(i, 0, 48) : middle(i, 48, 0))) {
          itema[i] = itemauswahl();
          changed = true;
        }
    if (!changed) return;
  }
  for (int i = 1; i <= maxitems; ++i) {
    if (!playitem(itema[i]) || !(middle(i, 0, 48) || middle(i, 48, 0))) continue;
    for (int k = 1; k <= 5; ++k) {
      bool taken = false;
      for (int j = 1; j <= maxitems; ++j)
        if (j != i && itema[j] == k &&
            ((itemx[j] == itemx[i] && std::abs(itemy[j] - itemy[i]) == 48) ||
             (itemy[j] == itemy[i] && std::abs(itemx[j] - itemx[i]) == 48)))
          taken = true;
      if (!taken) {
        itema[i] = k;
        break;
      }
    }
  }
}

// ---- items, gravity and drawing -----------------------------------------------------------

int itemauswahl() { return Rand(1, 5); }

void item_slide() {
  for (int i = 1; i <= 200; ++i) itemcell[i] = 0;
  if (gamerun > 50) {
    for (int i = 1; i <= maxitems; ++i)
      if (playitem(itema[i])) itemf[i] = 1;
    for (int i = 1; i <= maxitems; ++i) {
      if (!playitem(itema[i])) continue;
      for (int step = 1; step <= 12; ++step) {
        bool held = false;
        for (int j = 1; j <= maxitems; ++j)
          if (j != i && itema[j] != 0 && itemx[j] == itemx[i] && itemy[j] > itemy[i] && itemy[j] - itemy[i] <= 48) {
            held = true;
            break;
          }
        if (held) {
          itemf[i] = 0;
          if (itemfalldynamic[i] == -1) itemfalldynamic[i] = 6;
          break;
        }
        ++itemy[i];
        itemfalldynamic[i] = -1;
      }
    }
  }
  for (int i = 1; i <= maxitems; ++i) {
    if (!playitem(itema[i])) continue;
    for (int c = 1; c <= maxcells; ++c)
      if (cella[c] == 1 && cellx[c] == itemx[i] && celly[c] == itemy[i]) {
        itemcell[i] = c;
        break;
      }
  }
}

void drawcells(float al) {
  mosscount = 0;
  for (int c = 1; c <= maxcells; ++c)
    if (cella[c] == 1 && cellbord[c] > 0 && cellbord[c] <= 24)
      pf::drawimage(ddcellborder[cellbord[c]], float(cellx[c] - 42), float(celly[c] - 42));
  for (int c = 1; c <= maxcells; ++c) {
    if (cella[c] != 1) continue;
    pf::drawimage(ddcell, float(cellx[c]), float(celly[c]));
    if (cellmoss[c] == 1) {
      pf::drawimage(ddmoss, float(cellx[c]), float(celly[c]));
      if (cellx[c] == wholeglow) cellglow[c] = 18;
      ++mosscount;
    }
  }
  pf::setblend(pf::blendalpha);
  for (int c = 1; c <= maxcells; ++c) {
    if (cella[c] != 1) continue;
    if (cellglow[c] > 0) {
      --cellglow[c];
      pf::setblend(pf::blendlight);
      pf::setalpha(al * float(sindeg(cellglow[c] * 10.0)));
      pf::drawimage(ddcellglow, float(cellx[c] - 1), float(celly[c]));
      pf::setalpha(al);
      pf::setblend(pf::blendalpha);
    }
    if (cellfumm[c] > 0) {
      if (cellfumm[c] < 5) ++cellfumm[c];
      pf::setalpha(al * float(cellfumm[c]) * 0.2f);
      pf::setblend(pf::blendalpha);
      pf::drawimage(ddcellglow, float(cellx[c] - 1), float(celly[c]));
      pf::setalpha(al);
    }
  }
}

void drawitems(float al) {
  for (int i = 1; i <= 200; ++i) {
    if (!playitem(itema[i]) || i == gt3partner1 || i == gt3partner2) continue;
    int rx = 0, ry = 0;
    if (itemrumble[i] > 0) {
      --itemrumble[i];
      int r = int(float(itemrumble[i]) * 0.2f);
      rx = Rand(-r, r);
      ry = Rand(-r, r);
    }
    if (itemfalldynamic[i] > 0) --itemfalldynamic[i];
    int hy = itemfalldynamic[i];
    float px = float(itemx[i] + rx), py = float(itemy[i] + hy + ry);
    if (itema[i] == bomb) {
      pf::setalpha(al);
      pf::setscale(0.3f, 0.3f);
      pf::setrotation(float(gamerun * 2));
      pf::drawimage(ddbombflare, px, py);
      pf::setrotation(0);
      double a = double(qm::frame) * 10.0 + double(i) * 80.0;
      pf::setscale(1.0f + 0.02f * float(sindeg(a)), 1.0f + 0.02f * float(cosdeg(a)));
    }
    if (itemtipp[i] > 0) {
      ++itemtipp[i];
      if (itemtipp[i] >= 72) itemtipp[i] = 0;
    }
    if (itemalter[i] < 20) ++itemalter[i];
    pf::setalpha(float(itemalter[i]) * 0.05f * al);
    pf::setrotation(10.0f * float(sindeg(itemtipp[i] * 10.0)));
    if (itema[i] <= 16) pf::drawimage(dditem[itema[i]], px, py);
    pf::setalpha(al);
    pf::setrotation(0);
    pf::setscale(1, 1);
  }
  for (int c = 1; c <= maxcells; ++c) {
    if (cella[c] != 1) continue;
    switch (cellri[c]) {
      case 1: pf::drawimage(ddcellarrow[1], float(cellx[c] + 24), float(celly[c])); break;
      case 2: pf::drawimage(ddcellarrow[2], float(cellx[c] - 24), float(celly[c])); break;
      case 3: pf::drawimage(ddcellarrow[3], float(cellx[c]), float(celly[c] + 24)); break;
      case 4: pf::drawimage(ddcellarrow[4], float(cellx[c]), float(celly[c] - 24)); break;
      default: break;
    }
  }
}

// ---- swaps, group picks and the match test ------------------------------------------------

void make_swaps() {
  abwahl = 0;
  if (!inputtaken()) return;
  for (int i = 1; i <= maxitems && playergametype == 3; ++i) {
    if (!(normalitem(itema[i]) || itema[i] == bomb) || !undermouse(i)) continue;
    if (itemcell[i] > 0) cellglow[itemcell[i]] = 9;
    if (leftdown != 1) continue;
    nixdo = 0;
    if (itema[i] == bomb) {
      queuebomb(i);
      gt3partner1 = 0;
      gt3partner1fumm = 0;
      continue;
    }
    if (gt3partner1 == 0) {
      gt3partner1 = i;
      gt3partner1fumm = 0;
      continue;
    }
    int p = gt3partner1, dir = 0;
    if (itemy[i] == itemy[p] && itemx[i] == itemx[p] + 48) dir = 1;
    else if (itemy[i] == itemy[p] && itemx[i] == itemx[p] - 48) dir = 2;
    else if (itemx[i] == itemx[p] && itemy[i] == itemy[p] + 48) dir = 3;
    else if (itemx[i] == itemx[p] && itemy[i] == itemy[p] - 48) dir = 4;
    if (dir > 0) {
      gt3partner2 = i;
      gt3partner2fumm = 0;
      gt3swap = 6;
      gt3swapdir = 1;
      PlayS(soundmatch3turnup, itemx[p]);
      gt3swaplx1 = gt3swaply1 = gt3swaplx2 = gt3swaply2 = 0;
      if (dir == 1) gt3swaplx1 = 6, gt3swaplx2 = -6;
      if (dir == 2) gt3swaplx1 = -6, gt3swaplx2 = 6;
      if (dir == 3) gt3swaply1 = 6, gt3swaply2 = -6;
      if (dir == 4) gt3swaply1 = -6, gt3swaply2 = 6;
    } else if (leftdowncount == 1) {
      gt3partner1 = 0;
      gt3partner1fumm = 0;
    }
  }
}

void make_groups() {
  if (gt3partner1 > 0) gt3partner1 = gt3partner2 = 0;
  abwahl = 0;
  if (!inputtaken()) return;
  for (int i = 1; i <= maxitems && playergametype == 2; ++i) {
    if (!(normalitem(itema[i]) || itema[i] == bomb) || !undermouse(i)) continue;
    if (itemcell[i] > 0) cellglow[itemcell[i]] = 9;
    if (!(rightdown == 1 && rightdowncount == 1)) continue;
    nixdo = 0;
    if (itema[i] == bomb) {
      queuebomb(i);
      continue;
    }
    queueitem(i);
    for (int pass = 1; pass <= 7; ++pass)
      for (int ki = 1; ki <= maxitems; ++ki) {
        if (itembef[ki] <= 0 || itema[ki] == 0) continue;
        for (int kj = 1; kj <= maxitems; ++kj) {
          if (itema[kj] != itema[ki] || itembef[kj] != 0) continue;
          int dx = std::abs(itemx[kj] - itemx[ki]), dy = std::abs(itemy[kj] - itemy[ki]);
          if ((dx == 48 && dy == 0) || (dx == 0 && dy == 48)) queueitem(kj);
        }
      }
    if (fummcount > 2) {
      abwahl = 1;
    } else {
      fummcount = 0;
      for (int e = 1; e <= 200; ++e) {
        int p = fummpipe[e];
        if (p > 0) {
          if (itemcell[p] > 0) cellfumm[itemcell[p]] = 0;
          itembef[p] = 0;
        }
        fummpipe[e] = 0;
      }
      abwahl = 0;
      playergametype = 3;
    }
  }
}

void gt3swappen() {
  if (gt3swap <= 0) return;
  auto grow = [](int& o) { o += o > 0 ? 6 : o < 0 ? -6 : 0; };
  auto shrink = [](int& o) { o += o > 0 ? -6 : o < 0 ? 6 : 0; };
  if (gt3swapdir == 1) {
    gt3swap += 6;
    grow(gt3swaplx1), grow(gt3swaply1), grow(gt3swaplx2), grow(gt3swaply2);
  } else if (gt3swapdir == 2) {
    gt3swap += 6;
    shrink(gt3swaplx1), shrink(gt3swaply1), shrink(gt3swaplx2), shrink(gt3swaply2);
    if (gt3swap >= 96) {
      gt3swap = gt3swapdir = 0;
      gt3partner1 = gt3partner2 = 0;
    }
  }
}

void gt3checkmove() {
  int kind[501] = {}, fall[501] = {}, flag[501] = {};  // copied from the items at each call
  for (int i = 1; i <= maxitems; ++i) {
    kind[i] = itema[i];
    fall[i] = itemf[i];
    flag[i] = 0;
  }
  // The swap is tried once, when it arrives; a swap already on its way back is not tried again.
  bool trying = gt3swap == 48 && gt3swapdir == 1 && gt3partner1 > 0 && gt3partner2 > 0;
  if (trying) std::swap(kind[gt3partner1], kind[gt3partner2]);
  auto restingat = [&](int k, int x, int y) {
    for (int j = 1; j <= maxitems; ++j)
      if (kind[j] == k && fall[j] == 0 && itemx[j] == x && itemy[j] == y) return j;
    return 0;
  };
  bool any = false;
  for (int i = 1; i <= maxitems; ++i) {
    if (!playitem(kind[i]) || fall[i] != 0) continue;
    int k = kind[i], x = itemx[i], y = itemy[i];
    int below = restingat(k, x, y + 48), above = below ? restingat(k, x, y - 48) : 0;
    if (below && above) flag[i] = flag[below] = flag[above] = 1, any = true;
    int right = restingat(k, x + 48, y), left = right ? restingat(k, x - 48, y) : 0;
    if (right && left) flag[i] = flag[right] = flag[left] = 1, any = true;
  }
  if (any) {
    fummcount = 0;
    for (int i = 1; i <= maxitems; ++i)
      if (flag[i]) queueitem(i);
    abwahl = 1;
    if (trying) {
      std::swap(itema[gt3partner1], itema[gt3partner2]);
      gt3swap = gt3swapdir = 0;
      gt3swaplx1 = gt3swaply1 = gt3swaplx2 = gt3swaply2 = 0;
      gt3partner1 = gt3partner2 = 0;
    }
  } else if (trying) {
    gt3swapdir = 2;
    PlayS(soundpuno, itemx[gt3partner1]);
    PlayS(soundturndown, itemx[gt3partner1]);
  }
}

void drawgt3partner(float al) {
  auto draw = [al](int p, int& fumm, int lx, int ly) {
    if (p <= 0 || itema[p] < 1 || itema[p] > 16) return;
    if (gt3swapdir < 2 && fumm < 10) ++fumm;
    if (gt3swapdir == 2 && fumm > 0) --fumm;
    float s = 1.0f + float(fumm) * 0.02f;
    pf::setscale(s, s);
    pf::setalpha(al);
    float x = float(itemx[p] + lx), y = float(itemy[p] + ly);
    pf::drawimage(dditem[itema[p]], x, y);
    pf::setblend(pf::blendlight);
    pf::setalpha(al * (0.4f + 0.2f * float(sindeg(double(qm::frame) * 10.0))));
    pf::drawimage(dditem[itema[p]], x, y);
    pf::setblend(pf::blendalpha);
    pf::setalpha(al);
  };
  draw(gt3partner1, gt3partner1fumm, gt3swaplx1, gt3swaply1);
  draw(gt3partner2, gt3partner2fumm, gt3swaplx2, gt3swaply2);
  pf::setscale(1, 1);
}

// ---- removal, moss and bombs --------------------------------------------------------------

void remove_items() {
  if (abwahl == 1) {
    for (int i = 1; i <= maxitems; ++i)
      if (playitem(itema[i])) {
        if (itemcell[i] > 0) cellri[itemcell[i]] = cellfumm[itemcell[i]] = 0;
        itembef[i] = 0;
      }
    if (fummcount > 2) {
      int first = 0;
      for (int e = 1; e <= 200 && first == 0; ++e) first = fummpipe[e];
      PlayS(soundmatch3turnup, itemx[first]);
      PlayS(soundpuready, itemx[first]);
      // Whether the removal leaves a bomb is decided by what its first two items were when it
      // began, not by whatever refills have since taken their slots.
      auto bombmaker = [](int e) {
        int k = fummpipe[e] > 0 ? itema[fummpipe[e]] : 0;
        return k == 4 || k == bomb;
      };
      bool headsbomb = bombmaker(1) && bombmaker(2);
      bool made = false;
      for (int e = 1; e <= 200; ++e) {
        int p = fummpipe[e];
        if (p == 0) continue;
        mosscheck(p);
        bombcheck(p);
        if (!made && fummcount >= 5 && itema[p] == 4 && headsbomb) {
          made = true;
          PlayS(soundpucollect, itemx[p]);
          itema[p] = bomb;
          bombbuiltburst(float(itemx[p]), float(itemy[p]));
        } else if (itema[p] > 0) {
          takeitem(p);
        }
      }
    }
    fummcount = 0;
    for (int e = 1; e <= 200; ++e) fummpipe[e] = 0;
  }
  abwahl = 0;
}

void mosscheck(int i) {
  int c = itemcell[i];
  if (c <= 0 || cellmoss[c] != 1) return;
  mosssoundx = itemx[i];
  if (validslot(aktplayer)) ++anzmoss[aktplayer];
  mossburst(float(itemx[i]), float(itemy[i]));
  cellmoss[c] = 0;
}

void bombcheck(int i) {
  if (itema[i] != bomb) return;
  geholfen = 0;
  itembombspreng[i] = 1;
  PlayS(soundbomb, itemx[i]);
  bombexplodeburst(float(itemx[i]), float(itemy[i]));
  for (int j = 1; j <= maxitems; ++j) {
    if (j == i || itema[j] == 0 || itembombspreng[j] != 0 || itemx[j] <= 30 || itemy[j] <= 60) continue;
    if (itema[j] == bomb || itema[j] == blocker) continue;
    int dx = itemx[j] - itemx[i], dy = itemy[j] - itemy[i];
    int d = int(std::sqrt(double(dx) * dx + double(dy) * dy));
    int r = int(30.0 - double(d) * 0.05);
    itemrumble[j] = r < 0 ? 0 : r > 30 ? 30 : r;
    if (d < 110) {
      mosscheck(j);
      takeitem(j);
    }
  }
}

// ---- move hints and help bombs ------------------------------------------------------------

void gt3_tipp() {
  zugpointer = 0;
  bool search = gamerun % 150 == 1 && winrun == 0 && loserun == 0 && purunning == 0 && ingame == 0 && pause == -1;
  int dir = 0;
  if (search) {
    int kind[501] = {};
    for (int j = 1; j <= maxitems; ++j) kind[j] = itema[j];
    static const int nd[5][2] = {{0, 0}, {-48, 0}, {48, 0}, {0, -48}, {0, 48}};
    for (int d = 1; d <= 4 && zugpointer == 0; ++d)
      for (int i = 1; i <= maxitems && zugpointer == 0; ++i) {
        if (!normalitem(itema[i])) continue;
        int n = 0;
        for (int j = 1; j <= maxitems && n == 0; ++j)
          if (normalitem(itema[j]) && itemx[j] == itemx[i] + nd[d][0] && itemy[j] == itemy[i] + nd[d][1]) n = j;
        if (n == 0) continue;
        std::swap(kind[i], kind[n]);
        int k = kind[i], x = itemx[i], y = itemy[i];
        bool found = false;
        if (itemat(kind, k, x, y + 48) && (itemat(kind, k, x, y - 48) || itemat(kind, k, x, y + 96))) found = true;
        else if (itemat(kind, k, x + 48, y) && (itemat(kind, k, x - 48, y) || itemat(kind, k, x + 96, y))) found = true;
        std::swap(kind[i], kind[n]);
        if (found) {
          zugpointer = n;
          zugpointer2 = i;
          dir = d;
        }
      }
  }
  ++nixdo;
  if (zugpointer > 0 && nixdo > 400) {
    nixdo = 0;
    itemtipp[zugpointer] = 1;
    if (itemcell[zugpointer] > 0) cellri[itemcell[zugpointer]] = dir;
    itemtipp[zugpointer2] = 1;
    PlayS(soundhint, itemx[zugpointer]);
  }
  if (search && zugpointer == 0 && geholfen == 0 && nixdo > 100) {
    int h = 0, hit = 0;
    for (int draw = 1; draw <= 201; ++draw) {
      h = Rand(1, 150);
      if (normalitem(itema[h])) {
        hit = draw;
        break;
      }
    }
    if (hit > 0 && hit <= 199) {
      itema[h] = bomb;
      PlayS(soundpucollect, itemx[h]);
      geholfen = 1;
      bombbuiltburst(float(itemx[h]), float(itemy[h]));
    }
  }
}

// ---- mini-game frame ----------------------------------------------------------------------

void initswapmatch3() {
  swapmatch3run = 1;
  swapmatch3win = 0;
  loadmatch3((qm::frame % 5) + 1);
}

void showswapmatch3() {
  float al = pf::alpha();
  float alh = 0;
  if (swapmatch3run > 0) {
    if (swapmatch3win == 0) ++swapmatch3run;
    alh = float(swapmatch3run) * 0.06125f * al;
    if (alh > 1) alh = 1;
    if (swapmatch3win > 0) {
      // The countdown to the re-deal stands still while the game is paused; a re-deal the
      // mahjong board cannot take yet (a pair still flying, an undo running) is asked for
      // again every frame until it starts, and only then does the mini game end.
      if (swapmatch3win < 20 && pause == -1) ++swapmatch3win;
      alh = (1.0f - float(swapmatch3win) * 0.06125f) * al;
      if (alh < 0) alh = 0;
      if (swapmatch3win == 20) {
        mjswappen();
        if (shuffling != 0) swapmatch3run = 0;
      }
    }
    // While it waits for the re-deal the faded-out pop-up is left out, so that its unseen help
    // button cannot be pressed over the mahjong board.
    bool waiting = swapmatch3run > 0 && swapmatch3win >= 20;
    if (!waiting) {
      pf::setalpha(alh);
      pf::setscale(1.0f, 1.1f);
      pf::drawimage(ddpopupmedium, 512, 384);
      pf::setscale(1, 1);
      textout(tt_text[251], 512, 174, 3, 6);
      textout(tt_text[252], 512, 224, 3, 7);
      textout(tt_text[253], 512, 254, 3, 7);
      if (swapmatch3run > 0) playmatch3(alh);
      pf::setalpha(alh);
      if (butt3(512, 584, 3, 1, tt_text[254]) == 3) pop(popswapmatch3help);
    }
  }
  pf::setalpha(al);
}

void playmatch3(float al) {
  item_slide();
  playergametype = rightdown == 1 ? 2 : 3;
  if (playergametype == 2) make_groups();
  else make_swaps();
  gt3_tipp();
  if (playergametype == 3) gt3swappen();
  if (gamerun > 150 && winrun < 30) gt3checkmove();
  if (gt3swap > 0 && playergametype == 2) {
    dropswap();
    pf::print("sicherung! Wenn Spiel stockt, war ein bug");
  }
  if (ingame == 0 && pause == -1 && winrun == 0 && loserun == 0) remove_items();
  pf::setalpha(al);
  drawcells(al);
  drawitems(al);
  drawgt3partner(al);
  if (mosscount <= 0 && swapmatch3win == 0 && pause == -1) swapmatch3win = 1;
  pf::setalpha(al);
  textout(fromlatin1(std::to_string(mosscount)), 100, 200, 3, 7);
}

void resetmatch3state() {
  freeimages(ddcellborder, ddniner, ddhelptileexpl, ddcell, ddmoss, ddcellmask, ddcellmark, ddcellglow, dditem,
             ddcellarrow);
  clearall(cella, cellx, celly, cellmoss, cellbord, cellglow, cellfumm, cellri, itema, itemx, itemy, itemf,
           itemfalldynamic, itembef, itemrumble, itemtipp, itemalter, itembombspreng, itemcell, hla, fummpipe);
  mosscount = 0;
  fummcount = 0;
  abwahl = 0;
  gt3partner1 = 0;
  gt3partner2 = 0;
  gt3swap = 0;
  gt3swapdir = 0;
  gt3swaplx1 = 0;
  gt3swaply1 = 0;
  gt3swaplx2 = 0;
  gt3swaply2 = 0;
  gt3partner1fumm = 0;
  gt3partner2fumm = 0;
  nixdo = 0;
  zugpointer = 0;
  zugpointer2 = 0;
  geholfen = 0;
  swapping = 0;
  swapmatch3run = 0;
  swapmatch3win = 0;
  playergametype = 0;
}
}  // namespace qm

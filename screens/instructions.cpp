#include "screens/instructions.h"

#include "frame/QuillmereMahJongg.h"
#include "frame/fader.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"

namespace qm {

namespace {

// The tile set the pictures are drawn from: the current player's, kept to the three sets that
// exist whatever a damaged profile holds.
int pictureset() {
  if (!validslot(aktplayer)) return 1;
  int s = mahjonggset[aktplayer];
  return s < 1 || s > 3 ? 1 : s;
}

void tile(int s, int kind, int x, int y) { pf::drawimage(ddmjstone[s][kind], float(x), float(y)); }

// Blocked tiles in the pictures are dimmed as the board dims them.
void dimmed(bool on) {
  int c = on ? int(0.7 * fadecolor) : fadecolor;
  pf::setcolour(c, c, c);
}

void instructionspage1() {
  const int s = pictureset();
  textout(tt_text[211], 512, 110, 3, 6);
  textout(tt_text[212], 512, 190, 3, 7);
  textout(tt_text[213], 512, 220, 3, 7);
  tile(s, 1, 442, 270);
  tile(s, 1, 522, 270);
  textout(u"+", 512, 300, 3, 5);
  pf::drawimage(ddhook, 612, 300);
  // A small pile: only its top tile is free.
  dimmed(true);
  tile(s, 3, 192, 470);
  tile(s, 2, 244, 470);
  tile(s, 1, 296, 470);
  tile(s, 7, 227, 461);
  tile(s, 6, 279, 461);
  dimmed(false);
  tile(s, 4, 262, 452);
  textout(tt_text[214], 512, 360, 3, 7);
  textout(tt_text[215], 512, 390, 3, 7);
  textout(tt_text[216], 512, 420, 3, 7);
  // A row of three: the middle tile has both long sides closed.
  tile(s, 3, 676, 470);
  dimmed(true);
  tile(s, 2, 728, 470);
  dimmed(false);
  tile(s, 1, 780, 470);
  textout(tt_text[217], 512, 490, 3, 1);
  pf::drawimage(ddhelpmjlines, 562, 488);
}

void holder(int n, int x, int y) {
  pf::drawimage(ddpuholderoff[n], float(x), float(y));
  pf::drawimage(ddpuholder[n], float(x), float(y));
}

void instructionspage2() {
  textout(tt_text[221], 512, 110, 3, 6);
  textout(tt_text[222], 512, 190, 3, 7);
  holder(1, 232, 270);
  textout(tt_text[224], 312, 250, 1, 7);
  holder(2, 792, 345);
  textout(tt_text[226], 712, 325, 2, 7);
  holder(3, 232, 420);
  textout(tt_text[228], 312, 400, 1, 7);
  holder(4, 792, 495);
  textout(tt_text[229], 712, 475, 2, 7);
  textout(tt_text[230], 512, 530, 3, 7);
}

pf::Image imagein(const pf::Image* images, int n, int count) { return n >= 1 && n < count ? images[n] : 0; }

}  // namespace

void showinstructions() {
  pf::drawimage(ddleinwand, 515, 387);
  if (page == 1) instructionspage1();
  if (page == 2) instructionspage2();
  // An inactive button sits on a layer no host ever sets, so it stays dimmed and inert.
  if (butt3(312, 630, 3, page > 1 ? layer2 : -1, tt_text[102]) == 3) page -= 1;
  if (butt3(712, 630, 3, page < 2 ? layer2 : -1, tt_text[101]) == 3) page += 1;
  if (butt3(512, 630, 3, layer2, tt_text[5]) == 3) ingamedir = 2;
}

void showpopswapmatch3help() {
  pf::drawimage(ddleinwand, 512, 384);
  textout(tt_text[255], 512, 124, 3, 6);
  static const int lines[][2] = {{256, 174}, {257, 244}, {258, 274}, {259, 314}, {260, 344},
                                 {261, 384}, {262, 434}, {263, 464}, {264, 514}, {265, 544}};
  for (const auto& t : lines) textout(tt_text[t[0]], 512, float(t[1]), 3, 7);
  // Before: swapping the marked cells 6 and 9 lines up three 2s in the middle row over the moss.
  drawneuner(222, 314, 3, 1, 3, 2, 2, 1, 3, 1, 2, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 4, 0, 0, 9);
  // After: the row is gone and glows.
  drawneuner(802, 314, 3, 1, 3, 0, 0, 0, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0);
  pf::drawimage(ddhelptileexpl, 802, 314);
  if (butt3(512, 634, 3, layer2, tt_text[5]) == 3) ingamedir = 2;
}

void drawneuner(int x, int y, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int b1, int b2,
                int b3, int b4, int b5, int b6, int b7, int b8, int b9, int k1, int k2, int k3, int k4, int k5, int k6,
                int k7, int k8, int k9, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, int p9, int p10,
                int p11, int p12, int c) {
  const int a[10] = {0, a1, a2, a3, a4, a5, a6, a7, a8, a9};
  const int b[10] = {0, b1, b2, b3, b4, b5, b6, b7, b8, b9};
  const int k[10] = {0, k1, k2, k3, k4, k5, k6, k7, k8, k9};
  const int p[13] = {0, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12};
  // Edge points between neighbouring cells, row by row from the top.
  static const int edge[13][2] = {{0, 0},  {-24, -48}, {24, -48}, {-48, -24}, {0, -24},  {48, -24}, {-24, 0},
                                  {24, 0}, {-48, 24},  {0, 24},   {48, 24},   {-24, 48}, {24, 48}};
  auto cx = [x](int n) { return float(x - 48 + 48 * ((n - 1) % 3)); };
  auto cy = [y](int n) { return float(y - 48 + 48 * ((n - 1) / 3)); };
  const float al = pf::alpha();
  pf::drawimage(ddniner, float(x), float(y));
  for (int n = 1; n <= 9; ++n)
    if (k[n] == 1) pf::drawimage(ddmoss, cx(n), cy(n));
  pf::setscale(0.5f, 0.5f);
  for (int n = 1; n <= 9; ++n)
    if (k[n] > 1) pf::drawimage(imagein(ddglo, k[n], 10), cx(n), cy(n));
  pf::setscale(1, 1);
  for (int n = 1; n <= 9; ++n)
    if (a[n] > 0) pf::drawimage(imagein(dditem, a[n], 17), cx(n), cy(n));
  pf::setalpha(al * 0.75f);
  for (int n = 1; n <= 9; ++n)
    if (b[n] == 1) pf::drawimage(ddcellmark, cx(n), cy(n));
  for (int e = 1; e <= 12; ++e)
    if (p[e] > 0) pf::drawimage(imagein(ddcellarrow, p[e], 5), float(x + edge[e][0]), float(y + edge[e][1]));
  pf::setalpha(al);
  if (c >= 1 && c <= 9) pf::drawimage(ddcursor, cx(c) + 38, cy(c) + 38);
}
}  // namespace qm

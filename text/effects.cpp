#include "text/effects.h"

#include <cmath>
#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"

namespace qm {

int efa[2001];
float efx[2001];
float efy[2001];
float eflx[2001];
float efly[2001];
int efr[2001];
int efftarget[2001];
pf::Image ddgl[10];
pf::Image ddglo[10];
pf::Image dddirt[10];
pf::Image ddbombflare = 0;
pf::Image ddglowstar = 0;
pf::Image dddynamite = 0;

namespace {

constexpr int dynamite = 13105;

float jitter() { return float(Rand(-10, 10) * 0.05); }

// The image of a family of nine: an index above 9 draws image 1; index 0 has no image.
pf::Image nineset(const pf::Image* set, int index) {
  if (index > 9) index = 1;
  return index >= 1 ? set[index] : 0;
}

void drawat(pf::Image img, int i) {
  if (img != 0) pf::drawimage(img, efx[i], efy[i]);
}

void endeffect(int i) { efa[i] = 0; }

// Sparks, glows and dirt thin out quickly when the game runs below 15 frames a second.
void cutoff(int i) {
  if (efa[i] != 0 && fps < 15 && Rand(1, 2) == 1) endeffect(i);
}

void stepbonus(int i, int step) {
  efr[i] += step;
  if (Rand(1, 10) < 4) efr[i] += step;
}

void takefromboard(int k) {
  removalburst(float(mjx[k]), float(mjy[k]));
  mjx[k] = -1;
  // A removed tile can no longer be the player's selection.
  if (mjmark == k) {
    mjmark = 0;
    mjff[k] = 0;
  }
}

void spark(int i) {
  int k = efa[i];
  stepbonus(i, 2);
  efly[i] += 0.3f;
  efx[i] += eflx[i] + jitter();
  efy[i] += efly[i] + jitter();
  int age = efr[i];
  pf::setscale(float((1 - age * 0.01) * 0.7), float((1 - age * 0.01) * 0.7));
  if (age < 5) pf::setalpha(float(age * 0.2 * globalph));
  drawat(nineset(ddgl, k - 100), i);
  if (age >= 100) endeffect(i);
  cutoff(i);
}

void glow(int i) {
  int k = efa[i];
  efr[i] += 4;
  int age = efr[i];
  pf::setscale(float((1 - age * 0.01) * 1.6), float((1 - age * 0.01) * 1.6));
  drawat(nineset(ddglo, k - 300), i);
  if (age >= 100) endeffect(i);
  cutoff(i);
}

void dirt(int i) {
  int k = efa[i];
  stepbonus(i, 1);
  eflx[i] *= 0.95f;
  efly[i] += 0.23f;
  efx[i] += eflx[i] + jitter();
  efy[i] += efly[i] + jitter();
  int age = efr[i];
  pf::setscale(float(1 - age * 0.01), float(1 - age * 0.01));
  pf::setrotation(float((age + i) * ((i % 4) + 4)));
  pf::setalpha(float(0.7 * globalph));
  drawat(nineset(dddirt, k - 1000), i);
  if (age >= 100) endeffect(i);
  cutoff(i);
  pf::setrotation(0);
  pf::setalpha(globalph);
}

void bombflare(int i) {
  efr[i] += 5;
  int age = efr[i];
  pf::setscale(float(age * 0.01 + 0.2), float(age * 0.01 + 0.2));
  pf::setrotation(float(frame * 10.0));
  pf::setalpha(float((100 - age) * 0.02 * globalph));  // above 1 draws as 1
  pf::setblend(pf::blendlight);
  drawat(ddbombflare, i);
  if (age >= 100) endeffect(i);
  pf::setalpha(globalph);
  pf::setblend(pf::blendalpha);
  pf::setrotation(0);
}

void glowstar(int i) {
  stepbonus(i, 1);
  int age = efr[i];
  pf::setscale(float(sindeg(age * 6) * 0.8), float(sindeg(age * 6) * 0.8));
  pf::setrotation(float(age + i * 11));
  pf::setalpha(float(sindeg(age * 6)));
  drawat(ddglowstar, i);
  if (age >= 30) endeffect(i);
  pf::setrotation(0);
  pf::setalpha(1);
}

void ghoststep(int i) {
  int kind = efa[i] - 10000;
  efr[i] += 1;
  int age = efr[i];
  pf::setscale(float(1 - age * 0.1), float(1 - age * 0.1));
  if (kind >= 1 && kind <= 16) drawat(dditem[kind], i);
  if (age >= 10) endeffect(i);
  pf::setrotation(0);
  pf::setscale(1, 1);
}

void dynamitestep(int i) {
  efx[i] += eflx[i];
  efy[i] += efly[i];
  int age = efr[i];
  pf::setscale(float(0.5 + 0.5 * sindeg(age * 3)), float(0.5 + 0.5 * sindeg(age * 3)));
  pf::setrotation(float((age + 2 * i) * 10));
  drawat(dddynamite, i);
  pf::setrotation(0);

  int j = efftarget[i];
  // Off the level screen the board is not in use: the dynamite ends without touching it.
  if (j < 1 || j > boardslots || mjx[j] <= -1 || show != game) {
    endeffect(i);
    return;
  }
  if (efx[i] > mjx[j] - 28 && efx[i] < mjx[j] + 28 && efy[i] > mjy[j] - 28 && efy[i] < mjy[j] + 28) {
    PlayS(soundbomb, mjx[j]);
    removetilewithpartner(j);
    endeffect(i);
  }
  pf::setscale(1, 1);
  efr[i] += 1;
  if (efy[i] > 868 || efy[i] < -100 || efx[i] > 1124 || efx[i] < -100) endeffect(i);
}

void holderpopstep(int i) {
  int n = efa[i] - 22000;
  efr[i] += 1;
  int age = efr[i];
  pf::setscale(float(1 + age * 0.05), float(1 + age * 0.05));
  pf::setrotation(0);
  pf::setalpha(float(globalph * (1 - age * 0.04)));
  pf::setblend(pf::blendlight);
  if (n >= 1 && n <= 4) {
    if (ddpuholderoff[n] != 0) pf::drawimage(ddpuholderoff[n], efx[i], efy[i]);
    if (ddpuholder[n] != 0) pf::drawimage(ddpuholder[n], efx[i], efy[i]);
  }
  if (age > 25) endeffect(i);
  pf::setalpha(globalph);
  pf::setblend(pf::blendalpha);
  pf::setscale(1, 1);
}

pf::Image loadcentred(const std::string& path) {
  pf::Image img = pf::loadimage(path, pf::imgdefault);
  pf::centrehandle(img);
  return img;
}

}  // namespace

void loadeffects() {
  for (int i = 1; i <= 9; i++) {
    ddgl[i] = loadcentred("data/effects/glb" + std::to_string(i) + ".png");
    ddglo[i] = loadcentred("data/effects/glo" + std::to_string(i) + ".png");
    dddirt[i] = loadcentred("data/effects/dirt" + std::to_string(i) + ".png");
  }
  ddbombflare = loadcentred("data/effects/bombflare.png");
  ddglowstar = loadcentred("data/effects/glowstar.png");
  dddynamite = loadcentred("data/effects/dynamite.png");
}

void killeffs() {
  for (int i = 1; i <= maxeff; i++) efa[i] = 0;
}

int insteff(float x, float y, int a, float lx, float ly) {
  int i = 1;
  while (i < maxeff && efa[i] != 0) i++;
  efa[i] = a;
  efx[i] = x;
  efy[i] = y;
  eflx[i] = lx;
  efly[i] = ly;
  efr[i] = 0;
  efftarget[i] = 0;
  if (a < 200) efr[i] = Rand(0, 50);
  return i;
}

// Random numbers are drawn in this order within a step: the extra age step, the x jitter,
// the y jitter, then the frame-rate cut-off.
void draweff() {
  for (int i = 1; i <= maxeff; i++) {
    int k = efa[i];
    if (k <= 0) continue;
    if (k >= 100 && k <= 149) spark(i);
    else if (k >= 300 && k <= 399) glow(i);
    else if (k >= 1000 && k <= 1099) dirt(i);
    else if (k == 2000) bombflare(i);
    else if (k >= 4000 && k <= 4099) glowstar(i);
    else if (k >= 10001 && k <= 10099) ghoststep(i);
    else if (k == dynamite) dynamitestep(i);
    else if (k >= 22001 && k <= 22999) holderpopstep(i);
  }
  pf::setscale(1, 1);
  pf::setalpha(globalph);
}

bool removetilewithpartner(int j) {
  if (!tileinplay(j)) return false;
  incpoints(mjx[j], mjy[j], 30);
  int partner = 0;
  for (int k = stoneanz; k >= 1 && partner == 0; k--) {
    if (k != j && tileinplay(k) && mja[k] == mja[j]) partner = k;
  }
  if (partner != 0) {
    incpoints(mjx[partner], mjy[partner], 30);
    takefromboard(partner);
  }
  incpoints(mjx[j], mjy[j], 30);
  takefromboard(j);
  checkfree(0);
  return true;
}

namespace {
// A glow of kind glow at (x, y), then n pieces of kind piece flung out every step degrees, each
// axis at its own random speed of lo..hi (drawn x first): the bursts of removed tiles and moss.
void ringburst(float x, float y, int glow, int piece, int n, int step, int lo, int hi) {
  insteff(x, y, glow, 0, 0);
  for (int k = 1; k <= n; k++) {
    float lx = float(Rand(lo, hi) * cosdeg(step * k));
    float ly = float(Rand(lo, hi) * sindeg(step * k));
    insteff(x, y, piece, lx, ly);
  }
}
}  // namespace

void removalburst(float x, float y) { ringburst(x, y, 307, 1007, 30, 12, 4, 8); }

void putileburst(float x, float y) { ringburst(x, y, 306, 1006, 30, 12, 4, 8); }

void chargesparks(int p) {
  static const int kinds[5] = {0, 102, 104, 103, 101};
  if (p < 1 || p > 4) return;
  for (int k = 1; k <= 30; k++) {
    int rx = Rand(-40, 40);
    int ry = Rand(-40, 8);
    insteff(float(pux[p] + rx), float(puy[p] + ry), kinds[p], float(rx * 0.1), float(ry * 0.1));
  }
}

void fireworkburst() {
  int x = Rand(0, 1024);
  int y = Rand(0, 768);
  insteff(float(x), float(y), 4000 + Rand(1, 9), 0, 0);
  int n = fps < 20 ? 3 : 6;
  for (int k = 1; k <= n; k++) {
    int kind = 100 + Rand(1, 9);
    int lx = Rand(-7, 7);
    int ly = Rand(-7, 7);
    insteff(float(x), float(y), kind, float(lx), float(ly));
  }
}

void itemghost(float x, float y, int kind) { insteff(x, y, 10000 + kind, 0, 0); }

void bombbuiltburst(float x, float y) {
  for (int k = 1; k <= 50; k++) {
    int lx = Rand(-7, 7);
    int ly = Rand(-7, 7);
    insteff(x, y, 109, float(lx), float(ly));
  }
  insteff(x, y, 309, 0, 0);
}

void bombexplodeburst(float x, float y) {
  insteff(x, y, 2000, 0, 0);
  for (int k = 1; k <= 30; k++) {
    int lx = Rand(-7, 7);
    int ly = Rand(-7, 7);
    insteff(x, y, 109, float(lx), float(ly));
  }
}

// Twice round the ring: twenty pieces, 36 degrees apart.
void mossburst(float x, float y) { ringburst(x, y, 304, 1004, 20, 36, 1, 7); }

void holderpop(int n) {
  if (n < 1 || n > 4) return;
  insteff(float(pux[n]), float(puy[n]), 22000 + n, 0, 0);
}

void reseteffectsstate() {
  freeimages(ddgl, ddglo, dddirt, ddbombflare, ddglowstar, dddynamite);
  clearall(efa, efx, efy, eflx, efly, efr, efftarget);
}
}  // namespace qm

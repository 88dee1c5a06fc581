#include <gtest/gtest.h>

#include <cmath>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "text/effects.h"
#include "textfixtures.h"

using namespace qm;

namespace {

int count(int kind) {
  int n = 0;
  for (int i = 1; i <= maxeff; i++) n += efa[i] == kind;
  return n;
}

int busy() { return maxeff - count(0); }

// Passes until slot i is free again (at most 1000).
int lifetime(int i) {
  int n = 0;
  while (efa[i] != 0 && n < 1000) {
    draweff();
    n++;
  }
  return n;
}

struct poolscene {
  qmh::Session session;
  poolscene() {
    killeffs();
    fps = 50;
    frame = 0;
    globalph = 1;
    show = game;
  }
  ~poolscene() {
    killeffs();
    for (auto* set : {ddgl, ddglo, dddirt})
      for (int i = 0; i < 10; i++) set[i] = 0;
    ddglowstar = 0;
    globalph = 0;
    show = 0;
  }
};

TEST(EffectPool, FullPoolReusesTheLastSlot) {
  poolscene scene;
  for (int i = 1; i <= 1999; i++) ASSERT_EQ(insteff(float(i), 0, 300 + i % 10, 0, 0), i);
  for (int n = 0; n < 3; n++) EXPECT_EQ(insteff(5, 6, 1004 + n, 1, 2), maxeff);
  EXPECT_EQ(efa[maxeff], 1006);
  EXPECT_EQ(efa[1999], 309);
  EXPECT_EQ(efx[1999], 1999.0f);
  // A freed slot is the first taken again.
  efa[7] = 0;
  EXPECT_EQ(insteff(1, 1, 2000, 0, 0), 7);
  EXPECT_EQ(efr[7], 0);
  EXPECT_EQ(efftarget[7], 0);
  killeffs();
  EXPECT_EQ(busy(), 0);
  EXPECT_EQ(insteff(1, 1, 2000, 0, 0), 1);
}

TEST(EffectPool, SparksStartPartWayThroughTheirLife) {
  poolscene scene;
  bool late = false;
  for (int n = 0; n < 200; n++) {
    int i = insteff(0, 0, 101 + n % 9, 0, 0);
    EXPECT_GE(efr[i], 0);
    EXPECT_LE(efr[i], 50);
    late |= efr[i] > 25;
  }
  EXPECT_TRUE(late);
  for (int kind : {304, 1007, 2000, 4005, 10003, 13105, 22002}) EXPECT_EQ(efr[insteff(0, 0, kind, 0, 0)], 0);
}

TEST(EffectPool, LifetimesInFrames) {
  poolscene scene;
  const std::pair<int, int> fixed[] = {{304, 25}, {2000, 20}, {22001, 26}, {10003, 10}};
  for (const auto& f : fixed) {
    int i = insteff(512, 384, f.first, 0, 0);
    EXPECT_EQ(lifetime(i), f.second) << "kind " << f.first;
  }
  // Kinds with a random extra step: between half and all of their steps.
  const int ranged[][3] = {{4003, 15, 30}, {1006, 50, 100}};
  for (const auto& r : ranged) {
    int i = insteff(512, 384, r[0], 0, 0);
    int n = lifetime(i);
    EXPECT_GE(n, r[1]) << "kind " << r[0];
    EXPECT_LE(n, r[2]) << "kind " << r[0];
  }
  int i = insteff(512, 384, 105, 3, -3);
  efr[i] = 50;
  int n = lifetime(i);
  EXPECT_GE(n, 13);
  EXPECT_LE(n, 25);
  // Sparks falling off the canvas are not ended by position, a kind in no range never ends.
  i = insteff(512, 2000, 105, 0, 30);
  efr[i] = 0;
  draweff();
  EXPECT_EQ(efa[i], 105);
  i = insteff(0, 0, 150, 0, 0);
  for (int k = 0; k < 200; k++) draweff();
  EXPECT_EQ(efa[i], 150);
}

TEST(EffectPool, SlowFramesThinTheParticles) {
  poolscene scene;
  for (int kind : {105, 304, 1004}) {
    for (int speed : {15, 14}) {
      killeffs();
      fps = speed;
      for (int n = 0; n < 1000; n++) efr[insteff(0, 0, kind, 0, 0)] = 0;
      draweff();
      int left = busy();
      if (speed == 15) {
        EXPECT_EQ(left, 1000) << "kind " << kind;
      } else {
        EXPECT_GT(left, 400) << "kind " << kind;
        EXPECT_LT(left, 600) << "kind " << kind;
      }
    }
  }
  killeffs();
  fps = 5;
  for (int n = 0; n < 100; n++) insteff(0, 0, 2000, 0, 0);
  draweff();
  EXPECT_EQ(busy(), 100);
}

// The alpha one effect leaves is the alpha the next effect of a kind without its own is drawn at.
TEST(EffectPool, AlphaCarriesOverBetweenEffects) {
  poolscene scene;
  globalph = 0.5f;
  for (int i = 1; i <= 9; i++) {
    ddgl[i] = textfix::solidimage("spark.png", 9, 9, 0xFF);
    ddglo[i] = ddgl[i];
    dddirt[i] = ddgl[i];
  }
  ddglowstar = ddgl[1];
  struct row {
    int before;   // kind in slot 1, 0 for none
    float alpha;  // the glow's alpha; < 0: the spark's fade-in, age x 0.2 x 0.5
  } rows[] = {{0, 1.0f}, {105, -1}, {4002, 1.0f}, {1003, 0.5f}, {2000, 0.5f}};
  for (const auto& r : rows) {
    killeffs();
    pf::setalpha(1);
    pf::clear();
    if (r.before) {
      int i = insteff(100, 100, r.before, 0, 0);
      efr[i] = 0;
    }
    int g = insteff(700, 500, 304, 0, 0);
    draweff();
    float expected = r.alpha >= 0 ? r.alpha : efr[1] * 0.2f * 0.5f;
    EXPECT_NEAR(int(qmh::pixel(700, 500) & 0xFF), 255 * expected, 2) << "after kind " << r.before;
    EXPECT_EQ(efa[g], 304);
    EXPECT_FLOAT_EQ(pf::alpha(), 0.5f);
  }
}

// The ring bursts: a glow, then each piece flung out along its own angle, each axis at its own
// speed; from the same draws of the random numbers, the same pieces.
TEST(EffectPool, BurstsAimTheirParticles) {
  poolscene scene;
  const struct {
    const char* name;
    void (*burst)(float, float);
    int glow, piece, pieces, step, lo, hi;
  } bursts[] = {{"removal", removalburst, 307, 1007, 30, 12, 4, 8},
                {"power-up tile", putileburst, 306, 1006, 30, 12, 4, 8},
                {"moss", mossburst, 304, 1004, 20, 36, 1, 7}};
  for (const auto& b : bursts) {
    killeffs();
    pf::seedrand(77);
    b.burst(300, 200);
    ASSERT_EQ(efa[1], b.glow) << b.name;
    ASSERT_EQ(efa[b.pieces + 2], 0) << b.name;
    pf::seedrand(77);
    for (int k = 1; k <= b.pieces; k++) {
      int i = k + 1;
      ASSERT_EQ(efa[i], b.piece) << b.name;
      EXPECT_EQ(efx[i], 300.0f);
      EXPECT_EQ(efy[i], 200.0f);
      int sx = Rand(b.lo, b.hi), sy = Rand(b.lo, b.hi);
      double a = b.step * k * M_PI / 180;
      EXPECT_NEAR(eflx[i], sx * std::cos(a), 1e-4) << b.name << " piece " << k;
      EXPECT_NEAR(efly[i], sy * std::sin(a), 1e-4) << b.name << " piece " << k;
    }
    // The burst drew two numbers a piece and no more.
    int next = Rand(0, 1000000);
    pf::seedrand(77);
    for (int k = 1; k <= 2 * b.pieces; k++) Rand(0, 1);
    EXPECT_EQ(Rand(0, 1000000), next) << b.name;
  }
  killeffs();
  fps = 50;
  fireworkburst();
  EXPECT_EQ(busy(), 7);
  EXPECT_GE(efa[1], 4001);
  EXPECT_LE(efa[1], 4009);
  killeffs();
  fps = 19;
  fireworkburst();
  EXPECT_EQ(busy(), 4);
  killeffs();
  pux[2] = 377, puy[2] = 701;
  chargesparks(2);
  EXPECT_EQ(count(104), 30);
  holderpop(2);
  EXPECT_EQ(count(22002), 1);
  bombexplodeburst(1, 1);
  EXPECT_EQ(count(2000), 1);
  EXPECT_EQ(count(109), 30);
}

// A board of six tiles: slot 1 the target (kind 5), slots 2 and 3 of the same kind, slot 4 the
// only tile of kind 7, slot 5 of kind 5 flying to the holder, slot 6 of kind 5 parked in it.
struct boardscene : poolscene {
  boardscene() {
    stoneanz = 6;
    const int kinds[7] = {0, 5, 5, 5, 7, 5, 5};
    for (int k = 1; k <= 6; k++) {
      mjx[k] = 100 * k, mjy[k] = 100, mja[k] = kinds[k], mjfree[k] = 1, mjff[k] = 0;
    }
    mjx[7] = -1;
    mover1 = 5, mover2 = 0, altmover1 = 6, altmover2 = 0;
    mjmark = 0;
    std::vector<int16_t> pcm(2205, 1000);
    qmh::writewav(qmh::path("bomb.wav"), pcm);
    sound[soundbomb] = pf::loadsound(qmh::path("bomb.wav"), false);
    soundlaut = 200;
  }
  ~boardscene() {
    sound[soundbomb] = 0;
    stoneanz = 0;
    mover1 = altmover1 = 0;
    for (int k = 1; k <= 7; k++) mjx[k] = mjy[k] = mja[k] = 0;
  }
  int dynamite(int target, float x, float y, float lx = 0, float ly = 0) {
    int i = insteff(x, y, 13105, lx, ly);
    efftarget[i] = target;
    return i;
  }
};

TEST(Dynamite, RemovesTargetAndTheHighestPartnerInPlay) {
  boardscene b;
  mjmark = 3;
  mjff[3] = 1;
  int i = b.dynamite(1, 100 - 27, 100 + 27);
  draweff();
  EXPECT_EQ(efa[i], 0);
  const int after[7] = {0, -1, 200, -1, 400, 500, 600};
  for (int k = 1; k <= 6; k++) EXPECT_EQ(mjx[k], after[k]) << "slot " << k;
  EXPECT_EQ(mjmark, 0);
  EXPECT_EQ(mjff[3], 0);
  EXPECT_EQ(count(307), 2);
  EXPECT_EQ(count(1007), 60);
  ASSERT_EQ(qmh::played().size(), 1u);
  EXPECT_NEAR(qmh::played()[0].pan, (100 - 512) * 0.00085f, 1e-6);
}

TEST(Dynamite, TargetWithoutPartner) {
  boardscene b;
  b.dynamite(4, 400, 100);
  draweff();
  const int after[7] = {0, 100, 200, 300, -1, 500, 600};
  for (int k = 1; k <= 6; k++) EXPECT_EQ(mjx[k], after[k]) << "slot " << k;
  EXPECT_EQ(count(307), 1);
  EXPECT_EQ(qmh::played().size(), 1u);
}

TEST(Dynamite, EndsWithoutEffectWhenItsTargetIsGoneOrNotInPlay) {
  struct row {
    const char* what;
    int target;
    int screen;
    bool sound;
    int x7 = -1;  // slot 7 lies above the layout's six tiles
  } rows[] = {{"removed", 7, game, false},
              {"flying", 5, game, true},
              {"parked", 6, game, true},
              {"map", 1, adventuremap, false},
              {"no slot", 0, game, false},
              {"beyond", 245, game, false},
              {"above the layout", 7, game, true, 700}};
  for (const auto& r : rows) {
    boardscene b;
    show = r.screen;
    mjx[7] = r.x7, mjy[7] = 100;
    mja[7] = 5;
    int x = r.target >= 1 && r.target <= 7 ? 100 * r.target : 100;
    int i = b.dynamite(r.target, float(x), 100);
    draweff();
    EXPECT_EQ(efa[i], 0) << r.what;
    for (int k = 1; k <= 6; k++) EXPECT_EQ(mjx[k], 100 * k) << r.what << " slot " << k;
    EXPECT_EQ(mjx[7], r.x7) << r.what;
    EXPECT_EQ(busy(), 0) << r.what;
    EXPECT_EQ(qmh::played().size(), r.sound ? 1u : 0u) << r.what;
  }
}

TEST(Dynamite, FliesUntilItHitsOrLeaves) {
  boardscene b;
  // The hit box is strict: 28 pixels off misses, 27 hits.
  int i = b.dynamite(2, 200 - 28, 100);
  draweff();
  EXPECT_EQ(efa[i], 13105);
  EXPECT_EQ(efr[i], 1);
  efx[i] += 1;
  draweff();
  EXPECT_EQ(efa[i], 0);
  EXPECT_EQ(mjx[2], -1);
  // Two dynamites at one tile: the second finds it gone, silently. Slot 1's kind has no
  // other tile in play left.
  killeffs();
  qmh::clearsounds();
  b.dynamite(1, 100, 100);
  b.dynamite(1, 100, 100);
  draweff();
  EXPECT_EQ(mjx[1], -1);
  EXPECT_EQ(busy(), 31);
  EXPECT_EQ(qmh::played().size(), 1u);
  // Far from its target it flies on until it leaves the area around the canvas.
  killeffs();
  i = b.dynamite(4, 1100, 700, 10, 0);
  draweff();
  draweff();
  EXPECT_EQ(efa[i], 13105);
  EXPECT_FLOAT_EQ(efx[i], 1120);
  draweff();
  EXPECT_EQ(efa[i], 0);
}

}  // namespace

// The sound effects: short, clean synthesised clicks, chimes, whooshes and blasts, each written as
// a mono Ogg Vorbis file. Every random choice comes from a fixed seed.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art.h"
#include "audio.h"

using namespace art;

constexpr int RATE = 44100;
using Buf = std::vector<float>;

static Buf silence(double sec) { return Buf(size_t(sec * RATE), 0.0f); }

// Adds src into dst starting at time t (seconds), scaled by g.
static void add(Buf& dst, const Buf& src, double t, double g = 1) {
  size_t off = size_t(t * RATE);
  if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0);
  for (size_t i = 0; i < src.size(); i++) dst[off + i] += float(src[i] * g);
}

// A tone gliding from f0 to f1 (exponentially), with attack a and exponential decay to the end.
// wave: 0 sine, 1 triangle, 2 soft square (a few odd harmonics)
static Buf tone(double f0, double f1, double dur, double a, double decay, int wave = 0) {
  Buf b(size_t(dur * RATE));
  double ph = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = double(i) / RATE, u = t / dur;
    double f = f0 * std::pow(f1 / f0, u);
    ph += 2 * M_PI * f / RATE;
    double v;
    if (wave == 0) v = std::sin(ph);
    else if (wave == 1) v = 2 / M_PI * std::asin(std::sin(ph));
    else v = std::sin(ph) + std::sin(3 * ph) / 3 + std::sin(5 * ph) / 5 * 0.6;
    double env = (t < a ? t / a : std::exp(-(t - a) * decay)) * std::min(1.0, (dur - t) * 200);
    b[i] = float(v * env);
  }
  return b;
}

// A bell: inharmonic partials that ring out.
static Buf bell(double f, double dur, double decay, double bright = 1) {
  static const double ratio[] = {1, 2.0, 2.76, 3.9, 5.4};
  static const double amp[] = {1, 0.5, 0.35, 0.2, 0.1};
  Buf b(size_t(dur * RATE), 0);
  for (int k = 0; k < 5; k++) {
    Buf p = tone(f * ratio[k], f * ratio[k], dur, 0.002, decay * (1 + k * 0.6), 0);
    add(b, p, 0, amp[k] * (k ? bright : 1));
  }
  return b;
}

// Filtered noise: a two-pole band-pass whose centre moves from c0 to c1 (Hz).
static Buf noise(double dur, double c0, double c1, double q, double a, double decay, uint64_t seed) {
  Buf b(size_t(dur * RATE));
  Rng rng(seed);
  double y1 = 0, y2 = 0;
  for (size_t i = 0; i < b.size(); i++) {
    double t = double(i) / RATE, u = t / dur;
    double fc = c0 * std::pow(c1 / c0, u);
    double w = 2 * M_PI * fc / RATE, r = std::exp(-w / (2 * q));
    double x = rng.range(-1, 1);
    double y = (1 - r) * x + 2 * r * std::cos(w) * y1 - r * r * y2;
    y2 = y1, y1 = y;
    double env = (t < a ? t / a : std::exp(-(t - a) * decay)) * std::min(1.0, (dur - t) * 200);
    b[i] = float(y * env * 3);
  }
  return b;
}

static Buf lowpass(Buf b, double fc) {
  double a = 1 - std::exp(-2 * M_PI * fc / RATE), y = 0;
  for (auto& v : b) y += a * (v - y), v = float(y);
  return b;
}

// Scales to a peak of p and fades the very end to silence.
static Buf finish(Buf b, double p = 0.8) {
  float m = 1e-6f;
  for (float v : b) m = std::max(m, std::fabs(v));
  for (auto& v : b) v = float(v / m * p);
  size_t fade = std::min<size_t>(b.size(), RATE / 100);
  for (size_t i = 0; i < fade; i++) b[b.size() - 1 - i] *= float(i) / fade;
  return b;
}

static Buf click(double f, double dur, uint64_t seed) {
  Buf b = noise(dur, f, f * 0.7, 3, 0.0005, 60, seed);
  add(b, tone(f * 0.5, f * 0.35, dur, 0.0005, 80, 0), 0, 0.6);
  return b;
}

static Buf arpeggio(const std::vector<double>& freqs, double step, double ring) {
  Buf b;
  for (size_t i = 0; i < freqs.size(); i++) add(b, bell(freqs[i], ring, 5, 0.7), i * step, 1.0);
  return b;
}

static double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int main(int argc, char** argv) {
  Run run(argc, argv, "sounds");
  std::vector<std::pair<std::string, std::function<Buf()>>> sfx = {
      // a wooden tick when a tile is picked
      {"mark1",
       [] {
         Buf b = click(2400, 0.07, 1);
         add(b, tone(1320, 1320, 0.08, 0.001, 45), 0, 0.4);
         return finish(b, 0.7);
       }},
      // a pair matched: two quick rising notes
      {"mark2",
       [] {
         Buf b;
         add(b, tone(note(76), note(76), 0.18, 0.003, 18, 1), 0);
         add(b, tone(note(83), note(83), 0.3, 0.003, 12, 1), 0.07);
         return finish(b, 0.7);
       }},
      // a panel opens: a rising swish
      {"turnup",
       [] {
         Buf b = noise(0.32, 500, 4000, 2, 0.12, 8, 3);
         add(b, tone(300, 900, 0.3, 0.1, 8, 0), 0, 0.25);
         return finish(b, 0.6);
       }},
      // undo, a swap going back: a falling swish
      {"turndown",
       [] {
         Buf b = noise(0.32, 4000, 500, 2, 0.08, 8, 4);
         add(b, tone(900, 300, 0.3, 0.05, 8, 0), 0, 0.25);
         return finish(b, 0.6);
       }},
      {"bell1", [] { return finish(bell(note(81), 1.4, 3.2, 0.8), 0.75); }},
      // the tiles are dealt anew: a clatter of many little clicks
      {"shuffle",
       [] {
         Buf b = silence(0.75);
         Rng rng(8);
         for (int i = 0; i < 22; i++)
           add(b, click(rng.range(1800, 3200), 0.05, 100 + i), rng.range(0, 0.68), rng.range(0.4, 1));
         return finish(b, 0.7);
       }},
      {"hint",
       [] {
         return finish(arpeggio({note(84), note(88), note(91)}, 0.07, 0.5), 0.6);
       }},
      {"failure",
       [] {
         Buf b = tone(220, 110, 0.45, 0.01, 5, 2);
         return finish(lowpass(b, 1500), 0.6);
       }},
      {"gamebutt1", [] { return finish(click(1800, 0.06, 11), 0.6); }},
      {"mo", [] { return finish(tone(160, 90, 0.2, 0.004, 18, 0), 0.7); }},
      // the click of every button: short and clean, it may play twice at once
      {"button1",
       [] {
         Buf b = click(3000, 0.045, 13);
         add(b, tone(1760, 1700, 0.04, 0.0005, 90), 0, 0.35);
         return finish(b, 0.55);
       }},
      // a bomb: a thump and a rumbling blast
      {"bomb",
       [] {
         Buf b = noise(1.3, 2500, 120, 0.7, 0.004, 3.2, 14);
         add(b, tone(110, 38, 0.9, 0.003, 4, 0), 0, 1.4);
         add(b, noise(0.15, 5000, 2000, 1, 0.001, 25, 15), 0, 0.6);
         return finish(lowpass(b, 4000), 0.9);
       }},
      {"pucollect",
       [] {
         return finish(arpeggio({note(72), note(76), note(79), note(84)}, 0.07, 0.7), 0.7);
       }},
      {"colorer",
       [] {
         return finish(arpeggio({note(88), note(91), note(95)}, 0.05, 0.4), 0.5);
       }},
      {"flash",
       [] {
         Buf b = tone(2000, 6000, 0.2, 0.002, 12, 1);
         add(b, noise(0.2, 6000, 9000, 2, 0.002, 14, 18), 0, 0.4);
         return finish(b, 0.5);
       }},
      {"match", [] { return finish(bell(note(79), 0.6, 6), 0.6); }},
      // the match-3 takes a row: a bright ting
      {"puready",
       [] {
         Buf b = bell(note(88), 0.5, 7, 0.6);
         add(b, bell(note(95), 0.4, 9, 0.4), 0.03, 0.5);
         return finish(b, 0.6);
       }},
      {"enterping", [] { return finish(bell(note(91), 0.9, 4, 0.7), 0.65); }},
      {"pucollect2",
       [] {
         return finish(arpeggio({note(79), note(84), note(88)}, 0.06, 0.6), 0.6);
       }},
      {"contact2", [] { return finish(click(1500, 0.05, 23), 0.6); }},
      // tiles burst apart: a short crumbling crack
      {"explosion",
       [] {
         Buf b = noise(0.5, 3000, 400, 0.9, 0.002, 9, 25);
         add(b, tone(180, 60, 0.3, 0.002, 12, 0), 0, 0.8);
         return finish(b, 0.8);
       }},
      {"putime",
       [] {
         Buf b = click(2600, 0.05, 26);
         add(b, click(2000, 0.05, 27), 0.25);
         return finish(b, 0.6);
       }},
      // the clock ran out: three falling notes
      {"lose",
       [] {
         Buf b;
         int n[] = {67, 64, 60};
         for (int i = 0; i < 3; i++)
           add(b,
               lowpass(
                   tone(note(n[i]), note(n[i]) * (i == 2 ? 0.94 : 1), i == 2 ? 1.1 : 0.4, 0.02, i == 2 ? 2.5 : 5, 2),
                   1800),
               i * 0.34);
         return finish(b, 0.7);
       }},
      {"puhit",
       [] {
         Buf b = tone(300, 120, 0.25, 0.002, 14, 0);
         add(b, noise(0.2, 2000, 500, 1, 0.001, 20, 29), 0, 0.5);
         return finish(b, 0.7);
       }},
      {"takepu", [] { return finish(tone(500, 1500, 0.15, 0.005, 10, 1), 0.6); }},
      {"partflies2", [] { return finish(noise(0.4, 800, 3000, 3, 0.15, 7, 31), 0.5); }},
      // the board is cleared: a shower of sparkles
      {"glitter",
       [] {
         Buf b = silence(1.2);
         Rng rng(32);
         for (int i = 0; i < 26; i++)
           add(b, bell(note(rng.irange(84, 100)), 0.35, 10, 0.3), rng.range(0, 0.85), rng.range(0.2, 0.6));
         return finish(b, 0.6);
       }},
      // a row of the win panel lands
      {"laypart",
       [] {
         Buf b = tone(220, 180, 0.18, 0.002, 20, 0);
         add(b, click(1200, 0.06, 33), 0, 0.6);
         return finish(b, 0.7);
       }},
      {"pustart",
       [] {
         Buf b = noise(0.4, 400, 3000, 2, 0.2, 6, 34);
         add(b, bell(note(84), 0.5, 6), 0.25, 0.5);
         return finish(b, 0.6);
       }},
      // a tile taken off the board: a stony clack
      {"stone2",
       [] {
         Buf b = noise(0.16, 1800, 900, 4, 0.001, 28, 35);
         add(b, tone(420, 300, 0.12, 0.001, 35, 1), 0, 0.5);
         return finish(b, 0.7);
       }},
      {"butt", [] { return finish(click(2200, 0.05, 36), 0.6); }},
      // a power-up strikes: a deep magic whoom
      {"door",
       [] {
         Buf b = tone(90, 360, 0.55, 0.05, 4, 2);
         b = lowpass(b, 1200);
         add(b, noise(0.55, 300, 2500, 3, 0.2, 5, 37), 0, 0.35);
         return finish(b, 0.75);
       }},
      // the last ten seconds: two short warning beeps
      {"timealarm",
       [] {
         Buf b;
         for (int i = 0; i < 2; i++) add(b, tone(988, 988, 0.09, 0.003, 10, 2), i * 0.14);
         return finish(lowpass(b, 5000), 0.55);
       }},
      // moss scraped away: a soft brushing squelch
      {"moss2",
       [] {
         Buf b = noise(0.3, 600, 250, 1.5, 0.03, 10, 40);
         add(b, tone(200, 140, 0.2, 0.02, 12, 0), 0, 0.3);
         return finish(b, 0.6);
       }},
      {"mmh1", [] { return finish(lowpass(tone(180, 200, 0.4, 0.05, 4, 2), 900), 0.5); }},
      {"select", [] { return finish(tone(1200, 1400, 0.06, 0.002, 40, 1), 0.5); }},
      {"hehe",
       [] {
         Buf b;
         for (int i = 0; i < 3; i++) add(b, tone(600 + i * 120, 900 + i * 120, 0.08, 0.005, 20, 1), i * 0.1);
         return finish(b, 0.5);
       }},
      {"pufull",
       [] {
         return finish(arpeggio({note(76), note(83), note(88)}, 0.05, 0.6), 0.6);
       }},
      // a swap that does not match: a short dull buzz
      {"puno", [] { return finish(lowpass(tone(180, 150, 0.18, 0.005, 10, 2), 1400), 0.55); }},
      // the tally counts up: a tiny coin ching (it plays every few frames)
      {"cash",
       [] {
         Buf b = bell(note(96), 0.09, 30, 0.5);
         add(b, bell(note(100), 0.08, 35, 0.4), 0.015, 0.6);
         return finish(b, 0.45);
       }},
      {"build",
       [] {
         Buf b = click(900, 0.08, 47);
         add(b, tone(250, 200, 0.08, 0.001, 30), 0, 0.5);
         return finish(b, 0.6);
       }},
      // a swap starts, a group vanishes: a quick upward swish
      {"match3turnup",
       [] {
         Buf b = noise(0.2, 800, 5000, 2.5, 0.05, 12, 48);
         add(b, tone(500, 1200, 0.18, 0.03, 12, 0), 0, 0.3);
         return finish(b, 0.55);
       }},
  };
  for (auto& [n, make] : sfx) writeogg(run.out("data/sound/" + n + ".ogg"), make(), 1, RATE, 0.4f);
  return run.finish();
}

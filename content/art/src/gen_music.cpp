// The music: each title is composed from a seeded plan (key, chords, melody, accompaniment),
// played through FluidSynth with a General MIDI soundfont and written as a seamless loop: the
// ring-out after the last bar is mixed back onto the first bars, so the end flows into the start,
// and the loop is cut where it passes silence, so that it also starts from silence.
// Run with the soundfont and one title: titel, story, ingame1, ingame2, ingame3 or win.
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "art.h"
#include "audio.h"

using namespace art;

struct Ev {
  double t;          // seconds
  int ch, key, vel;  // vel 0 = note off
};

struct Piece {
  int bpm, beats, bars, root;       // root: MIDI key of the tonic
  std::vector<int> scale;           // semitone steps of the mode
  std::vector<int> chords;          // scale degree (0-based) per bar
  int lead, lead2, pad, bass, arp;  // General MIDI programs (-1 none)
  bool drums;
  int seed;
  double swing = 0;
  int rate = 44100;
};

static const std::vector<int> major{0, 2, 4, 5, 7, 9, 11}, minor{0, 2, 3, 5, 7, 8, 10}, dorian{0, 2, 3, 5, 7, 9, 10},
    penta{0, 2, 4, 7, 9};

static int degree(const Piece& p, int d, int oct = 0) {
  int n = int(p.scale.size());
  int o = (d >= 0 ? d / n : (d - n + 1) / n);
  int i = d - o * n;
  return p.root + p.scale[i] + 12 * (o + oct);
}

// The tones of the chord on degree d (triad on the mode; a pentatonic mode stacks its own steps).
static std::vector<int> chord(const Piece& p, int d) { return {degree(p, d), degree(p, d + 2), degree(p, d + 4)}; }

static std::vector<Ev> compose(const Piece& p) {
  std::vector<Ev> ev;
  Rng rng(p.seed);
  double beat = 60.0 / p.bpm, bar = beat * p.beats;
  auto note = [&](double t, double len, int ch, int key, int vel) {
    ev.push_back({t, ch, key, vel});
    ev.push_back({t + len * 0.95, ch, key, 0});
  };
  // two four-bar melody motifs, A and B, as rhythm + contour, reused with variation
  struct Motif {
    std::vector<double> on, len;
    std::vector<int> step;
  };
  auto motif = [&](uint64_t seed) {
    Rng r(seed);
    Motif m;
    double t = 0, end = 4 * p.beats;
    while (t < end - 0.01) {
      double l = std::vector<double>{0.5, 1, 1, 1.5, 2}[r.irange(0, 4)];
      if (p.beats == 3 && l == 1.5) l = 1;
      l = std::min(l, end - t);
      if (r.uni() < 0.12 && t > 0) {
        t += l;  // a rest
        continue;
      }
      m.on.push_back(t), m.len.push_back(l), m.step.push_back(r.irange(-2, 2));
      t += l;
    }
    return m;
  };
  Motif A = motif(p.seed * 3 + 1), B = motif(p.seed * 3 + 2);
  int form[] = {0, 0, 1, 0, 1, 1, 0, 0};  // A A B A B B A A, four bars each
  int pos = 4;                            // melody position in scale degrees above the root
  for (int bi = 0; bi < p.bars; bi++) {
    double t0 = bi * bar;
    int cd = p.chords[bi % p.chords.size()];
    std::vector<int> ch = chord(p, cd);
    // pad: the whole chord held through the bar
    if (p.pad >= 0)
      for (int k : ch) note(t0, bar, 2, k, 46);
    // bass: the root on the first beat and the fifth midway
    if (p.bass >= 0) {
      note(t0, beat * (p.beats == 3 ? 2 : 2), 3, ch[0] - 24, 80);
      note(t0 + beat * (p.beats == 3 ? 2 : 2), beat * (p.beats == 3 ? 1 : 2), 3, ch[2] - 24, 68);
    }
    // arpeggio: chord tones in eighth notes
    if (p.arp >= 0)
      for (int e = 0; e < p.beats * 2; e++) {
        static const int pat[] = {0, 1, 2, 1, 0, 2, 1, 2};
        double sw = (e % 2) ? p.swing * beat * 0.5 : 0;
        note(t0 + e * beat / 2 + sw, beat / 2, 4, ch[pat[e % 8]] + (e % 4 == 3 ? 12 : 0), 50 + (e % 2 ? 0 : 10));
      }
    // drums: a soft pulse
    if (p.drums)
      for (int b = 0; b < p.beats; b++) {
        double t = t0 + b * beat;
        if (b == 0) note(t, beat / 2, 9, 36, 70);  // kick
        if (p.beats == 4 && b == 2) note(t, beat / 2, 9, 36, 55);
        if (b % 2 == 1) note(t, beat / 2, 9, 37, 40);  // side stick
        note(t, beat / 4, 9, 42, 38);                  // closed hat
        note(t + beat / 2 + p.swing * beat * 0.5, beat / 4, 9, 42, 26);
      }
    // melody: the motif of this phrase, its notes pulled towards chord tones on strong beats
    int phrase = (bi / 4) % 8, inbar = bi % 4;
    const Motif& m = form[phrase] ? B : A;
    for (size_t i = 0; i < m.on.size(); i++) {
      double on = m.on[i];
      if (on < inbar * p.beats || on >= (inbar + 1) * p.beats) continue;
      pos += m.step[i] + (phrase >= 4 && i % 3 == 0 ? 1 : 0);
      pos = std::clamp(pos, 0, 11);
      int key = degree(p, pos, 1);
      bool strong = std::fmod(on, double(p.beats)) < 0.01;
      if (strong) {
        int best = key, bd = 99;
        for (int c : ch)
          for (int o = 0; o <= 2; o++) {
            int k = c + 12 * o;
            if (std::abs(k - key) < bd) bd = std::abs(k - key), best = k;
          }
        key = best;
      }
      double t = t0 + (on - inbar * p.beats) * beat;
      note(t, m.len[i] * beat, 0, key, strong ? 92 : 80);
      // the second voice answers in the B phrases a third below
      if (p.lead2 >= 0 && form[phrase]) note(t, m.len[i] * beat, 1, key - 4 + (key % 2), 62);
    }
    // every last bar of a phrase ends on the tonic, so the loop closes at home
    if (bi == p.bars - 1) note(t0 + beat * (p.beats - 1), beat, 0, degree(p, 7, 0), 70);
  }
  std::stable_sort(ev.begin(), ev.end(), [](const Ev& a, const Ev& b) { return a.t < b.t; });
  return ev;
}

// The game starts a title at its first sample and plays the last straight into the first again,
// so both ends have to sit at silence, or every start clicks. The loop is turned to begin, within
// the last beat before the downbeat (so a first hearing still opens on it), where both channels
// pass zero together, slowly, and the music around is at its quietest. These are the candidate
// cuts (frames of the stereo loop), best first and at least a millisecond apart.
static std::vector<size_t> quietcuts(const std::vector<float>& s, int rate, size_t beat, size_t count) {
  size_t n = s.size() / 2;
  auto at = [&](size_t f, int c) { return double(s[(f % n) * 2 + size_t(c)]); };
  const size_t near = size_t(rate / 500);  // how loud the music is within 2 ms of a cut
  std::vector<std::pair<double, size_t>> cost;
  for (size_t k = n - std::min(beat, n - 1); k <= n; k++) {
    double edge = 0, around = 0;
    for (int c = 0; c < 2; c++)
      edge = std::max(edge, std::fabs(at(k + n - 1, c)) + std::fabs(at(k, c)) + std::fabs(at(k + 1, c) - at(k, c)) +
                                std::fabs(at(k + n - 1, c) - at(k + n - 2, c)));
    for (size_t f = k + n - near; f < k + n + near; f++) around += at(f, 0) * at(f, 0) + at(f, 1) * at(f, 1);
    cost.push_back({edge + 0.2 * std::sqrt(around / double(4 * near)), k % n});
  }
  std::sort(cost.begin(), cost.end());
  std::vector<size_t> cuts;
  for (auto& [c, k] : cost) {
    bool apart = true;
    for (size_t o : cuts) apart = apart && std::min((k + n - o) % n, (o + n - k) % n) >= size_t(rate / 1000);
    if (apart) cuts.push_back(k);
    if (cuts.size() == count) break;
  }
  return cuts;
}

// Subtracts from each channel's ends an offset that fades out over a few milliseconds, so the
// waveform keeps its shape: at[c] from the first frames, at[2 + c] from the last.
static void ease(std::vector<float>& s, const float at[4]) {
  const size_t n = s.size() / 2, frames = 256;
  for (size_t c = 0; c < 2; c++)
    for (size_t i = 0; i < frames; i++) {
      float w = 0.5f * (1 + std::cos(float(M_PI) * float(i) / float(frames)));
      s[i * 2 + c] -= at[c] * w;
      s[(n - 1 - i) * 2 + c] -= at[2 + c] * w;
    }
}

// The loop begun at frame k, its ends eased to silence.
static std::vector<float> cutat(std::vector<float> s, size_t k) {
  std::rotate(s.begin(), s.begin() + long(k * 2), s.end());
  const size_t n = s.size() / 2;
  const float at[4] = {s[0], s[1], s[(n - 1) * 2], s[(n - 1) * 2 + 1]};
  ease(s, at);
  return s;
}

// The largest of the first and the last sample of either channel, as a player decodes them.
static int ends(const std::vector<int16_t>& d) {
  int e = 0;
  for (size_t c = 0; c < 2 && d.size() >= 2; c++)
    e = std::max({e, std::abs(int(d[c])), std::abs(int(d[d.size() - 2 + c]))});
  return e;
}

// The codec's noise lands on the ends as well, a few hundred steps of 16 bits at this loudness.
// Each candidate cut is encoded and decoded; what the decoder gives at the ends is taken off the
// samples and the cut encoded again, a few times, as the noise moves with every change. The
// first file whose decoded ends come within aim is taken, or else the nearest of them all.
static std::string quietogg(const std::vector<float>& s, int rate, size_t beat, int& within) {
  const int aim = 64, cuts = 6, rounds = 3;
  std::string best;
  within = 1 << 30;
  for (size_t k : quietcuts(s, rate, beat, cuts)) {
    if (within <= aim) break;
    std::vector<float> c = cutat(s, k);
    for (int r = 0; r < rounds && within > aim; r++) {
      std::vector<int16_t> d;
      std::string b = encodeogg(c, 2, rate, 0.3f, &d);
      if (ends(d) < within) within = ends(d), best = std::move(b);
      const float at[4] = {d[0] / 32768.0f, d[1] / 32768.0f, d[d.size() - 2] / 32768.0f, d[d.size() - 1] / 32768.0f};
      ease(c, at);
    }
  }
  return best;
}

static std::vector<float> render(const Piece& p, const std::string& sf2, double& loopsec) {
  fluid_settings_t* set = new_fluid_settings();
  fluid_settings_setnum(set, "synth.sample-rate", p.rate);
  fluid_settings_setint(set, "synth.reverb.active", 1);
  fluid_settings_setint(set, "synth.chorus.active", 0);
  fluid_settings_setint(set, "synth.cpu-cores", 1);
  fluid_settings_setnum(set, "synth.gain", 0.5);
  fluid_synth_t* syn = new_fluid_synth(set);
  if (fluid_synth_sfload(syn, sf2.c_str(), 1) == FLUID_FAILED) {
    std::cerr << "cannot load the soundfont " << sf2 << "\n";
    std::exit(1);
  }
  int progs[5] = {p.lead, p.lead2, p.pad, p.bass, p.arp};
  for (int c = 0; c < 5; c++)
    if (progs[c] >= 0) fluid_synth_program_change(syn, c, progs[c]);
  fluid_synth_cc(syn, 2, 7, 70);  // the pad sits back
  fluid_synth_cc(syn, 4, 7, 85);
  for (int c = 0; c < 5; c++) fluid_synth_cc(syn, c, 91, 60);  // reverb send
  std::vector<Ev> ev = compose(p);
  loopsec = 60.0 / p.bpm * p.beats * p.bars;
  const double tail = 4.0;
  size_t total = size_t((loopsec + tail) * p.rate), loop = size_t(loopsec * p.rate);
  std::vector<float> l(total), r(total);
  size_t done = 0, ei = 0;
  while (done < total) {
    size_t next = total;
    while (ei < ev.size() && size_t(ev[ei].t * p.rate) <= done) {
      const Ev& e = ev[ei++];
      if (e.vel > 0) fluid_synth_noteon(syn, e.ch, e.key, e.vel);
      else fluid_synth_noteoff(syn, e.ch, e.key);
    }
    if (ei < ev.size()) next = std::min(total, std::max(done + 1, size_t(ev[ei].t * p.rate)));
    size_t n = next - done;
    // silence everything at the loop point so that only the ring-out remains
    if (done < loop && next > loop) n = loop - done;
    fluid_synth_write_float(syn, int(n), l.data() + done, 0, 1, r.data() + done, 0, 1);
    done += n;
    if (done == loop)
      for (int c = 0; c < 16; c++) fluid_synth_all_notes_off(syn, c);
  }
  delete_fluid_synth(syn);
  delete_fluid_settings(set);
  // fold the ring-out back onto the start
  std::vector<float> out(loop * 2);
  for (size_t i = 0; i < loop; i++) {
    float a = l[i], b = r[i];
    if (i + loop < total) a += l[i + loop], b += r[i + loop];
    out[i * 2] = a, out[i * 2 + 1] = b;
  }
  float peak = 1e-6f;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  for (auto& v : out) v = v / peak * 0.85f;
  return out;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: gen_music manifest.txt buildfolder soundfont.sf2 title\n";
    return 2;
  }
  Run run(argc, argv, "music");
  std::string title = argv[4];
  Piece p;
  // programs: 0 piano, 10 music box, 11 vibraphone, 12 marimba, 24 nylon guitar, 32 bass,
  // 33 finger bass, 42 cello, 45 pizzicato, 46 harp, 48 strings, 49 slow strings, 56 trumpet,
  // 61 brass, 68 oboe, 71 clarinet, 73 flute, 75 pan flute, 89 warm pad, 107 koto
  if (title == "titel") p = {92, 3, 32, 62, major, {0, 4, 5, 3, 0, 3, 4, 4}, 73, 68, 48, 42, 46, false, 11};
  else if (title == "story") p = {72, 4, 16, 60, major, {0, 5, 3, 4}, 10, 11, 49, 42, 46, false, 22};
  else if (title == "ingame1") p = {100, 4, 24, 57, penta, {0, 3, 1, 2, 0, 3, 4, 0}, 107, 75, 89, 33, 46, true, 33};
  else if (title == "ingame2") p = {112, 4, 28, 65, major, {0, 3, 4, 0, 5, 1, 4, 4}, 73, 71, 48, 32, 12, true, 44};
  else if (title == "ingame3") p = {96, 4, 24, 62, dorian, {0, 6, 5, 0, 3, 4, 0, 0}, 68, 73, 89, 33, 24, true, 55};
  else if (title == "win") p = {120, 4, 16, 60, major, {0, 3, 4, 0, 5, 3, 4, 0}, 56, 61, 48, 32, 46, true, 66};
  else {
    std::cerr << "unknown title " << title << "\n";
    return 2;
  }
  if (title == "ingame1" || title == "ingame3") p.swing = 0.2;
  if (title == "win") p.rate = 22050;
  std::string path = "data/music/" + title + (title == "win" ? ".wav" : ".ogg");
  run.restrict({path});
  double sec = 0;
  std::vector<float> s = render(p, argv[3], sec);
  size_t beat = size_t(60.0 / p.bpm * p.rate);
  int within = 0;
  if (title == "win") writewav(run.out(path), cutat(s, quietcuts(s, p.rate, beat, 1)[0]), 2, p.rate);
  else writebytes(run.out(path), quietogg(s, p.rate, beat, within));
  std::printf("%s: %.1f s, ends within %d\n", path.c_str(), sec, within);
  return run.finish();
}

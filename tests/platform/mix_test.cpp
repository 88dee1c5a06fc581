// The mixer's passes, run by hand without a device: balance then volume per channel, the channels
// added in a wide sum that the limiter keeps within its ceiling (played a few milliseconds after
// it is mixed, whatever the passes), sounds that end or loop inside a pass, pause and halt, and
// the fades that keep them from clicking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "harness/harness.h"
#include "platform/pfinternal.h"

namespace {
using pf::detail::mixbalance;
using pf::detail::mixplay;
using pf::detail::mixvolume;

constexpr int delay = pf::detail::mixdelay;

// Stereo frames [left, right, left, right, ...], as the device plays them: each frame mixed
// delay frames earlier.
std::vector<int16_t> pass(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2, 12345);
  pf::detail::mixpass(reinterpret_cast<uint8_t*>(out.data()), int(out.size() * 2));
  return out;
}

// What the next frames mixed sound like: one pass of delay frames more, of which the first are
// frames mixed before. The channels go on by the delay frames the call does not return.
std::vector<int16_t> heard(int frames) {
  std::vector<int16_t> out = pass(delay + frames);
  return std::vector<int16_t>(out.begin() + delay * 2, out.end());
}

// Steep saw teeth, each side its own, under the limiter's ceiling.
std::vector<int16_t> ramp(int frames) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i)
    s.push_back(int16_t(i * 977 % 46000 - 16000)), s.push_back(int16_t(15000 - i * 1231 % 46000));
  return s;
}

// A side's sample turned down by its balance factor (cut towards zero in single precision), then
// by the volume out of 128 (cut towards zero).
int16_t expected(int16_t s, int side, int volume) {
  int v = side == 255 ? s : int16_t(float(s) * (float(side) / 255.0f));
  return int16_t(v * volume / 128);
}

class Mix : public testing::Test {
 protected:
  void SetUp() override { pf::detail::mixreset(); }
  void TearDown() override {
    pf::detail::streamstopall();
    pf::detail::mixhook(nullptr);
    pf::detail::mixreset();
  }
  qmh::Session session;
};

TEST_F(Mix, EachSideIsTurnedDownByItsBalanceThenByTheVolume) {
  struct Case {
    int volume, left, right;
  };
  const Case cases[] = {{128, 255, 255}, {64, 255, 255}, {128, 0, 255}, {128, 255, 77},
                        {100, 128, 200}, {1, 255, 3},    {0, 90, 255}};
  const std::vector<int16_t> s = ramp(32);
  for (const Case& c : cases) {
    pf::detail::mixreset();
    mixvolume(5, c.volume);
    mixbalance(5, uint8_t(c.left), uint8_t(c.right));
    mixplay(5, s.data(), s.size(), false);
    std::vector<int16_t> out = heard(32);
    for (size_t k = 0; k < s.size(); ++k)
      ASSERT_EQ(out[k], expected(s[k], k % 2 ? c.right : c.left, c.volume))
          << "volume " << c.volume << ", balance " << c.left << "/" << c.right << ", sample " << k;
  }
}

TEST_F(Mix, ChannelsAndTheHookAddUpInOneWideSum) {
  const std::vector<int16_t> up(16, 30000), down(16, -30000);
  mixplay(0, up.data(), up.size(), false);
  mixplay(1, up.data(), up.size(), false);
  mixplay(2, down.data(), down.size(), false);
  // The whole sum, however far a part of it goes past full scale on the way.
  for (int16_t v : heard(8)) ASSERT_EQ(v, 30000);
  // The hook (the music) adds first, the channels come on top of it.
  pf::detail::mixreset();
  pf::detail::mixhook([](int32_t* sum, int frames) {
    for (int k = 0; k < frames * 2; ++k) sum[k] += -20000;
  });
  mixplay(0, up.data(), up.size(), false);
  mixplay(1, up.data(), up.size(), false);
  mixplay(2, down.data(), down.size(), false);
  std::vector<int16_t> out = heard(8);
  pf::detail::mixhook(nullptr);
  for (int16_t v : out) ASSERT_EQ(v, 10000);
  EXPECT_EQ(heard(2), std::vector<int16_t>(4, 0));
}

namespace {
// A tone of a level on the left and 0.6 of it on the right, from its first frame.
std::vector<int16_t> tone(int frames, double level, double hz, double phase = 0) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) {
    double v = level * std::sin(2 * 3.14159265358979 * hz * i / 44100 + phase);
    s.push_back(int16_t(std::lround(v))), s.push_back(int16_t(std::lround(v * 0.6)));
  }
  return s;
}

// Passes of a device's size until frames are played.
std::vector<int16_t> passes(int frames, int size = 1024) {
  std::vector<int16_t> all;
  while (int(all.size() / 2) < frames) {
    std::vector<int16_t> p = pass(std::min(size, frames - int(all.size() / 2)));
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

int largeststep(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int most = 0;
  for (size_t k = from + 2; k < std::min(to, s.size()); ++k) most = std::max(most, std::abs(s[k] - s[k - 2]));
  return most;
}

// The longest run of one side's equal samples among those at or past a level.
int flatrun(const std::vector<int16_t>& s, int level) {
  int longest = 0;
  for (size_t side = 0; side < 2; ++side)
    for (size_t k = side, run = 0; k < s.size(); k += 2) {
      run = std::abs(int(s[k])) >= level && k >= 2 && s[k] == s[k - 2] ? run + 1 : 0;
      longest = std::max(longest, int(run) + 1);
    }
  return longest;
}
}  // namespace

// Three loud sounds started together, as a click on a busy screen starts them: quiet, then
// together far past full scale for a while, then quiet again.
TEST_F(Mix, ThreeLoudSoundsTogetherStayWithinTheCeilingAndArePlainSumsWhereTheyFit) {
  const int quiet = 3000, loud = 4000, frames = quiet + loud + quiet;
  std::vector<std::vector<int16_t>> s;
  for (int k = 0; k < 3; ++k) {
    std::vector<int16_t> a = tone(frames, 16000, 300 + 70 * k, k);
    for (int i = 0; i < frames; ++i)
      if (i < quiet || i >= quiet + loud) a[size_t(i) * 2] /= 3, a[size_t(i) * 2 + 1] /= 3;
    s.push_back(a);
    mixplay(20 + k, s[size_t(k)].data(), s[size_t(k)].size(), false);
  }
  const std::vector<int16_t> out = passes(frames + delay);
  // The same in short passes, which start and end in other places of the limiter's way down and up.
  pf::detail::mixreset();
  for (int k = 0; k < 3; ++k) mixplay(20 + k, s[size_t(k)].data(), s[size_t(k)].size(), false);
  EXPECT_EQ(passes(frames + delay, 100), out);
  int over = 0, peak = 0;
  double lastgain = 1;
  int lastat = 0;
  for (int i = 0; i < frames; ++i) {
    int sum[2], heard[2];
    for (int side = 0; side < 2; ++side) {
      size_t k = size_t(i) * 2 + size_t(side);
      sum[side] = s[0][k] + s[1][k] + s[2][k];
      heard[side] = out[k + delay * 2];
      over += std::abs(sum[side]) > 32767;
      peak = std::max(peak, std::abs(heard[side]));
    }
    // Up to the lookahead before the loud stretch, and again once the limiter is back at rest
    // (its hold, 6 dB in 50 ms, the lookahead), every sample is the plain sum.
    if (i < quiet - delay - 1 || i >= quiet + loud + 2048) {
      ASSERT_EQ(heard[0], sum[0]) << "frame " << i;
      ASSERT_EQ(heard[1], sum[1]) << "frame " << i;
      continue;
    }
    // In between the sum is turned down, never cut off: both sides by one gain, never above 1,
    // that changes smoothly, wherever the passes start.
    if (std::abs(sum[0]) < 4000) continue;
    double gain = double(heard[0]) / sum[0];
    ASSERT_LE(gain, 1.0) << "frame " << i;
    ASSERT_NEAR(double(heard[1]), gain * sum[1], 1.0) << "frame " << i;
    ASSERT_NEAR(gain, lastgain, 0.001 + (i - lastat) / double(delay + 1)) << "frame " << i;
    lastgain = gain;
    lastat = i;
  }
  EXPECT_GT(over, 500);  // the sum did go far past full scale
  EXPECT_GT(peak, 30000);
  EXPECT_LE(peak, pf::detail::mixceiling);
}

// Loud low tones, each of voices of one pitch a little apart in phase, together up to twice full
// scale: the limiter holds one gain through every crest and between them, so the output is the
// tone turned down, round at the top as the tone itself is, whatever the passes.
TEST_F(Mix, LoudLowTonesAreTurnedDownWholeAndTheSameInAnyPasses) {
  struct Case {
    int voices;
    double hz, level;
  };
  const Case cases[] = {{2, 50, 30000},  {2, 50, 32767},  {3, 60, 16000},
                        {3, 100, 14000}, {3, 300, 16000}, {2, 441, 20000}};
  const int frames = 44100, ceiling = pf::detail::mixceiling;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.voices << " voices of " << c.hz << " Hz at " << c.level);
    std::vector<std::vector<int16_t>> v;
    for (int k = 0; k < c.voices; ++k) v.push_back(tone(frames, c.level, c.hz, 0.3 * k));
    // The longest a tone of this pitch holds its top value when its crest is at the ceiling, at
    // any phase.
    int round = 1;
    for (int phase = 0; phase < 64; ++phase) {
      std::vector<int16_t> t = tone(4410, ceiling, c.hz, phase / 10.0);
      round = std::max(round, flatrun(t, ceiling * 99 / 100));
    }
    std::vector<int16_t> first;
    for (int size : {1024, 256, 4096}) {
      SCOPED_TRACE(testing::Message() << "passes of " << size);
      pf::detail::mixreset();
      for (int k = 0; k < c.voices; ++k) mixplay(40 + k, v[size_t(k)].data(), v[size_t(k)].size(), false);
      const std::vector<int16_t> out = passes(frames, size);
      int over = 0, atrail = 0;
      for (int16_t x : out) over += std::abs(x) > ceiling, atrail += std::abs(x) >= 32767;
      EXPECT_EQ(over, 0);
      EXPECT_EQ(atrail, 0);
      EXPECT_LE(flatrun(out, ceiling * 99 / 100), round);
      // Once the limiter has come down (the first lookahead), one gain from crest to crest: no
      // tremolo at the tone's own rate.
      double least = 2, most = 0;
      for (int i = 4410; i + delay < frames; ++i) {
        int sum = 0;
        for (const std::vector<int16_t>& t : v) sum += t[size_t(i) * 2];
        if (std::abs(sum) < 16000) continue;
        double gain = double(out[size_t(i + delay) * 2]) / sum;
        least = std::min(least, gain), most = std::max(most, gain);
      }
      EXPECT_LT(most - least, 0.001) << "gain " << least << " to " << most;
      if (first.empty()) {
        first = out;
        continue;
      }
      int apart = 0;
      for (size_t k = 0; k < out.size(); ++k) apart = std::max(apart, std::abs(out[k] - first[k]));
      EXPECT_LE(apart, 1) << "against passes of 1024";
    }
  }
}

// Where the sum fits under the ceiling the limiter does nothing but delay it, in any passes.
TEST_F(Mix, AMixThatFitsIsThePlainSumAtTheLookaheadsDelay) {
  const int frames = 20000;
  const std::vector<int16_t> a = tone(frames, 12000, 50), b = tone(frames, 10000, 441, 1),
                             c = tone(frames, 9990, 97, 2);
  for (int size : {1024, 256, 4096, 1000}) {
    SCOPED_TRACE(size);
    pf::detail::mixreset();
    mixplay(1, a.data(), a.size(), false);
    mixplay(2, b.data(), b.size(), false);
    mixplay(3, c.data(), c.size(), false);
    const std::vector<int16_t> out = passes(frames + delay, size);
    int peak = 0;
    for (size_t k = 0; k < out.size(); ++k) {
      const int sum = k < delay * 2 ? 0 : a[k - delay * 2] + b[k - delay * 2] + c[k - delay * 2];
      ASSERT_EQ(out[k], sum) << "frame " << k / 2;
      peak = std::max(peak, std::abs(sum));
    }
    EXPECT_GT(peak, pf::detail::mixceiling * 9 / 10);
  }
}

// A sound cut mid-wave, where its level is at its highest, fades out over a few milliseconds
// instead of stepping to silence; paused it fades out and waits, resumed it fades in where it was.
TEST_F(Mix, AHaltAPauseAndAnEvictionStepNoMoreThanTheSoundItself) {
  const std::vector<int16_t> s = tone(20000, 20000, 441), silence(4000, 0);
  const int most = largeststep(s);
  ASSERT_GT(most, 1000);
  enum { halt, pauseandresume, evict };
  for (int how : {halt, pauseandresume, evict}) {
    SCOPED_TRACE(how);
    pf::detail::mixreset();
    mixplay(30, s.data(), s.size(), false);
    std::vector<int16_t> out = passes(1025);  // at a crest
    if (how == halt) pf::detail::mixhalt(30);
    if (how == pauseandresume) pf::detail::mixpause(30, true);
    if (how == evict) mixplay(30, silence.data(), silence.size(), false);
    EXPECT_EQ(pf::detail::mixplaying(30), how != halt);
    std::vector<int16_t> next = passes(1000);
    out.insert(out.end(), next.begin(), next.end());
    // Silent within the few milliseconds of the fade.
    EXPECT_EQ(largeststep(out, size_t(1025 + pf::detail::fadeframes + delay) * 2), 0);
    EXPECT_EQ(out.back(), 0);
    if (how == pauseandresume) {
      pf::detail::mixpause(30, false);
      next = passes(1000);
      // It goes on where the fade left it, at full level once faded in.
      for (int i = pf::detail::fadeframes + delay; i < 1000; ++i)
        ASSERT_EQ(next[size_t(i) * 2], s[size_t(1025 + pf::detail::fadeframes + i - delay) * 2]) << i;
      out.insert(out.end(), next.begin(), next.end());
    }
    EXPECT_LE(largeststep(out), most);
  }
}

// A channel cut, played and cut again before the first fade ends: every sound fades out whole.
// The sounds after the first are silent, so what is heard is the first one's fade alone.
TEST_F(Mix, AChannelCutAgainWithinItsFadeStepsNoMoreThanTheSoundItself) {
  struct Case {
    double hz;
    int cuts, apart;  // frames between the cuts
  };
  const Case cases[] = {{100, 2, 40}, {100, 3, 30}, {441, 2, 100}, {100, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz cut " << c.cuts << " times " << c.apart << " frames apart");
    const std::vector<int16_t> s = tone(4000, 20000, c.hz), silence(4000, 0);
    const int most = largeststep(s);
    pf::detail::mixreset();
    mixplay(12, s.data(), s.size(), false);
    std::vector<int16_t> out = pass(int(std::lround(44100 / c.hz / 4)));  // at a crest
    for (int k = 0; k < c.cuts; ++k) {
      if (k > 0) mixplay(12, silence.data(), silence.size(), false);
      pf::detail::mixhalt(12);
      std::vector<int16_t> next = pass(c.apart);
      out.insert(out.end(), next.begin(), next.end());
    }
    std::vector<int16_t> next = passes(2000, 64);
    out.insert(out.end(), next.begin(), next.end());
    EXPECT_EQ(out.back(), 0);
    // Each sample is cut towards zero on its own, which may add one to a step.
    EXPECT_LE(largeststep(out), most + 1);
  }
}

// Between two passes every channel is cut, played and cut again (all sounds halted twice in one
// frame): each of the first sounds still fades out whole.
TEST_F(Mix, EveryChannelCutTwiceBetweenTwoPassesFadesOutWhole) {
  const std::vector<int16_t> s = tone(4000, 400, 100), silence(4000, 0);
  for (int c = 0; c < 64; ++c) mixplay(c, s.data(), s.size(), false);
  std::vector<int16_t> out = pass(110);  // at a crest
  for (int c = 0; c < 64; ++c) {
    pf::detail::mixhalt(c);
    mixplay(c, silence.data(), silence.size(), false);
    pf::detail::mixhalt(c);
  }
  std::vector<int16_t> next = passes(2000);
  out.insert(out.end(), next.begin(), next.end());
  EXPECT_EQ(out.back(), 0);
  // The 64 sounds step together; each one's fade is cut towards zero on its own.
  EXPECT_LE(largeststep(out), 64 * (largeststep(s) + 1));
}

TEST_F(Mix, ASoundEndingInsideAPassLeavesSilenceAndForgetsItsBalance) {
  const std::vector<int16_t> s = ramp(5);
  mixbalance(3, 255, 0);
  mixplay(3, s.data(), s.size(), false);
  EXPECT_TRUE(pf::detail::mixplaying(3));
  std::vector<int16_t> out = heard(8);
  for (size_t k = 0; k < out.size(); ++k)
    ASSERT_EQ(out[k], k < s.size() ? expected(s[k], k % 2 ? 0 : 255, 128) : 0) << k;
  EXPECT_FALSE(pf::detail::mixplaying(3));
  // The next sound on the channel plays whole on both sides unless it is balanced again.
  mixplay(3, s.data(), s.size(), false);
  out = heard(5);
  EXPECT_EQ(out, s);
}

TEST_F(Mix, ALoopingSoundWrapsInsideAPassAndGoesOnInTheNext) {
  const std::vector<int16_t> s = ramp(3);
  mixplay(7, s.data(), s.size(), true);
  std::vector<int16_t> all = pass(delay + 8), next = pass(4);
  all.insert(all.end(), next.begin(), next.end());
  all.erase(all.begin(), all.begin() + delay * 2);
  for (size_t k = 0; k < all.size(); ++k) ASSERT_EQ(all[k], s[k % s.size()]) << k;
  // Ending exactly at a pass's end, it starts over in the next one.
  pf::detail::mixreset();
  mixplay(7, s.data(), s.size(), true);
  pass(3);
  EXPECT_TRUE(pf::detail::mixplaying(7));
  EXPECT_EQ(heard(3), s);
}

// A music stream paused, resumed and stopped mid-wave fades the same way; stopped, it is gone for
// the caller at once and freed once it has faded out.
TEST_F(Mix, AStreamPausedOrStoppedFadesToo) {
  const std::vector<int16_t> s = tone(44100, 20000, 441);
  qmh::writewav(qmh::path("tone.wav"), s, 44100, 2);
  const int most = largeststep(s);
  const size_t silentafter = size_t(pf::detail::fadeframes + delay) * 2;
  pf::detail::streamhook();
  const int id =
      pf::detail::streamstart(std::make_shared<const std::string>(qmh::readfile(qmh::path("tone.wav"))), false, 1, 1);
  ASSERT_NE(id, 0);
  std::vector<int16_t> out = passes(1025);
  ASSERT_EQ(std::vector<int16_t>(out.begin() + delay * 2, out.begin() + 2050),
            std::vector<int16_t>(s.begin(), s.begin() + 2050 - delay * 2));
  pf::detail::streampause(id, true);
  std::vector<int16_t> next = passes(1000);
  EXPECT_EQ(largeststep(next, silentafter), 0);
  EXPECT_EQ(next.back(), 0);
  out.insert(out.end(), next.begin(), next.end());
  pf::detail::streampause(id, false);
  next = passes(1000);
  out.insert(out.end(), next.begin(), next.end());
  pf::detail::streamstop(id);
  EXPECT_FALSE(pf::detail::streamplaying(id));
  next = passes(1000);
  EXPECT_EQ(largeststep(next, silentafter), 0);
  out.insert(out.end(), next.begin(), next.end());
  EXPECT_LE(largeststep(out), most);
  pf::detail::streamreap();
  EXPECT_EQ(pf::detail::streamplayed(id), -1);
}

TEST_F(Mix, APausedChannelWaitsWhereItWasAndAHaltedOneIsGone) {
  const int fade = pf::detail::fadeframes;
  const std::vector<int16_t> s = ramp(2 * fade + 10);
  mixplay(9, s.data(), s.size(), false);
  pass(2);
  pf::detail::mixpause(9, true);
  EXPECT_TRUE(pf::detail::mixplaying(9));
  pass(fade);  // fading out
  EXPECT_EQ(heard(4), std::vector<int16_t>(8, 0));
  pf::detail::mixpause(9, false);
  std::vector<int16_t> out = heard(fade + 8);  // fading in from where it stopped, then whole
  EXPECT_EQ(std::vector<int16_t>(out.end() - 4, out.end()), std::vector<int16_t>(s.end() - 4, s.end()));
  mixplay(9, s.data(), s.size(), false);
  mixbalance(9, 10, 10);
  pf::detail::mixhalt(9);
  EXPECT_FALSE(pf::detail::mixplaying(9));
  pf::detail::mixpause(9, false);
  pass(fade);  // its fade
  EXPECT_EQ(heard(6), std::vector<int16_t>(12, 0));
  mixplay(9, s.data(), s.size(), false);  // and without its balance
  EXPECT_EQ(heard(2 * fade + 10), s);
  // A sound freed stops every channel that plays it.
  mixplay(10, s.data(), s.size(), true);
  mixplay(11, s.data(), s.size(), false);
  pf::detail::mixforget(s.data());
  EXPECT_FALSE(pf::detail::mixplaying(10));
  EXPECT_FALSE(pf::detail::mixplaying(11));
  EXPECT_EQ(heard(2), std::vector<int16_t>(4, 0));
}
}  // namespace

// The mixer's passes, run by hand without a device: balance then volume per channel, the channels
// added in order with clipping after each, sounds that end or loop inside a pass, pause and halt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "harness/harness.h"
#include "platform/pfinternal.h"

namespace {
using pf::detail::mixbalance;
using pf::detail::mixplay;
using pf::detail::mixvolume;

// Stereo frames [left, right, left, right, ...].
std::vector<int16_t> pass(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2, 12345);
  pf::detail::mixpass(reinterpret_cast<uint8_t*>(out.data()), int(out.size() * 2));
  return out;
}

std::vector<int16_t> ramp(int frames) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) s.push_back(int16_t(i * 977 - 16000)), s.push_back(int16_t(15000 - i * 1231));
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
  void TearDown() override { pf::detail::mixreset(); }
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
    std::vector<int16_t> out = pass(32);
    for (size_t k = 0; k < s.size(); ++k)
      ASSERT_EQ(out[k], expected(s[k], k % 2 ? c.right : c.left, c.volume))
          << "volume " << c.volume << ", balance " << c.left << "/" << c.right << ", sample " << k;
  }
}

TEST_F(Mix, ChannelsAddInOrderAndEachSumIsClipped) {
  const std::vector<int16_t> up(16, 30000), down(16, -30000);
  mixplay(0, up.data(), up.size(), false);
  mixplay(1, up.data(), up.size(), false);
  mixplay(2, down.data(), down.size(), false);
  // Clipped after the second: 32767 - 30000, where clipping only the total would give 30000.
  for (int16_t v : pass(8)) ASSERT_EQ(v, 2767);
  // The hook (the music) writes first, the channels come on top of it.
  pf::detail::mixreset();
  pf::detail::mixhook([](void*, uint8_t* stream, int len) {
    std::fill_n(reinterpret_cast<int16_t*>(stream), len / 2, int16_t(-20000));
  });
  mixplay(0, up.data(), up.size(), false);
  mixplay(1, up.data(), up.size(), false);
  std::vector<int16_t> out = pass(8);
  pf::detail::mixhook(nullptr);
  for (int16_t v : out) ASSERT_EQ(v, 32767);
  EXPECT_EQ(pass(2), std::vector<int16_t>(4, 0));
}

TEST_F(Mix, ASoundEndingInsideAPassLeavesSilenceAndForgetsItsBalance) {
  const std::vector<int16_t> s = ramp(5);
  mixbalance(3, 255, 0);
  mixplay(3, s.data(), s.size(), false);
  EXPECT_TRUE(pf::detail::mixplaying(3));
  std::vector<int16_t> out = pass(8);
  for (size_t k = 0; k < out.size(); ++k)
    ASSERT_EQ(out[k], k < s.size() ? expected(s[k], k % 2 ? 0 : 255, 128) : 0) << k;
  EXPECT_FALSE(pf::detail::mixplaying(3));
  // The next sound on the channel plays whole on both sides unless it is balanced again.
  mixplay(3, s.data(), s.size(), false);
  out = pass(5);
  EXPECT_EQ(out, s);
}

TEST_F(Mix, ALoopingSoundWrapsInsideAPassAndGoesOnInTheNext) {
  const std::vector<int16_t> s = ramp(3);
  mixplay(7, s.data(), s.size(), true);
  std::vector<int16_t> all = pass(8), next = pass(4);
  all.insert(all.end(), next.begin(), next.end());
  for (size_t k = 0; k < all.size(); ++k) ASSERT_EQ(all[k], s[k % s.size()]) << k;
  // Ending exactly at a pass's end, it starts over in the next one.
  pf::detail::mixreset();
  mixplay(7, s.data(), s.size(), true);
  pass(3);
  EXPECT_TRUE(pf::detail::mixplaying(7));
  EXPECT_EQ(pass(3), s);
}

TEST_F(Mix, APausedChannelWaitsWhereItWasAndAHaltedOneIsGone) {
  const std::vector<int16_t> s = ramp(6);
  mixplay(9, s.data(), s.size(), false);
  pass(2);
  pf::detail::mixpause(9, true);
  EXPECT_TRUE(pf::detail::mixplaying(9));
  EXPECT_EQ(pass(4), std::vector<int16_t>(8, 0));
  pf::detail::mixpause(9, false);
  EXPECT_EQ(pass(4), std::vector<int16_t>(s.begin() + 4, s.end()));
  mixplay(9, s.data(), s.size(), false);
  mixbalance(9, 10, 10);
  pf::detail::mixhalt(9);
  EXPECT_FALSE(pf::detail::mixplaying(9));
  pf::detail::mixpause(9, false);
  EXPECT_EQ(pass(6), std::vector<int16_t>(12, 0));
  mixplay(9, s.data(), s.size(), false);  // and without its balance
  EXPECT_EQ(pass(6), s);
  // A sound freed stops every channel that plays it.
  mixplay(10, s.data(), s.size(), true);
  mixplay(11, s.data(), s.size(), false);
  pf::detail::mixforget(s.data());
  EXPECT_FALSE(pf::detail::mixplaying(10));
  EXPECT_FALSE(pf::detail::mixplaying(11));
  EXPECT_EQ(pass(2), std::vector<int16_t>(4, 0));
}
}  // namespace

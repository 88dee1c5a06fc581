// The music titles as the game plays them: decoded by its own stream, looping. A title starts at
// full volume on the loading screen, so a first sample away from silence is a click there, and
// again wherever a screen starts the title anew; the last sample runs straight into the first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {
// 1/256 of full scale: well under what anyone hears against the music that follows, and room
// for the few steps of noise the codec leaves at the ends of a loop cut at a zero crossing.
constexpr int nearsilence = 128;
}  // namespace

TEST(MusicTitles, StartFromSilenceAndLoopWithoutAStep) {
  qmh::Session s;
  for (const char* name : {"titel.ogg", "story.ogg", "ingame1.ogg", "ingame2.ogg", "ingame3.ogg", "win.wav"}) {
    const std::string file = std::string("data/music/") + name;
    SCOPED_TRACE(file);
    pf::Sound title = pf::loadsound(file, true);
    ASSERT_NE(title, 0);
    const int frames = pf::test::soundframes(title);  // at 44100 Hz, as the stream plays it
    pf::freesound(title);
    ASSERT_GT(frames, 44100 * 30);
    // the whole title and the first frame of its second round
    std::vector<int16_t> pcm;
    ASSERT_TRUE(pf::test::decodesound(file, true, frames + 1, pcm));
    ASSERT_EQ(pcm.size(), size_t(frames + 1) * 2);
    auto at = [&](int f, int c) { return int(pcm[size_t(f) * 2 + size_t(c)]); };
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE(c == 0 ? "left" : "right");
      int inside = 0;
      for (int f = 1; f < frames; ++f) inside = std::max(inside, std::abs(at(f, c) - at(f - 1, c)));
      EXPECT_LE(std::abs(at(0, c)), nearsilence) << "first sample";
      EXPECT_LE(std::abs(at(frames - 1, c)), nearsilence) << "last sample";
      EXPECT_LE(std::abs(at(frames, c) - at(frames - 1, c)), inside) << "the step across the loop";
    }
  }
}

// The screen fader: brightness frame by frame and the frame on which a fade-out completes.
#include <gtest/gtest.h>

#include "framefix.h"

using namespace qm;

class Fader : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override { framefix::resetglobals(); }
};

TEST_F(Fader, DarkensInSixteenStepsAndBrightensInSixteen) {
  fadein();
  for (int i = 0; i < 20; ++i) fading();
  ASSERT_EQ(fadecolor, 256);
  fadeout(menu, 0, 0);
  EXPECT_EQ(fade, out);
  EXPECT_EQ(fadecolor, 256);
  for (int call = 1; call <= 16; ++call) {
    fading();
    EXPECT_EQ(fadecolor, 256 - 16 * call) << "call " << call;
    EXPECT_EQ(pf::colourred(), fadecolor);
    EXPECT_EQ(fade, out);
  }
  // What every set-up does as its last step, on the 17th call: the new screen starts black.
  fadein();
  EXPECT_EQ(fadecolor, 0);
  for (int call = 18; call <= 33; ++call) {
    fading();
    EXPECT_EQ(fadecolor, 16 * (call - 17)) << "call " << call;
  }
  fading();
  EXPECT_EQ(fadecolor, 256);
  EXPECT_EQ(pf::colourgreen(), 256);
}

TEST_F(Fader, AFadeOutDuringAFadeInStartsFromFullBrightness) {
  fadein();
  for (int i = 0; i < 5; ++i) fading();
  ASSERT_EQ(fadecolor, 80);
  fadeout(adventuremap, 0, 0);
  fading();
  EXPECT_EQ(fadecolor, 240);
  fadeout(story, 6, 0);
  EXPECT_EQ(fadecolor, 256);
  EXPECT_EQ(fadeshow, story);
  EXPECT_EQ(fadeparam1, 6);
}

TEST_F(Fader, FadeOutDropsTheClickAndFlushesTheKeys) {
  // Enter held, Escape tapped before the poll, a letter typed: the flush forgets the tap and
  // the typing, and knows Enter is still held.
  qmh::key(1, 13, 5);
  qmh::at(2, [] { pf::test::feedkey(27, true), pf::test::feedkey(27, false); });
  qmh::type(2, u"x");
  qmh::run(2, [](int) {});
  ASSERT_TRUE(pf::keydown(13));
  ASSERT_TRUE(pf::keydown(27));
  fireleft = 1;
  fadeout(game, 0, 0);
  EXPECT_EQ(fireleft, 0);
  EXPECT_TRUE(pf::keydown(13));
  EXPECT_FALSE(pf::keydown(27));
  EXPECT_EQ(pf::nextchar(), 0);
  EXPECT_EQ(fadeshow, game);
}

TEST_F(Fader, FadingOutToTheEndClosesOnTheSeventeenthFrame) {
  show = 99;  // no screen of its own: only the fader acts
  fadeout(exxx, 0, 0);
  for (int f = 1; f <= 16; ++f) {
    doall();
    ASSERT_EQ(qm::close, 0) << "frame " << f;
  }
  doall();
  EXPECT_EQ(qm::close, 1);
  EXPECT_EQ(fadecolor, -16);
  EXPECT_EQ(fade, out);
  EXPECT_EQ(pf::colourblue(), -16);
}

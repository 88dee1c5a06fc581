// The picture story: pages turned by the next button, the end of the opening story starting
// level 1, the end of the closing story leading to the map, and the menu button.
#include "adventure_fixture.h"

using namespace qm;

namespace {

class Story : public adv::Adventure {
 protected:
  // The story as the fader enters it, then its fade-in.
  void enter(int a) {
    fadeout(story, a, 0);
    settle();
    frames(20);
  }
  // The page on the canvas is the story picture of file number n (a point clear of the buttons).
  void expectpicture(int n) {
    uint32_t shown = qmh::pixel(512, 300);
    pf::Image ref = pf::loadimage("data/story/story0" + std::to_string(n) + ".jpg");
    pf::sethandle(ref, 0, 0);
    pf::clear();
    pf::setcolour(255, 255, 255);
    pf::setalpha(1);
    pf::drawimage(ref, 0, 0);
    EXPECT_EQ(shown, qmh::pixel(512, 300)) << "story picture " << n;
    pf::freeimage(ref);
  }
};

TEST_F(Story, TheOpeningStoryTurnsFourPagesAndStartsLevelOne) {
  setprogress(1, 0);
  testing::internal::CaptureStdout();
  enter(1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("inststory: 1\n"), std::string::npos);
  EXPECT_EQ(show, story);
  EXPECT_EQ(musictitle, "story.ogg");
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(storypage, p);
    expectpicture(p);
    frames(1);
    ASSERT_EQ(fade, in) << "page " << p;
    clickframe(874, 733);
  }
  // The fourth click begins the adventure on level 1.
  EXPECT_EQ(storypage, 4);
  EXPECT_EQ(fade, out);
  EXPECT_EQ(fadeshow, game);
  EXPECT_EQ(adlevel[adv::me], 1);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(adventure, 1);
}

TEST_F(Story, TheClosingStoryShowsTwoPagesThenTheMapWithItsMusic) {
  setprogress(61, 61);
  winrun = 300;  // the won level 60 that led here
  enter(6);
  EXPECT_EQ(storypage, 1);
  expectpicture(5);
  clickframe(874, 733);
  EXPECT_EQ(storypage, 2);
  frames(1);
  expectpicture(6);
  clickframe(874, 733);
  EXPECT_EQ(fadeshow, adventuremap);
  settle();
  EXPECT_EQ(show, adventuremap);
  EXPECT_EQ(showalt, story);
  // The story music goes on over the map.
  EXPECT_EQ(musictitle, "story.ogg");
}

TEST_F(Story, APageLeftAloneStaysAndTheMenuButtonLeavesWithoutStartingTheAdventure) {
  setprogress(1, 0);
  enter(1);
  clickframe(874, 733);
  pf::test::setrender(false);
  frames(600);
  pf::test::setrender(true);
  EXPECT_EQ(storypage, 2);
  EXPECT_EQ(storyrun, 499);
  clickframe(150, 733);
  EXPECT_EQ(fadeshow, menu);
  EXPECT_EQ(fade, out);
  EXPECT_EQ(adlevel[adv::me], 0);
  // The fade-out takes no further page turn.
  clickframe(874, 733);
  EXPECT_EQ(storypage, 2);
}

TEST_F(Story, EachStoryHoldsOnlyThePageShownAndReleasesIt) {
  setprogress(1, 0);
  const int before = pf::test::liveimages();
  // Through the whole opening story, each page turned to replaces the one before it.
  enter(1);
  for (int p = 1; p <= 4; ++p) {
    ASSERT_EQ(storypage, p);
    EXPECT_EQ(pf::test::liveimages(), before + 1) << "page " << p;
    EXPECT_NE(ddstorypic[p], 0) << "page " << p;
    frames(1);
    clickframe(874, 733);
  }
  inststory(6);
  EXPECT_EQ(pf::test::liveimages(), before + 1);
  clickframe(874, 733);
  EXPECT_EQ(storypage, 2);
  EXPECT_EQ(pf::test::liveimages(), before + 1);
  inststory(3);
  EXPECT_EQ(pf::test::liveimages(), before);
  inststory(1);
  deletestorystuff_dynamic();
  EXPECT_EQ(pf::test::liveimages(), before);
}

}  // namespace

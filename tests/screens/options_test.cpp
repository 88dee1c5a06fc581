// The options pop-up: the two volume knobs, the two check boxes and the settings file it writes.
#include "screenfix.h"

using namespace qm;

namespace {
class Options : public sf::Menu {
 protected:
  void SetUp() override {
    Menu::SetUp();
    sf::clickat(186, 384, 20);
    ASSERT_EQ(ingameshow, popoptions);
  }
};

// Press at (x, y), drag through the given points one frame each, release.
void drag(int x, int y, const std::vector<std::pair<int, int>>& path, std::vector<int>* seen = nullptr) {
  qmh::move(qmh::frame() + 1, x, y);
  qmh::press(qmh::frame() + 1, 1);
  sf::frames(1);
  for (auto [px, py] : path) {
    qmh::move(qmh::frame() + 1, px, py);
    sf::frames(1);
    if (seen) seen->push_back(soundlaut);
  }
  qmh::release(qmh::frame() + 1, 1);
  sf::frames(1);
}
}  // namespace

TEST_F(Options, KnobsAndCheckBoxesReachTheSettingsFileByteForByte) {
  drag(652, 384, {{600, 500}, {472, 700}});       // effects: x 472 is 100
  drag(652, 309, {{300, 309}, {372 + 35, 100}});  // music: x 407 is 35
  sf::clickat(446, 484, 2);                       // own pointer off
  sf::clickat(446, 440, 2);                       // full screen off: the window
  EXPECT_EQ(soundlaut, 100);
  EXPECT_EQ(musiklautsoll, 35);
  EXPECT_EQ(playercursor, -1);
  EXPECT_EQ(fullscreen, 0);
  EXPECT_EQ(pf::displaymode(), pf::dspwindow);
  // In the window the pointer's canvas position is the client position times 1.28.
  sf::clickat(int(512 / 1.28) + 1, int(550 / 1.28) + 1, 1);
  EXPECT_EQ(ingamedir, 2);
  EXPECT_EQ(sf::settingsfile(), "0\r\n35\r\n100\r\n-1\r\n0\r\n-1\r\n");
}

TEST_F(Options, AKnobIsGrabbedOnlyOnItselfAndStaysWithinItsRange) {
  drag(600, 384, {{400, 384}});  // the track beside the knob
  EXPECT_EQ(soundlaut, 280);
  std::vector<int> seen;
  drag(652, 384, {{100, 384}, {5, 384}, {1000, 384}, {700, 384}}, &seen);
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 280, 280}));
  // While one knob is held the other is not taken, even when the pointer crosses it.
  drag(652, 384, {{652, 309}, {500, 309}});
  EXPECT_EQ(musiklautsoll, 280);
  EXPECT_EQ(soundlaut, 128);
}

// A close request while a knob is dragged off the track saves a volume within range.
TEST_F(Options, ACloseRequestMidDragSavesAVolumeInRange) {
  qmh::move(qmh::frame() + 1, 652, 384);
  qmh::press(qmh::frame() + 1, 1);
  sf::frames(1);
  qmh::move(qmh::frame() + 1, 1010, 384);
  sf::frames(1);
  qmh::closewindow(qmh::frame() + 1);
  sf::frames(1);
  EXPECT_EQ(ingameshow, popquit);
  EXPECT_EQ(sf::settingsfile(), "1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n");
  qmh::release(qmh::frame() + 1, 1);
  sf::frames(1);
}

TEST_F(Options, ThePointerBoxTogglesFromAnyStoredValue) {
  const struct { int from, once, twice; } cases[] = {{1, -1, 1}, {-1, 1, -1}, {0, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    playercursor = c.from;
    sf::clickat(446, 484, 2);
    EXPECT_EQ(playercursor, c.once);
    sf::clickat(446 + 19, 484 - 19, 2);  // 19 pixels off the centre is still the box
    EXPECT_EQ(playercursor, c.twice);
    sf::clickat(446 + 20, 484, 2);  // 20 is not
    EXPECT_EQ(playercursor, c.twice);
  }
}

// The full-screen box switches at once and pauses the game; its click, left unconsumed, is the
// very click the pause overlay waits for, so the overlay ends in the same frame.
TEST_F(Options, TheFullScreenClickAlsoEndsThePauseItCauses) {
  qmh::click(qmh::frame() + 1, 446, 440);
  sf::frames(1);
  EXPECT_EQ(fullscreen, 0);
  EXPECT_EQ(pf::displaymode(), pf::dspwindow);
  EXPECT_EQ(qm::pause, -1);
  sf::frames(1);
  qmh::click(qmh::frame() + 1, int(446 / 1.28) + 1, int(440 / 1.28) + 1);
  sf::frames(1);
  EXPECT_EQ(fullscreen, 1);
  EXPECT_EQ(pf::displaymode(), pf::dspfullscreen);
}

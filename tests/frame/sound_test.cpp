// Effects and music: the volume cut-off, pan, empty slots, the music manager's ramp and fades.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "framefix.h"
#include "mahjongg/game.h"

using namespace qm;
using pf::test::SoundEvent;

namespace {
// The channel's values after the last logged operation on it.
SoundEvent last(pf::Channel c) {
  SoundEvent e{};
  for (const SoundEvent& s : qmh::sounds())
    if (s.channel == c) e = s;
  return e;
}
std::vector<SoundEvent> ops(int op) {
  std::vector<SoundEvent> r;
  for (const SoundEvent& s : qmh::sounds())
    if (s.op == op) r.push_back(s);
  return r;
}
}  // namespace

class Sound : public ::testing::Test {
 protected:
  qmh::Session session;
  std::string wav;
  void SetUp() override {
    framefix::resetglobals();
    wav = qmh::path("beep.wav");
    ASSERT_TRUE(qmh::writewav(wav, qmh::tone(200)));
    for (pf::Sound& s : sound) s = 0;
    sound[soundbutton1] = pf::loadsound(wav, false);
    ASSERT_NE(sound[soundbutton1], 0);
    qmh::clearsounds();
  }
  void TearDown() override { pf::freesound(sound[soundbutton1]); }
};

TEST_F(Sound, EffectsPlayAboveVolumeTenWithTheirVolumeAndPan) {
  struct Case {
    int laut, x;
    bool plays;
    float volume, pan;
  } cases[] = {
      {10, 512, false, 0, 0},           {11, 512, true, 11 * 0.00357143f, 0},   {280, 0, true, 1.0f, -0.4352f},
      {280, 1024, true, 1.0f, 0.4352f}, {140, 186, true, 0.5000002f, -0.2771f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.laut);
    qmh::clearsounds();
    soundlaut = c.laut;
    PlayS(soundbutton1, c.x);
    auto played = qmh::played();
    ASSERT_EQ(played.size(), c.plays ? 1u : 0u);
    if (!c.plays) continue;
    SoundEvent e = last(played[0].channel);
    EXPECT_NEAR(e.volume, c.volume, 1e-5);
    EXPECT_NEAR(e.pan, c.pan, 1e-4);
  }
}

TEST_F(Sound, SlotsWithoutASoundPlayNothing) {
  soundlaut = 280;
  for (int t : {-1, 0, soundwin, soundnewbest, soundph, soundblubber2, soundturnup, 49, 50, 51, 1000}) PlayS(t, 512);
  EXPECT_TRUE(qmh::played().empty());
  PlayS(soundbutton1, 512);
  PlayS(soundbutton1, 512);
  EXPECT_EQ(qmh::played().size(), 2u);  // the same slot overlaps itself
}

TEST(MusicVolume, StepsByFiveTowardTheTarget) {
  qmh::Session session;
  framefix::resetglobals();
  show = menu;
  struct Case {
    int from, target, frames, settles;
  } cases[] = {{280, 143, 60, 140}, {0, 143, 60, 140}, {0, 140, 60, 140}, {0, 280, 56, 280},
               {0, 280, 55, 275},   {280, 9, 1, 0},    {100, 9, 60, 0}};
  for (const Case& c : cases) {
    musiklaut = c.from;
    musiklautsoll = c.target;
    for (int i = 0; i < c.frames; ++i) sounds();
    EXPECT_EQ(musiklaut, c.settles) << c.from << " -> " << c.target;
  }
}

TEST(MusicVolume, FollowsThePictureExceptBetweenScreensSharingTheTitle) {
  qmh::Session session;
  framefix::resetglobals();
  std::string wav = qmh::path("loop.wav");
  ASSERT_TRUE(qmh::writewav(wav, qmh::tone(500)));
  musicchannel = pf::cuesound(pf::loadsound(wav, true));
  musiklaut = musiklautsoll = 280;
  const float full = 280 * 0.00357143f;
  struct Case {
    int show, showalt, fadeshow, winrun, fadecolor;
    bool follows;
  } cases[] = {
      {loadd, 0, 0, 0, 128, false},
      {menu, 0, adventuremap, 0, 128, false},
      {adventuremap, 0, menu, 0, 128, false},
      {menu, adventuremap, game, 0, 128, false},
      {adventuremap, menu, menu, 0, 128, false},
      {adventuremap, menu, game, 0, 128, true},
      {game, 0, adventuremap, 1, 128, false},
      {game, 0, adventuremap, 0, 128, true},
      {menu, loadd, game, 0, 128, false},
      {menu, menu, game, 0, 128, true},
      {game, adventuremap, game, 0, 64, true},
      {story, 0, game, 0, -16, true},
  };
  for (const Case& c : cases) {
    qm::show = c.show;
    showalt = c.showalt;
    fadeshow = c.fadeshow;
    fadecolor = c.fadecolor;
    winrun = c.winrun;
    sounds();
    float want = c.follows ? std::max(0.0f, full * c.fadecolor * 0.00390625f) : 1.0f;
    EXPECT_NEAR(last(musicchannel).volume, want, 1e-5)
        << "show " << c.show << " showalt " << c.showalt << " fadeshow " << c.fadeshow;
  }
}

TEST(Music, IsCuedPausedAndStartsOnceTheGameRuns) {
  qmh::Session session;
  framefix::resetglobals();
  // The title is read from a data folder of the test's own, not from the generated one.
  std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::create_directories(qmh::path("data/music"));
  ASSERT_TRUE(qmh::writewav(qmh::path("data/music/qmtest-frame.wav"), qmh::tone(300)));
  std::filesystem::current_path(qmh::dir());
  show = menu;
  showalt = menu;
  fadeshow = game;
  musiklaut = musiklautsoll = 140;
  qm::pause = 1;
  playmusic("qmtest-frame.wav");
  std::filesystem::current_path(home);
  pf::Channel c = musicchannel;
  ASSERT_NE(c, 0);
  EXPECT_EQ(ops(pf::test::soundcue).size(), 1u);
  EXPECT_NEAR(last(c).volume, 0.5f, 1e-5);
  sounds();
  EXPECT_FALSE(pf::channelplaying(c));  // a title started while paused stays silent
  qm::pause = -1;
  sounds();
  EXPECT_TRUE(pf::channelplaying(c));

  stopmusic();
  sounds();
  EXPECT_FALSE(pf::channelplaying(c));  // a stopped title stays silent until the next one
  EXPECT_TRUE(ops(pf::test::soundresume).size() >= 1u);

  playmusic("no-such-title.ogg");  // silence, and nothing fails
  sounds();
  EXPECT_FALSE(pf::channelplaying(musicchannel));
}

TEST(Music, PausesOnSuspendAndResumesAfterTheClick) {
  qmh::Session session;
  framefix::resetglobals();
  makepath();
  std::string wav = qmh::path("loop.wav");
  ASSERT_TRUE(qmh::writewav(wav, qmh::tone(500)));
  music = pf::loadsound(wav, true);
  musicchannel = pf::cuesound(music);
  mouseok = 1;
  show = game;
  auto frames = [](int n) {
    qmh::run(
        n,
        [](int) {
          inputter();
          doall();
        },
        false);
  };
  frames(31);
  ASSERT_TRUE(pf::channelplaying(musicchannel));
  qmh::appevent(qmh::frame() + 1, pf::appsuspend);
  frames(1);
  EXPECT_FALSE(pf::channelplaying(musicchannel));
  EXPECT_EQ(ops(pf::test::soundpause).size(), 1u);
  qmh::appevent(qmh::frame() + 1, pf::appresume);
  frames(5);
  EXPECT_FALSE(pf::channelplaying(musicchannel));
  qmh::click(qmh::frame() + 1, 10, 10);
  frames(1);
  EXPECT_EQ(qm::pause, -1);
  // The music manager runs before the overlay, so the music comes back with the next frame.
  EXPECT_FALSE(pf::channelplaying(musicchannel));
  frames(1);
  EXPECT_TRUE(pf::channelplaying(musicchannel));
}

TEST(InitSound, LoadsEverySlotWithAFileOnlyWhenTheProbeLoads) {
  qmh::Session session;
  framefix::resetglobals();
  std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::create_directories(qmh::path("data/sound"));
  const char* files[] = {"mark1",   "mark2",     "turnup",    "turndown",   "bell1",     "shuffle",     "hint",
                         "failure", "gamebutt1", "mo",        "bomb",       "pucollect", "colorer",     "flash",
                         "match",   "puready",   "enterping", "pucollect2", "contact2",  "explosion",   "putime",
                         "lose",    "puhit",     "takepu",    "partflies2", "glitter",   "laypart",     "pustart",
                         "stone2",  "butt",      "door",      "timealarm",  "moss2",     "mmh1",        "select",
                         "hehe",    "pufull",    "puno",      "cash",       "build",     "match3turnup"};
  std::vector<int16_t> click = qmh::tone(10);
  for (const char* f : files) ASSERT_TRUE(qmh::writeogg(qmh::path(std::string("data/sound/") + f + ".ogg"), click));
  std::filesystem::current_path(qmh::dir());
  for (pf::Sound& s : sound) s = 0;

  initsound();  // no "button1.ogg": no effect at all
  EXPECT_EQ(soundpossible, 0);
  for (int t = 0; t <= 50; ++t) EXPECT_EQ(sound[t], 0) << t;

  ASSERT_TRUE(qmh::writeogg(qmh::path("data/sound/button1.ogg"), click));
  initsound();
  std::filesystem::current_path(home);
  EXPECT_EQ(soundpossible, 1);
  int loaded = 0;
  for (int t = 0; t <= 50; ++t) loaded += sound[t] != 0;
  EXPECT_EQ(loaded, 44);
  for (int t : {0, soundwin, soundnewbest, soundph, soundblubber2, 49, 50}) EXPECT_EQ(sound[t], 0) << t;
  EXPECT_NE(sound[sounddo2], 0);
  EXPECT_NE(sound[soundpuzzlematch], 0);
  for (pf::Sound& s : sound) pf::freesound(s);
}

// The adventure map: stage and level from the profile, the stage signs in their states, the
// name sign, hover and click on the signs, the menu and continue buttons, the music on entry and
// the per-visit images.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>

#include "adventure_fixture.h"
#include "frame/eigener_commoncode.h"

using namespace qm;

namespace {

// A point inside the glow of stage i but outside its sign, on the side facing the map's middle.
int halox(int i) { return mapx[i] < 512 ? mapx[i] + 100 : mapx[i] - 100; }

class Map : public adv::Adventure {
 protected:
  void enter() {
    instadventuremap();
    frames(20);
  }
  // Plain stand-ins for the map's pictures: no background, white signs, a blue glow larger
  // than a sign, so that each state shows in one pixel.
  void plainpictures() {
    pf::freeimage(ddmapframe);
    pf::freeimage(ddmapblend);
    ddmapblend = adv::solid("glow.png", 220, 220, 0, 0, 255);
    for (int i = 1; i <= 6; ++i) {
      pf::freeimage(ddmapfull[i]);
      ddmapfull[i] = adv::solid("sign.png", 180, 180, 255, 255, 255);
    }
  }
};

TEST_F(Map, StageAndLevelComeFromTheCurrentPlayersProgress) {
  struct Case {
    int ad, stage, level;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {10, 1, 10}, {11, 2, 1}, {20, 2, 10}, {35, 4, 5}, {60, 6, 10}, {61, 7, 1}};
  for (const Case& c : cases) {
    adlevel[adv::me] = c.ad;
    stage = whatstage();
    EXPECT_EQ(stage, c.stage) << "adlevel " << c.ad;
    EXPECT_EQ(whatlevel(), c.level) << "adlevel " << c.ad;
  }
  // Without a valid current player the first stage is assumed.
  adlevel[adv::me] = 35;
  for (int bad : {-1, 0, 16}) {
    aktplayer = bad;
    EXPECT_EQ(whatstage(), 1) << "aktplayer " << bad;
  }
}

TEST_F(Map, SignsShowLockedCurrentAndDoneStagesAndTheSignLineTheFurthestLevel) {
  enum { locked, current, done };
  struct Case {
    int next;
    int state[7];
    std::u16string line;
    bool continues;
  } cases[] = {
      {1, {0, current, locked, locked, locked, locked, locked}, tt_text[68] + u" - 1", true},
      {11, {0, done, current, locked, locked, locked, locked}, tt_text[69] + u" - 1", true},
      {20, {0, done, current, locked, locked, locked, locked}, tt_text[69] + u" - 10", true},
      {35, {0, done, done, done, current, locked, locked}, tt_text[71] + u" - 5", true},
      {61, {0, done, done, done, done, done, done}, tt_text[105], false},
      // A damaged profile reads as the nearest real progress.
      {0, {0, current, locked, locked, locked, locked, locked}, tt_text[68] + u" - 1", true},
      {99, {0, done, done, done, done, done, done}, tt_text[105], false},
  };
  player[adv::me] = u"";
  for (const Case& c : cases) {
    setprogress(c.next, c.next);
    show = menu;
    enter();
    plainpictures();
    pf::freeimage(ddtextfield2);
    pf::test::setrender(false);
    frames(59);  // past the glow's start and the sign's slide
    pf::test::setrender(true);
    frames(1);
    for (int i = 1; i <= 6; ++i) {
      uint32_t centre = qmh::pixel(mapx[i], mapy[i]);
      uint32_t halo = qmh::pixel(halox(i), mapy[i] - 8);
      int want = c.state[i] == locked ? 128 : 255;
      EXPECT_NEAR(adv::red(centre), want, 2) << "next " << c.next << " stage " << i;
      EXPECT_EQ(adv::blue(halo) > 0, c.state[i] == current) << "next " << c.next << " stage " << i;
    }
    const int y = int(mapsigny);
    std::vector<uint8_t> shown = adv::band(220, 804, y - 9, y + 24);
    EXPECT_EQ(adv::differing(shown, adv::textband(c.line, 512, y - 5, 3, 1, 220, 804, y - 9, y + 24)), 0)
        << "next " << c.next;
    // The continue button starts the furthest level, or does nothing once all are done.
    clickframe(632, 737);
    EXPECT_EQ(fade == out && fadeshow == game, c.continues) << "next " << c.next;
    if (c.continues) {
      int p = c.next < 1 ? 1 : c.next;
      EXPECT_EQ(level, p);
      EXPECT_EQ(adlevel[adv::me], p);
    }
    fade = in;
    fadecolor = 256;
    ddtextfield2 = adv::loadcentred("data/UI/textfield2.png");
  }
}

TEST_F(Map, TheGlowPulsesFromFrameThirtyOneAndTheNameSignComesToRestAtFortyNine) {
  setprogress(1, 1);
  instadventuremap();
  plainpictures();
  pf::test::setrender(false);
  frames(30);
  EXPECT_EQ(maprun, 30);
  EXPECT_EQ(int(mapsigny), -70);
  frames(20);
  EXPECT_EQ(int(mapsigny), -70) << "the sign waits through frame 50";
  frames(1);
  EXPECT_GT(int(mapsigny), -70);
  frames(200);
  EXPECT_EQ(int(mapsigny), 49);
  frames(200);
  EXPECT_EQ(int(mapsigny), 49);
  pf::test::setrender(true);
  // The glow at frames 31 (almost nothing), 53 (half), 76 (full) and 121 (a period later).
  struct Case {
    int run;
    float alpha;
  } cases[] = {{31, 0.0f}, {53, 0.5f}, {76, 1.0f}, {121, 0.0f}};
  for (const Case& c : cases) {
    maprun = c.run - 1;
    frames(1);
    EXPECT_NEAR(adv::blue(qmh::pixel(halox(1), mapy[1] - 8)), 255 * c.alpha, 6) << "frame " << c.run;
  }
}

TEST_F(Map, ASignReactsOnlyOnItsShapeAndOpensItsStageEvenWhenLocked) {
  setprogress(1, 1);
  enter();
  // A sign with a transparent corner: the corner takes no click.
  std::vector<uint8_t> rgba(180 * 180 * 4, 255);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) rgba[(size_t(y) * 180 + x) * 4 + 3] = 0;
  qmh::writepng(qmh::path("corner.png"), 180, 180, rgba, true);
  pf::freeimage(ddmapfull[5]);
  ddmapfull[5] = pf::loadimage(qmh::path("corner.png"));
  pf::centrehandle(ddmapfull[5]);
  clickframe(mapx[5] - 80, mapy[5] - 80);
  EXPECT_EQ(ingameshow, 0);
  EXPECT_EQ(ddstagesign, 0);
  clickframe(mapx[5] + 60, mapy[5] + 60);
  EXPECT_EQ(ingameshow, popstage);
  EXPECT_GT(ingame, 0);
  EXPECT_EQ(seite, 5);
  EXPECT_NE(ddstagesign, 0);
  EXPECT_EQ(pf::imagewidth(ddstagesign), 608);
  EXPECT_TRUE(played("button1.ogg"));
  // The stage picture loads with its own mask colour; the one in use before comes back.
  int r = -1, g = -1, b = -1;
  pf::maskcolour(r, g, b);
  EXPECT_EQ(r + g + b, 0);
}

TEST_F(Map, AfterAPopUpClosesTheSignsReactFromTheSecondFrame) {
  setprogress(11, 11);
  enter();
  // A pop-up open for a frame, then closed: its last frame left the layer at 2.
  ingame = 16;
  ingamedir = 1;
  ingameshow = popquit;
  frames(1);
  ASSERT_EQ(layer, 2);
  ingame = 0;
  ingameshow = 0;
  clickonce(mapx[1], mapy[1]);
  EXPECT_EQ(ingameshow, 0) << "frame +1 keeps the signs inert";
  clickonce(mapx[1], mapy[1]);
  EXPECT_EQ(ingameshow, popstage) << "frame +2 opens the stage";
  EXPECT_EQ(seite, 1);
}

TEST_F(Map, TheMenuButtonLeavesForTheMenuWithTheTitleMusic) {
  struct Case {
    const char* playing;
    bool restarts;
  } cases[] = {{"titel.ogg", false}, {"win.wav", true}, {"story.ogg", true}};
  for (const Case& c : cases) {
    show = game;
    winrun = 300;  // a won replay or the closing story led here and its music goes on
    playmusic(std::string(c.playing));
    enter();
    qmh::clearsounds();
    clickframe(392, 737);
    EXPECT_EQ(fade, out);
    EXPECT_EQ(fadeshow, menu);
    settle();
    EXPECT_EQ(show, menu);
    EXPECT_EQ(musictitle, "titel.ogg") << c.playing;
    EXPECT_EQ(played("titel.ogg"), c.restarts) << c.playing;
  }
}

TEST_F(Map, ContinueDropsASavedBoardOfALowerLevelAndResumesOneOfTheFurthest) {
  struct Case {
    int adload, miniload, ad;
    int wantadload, wantmini, wanttime, wanttrials;
  } cases[] = {
      {1, 0, 7, 0, 0, 0, 1},     // saved on a replayed lower level: dropped, full clock, first try
      {1, 0, 12, 1, 0, 345, 4},  // saved on the furthest level: resumed
      {0, 1, 7, 0, 0, 0, 4},     // a saved mini game of a lower level: dropped, the tries stay
      {0, 0, 7, 0, 0, 345, 4},   // nothing saved: nothing changes but the level
  };
  for (const Case& c : cases) {
    setprogress(12, c.ad);
    adload[adv::me] = c.adload;
    miniload[adv::me] = c.miniload;
    playertime[adv::me] = 345;
    playertrialsad[adv::me] = 4;
    fade = in;
    enter();
    clickframe(632, 737);
    EXPECT_EQ(fadeshow, game);
    EXPECT_EQ(level, 12);
    EXPECT_EQ(adlevel[adv::me], 12);
    EXPECT_EQ(adload[adv::me], c.wantadload) << c.adload << " " << c.ad;
    EXPECT_EQ(miniload[adv::me], c.wantmini) << c.miniload << " " << c.ad;
    EXPECT_EQ(playertime[adv::me], c.wanttime) << c.adload << " " << c.ad;
    EXPECT_EQ(playertrialsad[adv::me], c.wanttrials) << c.adload << " " << c.ad;
  }
}

TEST_F(Map, TheTitleMusicStartsUnlessTheMenuOrAWinAlreadyPlays) {
  struct Case {
    int from, winrun;
    const char* before;
    const char* after;
  } cases[] = {
      {menu, 0, "titel.ogg", "titel.ogg"},     // through the resume pop-up: goes on
      {game, 0, "ingame2.ogg", "titel.ogg"},   // from a level's pause menu: starts again
      {game, 300, "win.wav", "win.wav"},       // after a replayed level is won
      {story, 300, "story.ogg", "story.ogg"},  // after the closing story
  };
  for (const Case& c : cases) {
    playmusic(std::string(c.before));
    qmh::clearsounds();
    show = c.from;
    winrun = c.winrun;
    instadventuremap();
    EXPECT_EQ(musictitle, c.after) << "from " << c.from;
    EXPECT_EQ(show, adventuremap);
    EXPECT_EQ(showalt, c.from);
  }
}

TEST_F(Map, RepeatedVisitsKeepTheNumberOfLoadedImages) {
  // Small stand-ins for the map's pictures keep a hundred visits quick; the loads are the same.
  char old[PATH_MAX];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  std::string scratch = qmh::path("scratch");
  for (const char* d : {"", "/data", "/data/map"}) mkdir((scratch + d).c_str(), 0700);
  std::vector<uint8_t> rgba(8 * 8 * 4, 255);
  std::vector<std::string> names = {"mapframe", "mapblend", "mappopup3", "stagemap", "mjsymbol"};
  for (int i = 1; i <= 6; ++i) {
    names.push_back("mapsign" + std::to_string(i));
    names.push_back("stagesign" + std::to_string(i));
  }
  for (const std::string& n : names) ASSERT_TRUE(qmh::writepng(scratch + "/data/map/" + n + ".png", 8, 8, rgba, true));
  ASSERT_EQ(chdir(scratch.c_str()), 0);
  const int before = pf::test::liveimages();
  for (int visit = 1; visit <= 100; ++visit) {
    show = menu;  // keeps the title music: no music is decoded again
    instadventuremap();
    frames(1);
    // Two stages looked at in one visit.
    clickframe(mapx[1], mapy[1]);
    ingame = 0;
    frames(1);
    clickframe(mapx[4], mapy[4]);
    ASSERT_EQ(seite, 4) << "visit " << visit;
    ingame = 0;
    ingameshow = 0;
    if (visit % 3 == 0) instadventuremap();  // a second entry without leaving
    deletemapstuff_dynamic();                // what the menu and the level do on entry
    ASSERT_EQ(pf::test::liveimages(), before) << "visit " << visit;
  }
  ASSERT_EQ(chdir(old), 0);
}

}  // namespace

#include <gtest/gtest.h>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "screens/ingamemenu.h"
#include "text/buttons.h"
#include "textfixtures.h"

using namespace qm;

namespace {

// A session with the fixture fonts, a grey 121 x 41 button image in slot 3, a 21 x 21 knob,
// a 3 x 3 pointer probe and a click sound, and every gate of the buttons open.
struct buttonscene {
  qmh::Session session;
  buttonscene() {
    textfix::fixturefonts();
    ddbutt3[3] = textfix::solidimage("button.png", 121, 41, 0x40);
    ddbutt3[1] = ddbutt3[3];
    ddbutt[bnmove2] = textfix::solidimage("knob.png", 21, 21, 0x40);
    ddbutt[24] = ddbutt[bnmove2];
    ddcoll3 = textfix::solidimage("probe.png", 3, 3, 0xFF);
    std::vector<int16_t> pcm(2205, 1000);
    qmh::writewav(qmh::path("click.wav"), pcm);
    sound[soundbutton1] = pf::loadsound(qmh::path("click.wav"), false);
    soundlaut = 200;
    layer = 1, fade = 1, qm::pause = -1, ingameshow = 0;
    mx = 0, my = 0, fireleft = 0, leftdown = 0;
    pf::clear();
  }
  ~buttonscene() {
    for (auto* img : {&ddbutt3[1], &ddbutt3[3], &ddbutt[24], &ddbutt[bnmove2]}) *img = 0;
    ddcoll3 = 0;
    sound[soundbutton1] = 0;
  }
};

int clicks() { return int(qmh::played().size()); }

TEST(Buttons, CaptionedHitBoxIsStrictAndNarrowerThanTheImage) {
  buttonscene scene;
  // Centre (500, 300), image 121 x 41: box 470 < mx < 530 and 280 < my < 310.
  struct row {
    int mx, my, result;
  } rows[] = {{500, 300, 2}, {471, 300, 2}, {470, 300, 0}, {529, 300, 2}, {530, 300, 0},
              {500, 281, 2}, {500, 280, 0}, {500, 309, 2}, {500, 310, 0}, {440, 300, 0}};
  for (const auto& r : rows) {
    mx = r.mx, my = r.my;
    EXPECT_EQ(butt3(500, 300, 3, 1, u""), r.result) << r.mx << "," << r.my;
  }
}

TEST(Buttons, ClickIsTakenOnceAndSounds) {
  buttonscene scene;
  mx = 500, my = 300, fireleft = 1;
  EXPECT_EQ(butt3(500, 300, 3, 1, u"AB"), 3);
  EXPECT_EQ(fireleft, 0);
  EXPECT_EQ(butt3(510, 300, 3, 1, u"AB"), 2);  // the overlapping second button gets no click
  ASSERT_EQ(clicks(), 1);
  EXPECT_NEAR(qmh::played()[0].pan, (500 - 512) * 0.00085f, 1e-6);
  // Two presses in one frame are nobody's click.
  fireleft = 2;
  EXPECT_EQ(butt3(500, 300, 3, 1, u""), 2);
  EXPECT_EQ(fireleft, 2);
  EXPECT_EQ(clicks(), 1);
}

TEST(Buttons, InactiveButtonsKeepTheClick) {
  buttonscene scene;
  struct row {
    int layer, fade, pause, l;
    int grey;  // centre pixel as drawn
  } rows[] = {{1, 1, -1, 2, 0x20}, {1, 2, -1, 1, 0x40}, {1, 1, 1, 1, 0x40}, {2, 1, -1, -1, 0x20}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "layer " << r.layer << " fade " << r.fade << " pause " << r.pause);
    layer = r.layer, fade = r.fade, qm::pause = r.pause;
    mx = 500, my = 300, fireleft = 1;
    pf::clear();
    EXPECT_EQ(butt3(500, 300, 3, r.l, u""), 0);
    EXPECT_EQ(fireleft, 1);
    EXPECT_NEAR(int(qmh::pixel(500, 300) & 0xFF), r.grey, 1);
    EXPECT_EQ(butt(500, 300, bnmove2, r.l), 0);
    EXPECT_EQ(fireleft, 1);
  }
  EXPECT_EQ(clicks(), 0);
}

TEST(Buttons, DrawingStateAndHighlight) {
  buttonscene scene;
  // The fader's top brightness 256 comes back unclamped; a dimmed button is drawn at 128.
  pf::setcolour(256, 256, 256);
  pf::setalpha(0.8f);
  mx = 0, my = 0;
  EXPECT_EQ(butt3(500, 300, 3, 2, u""), 0);
  EXPECT_EQ(pf::colourred(), 256);
  EXPECT_FLOAT_EQ(pf::alpha(), 0.8f);
  EXPECT_NEAR(int(qmh::pixel(500, 300) & 0xFF), 0x40 * 128 / 255 * 0.8, 2);

  // Hovered: drawn once more in additive light at 0.15 of the alpha.
  pf::setcolour(255, 255, 255);
  pf::setalpha(1);
  pf::clear();
  mx = 500, my = 300;
  EXPECT_EQ(butt3(500, 300, 3, 1, u""), 2);
  EXPECT_NEAR(int(qmh::pixel(500, 300) & 0xFF), 0x40 + int(0x40 * 0.15), 2);
  EXPECT_EQ(pf::blend(), pf::blendalpha);
  EXPECT_FLOAT_EQ(pf::alpha(), 1.0f);
}

TEST(Buttons, CaptionSitsAboveTheCentre) {
  buttonscene scene;
  const int h = textfix::fonttag(2);
  mx = 0, my = 0;
  for (int a : {1, 3}) {
    pf::clear();
    butt3(500, 300, a, 1, u"AB");
    std::vector<textfix::mark> letters;
    for (const auto& m : textfix::marks())
      if (m.tag == h) letters.push_back(m);
    int top = (a == 1 ? 283 : 281) - 4;
    EXPECT_EQ(letters, (std::vector<textfix::mark>{{487, top, 1, h}, {497, top, 2, h}})) << "image " << a;
  }
  // A hovered button draws its caption twice at the same place, an empty caption never.
  pf::clear();
  mx = 500, my = 300;
  butt3(500, 300, 3, 1, u"");
  EXPECT_TRUE(textfix::marks().empty());
}

TEST(Buttons, KnobHeldAndClicked) {
  buttonscene scene;
  mx = 505, my = 305;  // on the knob's corner
  EXPECT_EQ(butt(500, 300, bnmove2, 1), 2);
  leftdown = 1, fireleft = 1;
  EXPECT_EQ(butt(500, 300, bnmove2, 1), 4);
  EXPECT_EQ(fireleft, 0);
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(butt(500, 300, bnmove2, 1), 4);
  // Only the slider knob is held, and not under the pop-ups that have no sliders.
  EXPECT_EQ(butt(500, 300, 24, 1), 2);
  for (int pop : {5, 101, 102, 108, 554}) {
    ingameshow = pop;
    EXPECT_EQ(butt(500, 300, bnmove2, 1), 2) << pop;
  }
  ingameshow = 0;
  mx = 513, my = 300;  // probe 512..514 against knob 490..510
  EXPECT_EQ(butt(500, 300, bnmove2, 1), 0);
  mx = 511;
  EXPECT_EQ(butt(500, 300, bnmove2, 1), 4);
}

TEST(Buttons, MissingImagesGiveNoHitBox) {
  buttonscene scene;
  mx = 500, my = 300, fireleft = 1;
  EXPECT_EQ(butt3(500, 300, 2, 1, u"AB"), 0);
  EXPECT_EQ(butt3(500, 300, 11, 1, u"AB"), 0);
  EXPECT_EQ(butt3(500, 300, -1, 1, u"AB"), 0);
  EXPECT_EQ(butt(500, 300, 30, 1), 0);
  EXPECT_EQ(butt(500, 300, 50, 1), 0);
  EXPECT_EQ(fireleft, 1);
}

}  // namespace

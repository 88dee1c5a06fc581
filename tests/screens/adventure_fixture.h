#pragma once
// Shared set-up of the story, map and help tests: a headless session with its own save folder,
// the game's texts, level tables, fonts, sounds and shared interface images, one player, and
// frames run through the real frame dispatcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/instructions.h"
#include "screens/loading.h"
#include "screens/map.h"
#include "screens/menu.h"
#include "screens/story.h"
#include "text/buttons.h"
#include "text/fonter.h"

namespace adv {

constexpr int me = 3;  // the current player's slot in every test

inline pf::Image loadcentred(const std::string& file) {
  pf::Image img = pf::loadimage(file);
  pf::centrehandle(img);
  return img;
}

// What the loading screen leaves loaded for the whole run: texts, tables, fonts, sounds, the
// shared interface images. Loaded for each test, as every Session starts from nothing.
inline void loadonce() {
  qm::loadcodetexts();
  qm::loadtimes();
  qm::instleveltypes();
  qm::loadfonts();
  qm::initsound();
  qm::ddcoll3 = loadcentred("data/UI/coll3.png");
  qm::ddtextfield2 = loadcentred("data/UI/textfield2.png");
  for (int a = 1; a <= 3; ++a) qm::ddbutt3[a] = loadcentred("data/UI/button" + std::to_string(a) + ".png");
}

inline int red(uint32_t p) { return int(p >> 16) & 255; }
inline int green(uint32_t p) { return int(p >> 8) & 255; }
inline int blue(uint32_t p) { return int(p) & 255; }

// A solid w x h image with an alpha channel, from the session folder, handle centred or top-left.
inline pf::Image solid(const std::string& name, int w, int h, int r, int g, int b, bool centred = true) {
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = uint8_t(r);
    rgba[i + 1] = uint8_t(g);
    rgba[i + 2] = uint8_t(b);
    rgba[i + 3] = 255;
  }
  qmh::writepng(qmh::path(name), w, h, rgba, true);
  pf::Image img = pf::loadimage(qmh::path(name));
  if (centred) pf::centrehandle(img);
  else pf::sethandle(img, 0, 0);
  return img;
}

// The canvas rows y0..y1 (inclusive) between x0 and x1, as RGBA bytes.
inline std::vector<uint8_t> band(int x0, int x1, int y0, int y1) {
  std::vector<uint8_t> all = qmh::canvas();
  std::vector<uint8_t> out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      for (int c = 0; c < 4; ++c) out.push_back(all[(size_t(y) * 1024 + x) * 4 + c]);
  return out;
}

// One line of text as the screens draw it.
struct Line {
  std::u16string s;
  int x, y, align, size;
};

// The same band as the given lines of text alone would draw it on a black canvas.
inline std::vector<uint8_t> textband(const std::vector<Line>& lines, int x0, int x1, int y0, int y1) {
  pf::clear();
  pf::setcolour(256, 256, 256);
  pf::setalpha(1);
  pf::setscale(1, 1);
  pf::setblend(pf::blendalpha);
  for (const Line& l : lines) qm::textout(l.s, l.x, float(l.y), l.align, l.size);
  return band(x0, x1, y0, y1);
}
inline std::vector<uint8_t> textband(const std::u16string& s, int x, int y, int align, int size, int x0, int x1, int y0,
                                     int y1) {
  return textband({{s, x, y, align, size}}, x0, x1, y0, y1);
}

// Pixels that differ between two bands of the same size.
inline int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); i += 4)
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
  return n;
}

// A fresh player in slot 3 who has reached level `next`; the game running, nothing open.
class Adventure : public ::testing::Test {
 protected:
  void SetUp() override {
    qm::userpath = session.dir() + "/";
    loadonce();
    qm::aktplayer = -1;
    qm::loadplayers(9999);
    qm::loadbesttimes(9999);
    qm::player[me] = u"Anna";
    qm::aktplayer = me;
    setprogress(1, 1);
    qm::fullscreen = 1;
    qm::playercursor = -1;  // no game pointer drawn over the pictures the tests read
    qm::mouseok = 1;
    qm::pause = -1;
    qm::SuspendedEvent = 0;
    qm::fade = qm::in;
    qm::fadecolor = 256;
    qm::fadeshow = 0;
    qm::frame = 100;
    qm::fps = 50;
    qm::show = qm::menu;
    qm::showalt = qm::menu;
    qm::winrun = qm::loserun = 0;
    qm::ingame = qm::ingamedir = qm::ingameshow = 0;
    qm::layer = 1;
    qm::mx = qm::my = 0;
    qm::soundlaut = 280;
    qm::musiklautsoll = 280;
    qm::level = 0;
    qm::adventure = 0;
    qm::page = 0;
  }
  void TearDown() override {
    qm::deletemapstuff_dynamic();
    qm::deletestorystuff_dynamic();
  }

  static void setprogress(int next, int ad) {
    qm::playernextlevel[me] = next;
    qm::adlevel[me] = ad;
  }

  // n frames of the whole frame step: input, then the dispatcher with the fader and the screen.
  static void frames(int n) {
    qmh::run(
        n,
        [](int) {
          qm::inputter();
          qm::doall();
        },
        false);
  }

  // A click at (x, y) before the next frame, then that frame and one more.
  static void clickframe(int x, int y) {
    qmh::click(qmh::frame() + 1, x, y);
    frames(2);
  }

  // A click at (x, y) in the next frame alone.
  static void clickonce(int x, int y) {
    qmh::click(qmh::frame() + 1, x, y);
    frames(1);
  }

  // Runs frames until the fade to the next screen has finished (at most 40).
  static void settle() {
    for (int i = 0; i < 40 && qm::fade == qm::out; ++i) frames(1);
  }

  static bool played(const std::string& file) {
    for (const auto& e : qmh::played())
      if (e.file.find(file) != std::string::npos) return true;
    return false;
  }

  qmh::Session session;
};

}  // namespace adv

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frame/QuillmereMahJongg.h"
#include "frame/fader.h"
#include "screens/ingamemenu.h"
#include "text/buttons.h"
#include "text/fonter.h"
#include "text/numbers.h"
#include "textfixtures.h"

using namespace qm;

namespace {

// A page of every font and some buttons drawn from the generated data folder, saved for a look
// by eye. QM_TEXT_SCREENSHOT=<file.png> copies the picture there.
TEST(Screenshot, FontsAndButtonsFromTheDataFolder) {
  qmh::Session session;
  loadfonts();
  ASSERT_NE(ddfont[1], 0) << "the font strips are missing from the data folder";
  ASSERT_NE(ddfont[4], 0) << "the headline strip is missing from the data folder";
  for (int a = 1; a <= 3; a++) {
    ddbutt3[a] = pf::loadimage("data/UI/button" + std::to_string(a) + ".png");
    pf::centrehandle(ddbutt3[a]);
  }
  layer = 1, fade = 1, qm::pause = -1, fireleft = 0;
  pf::clear();
  pf::setcolour(255, 255, 255);
  pf::setalpha(1);
  const std::u16string pangram = u"The quick brown fox jumps over the lazy dog 0123456789";
  const std::u16string accents =
      u"\u00c4\u00d6\u00dc \u00e4\u00f6\u00fc\u00df \u00e9\u00e8\u00ea \u00e7 \u00f1 \u00c5\u00f8 !?&%/()=+-*#;:,.";
  textout(pangram, 20, 30, 1, 1);
  textout(accents, 20, 60, 1, 1);
  textout(pangram, 20, 100, 1, 2);
  textout(accents, 20, 130, 1, 2);
  textout(pangram, 20, 170, 1, 7);
  textout(accents + u" \u0416\u0438\u0437\u043d\u044c \u042f", 20, 200, 1, 7);
  textout(u"Quillmere Mahjong: Headline", 20, 250, 1, 6);
  textout(accents, 20, 300, 1, 6);
  textout(u"right edge at 1000", 1000, 350, 2, 1);
  textout(u"centred on 512", 512, 380, 3, 7);
  numbersout(1234567, 200, 420, 3, 1, 0);
  aktplayer = 1;
  drawtime(500, 420, 1);
  aktplayer = -1;
  mx = 186, my = 530;  // over the first button
  EXPECT_EQ(butt3(186, 530, 1, 1, u"Play"), 2);
  mx = 0, my = 0;
  butt3(186, 600, 1, 1, u"Champions");
  butt3(520, 530, 2, 1, u"Players");
  butt3(520, 600, 2, 2, u"Quit");  // another layer: dimmed
  butt3(820, 530, 3, 1, u"OK");
  butt3(820, 600, 3, 1, u"Cancel");
  std::string saved = qmh::savecanvas("text.png");
  for (int y : {30, 100, 170, 250}) EXPECT_TRUE(textfix::anylit(17, y - 4, 400, y + 30)) << "line " << y;
  const char* copy = std::getenv("QM_TEXT_SCREENSHOT");
  if (copy && *copy) std::filesystem::copy_file(saved, copy, std::filesystem::copy_options::overwrite_existing);
  for (int a = 1; a <= 3; a++) pf::freeimage(ddbutt3[a]);
}

}  // namespace

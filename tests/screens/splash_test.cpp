// The publisher splash pages: the configuration reader, the pages' frames, skips and the test
// mode, and the way on to the loading screen.
#include <unistd.h>

#include <filesystem>

#include "screenfix.h"

using namespace qm;

namespace {
// A data folder of the session whose branding folder holds the given configuration (and a small
// picture for every name in `pictures`); the rest of the data folder is the game's own. The
// working folder is the session's while the object lives.
class Branding {
 public:
  Branding(const std::string& config, const std::vector<std::string>& pictures = {}) {
    char buf[4096];
    old_ = getcwd(buf, sizeof buf) ? buf : ".";
    namespace fs = std::filesystem;
    static int made = 0;
    game_ = fs::path(qmh::dir()) / ("game" + std::to_string(++made));
    fs::path data = game_ / "data";
    fs::create_directories(data / "branding");
    for (const auto& e : fs::directory_iterator(fs::path(old_) / "data"))
      if (e.path().filename() != "branding") fs::create_directory_symlink(e.path(), data / e.path().filename());
    if (!config.empty()) qmh::writefile((data / "branding" / "splashconfig.txt").string(), config);
    for (size_t i = 0; i < pictures.size(); ++i) {
      // Each picture a different grey, so the canvas tells which page shows.
      std::vector<uint8_t> rgba(64 * 64 * 4, 255);
      for (size_t p = 0; p < rgba.size(); p += 4) rgba[p] = rgba[p + 1] = rgba[p + 2] = uint8_t(60 + 60 * i);
      qmh::writepng((data / "branding" / pictures[i]).string(), 64, 64, rgba, true);
    }
    EXPECT_EQ(chdir(game_.c_str()), 0);
  }
  ~Branding() { EXPECT_EQ(chdir(old_.c_str()), 0); }

 private:
  std::string old_;
  std::filesystem::path game_;
};

struct Page {
  std::u16string file;
  int frames, skip;
};

struct Case {
  const char* name;
  std::string config;
  std::vector<Page> pages;
};

std::string pagetext(const std::string& file, const std::string& time, const std::string& skip) {
  return "page x\nfile " + file + "\ntime " + time + "\nskip " + skip + "\n;---\n";
}

class Splash : public testing::Test {
 protected:
  void SetUp() override {
    sf::resetglobals();
    qm::makepath();
    qm::savesettings(1);
  }
  qmh::Session session;
};
}  // namespace

TEST_F(Splash, TheReaderFindsThePagesOfTheConfiguration) {
  std::string six;
  for (int i = 1; i <= 6; ++i) six += pagetext(i <= 2 ? "p" + std::to_string(i) + ".png" : "none", "10", "true");
  std::string full;
  for (int i = 1; i <= 6; ++i) full += pagetext("p" + std::to_string(i) + ".png", std::to_string(i), "true");
  std::string seven;  // four lines a page: a seventh slot begins within the first 29 lines
  for (int i = 1; i <= 7; ++i) seven += "file s" + std::to_string(i) + ".png\ntime 5\nskip true\n;---\n";
  const Case cases[] = {
      {"the shipped layout",
       pagetext("a.png", "150", "true") + pagetext("b.png", "200", "true") + "page 3\nfile none\n",
       {{u"a.png", 150, 1}, {u"b.png", 200, 1}}},
      {"skip only for exactly true",
       pagetext("a.png", "5", "True") + pagetext("b.png", "5", "true ") + pagetext("c.png", "5", "yes") +
           pagetext("d.png", "5", "true"),
       {{u"a.png", 5, 0}, {u"b.png", 5, 0}, {u"c.png", 5, 0}, {u"d.png", 5, 1}}},
      {"keys are case-sensitive", "File a.png\nfile b.png\nTIME 9\ntime 4\nSkip true\n;---\n", {{u"b.png", 4, 0}}},
      {"times as the settings read numbers",
       pagetext("a.png", " 150", "x") + pagetext("b.png", "+20", "x") + pagetext("c.png", "12ab", "x") +
           pagetext("d.png", "$96", "x") + pagetext("e.png", "-5", "x") + pagetext("f.png", "abc", "x"),
       {{u"a.png", 150, 0},
        {u"b.png", 20, 0},
        {u"c.png", 12, 0},
        {u"d.png", 150, 0},
        {u"e.png", -5, 0},
        {u"f.png", 0, 0}}},
      {"six pages, the last four none", six, {{u"p1.png", 10, 1}, {u"p2.png", 10, 1}}},
      {"six full pages: the sixth is read without its separator",
       full,
       {{u"p1.png", 1, 1},
        {u"p2.png", 2, 1},
        {u"p3.png", 3, 1},
        {u"p4.png", 4, 1},
        {u"p5.png", 5, 1},
        {u"p6.png", 6, 1}}},
      {"a seventh slot is not read",
       seven,
       {{u"s1.png", 5, 1},
        {u"s2.png", 5, 1},
        {u"s3.png", 5, 1},
        {u"s4.png", 5, 1},
        {u"s5.png", 5, 1},
        {u"s6.png", 5, 1}}},
      {"only the first 29 lines", std::string(28, '\n') + "file late.png\nfile later.png\n", {{u"late.png", 0, 0}}},
      {"a none before a picture leaves no gap",
       pagetext("none", "5", "true") + pagetext("b.png", "7", "x"),
       {{u"b.png", 7, 0}}},
      {"a trailing slot without a file is no page", "file a.png\ntime 5\n;---\n", {{u"a.png", 5, 0}}},
      {"CR LF lines", "file a.png\r\ntime 12\r\nskip true\r\n;---\r\n", {{u"a.png", 12, 1}}},
      {"the value is not trimmed", "file  a.png\ntime 3\n", {{u" a.png", 3, 0}}},
      {"short lines", "fil\nfile\n;--\ntime\n", {}},
      {"no picture at all", pagetext("none", "5", "true"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Branding b(c.config);
    readintrosettings();
    ASSERT_EQ(intropages, int(c.pages.size()));
    for (size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_EQ(logopath[i + 1], c.pages[i].file) << i + 1;
      EXPECT_EQ(introframes[i + 1], c.pages[i].frames) << i + 1;
      EXPECT_EQ(introskip[i + 1], c.pages[i].skip) << i + 1;
    }
  }
}

TEST_F(Splash, AMissingConfigurationGivesNoPages) {
  Branding b("");
  readintrosettings();
  EXPECT_EQ(intropages, 0);
}

// Page 1 (150 frames, not skippable) with Space held all along; page 2 (skippable) then ends on
// its first frame; the loading screen follows the last page.
TEST_F(Splash, APageShowsItsFramesAndAHeldKeyEndsOnlySkippablePages) {
  Branding b(pagetext("one.png", "150", "no") + pagetext("two.png", "500", "true"), {"one.png", "two.png"});
  instzuvo(1);
  EXPECT_EQ(show, zuvo);
  EXPECT_NE(introimage[1], 0);
  EXPECT_NE(introimage[2], 0);
  int ended = 0, second = 0, loading = 0;
  for (int f = 1; f <= 300 && loading == 0; ++f) {
    // A held key repeats while it is held, as a keyboard does.
    qmh::at(f, [] { pf::test::feedkey(32, true); });
    sf::frames(1);
    if (ended == 0 && fade == out) ended = f;
    if (second == 0 && intropage == 2) second = f;
    if (show == loadd) loading = f;
    if (f == 100) {
      EXPECT_EQ(qmh::pixel(512, 384), 0x3C3C3Cu);  // page 1's grey at full strength
    }
  }
  EXPECT_EQ(ended, 150);
  EXPECT_EQ(second, 167);        // 17 frames of darkening, then page 2's first frame
  EXPECT_EQ(loading, 167 + 17);  // page 2 ended on its first frame
}

// Space goes down before the first frame and stays down, with no repeats (a keyboard with its
// repeat off): every skippable page ends on its first frame, though each fade-out flushes the
// keyboard. Let go during the first fade-out, the key ends nothing more.
TEST_F(Splash, AKeyHeldWithoutRepeatsEndsEverySkippablePage) {
  const std::string three =
      pagetext("one.png", "500", "true") + pagetext("two.png", "500", "true") + pagetext("three.png", "500", "true");
  for (int letgo : {0, 10}) {
    SCOPED_TRACE(letgo);
    Branding b(three, {"one.png", "two.png", "three.png"});
    pf::test::resetinput();
    instzuvo(1);
    const int start = qmh::frame();
    qmh::at(start + 1, [] { pf::test::feedkey(32, true); });
    if (letgo) qmh::at(start + letgo, [] { pf::test::feedkey(32, false); });
    std::vector<int> entered;
    int loading = 0;
    for (int f = 1; f <= 600 && loading == 0; ++f) {
      int page = intropage;
      sf::frames(1);
      if (intropage != page) entered.push_back(f);
      if (show == loadd) loading = f;
    }
    if (letgo == 0) {
      EXPECT_EQ(entered, (std::vector<int>{18, 35}));
      EXPECT_EQ(loading, 52);
    } else {
      EXPECT_EQ(entered, (std::vector<int>{18, 18 + 499 + 17}));  // page 2 shows its 500 frames
    }
  }
}

// A damaged configuration still shows what can be read of it, and says so once, on the first
// page: one line for the file.
TEST_F(Splash, ADamagedConfigurationIsOneConsoleLine) {
  const std::string damaged = pagetext("one.png",
                                       "1\xb5"
                                       "0",
                                       "tr\xff"
                                       "e") +
                              "\xff\xff\xff\xff\xff\n" + pagetext("two.png", "40", "true");
  const std::pair<std::string, std::string> cases[] = {
      {damaged,
       "splashconfig.txt is damaged: page 1 has the time 1 from a damaged line, page 1 is not skippable: its skip "
       "line is damaged, line 6 is no setting\n"},
      {pagetext("one.png", "150", "true") + pagetext("two.png", "200", "false") + "page 3\nfile none\n\n", ""},
  };
  for (const auto& [config, said] : cases) {
    SCOPED_TRACE(said);
    Branding b(config, {"one.png", "two.png"});
    testing::internal::CaptureStdout();
    instzuvo(1);
    instzuvo(2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), said);
    EXPECT_EQ(intropages, 2);
  }
}

TEST_F(Splash, NoPageOrAZeroTimeNeverHoldsTheStart) {
  const std::string configs[] = {pagetext("none", "5", "true"), pagetext("z.png", "0", "no"),
                                 pagetext("z.png", "-3", "no"), "file z.png\n;---\n"};
  for (const std::string& config : configs) {
    SCOPED_TRACE(config);
    Branding b(config, {"z.png"});
    show = zuvo;
    fade = in;
    instzuvo(1);
    sf::frames(18);
    EXPECT_EQ(show, loadd);
  }
}

TEST_F(Splash, HoldingF3SwitchesTheTestModeOnForGood) {
  Branding b(pagetext("one.png", "40", "no"), {"one.png"});
  loadload();
  EXPECT_EQ(cheatenabled, 0);
  instzuvo(1);
  sf::frames(5);
  EXPECT_EQ(cheatenabled, 0);
  qmh::key(qmh::frame() + 1, 114);
  sf::frames(3);
  EXPECT_EQ(cheatenabled, 1);
  sf::frames(60);
  EXPECT_EQ(show, loadd);
  EXPECT_EQ(cheatenabled, 1);
}

// Blanks and dots after a file name are no part of it, as the system that wrote these files
// treats names; the value itself stays as written.
TEST_F(Splash, TrailingBlanksAndDotsAfterAPictureNameAreDropped) {
  Branding b("file one.png .\ntime 5\n;---\nfile two.png\ntime 5\n", {"one.png", "two.png"});
  instzuvo(1);
  EXPECT_EQ(logopath[1], u"one.png .");
  EXPECT_NE(introimage[1], 0);
  EXPECT_NE(introimage[2], 0);
}

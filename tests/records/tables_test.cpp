// The text table, the level tables with their time limits, and the level clock.
#include <sys/stat.h>

#include <climits>

#include "fixture.h"

namespace {
// Runs the loaders against a data folder of the test's own: the program's folder is the current
// directory, so the test works from its temporary folder for a moment.
class OwnData {
 public:
  OwnData() {
    char buf[4096];
    old_ = getcwd(buf, sizeof buf) ? buf : ".";
    for (const char* d : {"/data", "/data/texts", "/data/levelz"}) mkdir((qmh::dir() + d).c_str(), 0755);
    EXPECT_EQ(chdir(qmh::dir().c_str()), 0);
  }
  ~OwnData() { EXPECT_EQ(chdir(old_.c_str()), 0); }
  void write(const std::string& name, const std::string& content) {
    ASSERT_TRUE(qmh::writefile(qmh::dir() + "/" + name, content));
  }

 private:
  std::string old_;
};

std::string label(int n) {
  std::string s = "T" + std::to_string(n);
  s.resize(17, '.');
  return s;
}

TEST(CodeTexts, LineRules) {
  qmh::Session s;
  OwnData d;
  std::string file;
  for (int n = 1; n <= 400; ++n) {
    std::string line = label(n) + "Text " + std::to_string(n);
    if (n == 1) line = label(1);                      // exactly the label
    if (n == 2) line = label(2) + "x";                // one character after it
    if (n == 3) line = label(3) + " \t  \t ";         // blanks and tabs only
    if (n == 4) line = label(4) + "  two  words \t";  // inner blanks stay
    if (n == 5) line = label(5) + "car\rriage\r";     // a CR anywhere is dropped
    if (n == 6)
      line = label(6) +
             "Gr\xfc\xdf"
             "e \xe4";  // one byte is one Latin-1 character
    if (n == 7) line = "short";
    if (n == 8) line = "";
    file += line + (n % 2 ? "\r\n" : "\n");
  }
  d.write("data/texts/codetexts.txt", file);
  qm::tt_text[398] = u"stale";
  testing::internal::CaptureStdout();
  qm::loadcodetexts();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a full table is no news";
  EXPECT_EQ(qm::tt_text[1], u"");
  EXPECT_EQ(qm::tt_text[2], u"x");
  EXPECT_EQ(qm::tt_text[3], u"");
  EXPECT_EQ(qm::tt_text[4], u"two  words");
  EXPECT_EQ(qm::tt_text[5], u"carriage");
  EXPECT_EQ(qm::tt_text[6], u"Gr\u00fc\u00dfe \u00e4");
  EXPECT_EQ(qm::tt_text[7], u"");
  EXPECT_EQ(qm::tt_text[8], u"");
  EXPECT_EQ(qm::tt_text[9], u"Text 9");
  EXPECT_EQ(qm::tt_text[394], u"Text 394");
  for (int n = 395; n <= 400; ++n) EXPECT_EQ(qm::tt_text[n], u"") << n;
  EXPECT_EQ(qm::tt_text[0], u"");
}

TEST(CodeTexts, ShortOrMissingFileGivesEmptyTexts) {
  qmh::Session s;
  OwnData d;
  std::string file;
  for (int n = 1; n <= 300; ++n) file += label(n) + "Text\r\n";
  d.write("data/texts/codetexts.txt", file);
  testing::internal::CaptureStdout();
  qm::loadcodetexts();
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("codetexts.txt holds 300 of its 394 lines"), std::string::npos) << console;
  EXPECT_EQ(qm::tt_text[300], u"Text");
  EXPECT_EQ(qm::tt_text[301], u"");
  EXPECT_EQ(qm::tt_text[394], u"");
  std::remove("data/texts/codetexts.txt");
  qm::loadcodetexts();
  EXPECT_EQ(qm::tt_text[1], u"");
}

TEST(LevelTimes, LineRules) {
  qmh::Session s;
  OwnData d;
  const std::pair<std::string, int> lines[] = {
      {"01: 90", 90},
      {"02:-5", -5},
      {"03:45x", 45},
      {"04:", 0},
      {"05:+7", 7},
      {"06:$5A", 90},
      {"07:%1011010", 90},
      {"08:abc", 0},
      {"09:\t 120", 120},
      {"10:99999999999999", INT_MAX},
      {"1", 0},
      {"", 0},
  };
  std::string file;
  for (const auto& l : lines) file += l.first + "\r\n";
  for (int n = 13; n <= 59; ++n) file += "xx:" + std::to_string(n * 10) + "\n";  // line 60 missing
  d.write("data/levelz/times.txt", file);
  qm::actiontime[60] = 123;
  testing::internal::CaptureStdout();
  qm::loadtimes();
  std::string console = testing::internal::GetCapturedStdout();
  for (size_t i = 0; i < std::size(lines); ++i)
    EXPECT_EQ(qm::actiontime[i + 1], lines[i].second) << "line " << i + 1 << " '" << lines[i].first << "'";
  EXPECT_EQ(qm::actiontime[59], 590);
  EXPECT_EQ(qm::actiontime[60], 0);
  // A limit of 0 or below would lose the level at once, and a line with more than its number
  // on it was damaged: both are said, in one line for the file.
  EXPECT_EQ(console,
            "loadtimes: data/levelz/times.txt is damaged: a time limit of 0 or below for levels 2, 4, 8, 11, 12, 60; "
            "more than a number on the lines of levels 3\n");
}

TEST(LevelTables, SixtyMahjongLevelsInStagesOfTen) {
  qm::instleveltypes();
  qm::instleveltypes();  // building the table again numbers the same way
  EXPECT_EQ(qm::maxlevels, 60);
  EXPECT_EQ(qm::stagecount[0], 0);
  EXPECT_EQ(qm::stagefinish[0], 0);
  for (int k = 1; k <= 13; ++k) {
    EXPECT_EQ(qm::stagecount[k], 10);
    EXPECT_EQ(qm::stagefinish[k], 10 * k);
  }
  EXPECT_EQ(qm::stagecount[14], 0);
  for (int i = 1; i <= 60; ++i) {
    EXPECT_EQ(qm::leveltype[i], qm::mahjongg);
    EXPECT_EQ(qm::levelzeiger[i], i);
  }
  for (int i = 61; i <= 200; ++i) {
    EXPECT_EQ(qm::leveltype[i], 0);
    EXPECT_EQ(qm::levelzeiger[i], 0);
  }
}

TEST(LevelClock, OneStepPerTickHoweverLongThePause) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::timetimer = pf::createtimer(1);
  qm::aktplayer = 4;
  qm::gaty[4] = 2;
  qm::playertime[4] = 100;
  qm::oldticks = pf::timerticks(qm::timetimer);  // the level's clock starts

  qm::inctime();
  EXPECT_EQ(qm::playertime[4], 100);  // the first second counts one full tick later
  pf::test::advance(999);
  qm::inctime();
  EXPECT_EQ(qm::playertime[4], 100);
  pf::test::advance(1);
  qm::inctime();
  qm::inctime();  // twice within the same second
  EXPECT_EQ(qm::playertime[4], 99);

  // Ten seconds without a call (a pause, an open pop-up) cost one second at the next call.
  pf::test::advance(10000);
  qm::inctime();
  EXPECT_EQ(qm::playertime[4], 98);
  qm::inctime();
  EXPECT_EQ(qm::playertime[4], 98);
  pf::test::advance(1000);
  qm::inctime();
  EXPECT_EQ(qm::playertime[4], 97);
}

TEST(LevelClock, ModesAndSequences) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::timetimer = pf::createtimer(1);
  struct Case {
    int gaty, winrun, loserun, change;
  };
  const Case cases[] = {
      {2, 0, 0, -1}, {2, 5, 0, -1}, {2, 0, 5, 0}, {1, 0, 0, 1}, {1, 5, 0, 0}, {1, 0, 5, 1}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gaty " << c.gaty << " winrun " << c.winrun << " loserun " << c.loserun);
    qm::aktplayer = 2;
    qm::gaty[2] = c.gaty;
    qm::winrun = c.winrun;
    qm::loserun = c.loserun;
    qm::playertime[2] = 50;
    qm::oldticks = pf::timerticks(qm::timetimer);
    pf::test::advance(1000);
    qm::inctime();
    EXPECT_EQ(qm::playertime[2], 50 + c.change);
    EXPECT_EQ(qm::oldticks, pf::timerticks(qm::timetimer));  // the tick is taken in every mode
  }
  // Without a current player the tick is taken and nothing else happens.
  qm::aktplayer = -1;
  pf::test::advance(1000);
  qm::inctime();
  EXPECT_EQ(qm::oldticks, pf::timerticks(qm::timetimer));
}
}  // namespace

namespace {
// The shipped text table, read from the data folder beside the test program.
TEST(CodeTexts, ShippedDefaultNameFitsABestTimeRecord) {
  pf::File f = pf::openread("data/texts/codetexts.txt");
  ASSERT_NE(f, 0) << "the data folder has no text table";
  pf::closefile(f);
  qm::loadcodetexts();
  for (int n : {4, 5, 21, 22, 23, 25, 31, 32, 106, 107, 111, 387, 388, 389, 390, 392})
    EXPECT_NE(qm::tt_text[n], u"") << n;
  // A new player without a typed name gets this one; it must be a name the files can keep whole.
  EXPECT_LE(qm::tt_text[111].size(), 12u);
  for (char16_t c : qm::tt_text[111]) EXPECT_TRUE(c >= 32 && c <= 255);
}
}  // namespace

// The settings file: its folder, its bytes, the number parser and the corrections of bad values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "framefix.h"
#include "harness/asuser.h"

using namespace qm;

TEST(TextToInt, ReadsSignsPrefixesAndStopsAtTheFirstNonDigit) {
  struct Case {
    std::string text;
    int32_t value;
    int isnumber;
  } cases[] = {
      {"280", 280, 1},
      {"  280xyz", 280, 1},
      {"\t5", 5, 1},
      {"+7", 7, 1},
      {"-1", -1, 1},
      {"$118", 280, 1},
      {"$ff", 255, 1},
      {"$FF", 255, 1},
      {"%100011000", 280, 1},
      {"%102", 2, 1},
      {"-$10", -16, 1},
      {"0", 0, 1},
      {"", 0, 0},
      {"abc", 0, 0},
      {"-", 0, 0},
      {"$", 0, 0},
      {"%2", 0, 0},
      {"\xE9"
       "5",
       0, 0},
      {"99999999999", INT32_MAX, 1},
      {"-99999999999", INT32_MIN, 1},
      {"2147483647", INT32_MAX, 1},
      {"-2147483648", INT32_MIN, 1},
      {"$FFFFFFFFFFFFFFFFFFFF", INT32_MAX, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texttoint(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(texttoint(fromlatin1(c.text)), c.value) << '"' << c.text << '"';
    EXPECT_EQ(textisnumber(c.text), c.isnumber) << '"' << c.text << '"';
  }
}

TEST(TrimText, KeepsLatin1LettersAtTheEnds) {
  EXPECT_EQ(trimtext(std::string(" \t\xC9lise Jos\xE9\r\n")), "\xC9lise Jos\xE9");
  EXPECT_EQ(trimtext(u"  \u00C9va\u00FF "), u"\u00C9va\u00FF");
}

class Settings : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    framefix::resetglobals();
    makepath();
  }
  std::string file() { return userpath + "settings.txt"; }
  void expectvalues(const int (&v)[6]) {
    EXPECT_EQ(fullscreen, v[0]);
    EXPECT_EQ(musiklautsoll, v[1]);
    EXPECT_EQ(soundlaut, v[2]);
    EXPECT_EQ(aktplayer, v[3]);
    EXPECT_EQ(sprache, v[4]);
    EXPECT_EQ(playercursor, v[5]);
  }
};

TEST_F(Settings, FirstRunCreatesTheFolderAndWritesTheDefaults) {
  EXPECT_EQ(userpath, qmh::dir() + "/data/dovevevozad/Quillmere Mahjong-v-0-0-2/");
  EXPECT_EQ(virginizer, 1);
  EXPECT_TRUE(pf::direxists(userpath));
  fullscreen = 0;
  soundlaut = 3;
  savesettings(1);
  EXPECT_EQ(qmh::readfile(file()), "1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n");
  EXPECT_EQ(qmh::readfile(file()).size(), 23u);
  musiklaut = 0;
  loadsettings();
  expectvalues({1, 280, 280, -1, 0, 1});
  EXPECT_EQ(musiklaut, 280);

  makepath();
  EXPECT_EQ(virginizer, 0);
}

TEST_F(Settings, SavingWritesTheCurrentValues) {
  fullscreen = 0;
  musiklautsoll = 143;
  soundlaut = 11;
  aktplayer = 15;
  sprache = 0;
  playercursor = -1;
  savesettings(0);
  EXPECT_EQ(qmh::readfile(file()), "0\r\n143\r\n11\r\n15\r\n0\r\n-1\r\n");
}

TEST_F(Settings, FilesAreReadLeniently) {
  struct Case {
    const char* what;
    std::string bytes;
    int values[6];
  } cases[] = {
      {"LF only", "0\n200\n100\n3\n0\n-1\n", {0, 200, 100, 3, 0, -1}},
      {"blanks, letters, hex", "  1xyz\r\n$118\r\n%11\r\n-1\r\n0\r\n1", {1, 280, 3, -1, 0, 1}},
      {"fifth line 1 is read", "1\r\n280\r\n280\r\n-1\r\n1\r\n1\r\n", {1, 280, 280, -1, 1, 1}},
      {"three lines", "0\r\n50\r\n60\r\n", {0, 50, 60, -1, 0, 1}},
      {"damaged lines", "x\r\n\r\n-\r\n2\r\nq\r\n-1\r\n", {1, 280, 280, 2, 0, -1}},
      {"empty file", "", {1, 280, 280, -1, 0, 1}},
      {"out of range", "7\r\n5000\r\n-3\r\n16\r\n4\r\n0\r\n", {1, 280, 0, -1, 0, 1}},
      {"slot 0", "1\r\n280\r\n280\r\n0\r\n0\r\n1\r\n", {1, 280, 280, -1, 0, 1}},
      {"overflow", "99999999999\r\n280\r\n280\r\n-99999999999\r\n0\r\n1\r\n", {1, 280, 280, -1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(qmh::writefile(file(), c.bytes));
    loadsettings();
    expectvalues(c.values);
    EXPECT_EQ(musiklaut, musiklautsoll);
  }
}

// However much of a file is damaged, it is one console line naming what was corrected.
TEST_F(Settings, ADamagedFileIsOneConsoleLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"7\r\n5000\r\n-3\r\n16\r\n4\r\n0\r\n",
       "settings.txt: fullscreen 7 corrected to 1, musiklautsoll 5000 corrected to 280, soundlaut -3 corrected to 0, "
       "aktplayer 16 corrected to -1, sprache 4 corrected to 0, playercursor 0 corrected to 1\n"},
      {"x\r\n\r\n-\r\n2\r\n",
       "settings.txt: no value for fullscreen, using 1, no value for musiklautsoll, using 280, no value for soundlaut, "
       "using 280, no value for sprache, using 0, no value for playercursor, using 1\n"},
      {std::string(23, '\xff'),
       "settings.txt: no value for fullscreen, using 1, no value for musiklautsoll, using 280, no value for soundlaut, "
       "using 280, no value for aktplayer, using -1, no value for sprache, using 0, no value for playercursor, using "
       "1\n"},
      {"1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n", ""},
  };
  for (const auto& [bytes, said] : cases) {
    SCOPED_TRACE(said);
    ASSERT_TRUE(qmh::writefile(file(), bytes));
    testing::internal::CaptureStdout();
    loadsettings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), said);
  }
}

TEST_F(Settings, AMissingFileInAnExistingFolderIsWrittenWithTheDefaults) {
  ASSERT_EQ(qmh::readfile(file()), "");
  fullscreen = 0;
  loadsettings();
  expectvalues({1, 280, 280, -1, 0, 1});
  EXPECT_EQ(qmh::readfile(file()), "1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n");
}

TEST_F(Settings, AFolderThatCannotBeCreatedBreaksNothing) {
  // A plain file where the base folder should be: nothing can be created below it, and the game
  // plays on its defaults without saving, which it says once.
  std::string base = qmh::dir() + "/blocked";
  ASSERT_TRUE(qmh::writefile(base, "x"));
  setenv("XDG_DATA_HOME", base.c_str(), 1);
  testing::internal::CaptureStdout();
  makepath();
  EXPECT_EQ(virginizer, 0);
  EXPECT_EQ(savingoff, 1);
  fullscreen = 0;
  loadsettings();
  expectvalues({1, 280, 280, -1, 0, 1});
  savesettings(0);
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(console, "could not create the save folder " + base +
                         "/dovevevozad/Quillmere Mahjong-v-0-0-2/: the game runs without saving\n");
  EXPECT_EQ(qmh::readfile(base), "x");
}

TEST_F(Settings, AFileThatCannotBeReadIsUsedAsDefaultsAndNeverWrittenOver) {
  const std::string mine = "0\r\n100\r\n50\r\n3\r\n0\r\n-1\r\n";
  ASSERT_TRUE(qmh::writefile(file(), mine));
  chmod(file().c_str(), 0);
  if (!qmh::handover(qmh::dir())) GTEST_SKIP() << "the ordinary user cannot reach " << qmh::dir();
  std::string path = file();
  int r = qmh::asuser([&] {
    testing::internal::CaptureStdout();
    loadsettings();
    musiklautsoll = 10;  // the options pop-up, a suspend, the quit pop-up
    savesettings(0);
    std::string console = testing::internal::GetCapturedStdout();
    if (console.find("settings.txt cannot be read (Permission denied)") == std::string::npos) return 1;
    if (console.find("missing") != std::string::npos) return 2;
    if (fullscreen != 1 || soundlaut != 280 || aktplayer != -1 || playercursor != 1) return 3;
    return musiklaut == 280 ? 0 : 4;
  });
  EXPECT_EQ(r, 0);
  chmod(path.c_str(), 0644);
  EXPECT_EQ(qmh::readfile(path), mine);

  // Read by the next start that can: the player's values are all still there.
  loadsettings();
  expectvalues({0, 100, 50, 3, 0, -1});
}

TEST_F(Settings, AHugeFileIsReadOnlyAtItsStart) {
  ASSERT_TRUE(qmh::writefile(file(), "0\r\n100\r\n50\r\n-1\r\n0\r\n-1\r\n"));
  ASSERT_EQ(truncate(file().c_str(), int64_t(2) << 30), 0);  // sparse
  testing::internal::CaptureStdout();
  loadsettings();
  std::string console = testing::internal::GetCapturedStdout();
  expectvalues({0, 100, 50, -1, 0, -1});
  EXPECT_NE(console.find("settings.txt holds 2147483648 bytes"), std::string::npos) << console;
}

TEST_F(Settings, StartRemovesWhatInterruptedSavesLeftAndNothingElse) {
  const char* stale[] = {"settings.txt.tmp-a1B2c3", "players15.ppp.tmp-XyZ789", "besttimes.ppp.tmp-000000"};
  const char* kept[] = {"players16.ppp.tmp-XyZ789", "settings.txt.tmp-a1B2c", "photo.jpg.tmp-abcdef", "settings.txt"};
  for (const char* n : stale) qmh::writefile(userpath + n, "x");
  for (const char* n : kept) qmh::writefile(userpath + n, "x");
  testing::internal::CaptureStdout();
  makepath();
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(virginizer, 0);
  for (const char* n : stale) EXPECT_EQ(qmh::readfile(userpath + n), "") << n;
  for (const char* n : kept) EXPECT_EQ(qmh::readfile(userpath + n), "x") << n;
  EXPECT_NE(console.find("removed 3 unfinished save files"), std::string::npos) << console;
}

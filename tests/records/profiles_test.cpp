// The profile store: "players" + n + ".ppp", 806 little-endian integers and the name bytes.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixture.h"
#include "harness/asuser.h"
#include "mahjongg/mahjongg.h"

namespace {
std::string pfile(int n) { return "players" + std::to_string(n) + ".ppp"; }

// The 32 scalar fields in the order of the file.
// clang-format off
int* const scalars[32] = {
    qm::sudokuset, qm::mahjonggset, qm::match3set, qm::playersutip, qm::playersufail,
    qm::adlevel, qm::miniload, qm::sigametype, qm::adload, qm::playertrials,
    qm::playertrialsad, qm::playerid, qm::playertimesoll, qm::playertime, qm::playerhelp,
    qm::playerpoints, qm::playernextlevel, qm::playerset, qm::gaty, qm::playerendlessrun,
    qm::playersinglepoints, qm::adloadpoints, qm::siloadpoints, qm::adscroll,
    qm::playerrealoffsety, qm::playerfinished, qm::anzitems, qm::anzmoss, qm::anzkaefer,
    qm::tessaset, qm::playermoneyaktlevel, qm::playerskipfill};
const int emptyprofile[32] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, -9999, 0, 0, 1, 0,
                              1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2};
// clang-format on

// Every stored field of slot n set to a distinct value that a sound file may hold.
void fillprofile(int n) {
  const int values[32] = {7,  2,  9, 11, 13, 42,  1,  17, 1,  19, 3,  31337, 23, 377, 29, 123456,
                          43, 37, 2, 41, 43, 555, 47, 53, 59, 1,  61, 67,    71, 73,  79, 83};
  for (int k = 0; k < 32; ++k) scalars[k][n] = values[k];
  for (int t = 1; t <= 30; ++t) qm::playertrophyrun[n][t] = 1000 + t;
  for (int j = 1; j <= 244; ++j) {
    qm::playermja[n][j] = j % 29;
    qm::playermjx[n][j] = j % 7 == 0 ? -1 : 100 + j;
    qm::playermjy[n][j] = 200 + j;
  }
  qm::playermover1[n] = 5;
  qm::playermover2[n] = 6;
  qm::playeraltmover1[n] = 7;
  qm::playeraltmover2[n] = 8;
  for (int p = 1; p <= 7; ++p) qm::playerpusoll[n][p] = p <= 4 ? 90 : 0;
  qm::player[n] = u" Bob ";
}

// The whole stored state of a slot, for comparisons.
std::vector<int> snapshot(int n) {
  std::vector<int> v;
  for (int* a : scalars) v.push_back(a[n]);
  for (int t = 1; t <= 30; ++t) v.push_back(qm::playertrophyrun[n][t]);
  for (int j = 1; j <= 244; ++j) {
    v.push_back(qm::playermja[n][j]);
    v.push_back(qm::playermjx[n][j]);
    v.push_back(qm::playermjy[n][j]);
  }
  for (int* a : {qm::playermover1, qm::playermover2, qm::playeraltmover1, qm::playeraltmover2}) v.push_back(a[n]);
  for (int p = 1; p <= 7; ++p) v.push_back(qm::playerpusoll[n][p]);
  return v;
}

// Fifteen empty profiles but Ann's full one in slot 5; the bytes of her file.
std::string annsprofile(const qmh::Session& s) {
  rt::resetrecords(s);
  qm::loadplayers(9999);
  fillprofile(5);
  qm::player[5] = u"Ann";
  qm::saveplayer(5);
  return rt::bytes(pfile(5));
}

TEST(Profiles, FirstRunWritesFifteenEmptyProfiles) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::player[4] = u"Left over";
  qm::loadplayers(9999);
  std::string b = rt::bytes(pfile(1));
  ASSERT_EQ(b.size(), 3224u);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(rt::intat(b, 4 * k), emptyprofile[k]) << "field " << k + 1;
  for (int t = 0; t < 30; ++t) EXPECT_EQ(rt::intat(b, 128 + 4 * t), 0);
  for (int j = 0; j < 244; ++j) {
    ASSERT_EQ(rt::intat(b, 248 + 12 * j), 0);
    ASSERT_EQ(rt::intat(b, 252 + 12 * j), -1);
    ASSERT_EQ(rt::intat(b, 256 + 12 * j), 0);
  }
  for (int at = 3176; at < 3220; at += 4) EXPECT_EQ(rt::intat(b, at), 0) << at;
  EXPECT_EQ(rt::intat(b, 3220), 0);  // no name
  for (int n = 2; n <= 15; ++n) EXPECT_EQ(rt::bytes(pfile(n)), b) << n;
  EXPECT_FALSE(qmh::readfile(qmh::path(pfile(0))).size() || qmh::readfile(qmh::path(pfile(16))).size());
  EXPECT_EQ(qm::player[4], u"");
  EXPECT_EQ(qm::playerskipfill[9], 2);
  EXPECT_EQ(qm::playerid[15], -9999);
}

TEST(Profiles, FullProfileRoundTrip) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadplayers(9999);
  fillprofile(6);
  qm::player[6] = u" B\u0410\u00e4 ";  // blanks around, a code above 255, a Latin-1 letter
  std::vector<int> stored = snapshot(6);
  qm::saveplayer(6);
  EXPECT_EQ(qm::player[6], u" B\u0410\u00e4 ");  // the name in memory is left as it is

  std::string b = rt::bytes(pfile(6));
  ASSERT_EQ(b.size(), 3224u + 3);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(rt::intat(b, 4 * k), stored[k]) << "field " << k + 1;
  EXPECT_EQ(rt::intat(b, 128 + 4 * 29), 1030);                  // trophy 30
  EXPECT_EQ(rt::intat(b, 248 + 12 * 9), qm::playermja[6][10]);  // board slot 10
  EXPECT_EQ(rt::intat(b, 252 + 12 * 13), -1);                   // slot 14 removed
  EXPECT_EQ(rt::intat(b, 256 + 12 * 243), 200 + 244);           // y of slot 244
  EXPECT_EQ(rt::intat(b, 3176), 5);
  EXPECT_EQ(rt::intat(b, 3188), 8);
  EXPECT_EQ(rt::intat(b, 3192 + 4 * 3), 90);  // power-up 4
  EXPECT_EQ(rt::intat(b, 3220), 3);
  EXPECT_EQ(b.substr(3224), std::string("B\x10\xe4"));

  qm::deleteplayer(6);
  qm::playerrealoffsety[6] = 0;
  qm::loadplayers(0);
  EXPECT_EQ(snapshot(6), stored);
  EXPECT_EQ(qm::player[6], u"B\u0010\u00e4");
  for (int n : {1, 5, 7, 15}) EXPECT_EQ(qm::player[n], u"") << n;
}

TEST(Profiles, SaveTakesTheRunningBoardOnlyWhenALevelIsPlayed) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::instleveltypes();
  qm::loadplayers(9999);
  for (int j = 1; j <= 244; ++j) {
    qm::mja[j] = 1 + j % 24;
    qm::mjx[j] = 300 + j;
    qm::mjy[j] = 400 + j;
  }
  qm::mover1 = 3;
  qm::mover2 = 4;
  qm::altmover1 = 0;
  qm::altmover2 = 0;
  struct Case {
    int show, winrun, loserun, aktplayer, adventure, level;
    bool flag, board;
  };
  const Case cases[] = {
      {12, 0, 0, 2, 1, 5, true, true},     // a level runs: resumable
      {12, 0, 0, 2, 0, 5, false, true},    // no adventure started in this run
      {12, 0, 0, 3, 1, 5, false, true},    // another slot than the current one
      {12, 10, 0, 2, 1, 5, false, false},  // win sequence
      {12, 0, 10, 2, 1, 5, false, false},  // lose sequence
      {13, 0, 0, 2, 1, 5, false, false},   // the map
      {12, 0, 0, 2, 1, 0, true, false},    // no level number: no board to take
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "show " << c.show << " winrun " << c.winrun << " loserun " << c.loserun
                                    << " akt " << c.aktplayer << " adv " << c.adventure);
    qm::deleteplayer(2);
    qm::player[2] = u"Ann";
    qm::adload[2] = 0;
    qm::adloadpoints[2] = 0;
    qm::show = c.show;
    qm::winrun = c.winrun;
    qm::loserun = c.loserun;
    qm::aktplayer = c.aktplayer;
    qm::adventure = c.adventure;
    qm::level = c.level;
    qm::points = 345;
    qm::saveplayer(2);
    EXPECT_EQ(qm::adload[2], c.flag ? 1 : 0);
    EXPECT_EQ(qm::adloadpoints[2], c.flag ? 345 : 0);
    EXPECT_EQ(qm::playermja[2][10], c.board ? qm::mja[10] : 0);
    EXPECT_EQ(qm::playermjx[2][244], c.board ? qm::mjx[244] : -1);
    // The pair in flight is stored as parked in the holder, as if its flight had ended.
    EXPECT_EQ(qm::playermover1[2], 0);
    EXPECT_EQ(qm::playeraltmover1[2], c.board ? 3 : 0);
    std::string b = rt::bytes(pfile(2));
    EXPECT_EQ(rt::intat(b, 32), c.flag ? 1 : 0);
    EXPECT_EQ(rt::intat(b, 84), c.flag ? 345 : 0);
    EXPECT_EQ(rt::intat(b, 248 + 12 * 9), c.board ? qm::mja[10] : 0);
  }
  // A save during the win sequence leaves an earlier resumable flag as it was.
  qm::adload[2] = 1;
  qm::show = 12;
  qm::winrun = 5;
  qm::saveplayer(2);
  EXPECT_EQ(qm::adload[2], 1);
}

TEST(Profiles, ResetsKeepWhatTheyShould) {
  qmh::Session s;
  rt::resetrecords(s);
  fillprofile(3);
  std::vector<int> before = snapshot(3);
  qm::deleteplayerfornewadventure(3);
  EXPECT_EQ(qm::player[3], u" Bob ");
  // The new adventure: kept fields keep their value, the rest take the values of a fresh one.
  const bool keeps[32] = {1, 1, 1, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0,
                          0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0};
  for (int k = 0; k < 32; ++k) EXPECT_EQ(scalars[k][3], keeps[k] ? before[k] : emptyprofile[k]) << "field " << k + 1;
  EXPECT_EQ(qm::playermjx[3][1], -1);
  EXPECT_EQ(qm::playerpusoll[3][1], 0);
  EXPECT_EQ(qm::playertrophyrun[3][30], 0);

  fillprofile(3);
  qm::deleteplayer(3);
  EXPECT_EQ(qm::player[3], u"");
  for (int k = 0; k < 32; ++k)
    EXPECT_EQ(scalars[k][3], k == 24 ? 59 : emptyprofile[k]) << "field " << k + 1;  // offset y stays
  EXPECT_EQ(qm::playermover2[3], 0);
}

TEST(Profiles, SlotsOutsideOneToFifteenAreRefused) {
  qmh::Session s;
  rt::resetrecords(s);
  for (int i : {-1, 0, 16, 99}) {
    qm::saveplayer(i);
    qm::deleteplayer(i);
    qm::deleteplayerfornewadventure(i);
    EXPECT_EQ(qmh::readfile(qmh::path(pfile(i))), "") << i;
  }
}

TEST(Profiles, DamagedFilesKeepWhatTheyHoldAndAreLeftAlone) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadplayers(9999);
  const std::vector<int> empty = snapshot(5);
  fillprofile(5);
  qm::playerrealoffsety[5] = 0;
  qm::player[5] = u"Ann";
  qm::saveplayer(5);
  const std::vector<int> full = snapshot(5);
  const std::string good = rt::bytes(pfile(5));
  std::string hugelength = good;
  hugelength[3220] = '\xff';
  hugelength[3221] = hugelength[3222] = '\xff';
  hugelength[3223] = '\x7f';
  std::string negativelength = good.substr(0, 3220);
  rt::putint(negativelength, -5);
  negativelength += "xyz";
  struct Case {
    const char* what;
    std::string content;
    std::u16string name;
    std::string said;  // "" : that it holds its size in bytes
  } cases[] = {
      {"empty", "", u""},
      {"100 bytes", good.substr(0, 100), u""},
      {"cut in the fields", good.substr(0, 3002), u""},
      {"cut in the name", good.substr(0, 3226), u"An"},
      // A length out of range tells no size the file should have: the length itself is said.
      {"name length past the end", hugelength, u"Ann",
       " is damaged: its name length 2147483647 is outside 0..1000, the name is the 3 bytes after it; what"},
      {"bytes after a negative length", negativelength, u"",
       " is damaged: its name length -5 is outside 0..1000, the name is empty; what"},
      {"bytes after the name", good + "junk", u"Ann"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fillprofile(6);
    qm::player[6] = u"Other";
    qm::saveplayer(6);
    std::vector<int> other = snapshot(6);
    ASSERT_TRUE(qmh::writefile(qmh::path(pfile(5)), c.content));
    qm::playerrealoffsety[5] = 0;
    testing::internal::CaptureStdout();
    qm::loadplayers(0);
    std::string console = testing::internal::GetCapturedStdout();
    // Every whole field the file holds, the empty profile for the rest.
    std::vector<int> expect = empty;
    for (size_t k = 0; k < c.content.size() / 4 && k < expect.size(); ++k) expect[k] = full[k];
    EXPECT_EQ(snapshot(5), expect);
    EXPECT_EQ(qm::player[5], c.name);
    EXPECT_EQ(qm::slotfree(5), c.content.empty());  // progress is never offered to a new player
    const std::string said = c.said.empty() ? " holds " + std::to_string(c.content.size()) + " bytes" : c.said;
    EXPECT_NE(console.find(pfile(5) + said), std::string::npos) << console;
    EXPECT_EQ(console.find("instead of 2147"), std::string::npos) << console;
    EXPECT_EQ(rt::bytes(pfile(5)), c.content);  // kept until the slot is saved
    EXPECT_EQ(snapshot(6), other);
    EXPECT_EQ(qm::player[6], u"Other");
  }

  // Random bytes: whatever they give stays in range, and nothing is read past the end.
  std::string garbage;
  uint32_t seed = 99;
  for (int i = 0; i < 4000; ++i) {
    seed = seed * 1103515245u + 12345u;
    garbage.push_back(char(seed >> 24));
  }
  ASSERT_TRUE(qmh::writefile(qmh::path(pfile(5)), garbage));
  testing::internal::CaptureStdout();
  qm::loadplayers(0);
  testing::internal::GetCapturedStdout();
  EXPECT_GE(qm::adlevel[5], 0);
  EXPECT_LE(qm::adlevel[5], 61);
  EXPECT_LE(qm::player[5].size(), 4000u - 3224u);
  EXPECT_EQ(rt::bytes(pfile(5)), garbage);
}

TEST(Profiles, AHugeFileIsReadOnlyAsFarAsAProfileGoes) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadplayers(9999);
  fillprofile(4);
  qm::player[4] = u"Big";
  qm::saveplayer(4);
  const std::vector<int> full = snapshot(4);
  const std::string p = qmh::path(pfile(4));
  ASSERT_EQ(truncate(p.c_str(), int64_t(3) << 30), 0);  // sparse: no disk space taken
  testing::internal::CaptureStdout();
  qm::loadplayers(0);
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(qm::player[4], u"Big");
  EXPECT_EQ(snapshot(4), full);
  EXPECT_NE(console.find(pfile(4) + " holds 3221225472 bytes instead of 3227"), std::string::npos) << console;
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, int64_t(3) << 30);
}

TEST(Profiles, AFileThatCannotBeReadIsNeverWrittenOver) {
  qmh::Session s;
  const std::string good = annsprofile(s);
  const std::string p = qmh::path(pfile(5));

  // As the player's own account meets it: a profile of mode 000.
  chmod(p.c_str(), 0);
  if (!qmh::handover(qmh::dir())) GTEST_SKIP() << "the ordinary user cannot reach " << qmh::dir();
  int r = qmh::asuser([] {
    testing::internal::CaptureStdout();
    qm::loadplayers(0);
    std::string console = testing::internal::GetCapturedStdout();
    if (console.find(pfile(5) + " cannot be read (Permission denied)") == std::string::npos) return 1;
    if (qm::player[5] != u"" || qm::slotfree(5) || qm::playerlocked[5] != 1) return 2;
    qm::player[5] = u"New";  // even a save asked for directly leaves it alone
    testing::internal::CaptureStdout();
    qm::saveplayer(5);
    console = testing::internal::GetCapturedStdout();
    if (console.find(pfile(5) + " is not saved") == std::string::npos) return 3;
    return qm::slotfree(6) ? 0 : 4;
  });
  EXPECT_EQ(r, 0);
  chmod(p.c_str(), 0644);
  EXPECT_EQ(rt::bytes(pfile(5)), good);

  // A folder in the file's place cannot be read by anyone.
  std::remove(p.c_str());
  std::filesystem::create_directories(p);
  testing::internal::CaptureStdout();
  qm::loadplayers(0);
  qm::saveplayer(5);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::is_directory(p));
  EXPECT_FALSE(qm::slotfree(5));
  for (const auto& e : std::filesystem::directory_iterator(qmh::dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST(Profiles, ValuesOutOfRangeAreHeldToTheirRange) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadplayers(9999);
  qm::player[2] = u"Edited";
  qm::adlevel[2] = 999;
  qm::playernextlevel[2] = -4;
  qm::gaty[2] = 7;
  qm::mahjonggset[2] = 0;
  qm::playerpoints[2] = -50;
  qm::playermja[2][1] = 99;
  qm::playermjx[2][2] = -77;
  qm::playermover1[2] = 500;
  qm::playeraltmover2[2] = -3;
  qm::playerpusoll[2][3] = 5000;
  qm::saveplayer(2);
  qm::loadplayers(0);
  EXPECT_EQ(qm::player[2], u"Edited");
  EXPECT_EQ(qm::adlevel[2], 61);
  EXPECT_EQ(qm::playernextlevel[2], 1);
  EXPECT_EQ(qm::gaty[2], 2);
  EXPECT_EQ(qm::mahjonggset[2], 1);
  EXPECT_EQ(qm::playerpoints[2], 0);
  // The saved board stays as it was written: the resume refuses it rather than play a kind 28
  // that was never dealt.
  EXPECT_EQ(qm::playermja[2][1], 99);
  EXPECT_EQ(qm::playermjx[2][2], -77);
  EXPECT_EQ(qm::playermover1[2], 500);
  EXPECT_EQ(qm::playeraltmover2[2], -3);
  EXPECT_EQ(qm::playerpusoll[2][3], 90);
}

// Damage of the right size, in a profile that is current or not: the values are held to their
// ranges and the file is named once, with what was corrected.
TEST(Profiles, DamageIsSaidOnceAFileWhetherTheProfileIsCurrentOrNot) {
  qmh::Session s;
  const std::string good = annsprofile(s);
  std::string flipped = good;
  flipped[5 * 4 + 3] = '\x80';   // adlevel 42 turns negative
  flipped[18 * 4 + 1] = '\x01';  // gaty 2 turns 258
  const std::string path = qmh::path(pfile(5));
  struct Case {
    const char* what;
    std::string content;
    std::string said;
  } cases[] = {
      {"all 0xFF", std::string(3224, '\xff'),
       "loadplayers: " + path +
           " is damaged: mahjonggset -1 corrected to 1, adlevel -1 corrected to 0, miniload -1 "
           "corrected to 0, adload -1 corrected to 0 and 16 more\n"},
      {"flipped bytes", flipped,
       "loadplayers: " + path + " is damaged: adlevel -2147483606 corrected to 0, gaty 258 corrected to 2\n"},
      {"whole", good, ""},
  };
  for (int akt : {-1, 5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (akt == 5 ? ", current" : ", not current"));
      ASSERT_TRUE(qmh::writefile(path, c.content));
      qm::aktplayer = akt;
      testing::internal::CaptureStdout();
      qm::loadplayers(0);
      std::string console = testing::internal::GetCapturedStdout();
      // The current player's file says, on its own line, that no player is current without a name.
      std::string said = c.said;
      if (akt == 5 && c.content != flipped && c.content != good)
        said.insert(said.size() - 1, "; there is no current player");
      EXPECT_EQ(console, said);
      EXPECT_GE(qm::adlevel[5], 0);
      EXPECT_LE(qm::gaty[5], 2);
      EXPECT_EQ(rt::bytes(pfile(5)), c.content);
    }
  }
}

TEST(Profiles, MissingFileIsWrittenFreshAndTheCurrentSlotMustBeNamed) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadplayers(9999);
  qm::player[3] = u"Cy";
  qm::saveplayer(3);
  std::remove(qmh::path(pfile(9)).c_str());
  for (int akt : {3, 9, 0, 16, -1}) {
    SCOPED_TRACE(akt);
    qm::aktplayer = akt;
    qm::loadplayers(0);
    EXPECT_EQ(qm::aktplayer, akt == 3 ? 3 : -1);
    EXPECT_EQ(rt::bytes(pfile(9)).size(), 3224u);
  }
  // The current player's own file missing: one line says both.
  std::remove(qmh::path(pfile(9)).c_str());
  qm::aktplayer = 9;
  testing::internal::CaptureStdout();
  qm::loadplayers(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "loadplayers: " + qmh::path(pfile(9)) + " is missing, written fresh; there is no current player\n");
  EXPECT_EQ(qm::aktplayer, -1);
}

TEST(Profiles, FailedWriteKeepsTheOldFile) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadplayers(9999);
  qm::player[1] = u"Old";
  qm::saveplayer(1);
  std::string before = rt::bytes(pfile(1));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  qm::player[1] = u"New";
  qm::playerpoints[1] = 500;
  qm::saveplayer(1);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(rt::bytes(pfile(1)), before);
}
}  // namespace

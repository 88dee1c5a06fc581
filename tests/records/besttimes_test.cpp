// The best-times file: 200 records of a 32-bit time and a 12-byte blank-padded name.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixture.h"
#include "harness/asuser.h"

namespace {
const std::string file = "besttimes.ppp";

std::string record(int32_t t, const std::string& name12) {
  std::string b;
  rt::putint(b, t);
  return b + name12;
}

// The file with these bytes, loaded; what the console said.
std::string loadfrom(const std::string& content) {
  EXPECT_TRUE(qmh::writefile(qmh::path(file), content));
  testing::internal::CaptureStdout();
  qm::loadbesttimes(0);
  return testing::internal::GetCapturedStdout();
}

TEST(BestTimes, FirstRunWritesTheEmptyTable) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::besttime[7] = 55;
  qm::loadbesttimes(9999);
  std::string b = rt::bytes(file);
  ASSERT_EQ(b.size(), 3200u);
  for (int k = 0; k < 200; ++k) ASSERT_EQ(b.substr(16 * k, 16), record(-1, "            ")) << k;
  EXPECT_EQ(qm::besttime[7], -1);
  EXPECT_EQ(qm::besttimename[7], u"");
}

TEST(BestTimes, RoundTripKeepsTimesAndTrimmedNames) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadbesttimes(9999);
  qm::besttime[7] = 83;
  qm::besttimename[7] = u"Ann";
  qm::besttime[8] = 4;
  qm::besttimename[8] = u"Twelve chars";
  qm::besttime[9] = 61;
  qm::besttimename[9] = u"Thirteen char";  // too long for the record: cut, never shifting
  qm::besttime[10] = 0;
  qm::besttimename[10] = u"a\u0410b";  // a code above 255 keeps its low 8 bits
  qm::besttime[11] = 9;
  qm::besttimename[11] = u"   ";
  qm::besttime[200] = 12345;
  qm::besttimename[200] = u"Last";
  qm::savebesttimes();

  std::string b = rt::bytes(file);
  ASSERT_EQ(b.size(), 3200u);
  EXPECT_EQ(b.substr(96, 16), record(83, "Ann         "));
  EXPECT_EQ(b.substr(112, 16), record(4, "Twelve chars"));
  EXPECT_EQ(b.substr(128, 16), record(61, "Thirteen cha"));
  EXPECT_EQ(b.substr(144, 16), record(0, std::string("a\x10"
                                                     "b         ",
                                                     12)));
  EXPECT_EQ(b.substr(3184, 16), record(12345, "Last        "));
  EXPECT_EQ(b.substr(80, 16), record(-1, "            "));
  // The padding goes only into the file: a name shown beside the time stays as it was.
  EXPECT_EQ(qm::besttimename[7], u"Ann");

  for (int k = 1; k <= 200; ++k) {
    qm::besttime[k] = 777;
    qm::besttimename[k] = u"x";
  }
  qm::loadbesttimes(0);
  EXPECT_EQ(qm::besttime[7], 83);
  EXPECT_EQ(qm::besttimename[7], u"Ann");
  EXPECT_EQ(qm::besttimename[8], u"Twelve chars");
  EXPECT_EQ(qm::besttimename[9], u"Thirteen cha");
  EXPECT_EQ(qm::besttimename[10], u"a\u0010b");
  EXPECT_EQ(qm::besttime[11], 9);
  EXPECT_EQ(qm::besttimename[11], u"");
  EXPECT_EQ(qm::besttime[200], 12345);
  EXPECT_EQ(qm::besttime[1], -1);
  EXPECT_EQ(qm::besttimename[1], u"");
}

TEST(BestTimes, NewRecordRewritesOnlyItsOwnBytes) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadbesttimes(9999);
  qm::besttime[3] = 40;
  qm::besttimename[3] = u"Bo";
  qm::savebesttimes();
  std::string before = rt::bytes(file);
  qm::besttime[7] = 21;
  qm::besttimename[7] = u"Anna";
  qm::savebesttimes();
  std::string after = rt::bytes(file);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i)
    if (i < 96 || i >= 112) {
      ASSERT_EQ(after[i], before[i]) << i;
    }
  EXPECT_EQ(after.substr(96, 16), record(21, "Anna        "));
}

TEST(BestTimes, DamagedFilesGiveEmptyRecordsAndStayUntouched) {
  std::string good;
  for (int k = 1; k <= 200; ++k) good += record(k, "Name" + std::string(8, ' '));
  std::string garbage;
  uint32_t seed = 12345;
  for (int i = 0; i < 3200; ++i) {
    seed = seed * 1103515245u + 12345u;
    garbage.push_back(char(seed >> 24));
  }
  struct Case {
    const char* what;
    std::string content;
    int complete;  // records read from the file
  };
  std::string huge = good + std::string(2 << 20, '\0');
  const Case cases[] = {
      {"empty", "", 0},
      {"short", good.substr(0, 1000), 63},  // 62 whole records, and the 63rd's time and 4 letters
      {"cut in a time", good.substr(0, 1010), 63},
      {"long", good + "trailing bytes", 200},
      {"two megabytes", huge, 200},
      {"garbage", garbage, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qmh::Session s;
    rt::resetrecords(s);
    std::string console = loadfrom(c.content);
    for (int k = 1; k <= 200; ++k) {
      if (c.content == garbage) {
        EXPECT_GE(qm::besttime[k], -1);  // no negative time reaches the display
        EXPECT_LE(qm::besttimename[k].size(), 12u);
      } else if (k <= c.complete) {
        EXPECT_EQ(qm::besttime[k], k);
        EXPECT_EQ(qm::besttimename[k], u"Name");
      } else {
        EXPECT_EQ(qm::besttime[k], -1) << k;
        EXPECT_EQ(qm::besttimename[k], u"") << k;
      }
    }
    if (c.content.size() != 3200) {
      EXPECT_NE(console.find("besttimes.ppp holds " + std::to_string(c.content.size()) + " bytes"), std::string::npos)
          << console;
    }
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;  // one line a file
    EXPECT_EQ(rt::bytes(file), c.content);  // not rewritten until a new best time is saved
  }
}

// Damage of the right size: a time no level can give empties its record, a name beside no
// time is dropped, and the file is named once with what was corrected.
TEST(BestTimes, DamageOfTheRightSizeIsSaidInOneLine) {
  std::string good;
  for (int k = 1; k <= 200; ++k) good += k % 2 ? record(k, "Name        ") : record(-1, "            ");
  std::string flipped = good;
  flipped[6 * 16 + 3] = '\x80';  // level 7's time turns negative
  flipped[8 * 16 + 3] = '\x40';  // level 9's, huge
  flipped[9 * 16 + 4] = 'Z';     // level 10 has no time, but now a name
  struct Case {
    const char* what;
    std::string content;
    std::string said;
  } cases[] = {
      {"all 0xFF", std::string(3200, '\xff'),
       "the names of levels 1, 2, 3, 4 and 196 more stand without a time and are emptied"},
      {"flipped bytes", flipped,
       "the times of levels 7, 9 are out of range and emptied; the name of level 10 stands without a time and is "
       "emptied"},
      {"whole", good, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qmh::Session s;
    rt::resetrecords(s);
    std::string console = loadfrom(c.content);
    EXPECT_EQ(console, c.said.empty() ? "" : "loadbesttimes: " + qmh::path(file) + " is damaged: " + c.said + "\n");
    for (int k = 1; k <= 200; ++k) {
      bool kept = k % 2 == 1 && !(c.content == flipped && (k == 7 || k == 9)) && c.content != std::string(3200, '\xff');
      EXPECT_EQ(qm::besttime[k], kept ? k : -1) << k;
      EXPECT_EQ(qm::besttimename[k], kept ? u"Name" : u"") << k;
    }
    EXPECT_EQ(rt::bytes(file), c.content);
  }
}

TEST(BestTimes, AFileThatCannotBeReadIsNeverWrittenOver) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadbesttimes(9999);
  qm::besttime[3] = 77;
  qm::besttimename[3] = u"Ann";
  qm::savebesttimes();
  const std::string good = rt::bytes(file);
  const std::string p = qmh::path(file);
  chmod(p.c_str(), 0);
  if (!qmh::handover(qmh::dir())) GTEST_SKIP() << "the ordinary user cannot reach " << qmh::dir();
  int r = qmh::asuser([] {
    testing::internal::CaptureStdout();
    qm::loadbesttimes(0);
    qm::besttime[5] = 10;  // a new best time in this run is not saved over the old table
    qm::savebesttimes();
    std::string console = testing::internal::GetCapturedStdout();
    if (console.find("besttimes.ppp cannot be read (Permission denied)") == std::string::npos) return 1;
    if (console.find("is missing") != std::string::npos) return 2;
    return qm::besttime[3] == -1 ? 0 : 3;
  });
  EXPECT_EQ(r, 0);
  chmod(p.c_str(), 0644);
  EXPECT_EQ(rt::bytes(file), good);
  for (const auto& e : std::filesystem::directory_iterator(qmh::dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST(BestTimes, MissingFileAfterTheFirstRunIsWrittenFresh) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::besttime[4] = 10;
  qm::loadbesttimes(0);
  EXPECT_EQ(qm::besttime[4], -1);
  EXPECT_EQ(rt::bytes(file).size(), 3200u);
}

TEST(BestTimes, FailedWriteKeepsTheOldFile) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::loadbesttimes(9999);
  qm::besttime[1] = 30;
  qm::besttimename[1] = u"Old";
  qm::savebesttimes();
  std::string before = rt::bytes(file);

  // The disk takes no more than 1000 bytes of any file for a moment.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  qm::besttime[1] = 20;
  qm::besttimename[1] = u"New";
  testing::internal::CaptureStdout();
  qm::savebesttimes();
  std::string console = testing::internal::GetCapturedStdout();
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(rt::bytes(file), before);
  EXPECT_NE(console.find("besttimes.ppp"), std::string::npos);
}
}  // namespace

// The program's first start writes the settings, fifteen empty profiles and the empty best-times
// table into the new save folder; the next start reads them back without writing anything.
#include <sys/stat.h>

#include "fixture.h"

namespace {
TEST(FirstRun, WritesProfilesAndBestTimesBesideTheSettings) {
  qmh::Session s;
  rt::resetrecords(s);
  qm::programmname = u"Quillmere Mahjong";
  qm::makepath();
  ASSERT_EQ(qm::virginizer, 1);
  qm::instmain();
  const std::string folder = qm::userpath;
  ASSERT_EQ(folder.rfind(s.dir(), 0), 0u) << folder;
  EXPECT_FALSE(qmh::readfile(folder + "settings.txt").empty());
  std::string first = qmh::readfile(folder + "players1.ppp");
  ASSERT_EQ(first.size(), 3224u);
  for (int n = 2; n <= 15; ++n) EXPECT_EQ(qmh::readfile(folder + "players" + std::to_string(n) + ".ppp"), first) << n;
  EXPECT_EQ(qmh::readfile(folder + "players16.ppp"), "");
  std::string times = qmh::readfile(folder + "besttimes.ppp");
  ASSERT_EQ(times.size(), 3200u);
  EXPECT_EQ(rt::intat(times, 16 * 199), -1);
  EXPECT_EQ(qm::aktplayer, -1);

  // The second start: the folder exists, the files are read as they are.
  struct stat before {};
  stat((folder + "players7.ppp").c_str(), &before);
  qm::besttime[3] = 99;
  qm::player[7] = u"x";
  qm::makepath();
  ASSERT_EQ(qm::virginizer, 0);
  qm::instmain();
  EXPECT_EQ(qm::besttime[3], -1);
  EXPECT_EQ(qm::player[7], u"");
  struct stat after {};
  stat((folder + "players7.ppp").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
}
}  // namespace

// The whole program: the first run's files, the frame loop at 50 frames a second, the end through
// the fader, and a second copy that ends at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framefix.h"

using namespace qm;

namespace {
struct Result {
  int status = -1;
  std::string out;
};

// Runs build/quillmere headless with the session's folders and returns its exit status and
// console output. A run that burns a minute of CPU time, or is blocked for minutes, is killed.
Result runprogram(const std::vector<std::string>& extra) {
  std::string outfile = qmh::path("stdout.txt");
  Result r;
  r.status = qmh::runprogram(qmh::programenv(qmh::dir(), extra), outfile, 60);
  r.out = qmh::readfile(outfile);
  return r;
}

std::string savefolder() { return qmh::dir() + "/data/dovevevozad/Quillmere Mahjong-v-0-0-2/"; }
}  // namespace

TEST(Program, FirstRunWritesTheDefaultSettingsAndEndsInOrder) {
  qmh::Session session;
  Result r = runprogram({"QM_FRAME_LIMIT=120"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Dll konnte nicht geladen werden\n"), std::string::npos) << r.out;
  EXPECT_EQ(qmh::readfile(savefolder() + "settings.txt"), "1\r\n280\r\n280\r\n-1\r\n0\r\n1\r\n");
  for (int n = 1; n <= 15; ++n)
    EXPECT_FALSE(qmh::readfile(savefolder() + "players" + std::to_string(n) + ".ppp").empty()) << n;
  EXPECT_EQ(qmh::readfile(savefolder() + "besttimes.ppp").size(), 3200u);

  // A later start reads what is there and does not take itself for a first run.
  ASSERT_TRUE(qmh::writefile(savefolder() + "settings.txt", "0\r\n100\r\n200\r\n-1\r\n1\r\n-1\r\n"));
  r = runprogram({"QM_FRAME_LIMIT=10"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(qmh::readfile(savefolder() + "settings.txt"), "0\r\n100\r\n200\r\n-1\r\n1\r\n-1\r\n");
}

TEST(Program, ASecondCopyEndsAtOnceAndSilently) {
  qmh::Session session;
  // This process stands for the copy already running, on a save folder it has just made.
  const std::string folder = qmh::dir() + "/data/dovevevozad/Quillmere Mahjong-v-0-0-2/";
  ASSERT_EQ(pf::singleinstance(folder), pf::instancemade);
  Result r = runprogram({"QM_FRAME_LIMIT=100000"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  pf::test::releaseinstance(folder);
}

TEST(Program, TheLoopRunsAtFiftyFramesASecondAndTheFaderEndsIt) {
  qmh::Session session;
  framefix::resetglobals();
  makepath();
  instmain();
  sprache = 0;
  qmh::at(100, [] { fadeout(exxx, 0, 0); });
  int passes = 0;
  while (qm::close != 1 && passes < 1000) {
    mainpass();
    ++passes;
  }
  EXPECT_EQ(qm::close, 1);
  EXPECT_EQ(passes, 116);
  EXPECT_EQ(frame, 116);
  EXPECT_EQ(fps, 50);
  EXPECT_EQ(qmh::readfile(userpath + "settings.txt").size(), 23u);
}

TEST(FrameCounters, MusicManagerWaitsThirtyFramesAndALongStartGivesOneFrame) {
  qmh::Session session;
  framefix::resetglobals();
  show = 99;
  musiklaut = 0;
  musiklautsoll = 280;
  pf::test::advance(5000);  // a start-up that loaded for five seconds
  doall();
  EXPECT_EQ(frame, 1);
  EXPECT_EQ(fps, 1);
  for (int f = 2; f <= 30; ++f) doall();
  EXPECT_EQ(musiklaut, 0);
  doall();
  EXPECT_EQ(musiklaut, 5);
}

// System services: the single-instance lock, the save-folder base, the power library, random
// numbers, timers and the clock.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "harness/asuser.h"
#include "harness/harness.h"

TEST(System, ASecondInstanceIsRefused) {
  qmh::Session s;
  EXPECT_TRUE(pf::singleinstance("mj1"));
  EXPECT_TRUE(std::filesystem::exists(qmh::path("data/mj1.lock")));
  EXPECT_FALSE(std::filesystem::exists(qmh::path("run/mj1.lock")));
  // Another process asking for the same lock is refused while this one holds it.
  pid_t child = fork();
  if (child == 0) _exit(pf::singleinstance("mj1") ? 0 : 7);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_FALSE(pf::singleinstance("mj1"));  // so is a second open in this process
  EXPECT_TRUE(pf::singleinstance("other"));
  pf::test::releaseinstance("mj1");
  child = fork();
  if (child == 0) _exit(pf::singleinstance("mj1") ? 0 : 7);
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  pf::test::releaseinstance("other");
}

TEST(System, TermSignalEndsTheProgramInsteadOfAskingToClose) {
  qmh::Session s;
  pid_t child = fork();
  if (child == 0) {
    raise(SIGTERM);
    _exit(pf::closerequested() ? 3 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// Copies that share a save folder find one lock in its base, whatever runtime folder each was
// started with: the same, another one, none, or one that cannot hold a file.
TEST(System, TheLockLiesInTheSaveFolderBaseWhateverTheRuntimeFolder) {
  namespace fs = std::filesystem;
  qmh::Session s;
  fs::create_directories(qmh::path("run2/mj1.lock"));  // the lock's name taken by a folder
  const char* runtimes[] = {"run", "run2", nullptr, "missing", ""};
  EXPECT_TRUE(pf::singleinstance("mj1"));
  EXPECT_TRUE(fs::is_regular_file(qmh::path("data/mj1.lock")));
  for (const char* r : runtimes) {
    SCOPED_TRACE(r ? r : "unset");
    pid_t child = fork();
    if (child == 0) {
      if (r) setenv("XDG_RUNTIME_DIR", (*r ? qmh::path(r) : std::string()).c_str(), 1);
      else unsetenv("XDG_RUNTIME_DIR");
      _exit(pf::singleinstance("mj1") ? 0 : 7);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);
  }
  EXPECT_FALSE(fs::exists(qmh::path("run/mj1.lock")));
  pf::test::releaseinstance("mj1");

  // A base that cannot hold it: the game runs, and says so. One that cannot be made holds no
  // save folder either, which the save folder's set-up says.
  fs::create_directories(qmh::path("taken/mj1.lock"));
  qmh::writefile(qmh::path("blocked"), "x");
  for (const char* base : {"taken", "blocked"}) {
    setenv("XDG_DATA_HOME", qmh::path(base).c_str(), 1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(pf::singleinstance("mj1"));
    std::string console = testing::internal::GetCapturedStdout();
    if (base == std::string("taken"))
      EXPECT_EQ(console,
                "No single-instance lock (" + qmh::path("taken/mj1.lock") + ": Is a directory): running without one\n");
    else EXPECT_EQ(console, "");
  }
  setenv("XDG_DATA_HOME", qmh::path("data").c_str(), 1);

  // The ordinary user, with a runtime folder it cannot write in.
  fs::remove(qmh::path("data/mj1.lock"));
  if (!qmh::handover(qmh::dir())) GTEST_SKIP() << "the ordinary user cannot reach " << qmh::dir();
  chmod(qmh::path("run").c_str(), 0500);
  int r = qmh::asuser([] {
    if (!pf::singleinstance("mj1")) return 1;
    if (!std::filesystem::is_regular_file(qmh::path("data/mj1.lock"))) return 2;
    pid_t second = fork();
    if (second == 0) _exit(pf::singleinstance("mj1") ? 0 : 7);
    int st = 0;
    waitpid(second, &st, 0);
    return WEXITSTATUS(st) == 7 ? 0 : 3;
  });
  EXPECT_EQ(r, 0);
  chmod(qmh::path("run").c_str(), 0700);
}

TEST(System, SaveFolderBase) {
  qmh::Session s;
  std::string home = qmh::path("home");
  struct Case {
    const char* xdg;  // nullptr: unset
    std::string expect;
  } cases[] = {
      {"/srv/games/", "/srv/games/"}, {"/srv/games", "/srv/games/"},      {"relative/dir", home + "/.local/share/"},
      {"", home + "/.local/share/"},  {nullptr, home + "/.local/share/"},
  };
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(pf::specialfolder(35), c.expect) << (c.xdg ? c.xdg : "unset");
  }
  EXPECT_EQ(pf::specialfolder(26), "");

  // Without HOME (or with one that is no absolute path) the home is the password database's;
  // a user it does not know has no home at all.
  unsetenv("XDG_DATA_HOME");
  struct passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  std::string own = std::string(pw->pw_dir) + (std::string(pw->pw_dir).back() == '/' ? "" : "/") + ".local/share/";
  for (const char* h : {"", "relative", static_cast<const char*>(nullptr)}) {
    if (h) setenv("HOME", h, 1);
    else unsetenv("HOME");
    EXPECT_EQ(pf::specialfolder(35), own) << (h ? h : "unset");
  }
  if (geteuid() != 0) return;  // only root can become a user the database does not know
  pid_t child = fork();
  if (child == 0)
    _exit(setgid(54321) == 0 && setuid(54321) == 0 && getpwuid(54321) == nullptr
              ? (pf::specialfolder(35).empty() ? 0 : 1)
              : 2);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(System, PowerLibrary) {
  qmh::Session s;
  EXPECT_EQ(pf::libopen("power2.dll"), 0);  // not beside the program
  EXPECT_EQ(pf::libsymbol(0, "_GetPowerChangeIdentifier@0"), nullptr);
  pf::test::setpowervalue(3);
  pf::Lib lib = pf::libopen("power2.dll");
  ASSERT_NE(lib, 0);
  auto poll = reinterpret_cast<int32_t (*)()>(pf::libsymbol(lib, "_GetPowerChangeIdentifier@0"));
  ASSERT_NE(poll, nullptr);
  EXPECT_EQ(poll(), 3);
  pf::test::setpowervalue(0);
  EXPECT_EQ(poll(), 0);
  EXPECT_NE(pf::libsymbol(lib, "InstallWndProc"), nullptr);
  EXPECT_EQ(pf::libsymbol(lib, "Nothing"), nullptr);
  pf::test::nopowerfake();
}

TEST(System, RandomNumbersStayInTheirRangeAndRepeatFromASeed) {
  qmh::Session s;
  pf::seedrand(42);
  std::vector<int> first;
  bool seen[5] = {};
  for (int i = 0; i < 200; ++i) {
    int v = pf::rnd(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seen[v + 2] = true;
    first.push_back(v);
  }
  for (bool b : seen) EXPECT_TRUE(b);
  pf::seedrand(42);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(pf::rnd(-2, 2), first[i]);
  EXPECT_EQ(pf::rnd(7, 7), 7);
  int v = pf::rnd(5, 1);
  EXPECT_TRUE(v >= 1 && v <= 5);
}

TEST(System, TimersTickOnTheVirtualClock) {
  qmh::Session s;
  pf::Timer frame = pf::createtimer(50), second = pf::createtimer(1);
  EXPECT_EQ(pf::millisecs(), 0);
  for (int i = 1; i <= 60; ++i) {
    EXPECT_EQ(pf::waittimer(frame), 1);
    EXPECT_EQ(pf::timerticks(frame), i);
  }
  EXPECT_EQ(pf::millisecs(), 1200);
  EXPECT_EQ(pf::timerticks(second), 1);
  // A slow frame: the wait returns at once, reports the missed ticks and does not catch up.
  pf::test::setframecost(50000);
  EXPECT_EQ(pf::waittimer(frame), 2);
  EXPECT_EQ(pf::millisecs(), 1250);
  pf::test::setframecost(0);
  pf::test::advance(100);
  EXPECT_EQ(pf::waittimer(frame), 5);
  EXPECT_EQ(pf::waittimer(frame), 1);
  EXPECT_EQ(pf::millisecs(), 1360);
  EXPECT_EQ(pf::timerticks(0), 0);
  EXPECT_EQ(pf::waittimer(999), 1);
}

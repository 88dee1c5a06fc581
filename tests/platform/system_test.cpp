// System services: the single-instance lock, the save-folder base, the power library, random
// numbers, timers and the clock.
#include <dlfcn.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "harness/asuser.h"
#include "harness/harness.h"

namespace {
const char* const gamefolder = "dovevevozad/Quillmere Mahjong-v-0-0-2/";

// Whether a fresh process taking the lock on folder is refused.
bool refusedelsewhere(const std::string& folder) {
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) _exit(pf::singleinstance(folder) == pf::instanceother ? 7 : 0);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 7;
}

// Every entry below a folder, links not followed: what a lock might have left behind.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    out.push_back(e.path().string().substr(folder.size()));
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

// The lock is the save folder's own: a missing one is made first (a first run), a copy that
// asks for it while another holds it is refused, and no file is left beside it.
TEST(System, ASecondInstanceIsRefused) {
  qmh::Session s;
  const std::string folder = qmh::path("data/") + gamefolder;
  EXPECT_EQ(pf::singleinstance(folder), pf::instancemade);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(entries(qmh::path("data")),
            (std::vector<std::string>{"/dovevevozad", "/dovevevozad/Quillmere Mahjong-v-0-0-2"}));
  EXPECT_EQ(entries(qmh::path("run")), std::vector<std::string>{});
  EXPECT_TRUE(refusedelsewhere(folder));
  EXPECT_EQ(pf::singleinstance(folder), pf::instanceother);  // so is a second open in this process
  const std::string other = qmh::path("other/") + gamefolder;
  EXPECT_EQ(pf::singleinstance(other), pf::instancemade);
  pf::test::releaseinstance(folder);
  EXPECT_FALSE(refusedelsewhere(folder));
  pf::test::releaseinstance(other);
}

// Two copies started at the same instant both find the folder missing; the one that makes it
// may lose the lock to the other, which finds the folder there. What the held folder holds
// decides: nothing at all is a first run, anything else a later one.
TEST(System, AFirstRunIsTheHeldFolderEmptyWhoeverMadeIt) {
  namespace fs = std::filesystem;
  qmh::Session s;
  const std::string folder = qmh::path("data/") + gamefolder;
  fs::create_directories(folder);  // made by a copy that then lost the lock
  EXPECT_EQ(pf::singleinstance(folder), pf::instancemade);
  pf::test::releaseinstance(folder);
  for (const char* left : {"settings.txt", "settings.txt.tmp-Ab12Cd", ".hidden"}) {
    SCOPED_TRACE(left);
    qmh::writefile(folder + left, "");
    EXPECT_EQ(pf::singleinstance(folder), pf::instanceheld);
    pf::test::releaseinstance(folder);
    fs::remove(folder + left);
  }
  fs::create_directory(folder + "sub");
  EXPECT_EQ(pf::singleinstance(folder), pf::instanceheld);
  pf::test::releaseinstance(folder);
}

// Whatever path a copy takes to the save folder, letter case, a link from a second base, odd
// things where a lock file might be looked for, or any runtime folder, it meets the one lock.
TEST(System, EveryPathToTheSaveFolderMeetsTheOneLock) {
  namespace fs = std::filesystem;
  qmh::Session s;
  const std::string base = qmh::path("data/");
  const std::string folder = base + gamefolder;
  fs::create_directories(folder);
  // What a lock file's place may hold; none of it may matter or change.
  qmh::writefile(qmh::path("file"), "a file");
  qmh::writefile(base + "mj1.lock", "read only");
  chmod((base + "mj1.lock").c_str(), 0444);
  fs::create_directories(qmh::path("second"));
  fs::create_directory_symlink(base + "dovevevozad", qmh::path("second/dovevevozad"));
  fs::create_directories(qmh::path("third/dovevevozad"));
  fs::create_directory_symlink(folder, qmh::path("third/dovevevozad/Quillmere Mahjong-v-0-0-2"));
  struct Odd {
    const char* base;
    std::function<void(const std::string&)> make;
  } odd[] = {
      {"linked", [](const std::string& p) { fs::create_symlink(qmh::path("file"), p); }},
      {"dangling", [](const std::string& p) { fs::create_symlink(qmh::path("nothing"), p); }},
      {"folder", [](const std::string& p) { fs::create_directories(p); }},
  };
  for (const Odd& o : odd) {
    fs::create_directories(qmh::path(o.base));
    o.make(qmh::path(o.base) + "/mj1.lock");
    fs::create_directory_symlink(base + "dovevevozad", qmh::path(o.base) + "/dovevevozad");
  }
  qmh::writefile(folder + "settings.txt", "a later run");
  const std::vector<std::string> before = entries(qmh::dir());
  ASSERT_EQ(pf::singleinstance(folder), pf::instanceheld);
  struct Case {
    const char* what;
    std::string folder;
    const char* runtime;  // nullptr: unset
  } cases[] = {
      {"as typed", folder, "run"},
      {"without its slash", folder.substr(0, folder.size() - 1), "run"},
      {"another runtime folder", folder, "elsewhere"},
      {"no runtime folder", folder, nullptr},
      {"the base in capitals", qmh::path("DATA/") + gamefolder, "run"},
      {"the save folder in other letter cases", base + "DoveVevozad/QUILLMERE mahjong-V-0-0-2", "run"},
      {"a second base linking to the first one's folder", qmh::path("second/") + gamefolder, "run"},
      {"the save folder itself a link", qmh::path("third/") + gamefolder, "run"},
      {"a read-only mj1.lock", folder, "run"},
      {"mj1.lock a link to a file", qmh::path("linked/") + gamefolder, "run"},
      {"mj1.lock a link to nothing", qmh::path("dangling/") + gamefolder, "run"},
      {"mj1.lock a folder", qmh::path("folder/") + gamefolder, "run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.runtime) setenv("XDG_RUNTIME_DIR", qmh::path(c.runtime).c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(refusedelsewhere(c.folder));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  setenv("XDG_RUNTIME_DIR", qmh::path("run").c_str(), 1);
  EXPECT_EQ(entries(qmh::dir()), before);
  EXPECT_EQ(qmh::readfile(base + "mj1.lock"), "read only");
  pf::test::releaseinstance(folder);
  EXPECT_FALSE(refusedelsewhere(qmh::path("DATA/") + gamefolder));
}

// Where no save folder can be, there is nothing to lock: the game runs (and its save folder's
// set-up says why it saves nothing), and nothing is made in the place of the folder.
TEST(System, WithoutASaveFolderThereIsNoLockAndNothingIsMade) {
  namespace fs = std::filesystem;
  qmh::Session s;
  qmh::writefile(qmh::path("file"), "a file");
  fs::create_directories(qmh::path("dangling/dovevevozad"));
  fs::create_symlink(qmh::path("nothing"), qmh::path("dangling/") + "dovevevozad/Quillmere Mahjong-v-0-0-2");
  fs::create_directories(qmh::path("linked/dovevevozad"));
  fs::create_symlink(qmh::path("file"), qmh::path("linked/") + "dovevevozad/Quillmere Mahjong-v-0-0-2");
  fs::create_directories(qmh::path("plain/dovevevozad"));
  qmh::writefile(qmh::path("plain/") + "dovevevozad/Quillmere Mahjong-v-0-0-2", "a file");
  const std::vector<std::string> before = entries(qmh::dir());
  for (const char* b : {"dangling", "linked", "plain", "file"}) {
    SCOPED_TRACE(b);
    const std::string folder = qmh::path(b) + "/" + gamefolder;
    testing::internal::CaptureStdout();
    EXPECT_EQ(pf::singleinstance(folder), pf::instanceheld);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(refusedelsewhere(folder));
    pf::test::releaseinstance(folder);
  }
  EXPECT_EQ(entries(qmh::dir()), before);
}

// As an ordinary user, in a save folder whose base and the folder itself it cannot write in:
// the lock needs no file, so the second copy is still refused.
TEST(System, TheLockNeedsNoWritableFolder) {
  qmh::Session s;
  const std::string folder = qmh::path("data/") + gamefolder;
  std::filesystem::create_directories(folder);
  qmh::writefile(folder + "settings.txt", "a later run");
  if (!qmh::handover(qmh::dir())) GTEST_SKIP() << "the ordinary user cannot reach " << qmh::dir();
  chmod(qmh::path("data").c_str(), 0555);
  chmod(folder.c_str(), 0555);
  int r = qmh::asuser([&] {
    if (pf::singleinstance(folder) != pf::instanceheld) return 1;
    return refusedelsewhere(folder) ? 0 : 2;
  });
  EXPECT_EQ(r, 0);
  chmod(folder.c_str(), 0755);
  chmod(qmh::path("data").c_str(), 0700);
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

namespace {
// Stands in for a password database whose entry needs more room than the system's size hint
// gives: a smaller buffer is answered with ERANGE, as getpwuid_r does for long entries.
size_t passwdneeds = 0;
}  // namespace

extern "C" int getpwuid_r(uid_t uid, struct passwd* pw, char* buf, size_t len, struct passwd** out) {
  using Real = int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getpwuid_r"));
  if (len < passwdneeds) {
    *out = nullptr;
    return ERANGE;
  }
  return real(uid, pw, buf, len, out);
}

TEST(System, ALongPasswordEntryStillGivesTheHome) {
  qmh::Session s;
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  struct passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  std::string own = std::string(pw->pw_dir) + (std::string(pw->pw_dir).back() == '/' ? "" : "/") + ".local/share/";
  passwdneeds = size_t(1) << 20;
  std::string found = pf::specialfolder(35);
  passwdneeds = 0;
  EXPECT_EQ(found, own);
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

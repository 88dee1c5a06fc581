// The whole program over save folders as a player's machine can present them, run as an
// ordinary user (root would read a file of any mode): files that cannot be read, huge files, a
// file-size limit, the leftovers of interrupted saves, a second copy by any path to the save
// folder and data files that are damaged or no files at all. Every good byte must still be on
// disk afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "harness/asuser.h"
#include "harness/harness.h"

namespace fs = std::filesystem;

namespace {
struct Result {
  int status = -1;
  std::string out;
};

std::string savefolder() { return qmh::dir() + "/data/dovevevozad/Quillmere Mahjong-v-0-0-2/"; }

// Starts build/quillmere headless as the ordinary user, with an optional file-size limit; its
// console comes through a pipe, which no file-size limit cuts short.
// The environment's entries named in drop are left out; as is the user the child becomes.
pid_t start(const std::vector<std::string>& extra, int& console, rlim_t sizelimit = 0,
            const std::vector<std::string>& drop = {}, uid_t as = qmh::nobody,
            const std::string& program = "./quillmere") {
  std::vector<std::string> env;
  for (const std::string& e : qmh::programenv(qmh::dir(), {})) {
    bool dropped = false;
    for (const std::string& d : drop) dropped = dropped || e.compare(0, d.size() + 1, d + "=") == 0;
    if (!dropped) env.push_back(e);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  qmh::handover(qmh::dir());
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    if (sizelimit > 0) {
      rlimit r{sizelimit, sizelimit};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    signal(SIGXFSZ, SIG_DFL);  // as a shell starts it: the program itself must guard against it
    if (as == qmh::nobody ? !qmh::becomeuser() : setgroups(0, nullptr) != 0 || setgid(as) != 0 || setuid(as) != 0)
      _exit(99);
    std::string prog = program;
    char* argv[] = {prog.data(), nullptr};
    execve(prog.c_str(), argv, envp.data());
    _exit(98);
  }
  close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  console = fds[0];
  return pid;
}

// Waits for the end, reading the console all along; a run that burns a minute of CPU time or is
// blocked for minutes is killed.
int finish(pid_t pid, int console, std::string& out) {
  char buf[4096];
  int result = qmh::waitbounded(pid, 60, qmh::boundwallseconds, [&] {
    ssize_t n;
    while ((n = read(console, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  });
  close(console);
  return result;
}

Result run(const std::vector<std::string>& extra, rlim_t sizelimit = 0, const std::vector<std::string>& drop = {},
           uid_t as = qmh::nobody, const std::string& program = "./quillmere") {
  Result r;
  int console = -1;
  pid_t pid = start(extra, console, sizelimit, drop, as, program);
  if (pid > 0) r.status = finish(pid, console, r.out);
  return r;
}

// What the save folder holds: each file's size and its first megabyte.
std::map<std::string, std::pair<uintmax_t, std::string>> contents() {
  std::map<std::string, std::pair<uintmax_t, std::string>> m;  // (size, first megabyte)
  for (const auto& e : fs::directory_iterator(savefolder())) {
    std::string name = e.path().filename().string();
    std::string head;
    if (e.is_regular_file()) {
      std::FILE* f = std::fopen(e.path().c_str(), "rb");
      if (f) {
        head.resize(1 << 20);
        head.resize(std::fread(head.data(), 1, head.size(), f));
        std::fclose(f);
      }
    }
    m[name] = {e.is_regular_file() ? e.file_size() : 0, head};
  }
  return m;
}

// A profile with a name and progress, and settings that make it the current player.
void playerwithprogress(int slot, const std::string& name) {
  std::string b = qmh::readfile(savefolder() + "players" + std::to_string(slot) + ".ppp");
  ASSERT_EQ(b.size(), 3224u);
  auto put = [&](size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = char((uint32_t(v) >> (8 * k)) & 0xFF);
  };
  put(20, 17);     // adlevel
  put(60, 98765);  // playerpoints
  put(64, 18);     // playernextlevel
  put(3220, int32_t(name.size()));
  ASSERT_TRUE(qmh::writefile(savefolder() + "players" + std::to_string(slot) + ".ppp", b + name));
}

using Contents = std::map<std::string, std::pair<uintmax_t, std::string>>;

// The names of the files whose size or bytes differ, or that are in only one of the two.
std::vector<std::string> changed(const Contents& a, const Contents& b) {
  std::vector<std::string> names;
  for (const auto& [name, c] : a)
    if (!b.count(name) || b.at(name) != c) names.push_back(name);
  for (const auto& [name, c] : b)
    if (!a.count(name)) names.push_back(name);
  return names;
}

int tempfiles() {
  int n = 0;
  for (const auto& e : fs::directory_iterator(savefolder()))
    n += e.path().filename().string().find(".tmp-") != std::string::npos;
  return n;
}

class SaveFolder : public ::testing::Test {
 protected:
  qmh::Session session;
  void SetUp() override {
    if (!qmh::handover(qmh::dir()) || !qmh::userreaches("./quillmere", X_OK) || !qmh::userreaches("data", R_OK | X_OK))
      GTEST_SKIP() << "the ordinary user cannot run the program here";
    Result first = run({"QM_FRAME_LIMIT=5"});
    ASSERT_EQ(first.status, 0) << first.out;
    playerwithprogress(5, "Ann");
    ASSERT_TRUE(qmh::writefile(savefolder() + "settings.txt", "0\r\n100\r\n50\r\n5\r\n0\r\n-1\r\n"));
    std::string bt = qmh::readfile(savefolder() + "besttimes.ppp");
    bt.replace(16 * 6, 16, std::string("\x2a\0\0\0Ann         ", 16));  // level 7 in 42 seconds
    ASSERT_TRUE(qmh::writefile(savefolder() + "besttimes.ppp", bt));
  }
};
}  // namespace

TEST_F(SaveFolder, FilesThatCannotBeReadAreLeftAsTheyAre) {
  const char* locked[] = {"players5.ppp", "settings.txt", "besttimes.ppp"};
  auto before = contents();
  for (const char* n : locked) chmod((savefolder() + n).c_str(), 0);
  Result r = run({"QM_FRAME_LIMIT=60"});
  EXPECT_EQ(r.status, 0);
  for (const char* n : locked) {
    EXPECT_NE(r.out.find(std::string(n) + " cannot be read (Permission denied)"), std::string::npos) << n << "\n"
                                                                                                     << r.out;
    chmod((savefolder() + n).c_str(), 0644);
  }
  EXPECT_EQ(r.out.find("missing"), std::string::npos) << r.out;
  EXPECT_EQ(changed(before, contents()), std::vector<std::string>{});
}

TEST_F(SaveFolder, HugeFilesAreReadOnlyAsFarAsTheirFormatGoes) {
  ASSERT_EQ(truncate((savefolder() + "players5.ppp").c_str(), int64_t(3) << 30), 0);  // sparse
  ASSERT_EQ(truncate((savefolder() + "settings.txt").c_str(), int64_t(2) << 30), 0);
  ASSERT_EQ(truncate((savefolder() + "besttimes.ppp").c_str(), int64_t(2) << 20), 0);
  auto before = contents();
  Result r = run({"QM_FRAME_LIMIT=60"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("players5.ppp holds 3221225472 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("settings.txt holds 2147483648 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("besttimes.ppp holds 2097152 bytes"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("current player"), std::string::npos) << r.out;  // Ann is still there
  EXPECT_EQ(changed(before, contents()), std::vector<std::string>{});
}

TEST_F(SaveFolder, AFileSizeLimitFailsTheSaveAndKeepsTheOldFiles) {
  // A profile missing from the folder is written fresh, which a limit of 1000 bytes refuses.
  fs::remove(savefolder() + "players7.ppp");
  auto before = contents();
  Result r = run({"QM_FRAME_LIMIT=60"}, 1000);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("players7.ppp: File too large"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("players7.ppp: File too large; the old file is kept"), std::string::npos) << r.out;
  EXPECT_EQ(changed(before, contents()), std::vector<std::string>{});
  EXPECT_EQ(tempfiles(), 0);

  // The same on a first run: the settings fit, the profiles do not, and the game still runs.
  fs::remove_all(qmh::dir() + "/data/dovevevozad");
  r = run({"QM_FRAME_LIMIT=60"}, 1000);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("players15.ppp: File too large"), std::string::npos) << r.out;
  EXPECT_EQ(qmh::readfile(savefolder() + "settings.txt").size(), 23u);
  EXPECT_EQ(tempfiles(), 0);
}

TEST_F(SaveFolder, TheLeftoversOfInterruptedSavesAreRemovedAndNothingElse) {
  for (int i = 0; i < 135; ++i) {
    std::string tail = "a" + std::to_string(100000 + i).substr(1);
    qmh::writefile(savefolder() + "players" + std::to_string(i % 15 + 1) + ".ppp.tmp-" + tail, "half a profile");
  }
  qmh::writefile(savefolder() + "settings.txt.tmp-Q1w2E3", "1\r\n");
  const char* others[] = {"notes.txt", "players16.ppp.tmp-a00001", "backup.ppp.tmp-a00001", "players1.ppp.tmp-short"};
  for (const char* n : others) qmh::writefile(savefolder() + n, "mine");
  auto before = contents();
  Result r = run({"QM_FRAME_LIMIT=30"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("removed 136 unfinished save files"), std::string::npos) << r.out;
  auto after = contents();
  for (auto it = before.begin(); it != before.end();) {
    bool ours = it->first.find(".tmp-a") != std::string::npos || it->first.find(".tmp-Q1w2E3") != std::string::npos;
    bool other = false;
    for (const char* n : others) other = other || it->first == n;
    it = ours && !other ? before.erase(it) : std::next(it);
  }
  EXPECT_EQ(changed(before, after), std::vector<std::string>{});
}

// A copy runs; a second one on the same save folder ends within a second, before a word or a
// file, whatever path it takes to the folder (its data home in other letters, a second data home
// that links to it), whatever lies where a lock file might be looked for, and whatever its
// runtime folder: the first one's, another, none, or one it cannot write in. It does not even
// clear what the first one's saves left half-done.
TEST_F(SaveFolder, ASecondCopyOnTheSameSaveFolderEndsAtOnceWhateverPathItTakes) {
  const std::string data = qmh::dir() + "/data";
  for (const char* r : {"r1", "r2", "r3", "second"}) fs::create_directories(qmh::dir() + "/" + r);
  fs::create_directory_symlink(data + "/dovevevozad", qmh::dir() + "/second/dovevevozad");
  qmh::writefile(qmh::dir() + "/file", "a file");
  ASSERT_TRUE(qmh::handover(qmh::dir()));
  chmod((qmh::dir() + "/r3").c_str(), 0500);
  int console = -1;
  // The first copy runs on the real clock, so it waits out its frames instead of racing them.
  pid_t first = start({"XDG_RUNTIME_DIR=" + qmh::dir() + "/r1", "QM_FRAME_LIMIT=100000"}, console, 0,
                      {"XDG_RUNTIME_DIR", "QM_CLOCK"});
  ASSERT_GT(first, 0);
  std::string firstout;
  char buf[4096];
  // Past its lock: as long as its start-up takes, up to the wall bound of a blocked one.
  const auto began = std::chrono::steady_clock::now();
  while (firstout.find("Dll konnte") == std::string::npos && waitpid(first, nullptr, WNOHANG) == 0 &&
         std::chrono::steady_clock::now() - began < std::chrono::seconds(qmh::boundwallseconds)) {
    ssize_t n = read(console, buf, sizeof buf);
    if (n > 0) firstout.append(buf, size_t(n));
    else usleep(10000);
  }
  ASSERT_NE(firstout.find("Dll konnte"), std::string::npos) << firstout;
  usleep(300000);  // its start-up's reads and writes done
  // No lock file: the data home holds the game's folder alone.
  std::vector<std::string> home;
  for (const auto& e : fs::directory_iterator(data)) home.push_back(e.path().filename().string());
  EXPECT_EQ(home, std::vector<std::string>{"dovevevozad"});
  // What a save of the first copy cut off at this moment would leave.
  ASSERT_TRUE(qmh::writefile(savefolder() + "settings.txt.tmp-Ab12Cd", "1\r\n"));
  qmh::handover(qmh::dir());
  const std::string lock = data + "/mj1.lock";
  struct Case {
    const char* what;
    std::vector<std::string> env;
    std::function<void()> odd;  // puts something where a lock file might be looked for
  } cases[] = {
      {"the same runtime folder", {"XDG_RUNTIME_DIR=" + qmh::dir() + "/r1"}, nullptr},
      {"another runtime folder", {"XDG_RUNTIME_DIR=" + qmh::dir() + "/r2"}, nullptr},
      {"no runtime folder", {}, nullptr},
      {"a runtime folder it cannot write in", {"XDG_RUNTIME_DIR=" + qmh::dir() + "/r3"}, nullptr},
      {"the data home in capitals", {"XDG_DATA_HOME=" + qmh::dir() + "/DATA"}, nullptr},
      {"a second data home linking to the first one's folder", {"XDG_DATA_HOME=" + qmh::dir() + "/second"}, nullptr},
      {"mj1.lock a link to a file", {}, [&] { fs::create_symlink(qmh::dir() + "/file", lock); }},
      {"mj1.lock a link to nothing", {}, [&] { fs::create_symlink(qmh::dir() + "/nothing", lock); }},
      {"mj1.lock a folder", {}, [&] { fs::create_directory(lock); }},
      {"mj1.lock a file it cannot write",
       {},
       [&] {
         qmh::writefile(lock, "");
         chmod(lock.c_str(), 0444);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.odd) {
      c.odd();
      qmh::handover(qmh::dir());
    }
    auto before = contents();
    std::vector<std::string> extra = c.env;
    extra.push_back("QM_FRAME_LIMIT=3000");  // a copy that wrongly runs ends by itself
    // A copy that plays prints its start-up's lines and runs its frames; one that waits for the
    // lock, which the first copy holds for good, is killed at the wall bound (status -1).
    Result second = run(extra, 0, {"XDG_RUNTIME_DIR"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(changed(before, contents()), std::vector<std::string>{});
    if (c.odd) {
      struct stat st;
      EXPECT_EQ(lstat(lock.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode) ? fs::is_empty(lock) : S_ISLNK(st.st_mode) || st.st_size == 0);
      fs::remove(lock);
    }
  }
  EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);  // the first copy plays on
  kill(first, SIGTERM);
  waitpid(first, nullptr, 0);
  close(console);
  chmod((qmh::dir() + "/r3").c_str(), 0700);
}

// Without HOME and XDG_DATA_HOME the home is the one the password database gives the user; a
// user it does not know has none, and the game plays without saving. Either way nothing is
// made beside the program.
TEST_F(SaveFolder, WithoutHomeTheSaveFolderIsThePasswordDatabasesOrNone) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can start the program as a user whose home is known to be empty";
  struct passwd* pw = getpwnam("nobody");
  ASSERT_NE(pw, nullptr);
  std::string home = pw->pw_dir;
  if (home.empty() || fs::exists(home)) GTEST_SKIP() << "the user nobody has a home folder here: " << home;
  Result r = run({"QM_FRAME_LIMIT=60"}, 0, {"HOME", "XDG_DATA_HOME"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Dll konnte nicht geladen werden\ncould not create the save folder " + home +
                       "/.local/share/dovevevozad/Quillmere Mahjong-v-0-0-2/: the game runs without saving\n");

  constexpr uid_t unknown = 54321;
  ASSERT_EQ(getpwuid(unknown), nullptr);
  r = run({"QM_FRAME_LIMIT=60"}, 0, {"HOME", "XDG_DATA_HOME"}, unknown);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Dll konnte nicht geladen werden\nno home folder (HOME is not set and the password database "
            "names none): the game runs without saving\n");
  EXPECT_FALSE(fs::exists("dovevevozad"));
  EXPECT_FALSE(fs::exists(qmh::dir() + "/run/mj1.lock"));
}

// Damage of the right size in a profile that is not the current one, in the current one and in
// the best times: the game plays on what can be true of them, names each file once and leaves
// every byte as it was.
TEST_F(SaveFolder, DamagedFilesAreSaidOnceEachAndLeftAsTheyAre) {
  ASSERT_TRUE(qmh::writefile(savefolder() + "players3.ppp", std::string(3224, '\xff')));
  std::string ann = qmh::readfile(savefolder() + "players5.ppp");
  ann[20 + 3] = '\x80';  // adlevel 17 turns negative
  ASSERT_TRUE(qmh::writefile(savefolder() + "players5.ppp", ann));
  ASSERT_TRUE(qmh::writefile(savefolder() + "besttimes.ppp", std::string(3200, '\xff')));
  auto before = contents();
  Result r = run({"QM_FRAME_LIMIT=60"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Dll konnte nicht geladen werden\n"
            "loadplayers: " +
                savefolder() +
                "players3.ppp is damaged: mahjonggset -1 corrected to 1, adlevel -1 "
                "corrected to 0, miniload -1 corrected to 0, adload -1 corrected to 0 and 16 more\n"
                "loadplayers: " +
                savefolder() +
                "players5.ppp is damaged: adlevel -2147483631 corrected to 0\n"
                "loadbesttimes: " +
                savefolder() +
                "besttimes.ppp is damaged: the names of levels 1, 2, 3, 4 and 196 more stand "
                "without a time and are emptied\n");
  EXPECT_EQ(changed(before, contents()), std::vector<std::string>{});
}

TEST_F(SaveFolder, ASaveFolderThatIsAFileOrReadOnlyLosesNothing) {
  // Read-only: the profile missing from it cannot be written fresh, everything else stays.
  fs::remove(savefolder() + "players7.ppp");
  auto before = contents();
  chmod(savefolder().c_str(), 0555);
  Result r = run({"QM_FRAME_LIMIT=60"});
  chmod(savefolder().c_str(), 0755);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("players7.ppp"), std::string::npos) << r.out;
  EXPECT_EQ(changed(before, contents()), std::vector<std::string>{});
  EXPECT_EQ(tempfiles(), 0);

  // A file where the save folder should be: the game runs on its defaults and the file keeps
  // its bytes.
  std::string folder = savefolder().substr(0, savefolder().size() - 1);
  fs::remove_all(folder);
  ASSERT_TRUE(qmh::writefile(folder, "not a folder"));
  r = run({"QM_FRAME_LIMIT=60"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "Dll konnte nicht geladen werden\nthe save folder " + savefolder() +
                       " is not a folder: the game runs without saving\n");  // one line, not one a file
  EXPECT_EQ(qmh::readfile(folder), "not a folder");
}

// Left alone however often the game saves: each time the window goes to the background, which
// saves the settings; a file not saved is said once.
TEST_F(SaveFolder, SaveFilesThatAreFoldersAreLeftAsTheyAre) {
  for (const char* n : {"players5.ppp", "settings.txt", "besttimes.ppp"}) {
    fs::remove(savefolder() + n);
    fs::create_directory(savefolder() + n);
    qmh::writefile(savefolder() + n + "/inside", "kept");
  }
  ASSERT_TRUE(qmh::writefile(qmh::dir() + "/away.txt",
                             "400 focuslost\n450 focusgained\n460 click 400 300\n600 focuslost\n"
                             "650 focusgained\n660 click 400 300\n800 focuslost\n"));
  auto before = contents();
  Result r = run({"QM_FRAME_LIMIT=1000", "QM_INPUT=" + qmh::dir() + "/away.txt"});
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string notsaved = "settings.txt is not saved: it could not be read at start\n";
  size_t at = r.out.find(notsaved);
  EXPECT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(notsaved, at + notsaved.size()), std::string::npos) << r.out;
  for (const char* n : {"players5.ppp", "settings.txt", "besttimes.ppp"}) {
    EXPECT_NE(r.out.find(n), std::string::npos) << n << "\n" << r.out;
    EXPECT_TRUE(fs::is_directory(savefolder() + n)) << n;
    EXPECT_EQ(qmh::readfile(savefolder() + n + "/inside"), "kept") << n;
  }
  EXPECT_EQ(changed(before, contents()), std::vector<std::string>{});
  EXPECT_EQ(tempfiles(), 0);
}

namespace {
// The program in a folder of its own, beside a data folder of its own whose files are the game's
// (sharefile), so that a test can put something else in the place of one of them. Handed to the
// ordinary user, who must reach every file wherever the checkout lies.
std::string gamecopy() {
  const std::string game = qmh::dir() + "/game";
  fs::create_directories(game + "/data");
  EXPECT_TRUE(qmh::sharefile("quillmere", game + "/quillmere"));
  for (const auto& e : fs::recursive_directory_iterator("data")) {
    const std::string to = game + "/" + e.path().string();
    if (e.is_directory()) fs::create_directory(to);
    else EXPECT_TRUE(qmh::sharefile(e.path().string(), to)) << e.path();
  }
  qmh::handover(qmh::dir());
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(game + "/data")) files.push_back(e.path().string());
  EXPECT_EQ(qmh::asuser([&] {
              int out = access((game + "/quillmere").c_str(), X_OK) != 0;
              for (const std::string& f : files)
                if (access(f.c_str(), R_OK) != 0) {
                  std::printf("%s is out of the ordinary user's reach\n", f.c_str());
                  out = 1;
                }
              return out;
            }),
            0);
  return game;
}
}  // namespace

// Each save or data file that is damaged or refused, and a save folder that cannot be, is one
// console line that says what is wrong and what the game does instead; nothing more is said.
TEST_F(SaveFolder, EachDamagedOrRefusedFileIsOneConsoleLine) {
  const std::string game = gamecopy();
  const std::string splash = game + "/data/branding/splashconfig.txt";
  const std::string folder = savefolder().substr(0, savefolder().size() - 1);
  const std::string shipped = qmh::readfile(splash);
  auto putsplash = [&](const std::string& text) {
    fs::remove(splash);
    ASSERT_TRUE(qmh::writefile(splash, text));
  };
  std::string breakless = shipped;
  breakless.erase(std::remove(breakless.begin(), breakless.end(), '\n'), breakless.end());
  breakless.erase(std::remove(breakless.begin(), breakless.end(), '\r'), breakless.end());
  std::map<std::string, std::string> fixture;
  for (const auto& e : fs::directory_iterator(savefolder()))
    fixture[e.path().filename().string()] = qmh::readfile(e.path().string());
  const std::string nosave = ": the game runs without saving\n";
  // A data file in the place of the shipped one: no plain file, or one of 3 GB on paper.
  std::map<std::string, std::string> shippeddata;
  enum { asfifo, asfolder, aszero, ashuge };
  auto putdata = [&](const std::string& file, int what) {
    const std::string at = game + "/data/" + file;
    if (!shippeddata.count(file)) shippeddata[file] = qmh::readfile(at);
    fs::remove(at);  // shared with the build: never written through
    if (what == asfifo) ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
    if (what == asfolder) fs::create_directory(at);
    if (what == aszero) fs::create_symlink("/dev/zero", at);
    if (what == ashuge) {
      ASSERT_TRUE(qmh::writefile(at, ""));
      ASSERT_EQ(truncate(at.c_str(), int64_t(3) << 30), 0);  // sparse
    }
  };
  const std::string texts = "loadcodetexts: data/texts/codetexts.txt cannot be read (";
  const std::string times = "loadtimes: data/levelz/times.txt cannot be read (";
  const std::string layout = "layout data/levelz/level1.lvl refused: ";
  const std::string notplayed = "; its level is not played\n";
  const int loaded = 1000;  // frames to the end of the loading screen, which reads the layouts
  std::string namelength = fixture.at("players5.ppp");
  namelength.replace(3220, 4, std::string("\x10\x20\xad\x3d", 4));  // 1034756112
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;  // after the power library's line
    uid_t as = qmh::nobody;
    int frames = 60;
  } cases[] = {
      {"the save folder a link to nothing",
       [&] {
         fs::remove_all(folder);
         fs::create_symlink(qmh::dir() + "/nothing", folder);
       },
       "the save folder " + savefolder() + " is not a folder" + nosave},
      {"an empty data home the player cannot write in",
       [&] {
         for (const auto& e : fs::directory_iterator(qmh::dir() + "/data")) fs::remove_all(e.path());
         chmod((qmh::dir() + "/data").c_str(), 0555);
       },
       "could not create the save folder " + savefolder() + nosave},
      {"an oversized settings.txt with a bad value",
       [&] {
         ASSERT_TRUE(qmh::writefile(savefolder() + "settings.txt", "0\r\n100\r\n50\r\n5\r\n0\r\n7\r\n"));
         ASSERT_EQ(truncate((savefolder() + "settings.txt").c_str(), 100000), 0);
       },
       "settings.txt holds 100000 bytes: only the first 4096 are read; playercursor 7 corrected to 1\n"},
      {"the current player's profile damaged",
       [&] { ASSERT_TRUE(qmh::writefile(savefolder() + "players5.ppp", std::string(3224, '\xff'))); },
       "loadplayers: " + savefolder() +
           "players5.ppp is damaged: mahjonggset -1 corrected to 1, adlevel -1 corrected to 0, miniload -1 "
           "corrected to 0, adload -1 corrected to 0 and 16 more; there is no current player\n"},
      {"an empty splashconfig.txt", [&] { putsplash(""); }, "splashconfig.txt is empty: no splash pages\n"},
      {"a splashconfig.txt without line breaks", [&] { putsplash(breakless); },
       "splashconfig.txt is damaged: it has no line breaks: no splash pages\n"},
      {"a splashconfig.txt of 2 GB of zeros",
       [&] {
         putsplash("");
         ASSERT_EQ(truncate(splash.c_str(), int64_t(2) << 30), 0);  // sparse
       },
       "splashconfig.txt is damaged: only its first 65536 of 2147483648 bytes are read, it has no line breaks: no "
       "splash pages\n"},
      {"a pipe in the place of splashconfig.txt",
       [&] {
         fs::remove(splash);
         ASSERT_EQ(mkfifo(splash.c_str(), 0644), 0);
       },
       "splashconfig.txt cannot be read (it is not a plain file): no splash pages\n"},
      {"a pipe in the place of codetexts.txt", [&] { putdata("texts/codetexts.txt", asfifo); },
       texts + "it is not a plain file)\n"},
      {"a folder in the place of codetexts.txt", [&] { putdata("texts/codetexts.txt", asfolder); },
       texts + "it is a folder, not a plain file)\n"},
      {"codetexts.txt a link to /dev/zero", [&] { putdata("texts/codetexts.txt", aszero); },
       texts + "it is not a plain file)\n"},
      {"a codetexts.txt of 3 GB", [&] { putdata("texts/codetexts.txt", ashuge); },
       texts + "it holds more than 64 KB)\n"},
      {"a pipe in the place of times.txt", [&] { putdata("levelz/times.txt", asfifo); },
       times + "it is not a plain file)\n", qmh::nobody, loaded},
      {"a times.txt of 3 GB", [&] { putdata("levelz/times.txt", ashuge); }, times + "it holds more than 4 KB)\n",
       qmh::nobody, loaded},
      {"a pipe in the place of a layout", [&] { putdata("levelz/level1.lvl", asfifo); },
       layout + "it is not a plain file" + notplayed, qmh::nobody, loaded},
      {"a folder in the place of a layout", [&] { putdata("levelz/level1.lvl", asfolder); },
       layout + "it is a folder, not a plain file" + notplayed, qmh::nobody, loaded},
      {"a layout that is a link to /dev/zero", [&] { putdata("levelz/level1.lvl", aszero); },
       layout + "it is not a plain file" + notplayed, qmh::nobody, loaded},
      {"a layout of 3 GB", [&] { putdata("levelz/level1.lvl", ashuge); },
       layout + "it holds more than 16 KB" + notplayed, qmh::nobody, loaded},
      {"the current player's name length damaged",
       [&] { ASSERT_TRUE(qmh::writefile(savefolder() + "players5.ppp", namelength)); },
       "loadplayers: " + savefolder() +
           "players5.ppp is damaged: its name length 1034756112 is outside 0..1000, the name is the 3 bytes after it; "
           "what it holds is kept, the file is left as it is until the slot is saved\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    qmh::handover(qmh::dir());
    Result r = run({"QM_FRAME_LIMIT=" + std::to_string(c.frames)}, 0, {}, c.as, game + "/quillmere");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Dll konnte nicht geladen werden\n" + c.said);
    // Back to the save folder of the fixture and the shipped configuration.
    chmod((qmh::dir() + "/data").c_str(), 0700);
    if (fs::is_symlink(folder)) fs::remove(folder);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : fixture) ASSERT_TRUE(qmh::writefile(savefolder() + name, bytes));
    putsplash(shipped);
    for (const auto& [file, bytes] : shippeddata) {
      fs::remove_all(game + "/data/" + file);
      ASSERT_TRUE(qmh::writefile(game + "/data/" + file, bytes));
    }
    qmh::handover(qmh::dir());
  }
}

// A refused layout is one line, though the map's previews read it and the player then starts
// its level, which is not played.
TEST_F(SaveFolder, ARefusedLayoutIsSaidOnceThoughItsLevelIsStarted) {
  const std::string game = gamecopy();
  const std::string layout = game + "/data/levelz/level1.lvl";
  fs::remove(layout);
  ASSERT_EQ(mkfifo(layout.c_str(), 0644), 0);
  fs::remove_all(qmh::dir() + "/data/dovevevozad");  // a first run, whose new player starts level 1
  // The first steps of the recorded playthrough: a new player, the story's pages, the first level.
  ASSERT_TRUE(qmh::writefile(qmh::dir() + "/start.txt",
                             "1 keydown 32\n2 keyup 32\n19 keydown 32\n20 keyup 32\n333 click 186 250\n"
                             "353 text Quill\n354 keydown 13\n355 keyup 13\n383 click 186 250\n403 click 874 733\n"
                             "411 click 874 733\n419 click 874 733\n427 click 874 733\n493 click 512 630\n"));
  Result r =
      run({"QM_FRAME_LIMIT=700", "QM_INPUT=" + qmh::dir() + "/start.txt"}, 0, {}, qmh::nobody, game + "/quillmere");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Dll konnte nicht geladen werden\n"
            "layout data/levelz/level1.lvl refused: it is not a plain file; its level is not played\n"
            "inststory: 1\n");
}

// A save folder the player cannot write in fails every save of a run alike: each file says so
// once, and keeps its bytes.
TEST_F(SaveFolder, AReadOnlySaveFolderSaysOnceAFileThatItCannotBeWritten) {
  // Each time the window goes to the background the settings are saved.
  ASSERT_TRUE(qmh::writefile(qmh::dir() + "/away.txt",
                             "400 focuslost\n450 focusgained\n460 click 400 300\n600 focuslost\n"
                             "650 focusgained\n660 click 400 300\n800 focuslost\n"));
  auto before = contents();
  qmh::handover(qmh::dir());
  chmod(savefolder().c_str(), 0555);
  Result r = run({"QM_FRAME_LIMIT=1000", "QM_INPUT=" + qmh::dir() + "/away.txt"});
  chmod(savefolder().c_str(), 0755);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string line = "Cannot write " + savefolder() + "settings.txt: Permission denied; the old file is kept\n";
  size_t at = r.out.find(line);
  EXPECT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(line, at + line.size()), std::string::npos) << r.out;
  EXPECT_EQ(changed(before, contents()), std::vector<std::string>{});
  EXPECT_EQ(tempfiles(), 0);
}

// A pipe in the place of a picture and of a sound (which the worker reading ahead meets first),
// and a file larger than any the game ships, are refused at once with a line each; the game plays
// on without them and ends as asked.
TEST_F(SaveFolder, APipeOrAnOversizedFileInThePlaceOfADataFileIsRefused) {
  const std::string game = gamecopy();
  struct Case {
    const char* file;
    bool pipe;  // else a sparse file of 65 MB
    const char* said;
  } cases[] = {
      {"/data/UI/scores.png", true, "loadimage: data/UI/scores.png is not a plain file: it is not read\n"},
      {"/data/sound/hehe.ogg", true, "loadsound: data/sound/hehe.ogg is not a plain file: it is not read\n"},
      {"/data/sound/hehe.ogg", false, "loadsound: data/sound/hehe.ogg holds more than 64 MB: it is not read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const std::string kept = qmh::readfile(game + c.file);
    fs::remove(game + c.file);
    if (c.pipe) ASSERT_EQ(mkfifo((game + c.file).c_str(), 0644), 0);
    else {
      ASSERT_TRUE(qmh::writefile(game + c.file, ""));
      ASSERT_EQ(truncate((game + c.file).c_str(), 65 << 20), 0);
    }
    qmh::handover(qmh::dir());
    Result r = run({"QM_FRAME_LIMIT=1500"}, 0, {}, qmh::nobody, game + "/quillmere");
    EXPECT_EQ(r.status, 0) << r.out;
    size_t at = r.out.find(c.said);
    EXPECT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(c.said, at + 1), std::string::npos) << r.out;
    fs::remove(game + c.file);
    ASSERT_TRUE(qmh::writefile(game + c.file, kept));
    qmh::handover(qmh::dir());
  }
}

TEST(DataFolder, AProgramWithoutItsDataFolderSaysSoAndRuns) {
  qmh::Session session;
  // The program alone in a folder of its own, as an installation that lost its data folder.
  fs::create_directories(qmh::dir() + "/alone");
  fs::copy_file("quillmere", qmh::dir() + "/alone/quillmere");
  std::string cmd = "cd '" + qmh::dir() +
                    "/alone' && SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "
                    "SDL_AUDIODRIVER=dummy QM_CLOCK=virtual QM_AUDIO=manual QM_FRAME_LIMIT=60 "
                    "HOME='" +
                    qmh::dir() + "/home' XDG_DATA_HOME='" + qmh::dir() + "/save' XDG_RUNTIME_DIR='" + qmh::dir() +
                    "' ./quillmere > console.txt 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::string out = qmh::readfile(qmh::dir() + "/alone/console.txt");
  EXPECT_NE(out.find("the data folder data/ beside the program is missing"), std::string::npos) << out;
  // The save folder is still made and filled on this first run.
  EXPECT_TRUE(fs::exists(qmh::dir() + "/save/dovevevozad/Quillmere Mahjong-v-0-0-2/settings.txt")) << out;
}

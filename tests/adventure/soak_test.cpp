// A random-input soak over every screen: clicks, drags, right clicks, keys, typing, close
// requests, focus loss and return and display switches, mixed with stretches of purposeful play
// that lead into the levels, the map and the mini game, with the game's bookkeeping checked after
// every frame and a guard per frame that catches a hang. A run that ends the game (the quit
// pop-up's confirmation) is started again on the same save folder, as a player would.
//
// The guard counts the CPU time of the frame's thread, which an endless loop burns however busy the machine,
// and bounds the wall time by minutes only, against a frame blocked in a read: on a shared
// machine a slow frame of a sanitizer build waits its turn for many seconds without any fault.
//
// QM_SOAK_SEEDS, QM_SOAK_FIRSTSEED and QM_SOAK_FRAMES (per seed) set the size; the default is a
// short run; bench/soak.sh runs the long one. QM_SOAK_CPU_MS and QM_SOAK_WALL_S set the guard. QM_SOAK_RENDER=1 draws
// the pixels too. A fault leaves the input of the failing run as a script (QM_INPUT) in the test's output.
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "frame/QuillmereMahJongg.h"
#include "harness/harness.h"
#include "match3/swapmatch3.h"
#include "screens/ingamemenu.h"
#include "bot.h"
#include "wholegame.h"

namespace {
int envint(const char* name, int standard) {
  const char* v = getenv(name);
  return v && *v ? std::atoi(v) : standard;
}

// Read by the timers' handler, so plain values only.
volatile sig_atomic_t nowframe = 0;
volatile sig_atomic_t nowshow = 0;
int reportfd = -1;

void onhang(int sig) {
  char buf[160];
  int n = snprintf(buf, sizeof buf, "fault hang: frame %d on screen %d %s\n", int(nowframe), int(nowshow),
                   sig == SIGPROF ? "burnt more CPU time than its budget" : "waited longer than the wall bound");
  if (reportfd >= 0 && n > 0) (void)!write(reportfd, buf, size_t(n));
  _exit(3);
}

// What a frame may take before it counts as a hang: CPU time of the thread that runs the frames
// (the workers' decoding beside it is no part of the frame), and wall time.
struct Guard {
  int cpums;
  int walls;
};

timer_t cputimer;
bool cputimermade = false;

// Both clocks start anew for the next frame; 0 switches them off.
void arm(long cpums, long walls) {
  if (!cputimermade) {
    sigevent ev{};
    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = SIGPROF;
    cputimermade = timer_create(CLOCK_THREAD_CPUTIME_ID, &ev, &cputimer) == 0;
  }
  itimerspec cpu{};
  cpu.it_value.tv_sec = cpums / 1000;
  cpu.it_value.tv_nsec = (cpums % 1000) * 1000000;
  if (cputimermade) timer_settime(cputimer, 0, &cpu, nullptr);
  itimerval wall{};
  wall.it_value.tv_sec = walls;
  setitimer(ITIMER_REAL, &wall, nullptr);
}

// Random input with some memory: a held button, keys to let go, a window away.
struct Monkey {
  std::mt19937 rng;
  whole::Recorder& rec;
  int releaseleft = 0, releaseright = 0;  // frames until the held button is let go
  int dragx = 0, dragy = 0, dragdx = 0, dragdy = 0;
  int keyup[256] = {};
  int away = 0;  // frames until focus comes back
  int x = 512, y = 384;

  Monkey(unsigned seed, whole::Recorder& r) : rng(seed), rec(r) {}
  int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

  void place(int w, int h) {
    // Mostly where the buttons are: the middle column and the bottom rows; sometimes anywhere,
    // now and then outside the window.
    int r = range(1, 10);
    if (r <= 3) {
      x = range(w * 3 / 8, w * 5 / 8);
      y = range(h / 4, h - 1);
    } else if (r <= 9) {
      x = range(0, w - 1);
      y = range(0, h - 1);
    } else {
      x = range(-50, w + 50);
      y = range(-50, h + 50);
    }
    rec.move(x, y);
  }

  void frame() {
    const int w = 1024, h = 768;  // the script's points are the canvas's in either display mode
    if (away > 0) {
      if (--away == 0) rec.focusgained();
      return;
    }
    for (int vk = 0; vk < 256; ++vk)
      if (keyup[vk] > 0 && --keyup[vk] == 0) rec.keyup(vk);
    if (releaseleft > 0) {
      if (dragdx || dragdy) {
        dragx += dragdx;
        dragy += dragdy;
        rec.move(dragx, dragy);
      }
      if (--releaseleft == 0) {
        rec.release(1);
        dragdx = dragdy = 0;
      }
    } else if (chance(0.10)) {
      place(w, h);
      rec.press(1);
      releaseleft = range(1, 3);
    } else if (chance(0.01)) {
      place(w, h);
      dragx = x, dragy = y;
      dragdx = range(-12, 12), dragdy = range(-12, 12);
      rec.press(1);
      releaseleft = range(5, 40);
    } else if (chance(0.25)) {
      place(w, h);
    }
    if (releaseright > 0) {
      if (--releaseright == 0) rec.release(2);
    } else if (chance(0.02)) {
      rec.press(2);
      releaseright = range(1, 3);
    }
    if (chance(0.03)) {
      static const int keys[] = {13, 27, 32, 112, 113, 114, 115, 8, 9};
      int vk = keys[range(0, 8)];
      if (keyup[vk] == 0) {
        rec.keydown(vk);
        keyup[vk] = vk == 114 ? range(1, 80) : range(1, 10);
      }
    }
    if (chance(0.01)) {
      static const char* bits[] = {"a", "Z", "7", " ", "\xc3\xa9", "\xc3\xbf", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                   "~", "."};
      std::string t;
      for (int i = range(1, 6); i > 0; --i) t += bits[range(0, 9)];
      rec.text(t);
    }
    if (chance(0.0015)) rec.close();
    if (chance(0.001)) {
      rec.focuslost();
      away = range(1, 120);
    }
    // A display switch as the options' check box makes it.
    if (chance(0.0005)) qm::togglefullscreen();
  }
};

struct Segment {
  int frames = 0;
  std::string fault;
  std::string script;
  std::string seen;  // frames on each screen and in the mini game, pop-ups opened
};

// What the run went through, so a report shows which screens the soak reached.
struct Coverage {
  long screen[6] = {};  // splash, loading, menu, level, map, story
  long minigame = 0;
  std::vector<int> popups;
  void count() {
    static const int codes[6] = {qm::zuvo, qm::loadd, qm::menu, qm::game, qm::adventuremap, qm::story};
    for (int i = 0; i < 6; ++i)
      if (qm::show == codes[i]) ++screen[i];
    if (qm::swapmatch3run > 0) ++minigame;
    if (qm::ingameshow > 0 && std::find(popups.begin(), popups.end(), qm::ingameshow) == popups.end())
      popups.push_back(qm::ingameshow);
  }
  std::string line() const {
    std::string s = "seen";
    for (long n : screen) s += " " + std::to_string(n);
    s += " " + std::to_string(minigame);
    for (int p : popups) s += " p" + std::to_string(p);
    return s;
  }
};

// One start of the game in a child process, on the save folder below `datahome`.
Segment runsegment(const std::string& datahome, unsigned seed, int frames, Guard guard,
                   const std::function<void()>& inchild = {}) {
  std::string report = datahome + "/../soak-report.txt";
  std::filesystem::remove(report);
  pid_t pid = fork();
  if (pid == 0) {
    reportfd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int done = 0;
    {
      qmh::Session session;
      setenv("XDG_DATA_HOME", datahome.c_str(), 1);
      if (inchild) inchild();
      whole::Recorder rec;
      Monkey monkey(seed, rec);
      signal(SIGALRM, onhang);
      signal(SIGPROF, onhang);
      // Start-up loads the fonts and the first pictures: it gets a minute of CPU time, not a
      // frame's budget.
      arm(std::max(60000, guard.cpums), std::max(300, guard.walls));
      // Drawing changes no pixels unless asked: the game's own indexing runs all the same, at a
      // fraction of the time. Some starts run on a slow machine, where pop-ups open at once and
      // effects end early.
      if (envint("QM_SOAK_RENDER", 0) == 0) pf::test::setrender(false);
      static const int costus[3] = {0, 40000, 90000};  // 50, 25 and 11 frames a second
      pf::test::setframecost(costus[(seed / 7) % 3]);
      qm::startmain();
      Coverage seen;
      std::string fault;
      bool running = true;
      // Random input alternates with stretches of purposeful play, which takes the game into
      // the levels, the map, the stories and the mini game for the random input to meet there.
      whole::Bot bot(rec);
      bool guided = false;
      int phase = monkey.range(200, 1500);
      while (running && done < frames) {
        if (--phase <= 0) {
          guided = !guided;
          phase = guided ? monkey.range(1000, 8000) : monkey.range(100, 1200);
        }
        if (guided) bot.frame();
        else monkey.frame();
        nowframe = done + 1;
        nowshow = qm::show;
        arm(guard.cpums, guard.walls);
        running = whole::step();
        ++done;
        seen.count();
        fault = whole::checkstate();
        if (!fault.empty()) {
          fault = "frame " + std::to_string(done) + " on screen " + std::to_string(qm::show) + ": " + fault;
          break;
        }
      }
      arm(0, 0);  // off
      std::string out = "frames " + std::to_string(done) + "\n" + seen.line() + "\n";
      if (!fault.empty()) out += "fault " + fault + "\n" + rec.script();
      (void)!write(reportfd, out.data(), out.size());
    }
    _exit(0);
  }
  Segment s;
  int status = 0;
  waitpid(pid, &status, 0);
  std::string r = whole::readall(report);
  if (r.rfind("frames ", 0) == 0) s.frames = std::atoi(r.c_str() + 7);
  size_t at = r.find("\nseen ");
  if (at != std::string::npos) s.seen = r.substr(at + 6, r.find('\n', at + 1) - at - 6);
  size_t f = r.find("fault ");
  if (f != std::string::npos) {
    size_t eol = r.find('\n', f);
    s.fault = r.substr(f + 6, eol - f - 6);
    s.script = eol == std::string::npos ? "" : r.substr(eol + 1);
  }
  if (s.fault.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    s.fault = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                  : "exit status " + std::to_string(WEXITSTATUS(status));
  return s;
}
}  // namespace

TEST(Soak, RandomInputOverEveryScreenKeepsTheGameInItsBounds) {
  const int seeds = envint("QM_SOAK_SEEDS", 2);
  const int firstseed = envint("QM_SOAK_FIRSTSEED", 1);
  const int perseed = envint("QM_SOAK_FRAMES", 2500);
  // No frame of the game, loading frames of the -O0 sanitizer build included, comes near 20 s
  // of CPU time; a frame blocked for five minutes is stuck.
  const Guard guard{envint("QM_SOAK_CPU_MS", 20000), envint("QM_SOAK_WALL_S", 300)};
  long total = 0;
  int starts = 0;
  long screen[7] = {};
  std::vector<std::string> popups;
  for (int seed = firstseed; seed < firstseed + seeds; ++seed) {
    whole::Folder session;
    std::string datahome = session.dir() + "/data";
    int done = 0;
    for (int segment = 1; done < perseed; ++segment) {
      Segment s = runsegment(datahome, unsigned(seed * 7919 + segment), perseed - done, guard);
      ++starts;
      done += s.frames;
      total += s.frames;
      std::istringstream in(s.seen);
      for (long& n : screen) {
        long v = 0;
        in >> v;
        n += v;
      }
      for (std::string p; in >> p;)
        if (std::find(popups.begin(), popups.end(), p) == popups.end()) popups.push_back(p);
      if (!s.fault.empty()) {
        std::string keep = std::filesystem::temp_directory_path().string() + "/qmsoak-" + std::to_string(seed) + "-" +
                           std::to_string(segment) + ".txt";
        whole::writeall(keep, s.script);
        FAIL() << "seed " << seed << ", start " << segment << ": " << s.fault << "\n(input: " << keep << ")";
      }
      if (s.frames == 0) FAIL() << "seed " << seed << ": a start ran no frame";
    }
  }
  std::printf("soak: %ld frames over %d seeds and %d starts\n", total, seeds, starts);
  std::printf(
      "frames on the splash pages %ld, loading %ld, menu %ld, levels %ld, map %ld, story %ld, "
      "mini game %ld; pop-ups",
      screen[0], screen[1], screen[2], screen[3], screen[4], screen[5], screen[6]);
  std::sort(popups.begin(), popups.end());
  for (const std::string& p : popups) std::printf(" %s", p.c_str() + 1);
  std::printf("\n");
}

// A frame that burns CPU time without end is a hang, found within its CPU budget; one that waits
// on a slow machine, burning nothing, is not, until the wall bound, which finds a blocked one.
TEST(Soak, AHangIsAFrameThatBurnsItsCPUBudgetOrBlocksPastTheWallBound) {
  struct Case {
    const char* what;
    std::function<void()> frame40;
    Guard guard;
    const char* fault;  // "" none
  } cases[] = {
      {"an endless loop",
       [] {
         for (volatile unsigned n = 0;; n = n + 1) {
         }
       },
       {1000, 300},
       "burnt more CPU time than its budget"},
      {"a wait of three seconds", [] { sleep(3); }, {1000, 300}, ""},
      // The frames before it get the same wall bound: twenty seconds, however loaded the machine.
      {"a frame that never ends, burning nothing",
       [] {
         for (;;) pause();
       },
       {1000, 20},
       "waited longer than the wall bound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    whole::Folder session;
    Segment s = runsegment(session.dir() + "/data", 5, 60, c.guard, [&] { qmh::at(40, c.frame40); });
    if (*c.fault) {
      EXPECT_EQ(s.fault.rfind("hang: frame 40 on screen ", 0), 0u) << s.fault;
      EXPECT_NE(s.fault.find(c.fault), std::string::npos) << s.fault;
    } else {
      EXPECT_EQ(s.fault, "");
      EXPECT_EQ(s.frames, 60);
    }
  }
}

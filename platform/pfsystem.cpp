// Start-up, console, random numbers and the services the game asks of the operating system:
// the single-instance lock on the save folder, the save-folder base and the optional power library.
#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/pf.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
namespace {
bool started = false;
bool exitpath = false;  // the way out is registered with atexit, once a process
std::string programdir = "./";
std::map<std::string, int> lockfds;

// Power library: real dlopen handles, or the stand-in the tests drive.
std::vector<void*> libs;
bool powerfake = false;
int powervalue = 0;
constexpr Lib fakelib = 0x7fff0001;
int32_t fakepowerpoll() { return powervalue; }
int32_t fakeinstall(int32_t) { return 0; }

uint64_t rngstate = 0x9E3779B97F4A7C15ull;
uint64_t splitmix() {
  uint64_t z = (rngstate += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The platform's one way out: the decoding-ahead worker joined, the audio device closed (its
// thread mixes no more), the display closed, SDL done with. shutdown takes it, and so does the
// end of a process that never calls shutdown (a return from main, exit): registered at the first
// startup, after every static object made before main, it runs before any of them is destroyed,
// so no thread of the platform is left reading the sounds and pictures they hold.
void finish() {
  if (!started) return;
  detail::reportwritesteps();
  endprefetch();
  detail::audioclose();
  detail::displayclose();
  SDL_Quit();
  started = false;
}

// The save folder as its lock is known: resolved as the files in it are, without a trailing slash.
std::string lockedpath(const std::string& folder) {
  std::string dir = resolvepath(folder);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Whether the folder open as fd holds no entry; one that cannot be listed may hold anything.
bool holdsnothing(int fd) {
  int own = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return false;
  DIR* d = fdopendir(own);
  if (!d) {
    ::close(own);
    return false;
  }
  bool empty = true;
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      empty = false;
      break;
    }
  closedir(d);
  return empty;
}

bool isabsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

std::string withslash(std::string p) {
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

// The user's home from the password database, as a login gives it; "" when it names none.
std::string passwdhome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size_t(size > 0 ? size : 16384));
  struct passwd pw, *found = nullptr;
  int err;
  // The system's size is only a hint: an entry with many or long fields needs more, up to a bound.
  while ((err = getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found)) == ERANGE && buf.size() < (size_t(1) << 24))
    buf.resize(buf.size() * 2);
  if (err != 0 || !found || !found->pw_dir) return "";
  return found->pw_dir;
}

// The XDG data base: XDG_DATA_HOME when set and absolute, else the home's .local/share, the home
// being $HOME or, without it, the password database's; "" when neither names one.
std::string database() {
  std::string xdg = detail::envstr("XDG_DATA_HOME");
  if (isabsolute(xdg)) return withslash(xdg);
  std::string home = detail::envstr("HOME");
  if (!isabsolute(home)) home = passwdhome();
  if (isabsolute(home)) return withslash(home) + ".local/share/";
  return "";
}
}  // namespace

namespace detail {
const std::string& progdir() { return programdir; }
std::string envstr(const char* name) {
  const char* v = getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace detail

bool startup() {
  if (started) return true;
  // Pictures and sounds come and go by the megabyte with every screen. A fixed threshold keeps
  // each such block in a mapping of its own that goes back to the system when it is freed;
  // the default one rises with the first large free and leaves later ones in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  std::string base;
  if (char* p = SDL_GetBasePath()) {
    base = p;
    SDL_free(p);
  }
  if (!base.empty() && chdir(base.c_str()) == 0) programdir = withslash(base);
  else {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) programdir = withslash(cwd);
  }
  if (detail::envstr("QM_CLOCK") == "virtual") test::setvirtualclock(true, 0);
  if (!detail::envstr("QM_FRAME_COST_US").empty())
    test::setframecost(std::atoll(detail::envstr("QM_FRAME_COST_US").c_str()));
  if (!detail::envstr("QM_FRAME_LIMIT").empty())
    test::setframelimit(std::atoi(detail::envstr("QM_FRAME_LIMIT").c_str()));
  std::string audio = detail::envstr("QM_AUDIO");
  if (audio == "manual" || audio == "off") test::setaudiomanual(true);
  if (detail::envstr("QM_RENDER") == "off") test::setrender(false);
  // Past a file-size limit a write must fail and be reported, not end the program half-way
  // through a save.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGINT/SIGTERM end the program as usual instead of turning into a window-close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    print(std::string("SDL: ") + SDL_GetError());
    return false;
  }
  detail::defaultstate();
  if (!detail::scriptfromenv()) {
    SDL_Quit();
    return false;
  }
  started = true;
  if (!exitpath) exitpath = std::atexit(finish) == 0;
  return true;
}

void shutdown() { finish(); }

void print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int singleinstance(const std::string& folder) {
  // Every copy that shares a save folder reaches the one folder, whatever letter case, link or
  // second base its path takes: the lock is held on the folder itself, so no file of its own
  // can be missing, odd or in the way. A folder that is missing is made here, before anything
  // else of the game is done; held and empty, it is a first run.
  std::string dir = lockedpath(folder);
  if (dir.empty()) return instanceheld;
  bool made = false;
  if (pathmissing(dir)) {
    // Nothing to lock when it cannot be made: the save folder's set-up says so, once.
    if (!makedirs(dir)) return instanceheld;
    made = true;
    dir = resolvepath(dir);
  }
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    // A file or a link to nothing in its place: the game plays without saving, and says so
    // where the save folder is set up.
    if (err == ENOENT || err == ENOTDIR || err == ELOOP) return instanceheld;
    print("No single-instance lock on " + dir + " (" + std::strerror(err) + "): running without one");
    return made ? instancemade : instanceheld;  // better run than refuse to start
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK || err == EAGAIN) return instanceother;
    print("No single-instance lock on " + dir + " (" + std::strerror(err) + "): running without one");
    return made ? instancemade : instanceheld;
  }
  auto it = lockfds.find(dir);
  if (it != lockfds.end()) ::close(it->second);  // re-taken after a release: keep one descriptor
  lockfds[dir] = fd;                             // held for the life of the process
  // Two copies started at the same instant may both find the folder missing, and the one that
  // made it may lose the lock to the other: what the held folder holds decides, and nothing at
  // all is a first run, whoever made it.
  return holdsnothing(fd) ? instancemade : instanceheld;
}

std::string specialfolder(int csidl) { return csidl == 35 ? database() : ""; }

Lib libopen(const std::string& name) {
  std::string file = name;
  size_t slash = file.find_last_of("/\\");
  if (slash != std::string::npos) file = file.substr(slash + 1);
  if (file.size() > 4 && SDL_strcasecmp(file.c_str() + file.size() - 4, ".dll") == 0)
    file = file.substr(0, file.size() - 4) + ".so";
  if (powerfake) return fakelib;
  // Only the program's own folder is searched.
  void* h = dlopen((programdir + file).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) return 0;
  libs.push_back(h);
  return Lib(libs.size());
}

void* libsymbol(Lib lib, const std::string& name) {
  // "_Name@4" is the decorated form of "Name".
  std::string plain = name;
  if (!plain.empty() && plain[0] == '_') plain = plain.substr(1);
  size_t at = plain.find('@');
  if (at != std::string::npos) plain = plain.substr(0, at);
  if (lib == fakelib) {
    if (!powerfake) return nullptr;
    if (plain == "GetPowerChangeIdentifier") return reinterpret_cast<void*>(&fakepowerpoll);
    if (plain == "InstallWndProc") return reinterpret_cast<void*>(&fakeinstall);
    return nullptr;
  }
  if (lib < 1 || size_t(lib) > libs.size()) return nullptr;
  void* h = libs[lib - 1];
  void* s = dlsym(h, name.c_str());
  if (!s && plain != name) s = dlsym(h, plain.c_str());
  return s;
}

void seedrand(int64_t seed) {
  std::string forced = detail::envstr("QM_SEED");
  rngstate = uint64_t(forced.empty() ? seed : std::atoll(forced.c_str()));
}

int rnd(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  uint64_t range = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
  uint64_t limit = UINT64_MAX - UINT64_MAX % range;  // unbiased: drop the short last bucket
  uint64_t v;
  do v = splitmix();
  while (v >= limit);
  return int(int64_t(lo) + int64_t(v % range));
}

namespace test {
void setpowervalue(int value) {
  powerfake = true;
  powervalue = value;
}
void nopowerfake() { powerfake = false; }
void releaseinstance(const std::string& folder) {
  auto it = lockfds.find(lockedpath(folder));
  if (it == lockfds.end()) return;
  ::close(it->second);
  lockfds.erase(it);
}
}  // namespace test
}  // namespace pf

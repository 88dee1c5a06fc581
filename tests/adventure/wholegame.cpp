#include "wholegame.h"

#include "bot.h"
#include "harness/harness.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "frame/powerdllloader.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/map.h"
#include "screens/story.h"
#include "text/effects.h"

namespace whole {
using namespace qm;

bool step() {
  if (qm::close == 1) return false;
  mainpass();
  return qm::close != 1;
}

namespace {
struct Checker {
  std::ostringstream why;
  void in(const char* name, long v, long lo, long hi) {
    if (v < lo || v > hi) why << name << " = " << v << " outside " << lo << ".." << hi << "; ";
  }
  void at(const char* name, int i, long v, long lo, long hi) {
    if (v < lo || v > hi) why << name << "[" << i << "] = " << v << " outside " << lo << ".." << hi << "; ";
  }
  void oneof(const char* name, int v, std::initializer_list<int> ok) {
    if (std::find(ok.begin(), ok.end(), v) == ok.end()) why << name << " = " << v << " unknown; ";
  }
};

const std::initializer_list<int> screens = {zuvo, loadd, menu, game, adventuremap, story};
}  // namespace

std::string checkstate() {
  Checker c;
  c.oneof("show", show, screens);
  c.oneof("showalt", showalt, screens);
  c.oneof("fadeshow", fadeshow, {zuvo, loadd, menu, game, adventuremap, story, exxx});
  c.oneof("pause", qm::pause, {-1, 1});
  c.in("fade", fade, 0, 2);
  c.in("fadecolor", fadecolor, -16, 256);
  c.in("SuspendedEvent", SuspendedEvent, 0, 2);

  // The pop-up layer: one pop-up with a screen while it shows.
  c.in("layer", layer, 0, 2);
  c.in("ingame", ingame, 0, 16);
  c.in("ingamedir", ingamedir, 0, 2);
  c.oneof("ingameshow", ingameshow,
          {0, popquit, popoptions, popcredits, popmanager, popnewplayer, popdeleteplayer, popresume, popchamp,
           popingame, popinstructions, popstage, popswapmatch3help});
  if (ingame > 0 && ingameshow == 0) c.why << "ingame = " << ingame << " with no pop-up; ";

  // Records.
  if (aktplayer != -1) {
    c.in("aktplayer", aktplayer, 1, playerslots);
    if (aktplayer >= 1 && aktplayer <= playerslots) {
      c.at("adlevel", aktplayer, adlevel[aktplayer], 0, 61);
      c.at("playernextlevel", aktplayer, playernextlevel[aktplayer], 0, 61);
      c.at("mahjonggset", aktplayer, mahjonggset[aktplayer], 0, 4);
    }
  }
  c.in("level", level, 0, 61);
  c.in("stage", stage, 0, 32);
  for (int i = 1; i <= 15; ++i) c.at("entry", i, entry[i], 0, 15);

  // Screens.
  c.in("intropage", intropage, 0, 6);
  c.in("intropages", intropages, 0, 6);
  c.in("seite", seite, 0, 6);
  c.in("storynumber", storynumber, 0, 6);

  // The board.
  c.in("stoneanz", stoneanz, 0, 244);
  c.in("remainanz", remainanz, 0, 244);
  c.in("mjmark", mjmark, 0, 244);
  c.in("mover1", mover1, 0, 244);
  c.in("mover2", mover2, 0, 244);
  c.in("altmover1", altmover1, 0, 244);
  c.in("altmover2", altmover2, 0, 244);
  c.in("undoing", undoing, 0, 18);
  c.in("shuffling", shuffling, 0, 89);
  c.in("prefershuffle", prefershuffle, 0, 9);
  for (int i = 1; i <= 244; ++i) c.at("mja", i, mja[i], -1, 30);
  for (int i = 1; i <= maxeff; ++i) c.at("efftarget", i, efftarget[i], 0, 244);

  c.in("points", points, 0, 2000000000);
  for (int n = 1; n <= 4; ++n) {
    c.at("purun", n, purun[n], 0, 4);
    if (aktplayer >= 1 && aktplayer <= playerslots) {
      int g = playerpu[aktplayer][n];
      if (g != 10000) c.at("playerpu", n, g, 0, 90);
      c.at("playerpusoll", n, playerpusoll[aktplayer][n], 0, 90);
    }
  }

  // The mini game.
  c.in("gt3partner1", gt3partner1, 0, 150);
  c.in("gt3partner2", gt3partner2, 0, 150);
  c.in("zugpointer", zugpointer, 0, 150);
  c.in("zugpointer2", zugpointer2, 0, 150);
  c.in("fummcount", fummcount, 0, 200);
  for (int i = 1; i <= 200; ++i) c.at("fummpipe", i, fummpipe[i], 0, 150);
  for (int i = 1; i <= 150; ++i) c.at("itemcell", i, itemcell[i], 0, 200);
  for (int i = 1; i <= 200; ++i) c.at("cellbord", i, cellbord[i], 0, 24);
  for (int i = 1; i <= 150; ++i)
    if (itema[i] != 999) c.at("itema", i, itema[i], 0, 16);  // an index into the item images
  return c.why.str();
}

int Recorder::frame() const { return pf::test::pollcount() + 1; }
void Recorder::send(pf::test::ScriptEvent e) {
  e.frame = frame();
  pf::test::sendscriptevent(e);
  events.push_back(std::move(e));
}
void Recorder::move(int x, int y) { send({0, pf::test::scriptmove, x, y, ""}); }
void Recorder::press(int b) { send({0, pf::test::scriptpress, b, 0, ""}); }
void Recorder::release(int b) { send({0, pf::test::scriptrelease, b, 0, ""}); }
void Recorder::keydown(int vk) { send({0, pf::test::scriptkeydown, vk, 0, ""}); }
void Recorder::keyup(int vk) { send({0, pf::test::scriptkeyup, vk, 0, ""}); }
void Recorder::text(const std::string& utf8) { send({0, pf::test::scripttext, 0, 0, utf8}); }
void Recorder::focuslost() { send({0, pf::test::scriptfocuslost, 0, 0, ""}); }
void Recorder::focusgained() { send({0, pf::test::scriptfocusgained, 0, 0, ""}); }
void Recorder::close() { send({0, pf::test::scriptclose, 0, 0, ""}); }

std::string readall(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool writeall(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out);
}

std::string savefolder(const std::string& datahome) { return datahome + "/dovevevozad/Quillmere Mahjong-v-0-0-2/"; }

std::vector<std::pair<std::string, std::string>> savefiles(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      out.emplace_back(n, readall(folder + "/" + n));
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace whole

#include <sys/wait.h>
#include <unistd.h>

namespace whole {
std::string inchild(const std::function<std::string()>& fn) {
  const char* tmp = getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/qmchild-XXXXXX";
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  char* tmpl = name.data();
  int fd = mkstemp(tmpl);
  if (fd < 0) return "died: no report file";
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    std::string out = fn();
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::write(fd, out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::close(fd);
    std::fflush(stdout);
    _exit(0);
  }
  ::close(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  std::string out = readall(tmpl);
  unlink(tmpl);
  if (WIFSIGNALED(status)) return "died: signal " + std::to_string(WTERMSIG(status)) + "\n" + out;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "died: exit status " + std::to_string(WEXITSTATUS(status)) + "\n" + out;
  return out;
}

int32_t intat(const std::string& b, size_t at) {
  if (at + 4 > b.size()) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b[at + size_t(i)])) << (8 * i);
  return int32_t(v);
}
}  // namespace whole

namespace whole {
bool frontendanswers() {
  std::string r = inchild([] {
    qmh::Session session;
    pf::test::setrender(false);
    Recorder rec;
    Bot bot(rec);
    startmain();
    for (int f = 0; f < 3000; ++f) {
      bot.frame();
      step();
      if (qm::ingameshow == qm::popnewplayer) return std::string("yes");
    }
    return std::string("no");
  });
  return r == "yes";
}

std::string shortadventure(int& frames) {
  std::string r = inchild([] {
    qmh::Session session;
    pf::test::setrender(false);
    Recorder rec;
    Bot bot(rec);
    bot.testkeys = true;
    bot.suspendlevel = 2;
    bot.quitlevel = 2;
    bot.quithalfway = false;
    startmain();
    int f = 0;
    while (f < 20000 && step()) {
      ++f;
      bot.frame();
    }
    if (qm::close != 1 || !bot.suspended || !bot.quitasked) return std::string("-1\n");
    return std::to_string(f + 1) + "\n" + rec.script();
  });
  frames = std::atoi(r.c_str());
  size_t eol = r.find('\n');
  return frames > 0 && eol != std::string::npos ? r.substr(eol + 1) : "";
}
}  // namespace whole

namespace whole {

// Seeded from its virtual clock, as the game runs in the tests, so a recording plays back alike.
Run runprogram(const std::string& home, const std::vector<std::string>& extra) {
  std::vector<std::string> more = {"QM_RENDER=off"};
  for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* v = getenv(pass)) more.push_back(std::string(pass) + "=" + v);
  more.insert(more.end(), extra.begin(), extra.end());
  std::string outfile = home + "/stdout.txt";
  Run r;
  r.status = qmh::runprogram(qmh::programenv(home, more), outfile);
  r.out = readall(outfile);
  return r;
}

}  // namespace whole

#include <filesystem>
#include <sys/stat.h>

namespace whole {
Folder::Folder() {
  const char* tmp = getenv("TMPDIR");
  std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
  std::string templ = base + "/qmwhole-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) root_ = buf.data();
  for (const char* sub : {"/home", "/data", "/run"}) mkdir((root_ + sub).c_str(), 0700);
}

Folder::~Folder() {
  const char* keep = getenv("QM_KEEP_TMP");
  if (!root_.empty() && !(keep && *keep == '1')) {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
}
}  // namespace whole

#include "m3fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cstdint>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "harness/m3look.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/menu.h"
#include "text/buttons.h"

namespace m3t {
using namespace qm;

namespace {
std::string builddir;
const int slots[] = {soundturnup,    soundturndown, soundshuffle, soundhint, soundbutton1,     soundbomb,
                     soundpucollect, soundpuready,  soundmoss,    soundpuno, soundmatch3turnup};
}  // namespace

void begin() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) builddir = buf;
  loadswapmatch3stuff();
  ddcoll = pf::loadimage("data/UI/coll.png");
  pf::sethandle(ddcoll, 0, 0);
  ddbutt3[3] = pf::loadimage("data/UI/button3.png");
  pf::centrehandle(ddbutt3[3]);
  for (pf::Sound& s : sound) s = 0;
  for (int n : slots) {
    std::string f = qmh::path("s" + std::to_string(n) + ".wav");
    qmh::writewav(f, qmh::tone(5));
    sound[n] = pf::loadsound(f, false);
  }
  soundlaut = 280;
  std::string d = qmh::dir();
  mkdir((d + "/data").c_str(), 0700);
  mkdir((d + "/data/levelzmatch3").c_str(), 0700);
  if (chdir(d.c_str()) != 0) builddir.clear();
  resetlevel();
}

void end() {
  for (int n : slots) pf::freesound(sound[n]);
  if (!builddir.empty() && chdir(builddir.c_str()) == 0) builddir.clear();
}

void resetlevel() {
  gamerun = 200;
  winrun = loserun = 0;
  qm::pause = -1;
  ingame = ingameshow = 0;
  purunning = 0;
  aktplayer = 1;
  anzitems[1] = anzmoss[1] = 0;
  mouseok = 1;
  fullscreen = 1;
  fade = 1;
  fadecolor = 256;
  wholeglow = -521;
  nixdo = 0;
  swapmatch3run = swapmatch3win = 0;
  shuffling = undoing = mjmoving = 0;
  mx = my = 0;
  leftdown = rightdown = leftdowncount = rightdowncount = fireleft = fireright = 0;
  layer = 1;
}

std::string boardbytes(const std::vector<std::string>& rows, int row, int col) {
  std::string b;
  for (int r = 1; r <= 15; ++r)
    for (int c = 1; c <= 20; ++c) {
      int v = -1;
      int i = r - row, j = c - col;
      if (i >= 0 && i < int(rows.size()) && j >= 0 && j < int(rows[i].size()))
        v = rows[i][j] == 'M' ? 3 : rows[i][j] == '#' ? 0 : -1;
      uint32_t u = uint32_t(v);
      for (int k = 0; k < 4; ++k) b.push_back(char((u >> (8 * k)) & 0xFF));
    }
  return b;
}

void writeboard(int n, const std::string& bytes) {
  qmh::writefile("data/levelzmatch3/board" + std::to_string(n) + ".lvl", bytes);
}

void useboard(const std::vector<std::string>& rows, int row, int col) {
  std::string b = boardbytes(rows, row, col);
  for (int n = 1; n <= 5; ++n) writeboard(n, b);
  loadmatch3(1);
}

int cx(int c) { return c * 48 + celloffsetx; }
int cy(int r) { return r * 48 + celloffsety; }

int itemon(int c, int r) {
  for (int i = 1; i <= 150; ++i)
    if (itema[i] >= 1 && itema[i] <= 998 && itemx[i] == cx(c) && itemy[i] == cy(r)) return i;
  return 0;
}

void kinds(const std::vector<std::string>& rows, int row, int col) {
  for (int i = 0; i < int(rows.size()); ++i)
    for (int j = 0; j < int(rows[i].size()); ++j) {
      char ch = rows[i][j];
      int k = ch >= '1' && ch <= '5' ? ch - '0' : ch == 'B' ? 10 : 0;
      int s = itemon(col + j, row + i);
      if (k > 0 && s > 0) itema[s] = k;
    }
}

std::vector<std::string> kindsnow(int rows, int cols, int row, int col) {
  std::vector<std::string> out;
  for (int i = 0; i < rows; ++i) {
    std::string s;
    for (int j = 0; j < cols; ++j) {
      int it = itemon(col + j, row + i);
      s.push_back(it == 0 ? '.' : itema[it] == 10 ? 'B' : char('0' + itema[it]));
    }
    out.push_back(s);
  }
  return out;
}

void levelframe(bool poll) {
  if (poll) inputter();
  ++qm::frame;
  mosssoundx = -1;
  if (ingame == 0 && qm::pause == -1) ++gamerun;
  maxitem = 150;
  wholeglow += 24;
  if (wholeglow > 5000) wholeglow = -281 - 24 * 20;
  pf::setalpha(1);
  showswapmatch3();
  pf::setalpha(1);
  if (mosssoundx > -1) PlayS(soundmoss, mosssoundx);
}

void frames(int n) {
  qmh::run(
      n, [](int) { levelframe(true); }, false);
}

void clickat(int c, int r, int button) {
  qmh::click(qmh::frame() + 1, cx(c), cy(r), button);
  frames(2);
}

int botmove() {
  qmh::M3Move m = qmh::m3nextmove();
  switch (m.what) {
    case qmh::M3Move::release: qmh::click(qmh::frame() + 1, itemx[m.item], itemy[m.item]); return 2;
    case qmh::M3Move::pick: qmh::click(qmh::frame() + 1, itemx[m.item], itemy[m.item], 2); return 2;
    case qmh::M3Move::swap:
      qmh::click(qmh::frame() + 1, itemx[m.item], itemy[m.item]);
      qmh::click(qmh::frame() + 3, itemx[m.with], itemy[m.with]);
      return 4;
    default: return 0;
  }
}

std::vector<int> soundsplayed() {
  std::vector<int> r;
  for (const auto& e : qmh::played()) {
    size_t p = e.file.rfind("/s");
    if (p != std::string::npos) r.push_back(std::atoi(e.file.c_str() + p + 2));
  }
  return r;
}

int countkind(int lo, int hi) {
  int n = 0;
  for (int i = 1; i <= 150; ++i)
    if (itema[i] >= lo && itema[i] <= hi) ++n;
  return n;
}

}  // namespace m3t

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
const int slots[] = {soundturnup, soundturndown, soundshuffle, soundhint, soundbutton1, soundbomb,
                     soundpucollect, soundpuready, soundmoss, soundpuno, soundmatch3turnup};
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
  qmh::run(n, [](int) { levelframe(true); }, false);
}

void clickat(int c, int r, int button) {
  qmh::click(qmh::frame() + 1, cx(c), cy(r), button);
  frames(2);
}

namespace {
// Resting items on cells, with their group of equal neighbours.
int restingat(int x, int y) {
  for (int i = 1; i <= 150; ++i)
    if (itema[i] >= 1 && itema[i] <= 10 && itemx[i] == x && itemy[i] == y && itemcell[i] > 0) return i;
  return 0;
}

std::vector<int> group(int start) {
  std::vector<int> g{start};
  for (size_t n = 0; n < g.size(); ++n) {
    static const int d[4][2] = {{48, 0}, {-48, 0}, {0, 48}, {0, -48}};
    for (const auto& o : d) {
      int j = restingat(itemx[g[n]] + o[0], itemy[g[n]] + o[1]);
      if (j > 0 && itema[j] == itema[start] && std::find(g.begin(), g.end(), j) == g.end()) g.push_back(j);
    }
  }
  return g;
}

bool rowat(int i) {
  auto same = [i](int dx, int dy) {
    int j = restingat(itemx[i] + dx, itemy[i] + dy);
    return j > 0 && itema[j] == itema[i];
  };
  return (same(48, 0) && (same(-48, 0) || same(96, 0))) || (same(-48, 0) && same(-96, 0)) ||
         (same(0, 48) && (same(0, -48) || same(0, 96))) || (same(0, -48) && same(0, -96));
}
}  // namespace

int botmove() {
  // Items just removed leave their refills above the board and their columns not yet fallen.
  for (int i = 1; i <= 150; ++i)
    if (itema[i] >= 1 && itema[i] <= 10 && (itemf[i] != 0 || itemcell[i] == 0)) return 0;
  if (gt3swap != 0) return 0;
  if (gt3partner1 != 0) {  // a selection left over: a fresh press on it lets it go
    qmh::click(qmh::frame() + 1, itemx[gt3partner1], itemy[gt3partner1]);
    return 2;
  }
  int best = 0, bestmoss = -1, anygroup = 0, bomb = 0;
  for (int i = 1; i <= 150; ++i) {
    if (itema[i] == 10 && itemcell[i] > 0) bomb = i;
    if (itema[i] < 1 || itema[i] > 5 || itemcell[i] == 0) continue;
    auto g = group(i);
    if (g.size() < 3) continue;
    anygroup = i;
    int moss = 0;
    for (int j : g) moss += cellmoss[itemcell[j]];
    if (moss > bestmoss) best = i, bestmoss = moss;
  }
  int pick = bestmoss > 0 ? best : bomb > 0 ? bomb : anygroup;
  if (pick > 0) {
    qmh::click(qmh::frame() + 1, itemx[pick], itemy[pick], 2);
    return 2;
  }
  for (int i = 1; i <= 150; ++i) {
    if (itema[i] < 1 || itema[i] > 5 || itemcell[i] == 0) continue;
    for (int o : {48, -48}) {
      for (int axis = 0; axis < 2; ++axis) {
        int j = restingat(itemx[i] + (axis ? 0 : o), itemy[i] + (axis ? o : 0));
        if (j == 0 || itema[j] == 10) continue;
        std::swap(itema[i], itema[j]);
        bool row = rowat(i) || rowat(j);
        std::swap(itema[i], itema[j]);
        if (!row) continue;
        qmh::click(qmh::frame() + 1, itemx[i], itemy[i]);
        qmh::click(qmh::frame() + 3, itemx[j], itemy[j]);
        return 4;
      }
    }
  }
  return 0;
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

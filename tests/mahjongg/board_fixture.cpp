#include "board_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

#include "frame/QuillmereMahJongg.h"
#include "frame/fader.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/menu.h"

namespace mjt {
using namespace qm;

void resetboard() {
  for (int i = 0; i <= 244; ++i) {
    mjx[i] = -1;
    mjy[i] = mje[i] = mja[i] = mjfree[i] = mjversatz[i] = 0;
    mjzx[i] = mjzy[i] = mjze[i] = 0;
    mjf[i] = mjff[i] = mjmove[i] = mjshuffle[i] = 0;
  }
  stoneanz = remainanz = freeanz = freeonly = matchanz = nomorerun = 0;
  mjmark = mjmoving = mover1 = mover2 = altmover1 = altmover2 = undoing = shuffling = 0;
  prefershuffle = 0;
  verschwinder = 8;
  winrun = loserun = 0;
  gamerun = 200;
  for (int n = 0; n <= 4; ++n) purun[n] = 0;
  pux[1] = 224;
  pux[2] = 377;
  pux[3] = 665;
  pux[4] = 812;
  for (int n = 1; n <= 4; ++n) puy[n] = 701;
  ingame = 0;
  swapmatch3run = 0;
  qm::pause = -1;
  fireleft = 0;
  mx = my = 0;
  aktplayer = 1;
  mahjonggset[1] = 1;
  fadecolor = 256;
  for (int p = 0; p <= 7; ++p) playerpusoll[1][p] = 0;
  playerskipfill[1] = 0;
  adload[1] = 0;
}

int addpx(int x, int y, int e, int kind) {
  int n = ++stoneanz;
  mjx[n] = mjzx[n] = x;
  mjy[n] = mjzy[n] = y;
  mje[n] = mjze[n] = e;
  mja[n] = kind;
  mjfree[n] = 1;
  return n;
}

int addgrid(int gx, int gy, int e, int kind) { return addpx(26 * gx + 9 * e + 12, 34 * gy - 9 * e + 114, e, kind); }

void loadtestimages() {
  std::vector<uint8_t> tile(62 * 78 * 4, 255);
  std::vector<uint8_t> probe(3 * 3 * 4, 255);
  qmh::writepng(qmh::path("tile.png"), 62, 78, tile, true);
  qmh::writepng(qmh::path("probe.png"), 3, 3, probe, true);
  pf::Image t = pf::loadimage(qmh::path("tile.png"));
  pf::sethandle(t, 0, 0);
  for (int s = 1; s <= 3; ++s)
    for (int k = 0; k <= 28; ++k) ddmjstone[s][k] = t;
  ddcoll = pf::loadimage(qmh::path("probe.png"));
  pf::sethandle(ddcoll, 0, 0);
}

void frameat(int x, int y, bool click) {
  mx = x;
  my = y;
  fireleft = click ? 1 : 0;
  playmj();
}

void idle(int n) {
  for (int i = 0; i < n; ++i) frameat(2000, 2000, false);
}

std::string layoutbytes(const std::vector<filetile>& tiles) {
  std::string b;
  auto put = [&b](int32_t v) {
    uint32_t u = uint32_t(v);
    for (int k = 0; k < 4; ++k) b.push_back(char((u >> (8 * k)) & 0xFF));
  };
  put(int32_t(tiles.size()));
  for (int r = 1; r <= 244; ++r) {
    if (r <= int(tiles.size())) {
      put(tiles[r - 1].x);
      put(tiles[r - 1].y);
      put(tiles[r - 1].e);
      put(0);
    } else {
      put(-1);
      put(0);
      put(0);
      put(0);
    }
  }
  return b;
}

std::vector<filetile> stackedlayout(int n) {
  std::vector<filetile> t;
  for (int e = 1; e <= 3 && int(t.size()) < n; ++e)
    for (int r = 0; r < 8 && int(t.size()) < n; ++r)
      for (int c = 0; c < 12 && int(t.size()) < n; ++c) t.push_back({2 + 2 * c, 2 + 2 * r, e});
  return t;
}

namespace {
std::string olddir;
}

void enterscratch(const std::string& dir) {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) olddir = buf;
  mkdir((dir + "/data").c_str(), 0700);
  mkdir((dir + "/data/levelz").c_str(), 0700);
  if (chdir(dir.c_str()) != 0) olddir.clear();
}

void writelayout(int nr, const std::string& bytes) {
  qmh::writefile("data/levelz/level" + std::to_string(nr) + ".lvl", bytes);
}

void leavescratch() {
  if (!olddir.empty() && chdir(olddir.c_str()) == 0) olddir.clear();
}

bool referencecovered(int i) {
  for (int j = 1; j <= stoneanz; ++j) {
    if (mjx[j] <= -1 || mje[j] != mje[i] + 1) continue;
    int dx = mjx[i] - mjx[j], dy = mjy[i] - mjy[j];
    if (dx > -40 && dx < 40 && dy > -55 && dy < 55) return true;
  }
  return false;
}

bool referencefree(int i) {
  bool left = false, right = false;
  for (int j = 1; j <= stoneanz; ++j) {
    if (j == i || mjx[j] <= -1 || mje[j] != mje[i]) continue;
    int dy = mjy[j] - mjy[i];
    if (dy != 0 && dy != 34 && dy != -34) continue;
    if (mjx[j] == mjx[i] - 52) left = true;
    if (mjx[j] == mjx[i] + 52) right = true;
  }
  return !(left && right) && !referencecovered(i);
}

}  // namespace mjt

#include "level_fixture.h"

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "harness/levelassets.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"

namespace lvt {
using namespace qm;

void loadassets() {
  qmh::loadlevelassets();
  initsound();
  if (ddcoll3 == 0) {
    ddcoll3 = pf::loadimage("data/UI/coll3.png");
    pf::sethandle(ddcoll3, 0, 0);
  }
  qmh::loadcentred(ddblack, "data/UI/black.png");
}

bool enterlevel(int lvl, int trial) {
  loadassets();
  programmname = u"Quillmere Mahjong";
  frametimer = qmh::frametimer();
  timetimer = pf::createtimer(1);
  fpstimer = pf::createtimer(1);
  // Fresh profiles are written with no level on screen, so none of them takes a board.
  show = adventuremap;
  aktplayer = -1;
  makepath();
  loadplayers(def);
  loadbesttimes(def);
  qm::close = 0;
  frame = 0;
  fps = 50;
  show = adventuremap;
  showalt = menu;
  qm::pause = -1;
  mouseok = 1;
  SuspendedEvent = 0;
  cheatenabled = 0;
  soundlaut = musiklautsoll = 280;
  fullscreen = 1;
  fade = in;
  fadecolor = 256;
  ingame = ingamedir = ingameshow = 0;
  winrun = loserun = 0;
  player[1] = u"Ann";
  aktplayer = 1;
  adventure = 1;
  adlevel[1] = lvl;
  playernextlevel[1] = lvl;
  playertrialsad[1] = trial;
  gaty[1] = 2;
  playerpoints[1] = 0;
  for (int n = 1; n <= 7; ++n) playerpusoll[1][n] = 0;
  level = lvl;
  pf::seedrand(lvl);  // the same power-up pairs on every run
  fadeout(game, 0, 0);
  for (int i = 0; i < 40 && show != game; ++i) frames(1);
  return show == game && showlevel == lvl;
}

void frames(int n) {
  qmh::run(
      n,
      [](int) {
        inputter();
        doall();
      },
      false);
}

void untilgamerun(int g) {
  for (int i = 0; i < 400 && gamerun < g; ++i) frames(1);
}

bool until(bool (*cond)(), int limit) {
  for (int i = 0; i < limit; ++i) {
    if (cond()) return true;
    frames(1);
  }
  return cond();
}

bool hoverpoint(int i, int& x, int& y) {
  for (int dy : {0, -20, 20, -30})
    for (int dx : {0, -15, 15, -25, 25}) {
      x = mjx[i] + dx;
      y = mjy[i] + dy;
      int f = qmh::frame() + 1;
      qmh::move(f, x, y);
      frames(1);
      if (mjf[i] == 1) return true;
    }
  return false;
}

void clickat(int x, int y) {
  qmh::click(qmh::frame() + 1, x, y);
  frames(2);
}

bool clickpair(std::pair<int, int> p) {
  int x, y;
  for (int i : {p.first, p.second}) {
    if (!hoverpoint(i, x, y)) return false;
    clickat(x, y);
  }
  return true;
}

std::pair<int, int> freepair(bool ordinaryonly) {
  auto inplay = [](int i) {
    return mjx[i] > -1 && i != mover1 && i != mover2 && i != altmover1 && i != altmover2 && mjfree[i] == 1;
  };
  for (int i = 1; i <= stoneanz; ++i) {
    if (!inplay(i) || (ordinaryonly && mja[i] >= 25)) continue;
    for (int j = i + 1; j <= stoneanz; ++j)
      if (inplay(j) && mja[j] == mja[i]) return {i, j};
  }
  return {0, 0};
}

int plays(const std::string& file) {
  int n = 0;
  for (const auto& e : qmh::played())
    if (e.op == pf::test::soundplay && e.file.size() >= file.size() &&
        e.file.compare(e.file.size() - file.size(), file.size(), file) == 0)
      ++n;
  return n;
}

}  // namespace lvt

#include "bot.h"

#include <algorithm>
#include <cmath>

#include "frame/QuillmereMahJongg.h"
#include "frame/fader.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "harness/m3look.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/map.h"
#include "screens/menu.h"
#include "screens/story.h"

namespace whole {
using namespace qm;
using pf::test::ScriptEvent;

namespace {
// Points around a tile's centre where the pointer may rest on it, nearest first.
const int around[][2] = {{0, 0},    {-15, 0}, {15, 0},    {0, -20},  {0, 20},    {-15, -20}, {15, -20},
                         {-15, 20}, {15, 20}, {-25, 0},   {25, 0},   {0, -30},   {-25, -20}, {25, -20},
                         {-25, 20}, {25, 20}, {-15, -30}, {15, -30}, {-25, -30}, {25, -30}};
constexpr int arounds = sizeof around / sizeof around[0];

bool inplay(int i) {
  return i >= 1 && i <= stoneanz && mjx[i] > -1 && i != mover1 && i != mover2 && i != altmover1 && i != altmover2;
}
bool boardidle() { return mjmoving == 0 && undoing == 0 && shuffling == 0 && purunning == 0 && nomorerun == 0; }

}  // namespace

void Bot::at(int delay, ScriptEvent e) { later.push_back({rec.frame() + delay, std::move(e)}); }

void Bot::tap(int x, int y, int button, int pause) {
  rec.move(x, y);
  rec.press(button);
  at(1, {0, pf::test::scriptrelease, button, 0, ""});
  wait(pause);
}

void Bot::wait(int n) { waitfor = std::max(waitfor, rec.frame() + n); }

void Bot::frame() {
  const int f = rec.frame();
  bool sent = false;
  for (size_t i = 0; i < later.size();) {
    if (later[i].frame <= f) {
      rec.send(later[i].e);
      later.erase(later.begin() + long(i));
      sent = true;
    } else {
      ++i;
    }
  }
  if (sent || !later.empty() || f < waitfor) return;
  if (fade != in) return;
  if (qm::pause == 1 && SuspendedEvent == 0 && show != zuvo && show != loadd) {
    tap(512, 384);
    return;
  }
  switch (show) {
    case zuvo:
      if (testkeys) {
        rec.keydown(114);
        at(1, {0, pf::test::scriptkeyup, 114, 0, ""});
      }
      rec.keydown(32);
      at(1, {0, pf::test::scriptkeyup, 32, 0, ""});
      wait(3);
      return;
    case menu:
      if (ingame == 0) {
        if (champshown == 1) {
          tap(186, 317, 1, 20);
          champshown = 2;
        } else if (champshown == 3) {
          tap(908, 720, 1, 20);
          champshown = 4;
        } else if (champshown == 0) {
          tap(186, 250, 1, 20);
        }
        return;
      }
      if (ingame < 16) return;
      if (ingameshow == popnewplayer) {
        rec.text(name);
        at(0, {0, pf::test::scriptkeydown, 13, 0, ""});
        at(2, {0, pf::test::scriptkeyup, 13, 0, ""});
        wait(30);
      } else if (ingameshow == popresume) {
        tap(602, 544, 1, 20);
      } else if (ingameshow == popchamp) {
        tap(512, 560, 1, 20);
        champshown = 3;
      } else if (ingameshow == popquit) {
        tap(602, 544, 1, 20);
      }
      return;
    case story:
      if (ingame == 0) tap(874, 733, 1, 8);
      return;
    case adventuremap:
      if (ingame > 0) {
        if (ingame == 16 && ingameshow == popquit) tap(602, 544, 1, 20);
        return;
      }
      if (aktplayer >= 1 && playernextlevel[aktplayer] < 61) {
        tap(632, 737, 1, 20);
      } else if (endatmap && champshown == 0) {
        tap(392, 737, 1, 20);
        champshown = 1;
      }
      return;
    case game: playlevel(); return;
    default: return;
  }
}

bool Bot::pointat(int slot) {
  // The pointer tried at candidate `cand` during the last frame: is the tile under it?
  return mjf[slot] == 1;
}

void Bot::playlevel() {
  const int a = aktplayer;
  if (a < 1) return;
  if (ingame > 0) {
    if (ingame < 16) return;
    if (ingameshow == popinstructions) tap(512, 630, 1, 20);
    else if (ingameshow == popquit) tap(602, 544, 1, 20);
    else if (ingameshow == popswapmatch3help || ingameshow == popingame) tap(512, 554, 1, 20);
    return;
  }
  if (loserun > 0) {
    lost = lost || qm::level == loselevel;
    if (loserun > 85) tap(512, 384, 1, 40);
    return;
  }
  if (winrun > 0) {
    if (winrun >= 231 && winrun < 250) tap(512, 550, 1, 40);
    return;
  }
  if (gamerun <= 150) return;
  if (testkeys && !(qm::level == quitlevel && !quitasked)) {
    rec.keydown(114);
    at(1, {0, pf::test::scriptkeyup, 114, 0, ""});
    wait(5);
    return;
  }
  // A power-up left armed without a target is let go at its holder.
  if (armed == 0 || swapmatch3run > 0) {
    for (int n : {1, 3})
      if (purun[n] != 0) {
        tap(pux[n], 701, 1, 3);
        return;
      }
  }
  if (swapmatch3run > 0) {
    if (swapmatch3win == 0) {
      minigame = false;
      playminigame();
    } else if (!minigame) {
      minigame = true;  // this board is won
      ++minigames;
    }
    return;
  }
  if (qm::level == loselevel && !lost) return;  // the clock runs out
  if (qm::level == suspendlevel && !suspended) {
    suspended = true;
    rec.focuslost();
    at(30, {0, pf::test::scriptfocusgained, 0, 0, ""});
    wait(40);
    return;
  }
  if (qm::level == quitlevel && !quitasked && (!quithalfway || remainanz <= stoneanz / 2) && boardidle() &&
      picking == 0) {
    rec.close();
    quitasked = true;
    quitremain = remainanz;
    wait(5);
    return;
  }

  // A power-up pointed at its target: click where the tile was found.
  if (armed > 0) {
    if (purun[armed] == 0 || !inplay(target)) {
      armed = 0;
      target = 0;
      return;
    }
    int x = mjx[target] + around[cand][0], y = mjy[target] + around[cand][1];
    tap(x, y, 1, 3);
    // Power-up 3 wants a second target: the next free tile of another kind.
    if (armed == 3 && purun[3] == 2) {
      int kind = mja[target];
      target = 0;
      for (int i = 1; i <= stoneanz && target == 0; ++i)
        if (inplay(i) && mjfree[i] == 1 && mja[i] != kind) target = i;
      if (target == 0) armed = 0;
    } else {
      armed = 0;
    }
    return;
  }

  if (picking == 1) {
    if (pointat(pick[k])) {
      // Ready power-ups first: the pair's first tile is the target of 1 and 3.
      for (int n : {2, 4, 1, 3}) {
        if (playerpu[a][n] < 10000 || purun[n] != 0 || !boardidle()) continue;
        powerups.insert(n);
        tap(pux[n], 701, 1, 3);
        if (n == 1 || n == 3) {
          armed = n;
          target = pick[k];
        }
        picking = 0;
        return;
      }
      rec.press(1);
      at(1, {0, pf::test::scriptrelease, 1, 0, ""});
      wait(2);
      picking = 2;
      return;
    }
    if (++cand >= arounds || !inplay(pick[k])) {
      picking = 0;
      ++stuck;
      return;
    }
    rec.move(mjx[pick[k]] + around[cand][0], mjy[pick[k]] + around[cand][1]);
    wait(1);
    return;
  }
  if (picking == 2) {
    if (k == 0 && mjmark == pick[0] && inplay(pick[1])) {
      k = 1;
      cand = 0;
      picking = 1;
      rec.move(mjx[pick[1]] + around[0][0], mjy[pick[1]] + around[0][1]);
      wait(1);
    } else {
      picking = 0;
    }
    return;
  }
  if (!boardidle()) return;
  // A free pair, the one whose tiles lie highest first, so that the board opens up.
  int best[2] = {0, 0}, bestscore = -1;
  for (int i = 1; i <= stoneanz; ++i) {
    if (!inplay(i) || mjfree[i] != 1) continue;
    for (int j = i + 1; j <= stoneanz; ++j) {
      if (!inplay(j) || mjfree[j] != 1 || mja[j] != mja[i]) continue;
      int score = mje[i] + mje[j] + (mja[i] >= 25 ? 20 : 0);
      if (score > bestscore) best[0] = i, best[1] = j, bestscore = score;
    }
  }
  if (best[0] == 0) {
    ++stuck;
    return;
  }
  if (mjmark != 0 && mjmark != best[0]) {
    // A selection left over: a click on it lets it go.
    pick[0] = mjmark, pick[1] = 0;
  } else {
    pick[0] = best[0], pick[1] = best[1];
  }
  k = 0;
  cand = 0;
  picking = 1;
  rec.move(mjx[pick[0]] + around[0][0], mjy[pick[0]] + around[0][1]);
  wait(1);
}

void Bot::playminigame() {
  if (purunning != 0) return;
  qmh::M3Move m = qmh::m3nextmove();
  switch (m.what) {
    case qmh::M3Move::release: tap(itemx[m.item], itemy[m.item], 1, 2); return;
    case qmh::M3Move::pick: tap(itemx[m.item], itemy[m.item], 2, 2); return;
    case qmh::M3Move::swap:
      tap(itemx[m.item], itemy[m.item], 1, 0);
      at(2, {0, pf::test::scriptmove, itemx[m.with], itemy[m.with], ""});
      at(2, {0, pf::test::scriptpress, 1, 0, ""});
      at(3, {0, pf::test::scriptrelease, 1, 0, ""});
      wait(4);
      return;
    case qmh::M3Move::none: ++stuck; return;
    default: return;  // the board is still settling
  }
}
}  // namespace whole

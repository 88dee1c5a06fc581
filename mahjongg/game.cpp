#include "mahjongg/game.h"

#include <cmath>
#include <numbers>
#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/map.h"
#include "screens/menu.h"
#include "screens/story.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"
#include "text/meldungen.h"
#include "text/numbers.h"

namespace qm {
int gamerun = 0;
int showlevel = 0;
int alevel = 0;
float globalph = 0.0f;
int wholeglow = 0;
int maxitem = 0;
constexpr int nosoundx = -1;  // a sound request of the frame: none
int stonesoundx = nosoundx;
int mosssoundx = nosoundx;
pf::Image ddgamebg1 = 0;

int points = 0;

int winrun = 0;
int loserun = 0;
int losepressed = 0;
int timebonus = 0;
int timebonusminuten = 0;
int newbesttime = 0;
int newbesttimepoints = 0;

int pux[5] = {};
int puy[5] = {};
int playerpu[17][8] = {};
int purun[5] = {};
int purunning = 0;
int puenabled[5] = {};
int puglow[5] = {};
int pusollschlafen[5] = {};

namespace {

std::u16string num(int v) { return u16(std::to_string(v).c_str()); }

const std::u16string& text(int n) {
  static const std::u16string none;
  return (n >= 1 && n <= 400) ? tt_text[n] : none;
}

bool mahjongglevel() { return level >= 1 && level <= 200 && leveltype[level] == mahjongg; }

// The count of the win sequence moved on in this frame; a paused win stands still and nothing
// of it happens twice.
bool wincounted = false;

// The win panel's rows, shown from their start frame on and faded in over ten frames.
float rowalpha(float w, int start) {
  float a = w * float(winrun - start) * 0.1f;
  if (a > w) a = w;
  if (a < 0) a = 0;
  return a;
}

void winbonuses() {
  const int p = aktplayer;
  // The bonus rewards a quick win: it goes by the seconds the level took, and so does the best
  // time, smaller being better.
  int limit = (level >= 1 && level <= 120) ? actiontime[level] : 0;
  int used = limit - playertime[p];
  if (used < 0) used = 0;
  timebonus = 0;
  timebonusminuten = 0;
  struct bracket {
    int below, bonus, minutes;
  };
  static const bracket brackets[] = {{600, 50, 10}, {540, 100, 9},  {480, 200, 8},  {420, 400, 7}, {360, 600, 6},
                                     {300, 800, 5}, {240, 1000, 4}, {180, 1500, 3}, {120, 2000, 2}};
  for (const bracket& b : brackets) {
    if (used < b.below) {
      timebonus = b.bonus;
      timebonusminuten = b.minutes;
    }
  }
  newbesttime = 0;
  newbesttimepoints = 0;
  if (level >= 1 && level <= 200 && (besttime[level] == -1 || used < besttime[level])) {
    besttime[level] = used;
    besttimename[level] = player[p];
    savebesttimes();
    newbesttimepoints = 2000;
    newbesttime = 1;
  }
}

// Moves 51 points a frame from a bonus counter into the level score, the last 60 one by one.
bool countin(int& bonus) {
  if (bonus <= 0) return false;
  if (bonus > 60) {
    bonus -= 50;
    points += 50;
  }
  if (bonus > 0) {
    bonus -= 1;
    points += 1;
  }
  return true;
}

void cash() {
  if (frame % 3 == 0) PlayS(soundcash, 512);
}

void wintally() {
  const int p = aktplayer;
  if (winrun >= 141 && countin(newbesttimepoints)) cash();
  if (winrun >= 161 && countin(timebonus)) cash();
  if (winrun >= 181 && anzitems[p] > 0) {
    if (anzitems[p] > 10) {
      anzitems[p] -= 5;
      points += 25;
    }
    if (anzitems[p] <= 10) {
      anzitems[p] -= 1;
      points += 5;
    }
    if (anzitems[p] < 0) anzitems[p] = 0;
    cash();
  }
  if (winrun >= 221 && anzkaefer[p] > 0) {
    anzkaefer[p] -= 1;
    points += 20;
    cash();
  }
}

void winrows(float w) {
  const int p = aktplayer;
  int t = newbesttime == 1 ? -125 : -105;
  auto row = [&](const std::u16string& label, const std::u16string& value, int size, int start, bool sound) {
    if (sound && winrun == start) PlayS(soundlaypart, 512);
    pf::setalpha(rowalpha(w, start));
    textout(label, 315, float(384 + t), 1, size);
    if (!value.empty()) textout(value, 715, float(384 + t), 2, size);
    t += 40;
  };
  if (newbesttime == 1) row(text(346), num(newbesttimepoints), 1, 80, false);
  std::u16string label =
      timebonusminuten == 0 ? text(120) + u":" : text(120) + u" (<" + num(timebonusminuten) + u" " + text(113) + u"):";
  row(label, num(timebonus), 1, 90, true);
  row(text(63), num(anzitems[p]) + u"x5=" + num(5 * anzitems[p]), 1, 100, true);
  row(text(119), num(anzkaefer[p]) + u"x20=" + num(20 * anzkaefer[p]), 1, 110, true);
  pf::setalpha(rowalpha(w, 120));
  textout(std::u16string(41, u'-'), 512, float(384 + t), 3, 1);
  t += 40;
  row(text(123), num(points), 2, 130, true);
}

void winbooking() {
  const int p = aktplayer;
  playertime[p] = 0;
  playertimesoll[p] = 0;
  adload[p] = 0;
  miniload[p] = 0;
  playerpoints[p] += points;
  points = 0;
  anzitems[p] = 0;
  anzmoss[p] = 0;
  anzkaefer[p] = 0;
  playertrialsad[p] = 1;
  bool advanced = false;
  if (adlevel[p] == playernextlevel[p]) {
    ++level;
    ++adlevel[p];
    ++playernextlevel[p];
    advanced = true;
  }
  saveplayer(p);
  if (showlevel == 60) fadeout(story, 6, 0);
  else if (advanced) fadeout(game, 0, 0);
  else fadeout(adventuremap, 0, 0);
}

// Power-up n was used: its gauge and its target are empty.
void spend(int n) {
  if (!validslot(aktplayer)) return;
  playerpusoll[aktplayer][n] = 0;
  playerpu[aktplayer][n] = 0;
}

// The free tile in play under the pointer that power-up 1 or 3 would take, 0 none; the same
// choice among overlapping tiles as picking makes.
int putarget() {
  int s = validslot(aktplayer) ? mahjonggset[aktplayer] : 0;
  if (s < 1 || s > 3) s = 1;
  bool open = ingame == 0 && nomorerun == 0 && shuffling == 0 && mjmoving == 0 && undoing == 0;
  int j = 0;
  for (int k = 1; k <= stoneanz; ++k) {
    if (mjx[k] <= -1) continue;
    mjf[k] = 0;
    if (!open || k == mover1 || k == mover2 || k == altmover1 || k == altmover2 || mjfree[k] != 1) continue;
    int kind = mja[k];
    if (kind < 0 || kind > 28) continue;
    if (!pf::overlap(ddmjstone[s][kind], float(mjx[k] - 31), float(mjy[k] - 39), 0, ddcoll, float(mx), float(my), 0))
      continue;
    if (j == 0 || mje[k] > mje[j] || mjx[k] < mjx[j] || mjy[k] > mjy[j]) j = k;
  }
  return j;
}

// Power-ups 1 and 3 while armed: the holder follows the pointer, the target lights up and a
// click on it takes the tile and its partner.
void pointerpowerup(int n, float al) {
  pf::setscale(0.75f, 0.75f);
  pf::drawimage(ddpuholder[n], float(mx + 40), float(my - 20));
  pf::setscale(1.0f, 1.0f);
  int j = putarget();
  if (j == 0) return;
  int s = validslot(aktplayer) ? mahjonggset[aktplayer] : 0;
  if (s < 1 || s > 3) s = 1;
  pf::setblend(pf::blendlight);
  pf::setalpha(al * 0.3f);
  pf::drawimage(ddmjstone[s][mja[j]], float(mjx[j] - 31), float(mjy[j] - 39));
  pf::setalpha(al);
  pf::setblend(pf::blendalpha);
  if (fireleft != 1) return;
  fireleft = 0;
  holderpop(n);
  stonesoundx = mx;
  removetilewithpartner(j);
  if (n == 1) purun[1] = 0;
  else purun[3] -= 1;
  spend(n);
  PlayS(sounddoor, mx);
}

// Gauge, holder, readiness, hover, click and disarming, shared by the four power-ups; returns
// the alpha the power-up draws with.
float puframe(int n) {
  float al = pf::alpha();
  managepus(n);
  if (!validslot(aktplayer)) return al;
  int& g = playerpu[aktplayer][n];
  if (g >= 80 && g < 10000) g = 10000;
  if (g >= 10000) {
    // The holders wait for the start sign, as the board does.
    if (winrun == 0 && loserun == 0 && ingame == 0 && purun[n] == 0 && gamerun > 150 && mx > pux[n] - 40 &&
        mx < pux[n] + 40 && my > puy[n] - 40 && my < puy[n] + 40) {
      pf::setblend(pf::blendlight);
      pf::setalpha(al * 0.7f);
      pf::drawimage(ddpuholder[n], float(pux[n]), float(puy[n]));
      pf::setalpha(al);
      pf::setblend(pf::blendalpha);
      if (fireleft == 1) {
        nixdo = 0;
        if (n == 1) {
          purun[1] = 1;
          PlayS(soundturnup, mx);
        } else if (n == 3) {
          purun[3] = 2;
          PlayS(soundturnup, mx);
        } else if (n == 2) {
          holderpop(2);
          mjswappen();
          PlayS(soundturnup, pux[2]);
          spend(2);
        } else {
          holderpop(4);
          purun[4] = 1;
        }
        fireleft = 0;
      }
    }
    if (purun[n] > 0) {
      pf::setblend(pf::blendlight);
      pf::setalpha(al * (0.5f + 0.5f * float(sindeg(gamerun * 10.0))));
      pf::drawimage(ddpuholder[n], float(pux[n]), float(puy[n]));
      pf::setalpha(al);
      pf::setblend(pf::blendalpha);
    }
  }
  if (n != 2 && purun[n] > 0) purunning = 1;
  if ((n == 1 || n == 3) && purun[n] > 0 && winrun == 0 && loserun == 0 && ingame == 0 && fireleft == 1 &&
      pf::overlap(ddpuholder[n], float(pux[n]), float(puy[n]), 0, ddcoll, float(mx), float(my), 0)) {
    purun[n] = 0;
    fireleft = 0;
  }
  return al;
}

void undoholder() {
  bool lit = swapmatch3run == 0 && mx > 431 && mx < 593 && my > 718 && layer == 1 && ingame == 0 && winrun == 0 &&
             qm::pause == -1 && purun[1] == 0 && purun[3] == 0 && purun[4] == 0 && shuffling == 0 && mjmoving == 0;
  if (lit) {
    pf::drawimage(ddholderfront2, 512, 758);
    if (fireleft == 1) {
      fireleft = 0;
      mjundo();
    }
  } else {
    pf::drawimage(ddholderfront, 512, 758);
  }
}
}  // namespace

// ---- level set-up and game screen ------------------------------------------------------------

void instgame() {
  stage = whatstage();
  showalt = show;
  losepressed = 0;
  const int p = aktplayer;
  if (!validslot(aktplayer)) {
    pf::print("instgame: no current player, back to the map");
    instadventuremap();
    return;
  }
  if (adlevel[p] == 0) {
    inststory(1);
    return;
  }
  if (adlevel[p] == 61) {
    inststory(6);
    return;
  }
  deletestorystuff_dynamic();
  deletemapstuff_dynamic();
  deletemenustuff_dynamic();
  loadgamestuff_dynamic();
  points = 0;
  nixdo = 0;
  swapping = 0;
  zugpointer = 0;
  swapmatch3run = 0;
  preparelevelmahjongg();
  if (mjlayoutok == 0) {  // the layout's refusal has said so
    instadventuremap();
    return;
  }
  killmeldungen();
  killeffs();
  for (int i = 1; i <= 4; ++i) {
    puenabled[i] = 0;
    playerpu[p][i] = 0;
    puy[i] = 838;
    puglow[i] = 0;
    purun[i] = 0;
    pusollschlafen[i] = 0;
  }
  purunning = 0;
  wholeglow = -521;
  ingameshow = 0;
  ingame = 0;
  qm::pause = -1;
  adload[p] = 0;
  wincounted = false;
  musiklaut = 0;
  playmusic("ingame" + std::to_string(level % 3 + 1) + ".ogg");
  showlevel = level;
  show = game;
  fadein();
}

void showgame() {
  const int p = aktplayer;
  if (!validslot(aktplayer)) return;
  stonesoundx = nosoundx;
  mosssoundx = nosoundx;
  if (ingame == 0 && qm::pause == -1) ++gamerun;
  layer = 1;
  maxitem = 150;
  stage = whatstage();
  alevel = whatlevel();
  if (gamerun == 35 && playertrialsad[p] == 1) {
    gamerun = 36;
    page = 0;
    if (adlevel[p] == 1) {
      page = 1;
      pop(popinstructions);
    }
  }
  if (gamerun == 150) oldticks = pf::timerticks(timetimer);
  if (gamerun > 150 && qm::pause == -1 && ingame == 0 && winrun == 0 && swapmatch3run == 0) inctime();
  if (ingameshow > 0) layer = 2;
  if (cheatenabled == 1 && winrun == 0 && loserun == 0) {
    if (f3 == 1) winrun = 1;
    if (f4 == 1) {
      winrun = 1;
      playernextlevel[p] = 60;
      adlevel[p] = 60;
      level = 60;
    }
  }
  pf::setcolour(fadecolor, fadecolor, fadecolor);
  drawadventurebg();
  pf::setscale(1, 1);
  pf::setblend(pf::blendalpha);
  pf::setcolour(fadecolor, fadecolor, fadecolor);
  const bool mj = mahjongglevel();
  if (mj) {
    pf::drawimage(ddgameuimahjongg, 512, 39);
    pf::drawimage(ddgameuidownmahjongg, 512, 748);
  }
  globalph = winrun > 0 ? 1.0f - float(winrun) / 40.0f : float(gamerun) / 40.0f;
  if (globalph < 0) globalph = 0;
  if (globalph > 1) globalph = 1;
  pf::setalpha(globalph);
  if (ingame == 0 && winrun <= 40 && qm::pause == -1) {
    if (mj) {
      if (gamerun < 35) {
        stoneintro();
      } else {
        playmj();
        drawmjstones();
      }
      undoholder();
    }
    pf::setalpha(1);  // the holders stand at full alpha while the board fades
    drawpu();
  }
  wholeglow += 24;
  if (wholeglow > 5000) wholeglow = -281 - 24 * Rand(20, 190);
  pf::setalpha(1);
  showswapmatch3();
  drawleveltexts();
  drawgamebuttons();
  makewin();
  makelose();
  playsign();
  draweff();
  pf::setalpha(1);
  if (nomorerun > 0) {
    ++nomorerun;
    if (nomorerun >= 100) nomorerun = 0;
    if (nomorerun == 2 && mj && swapmatch3run == 0) initswapmatch3();
  }
  showmeldungen();
  if (ingame == 0 && qm::pause == 1) {
    pf::setalpha(1);
    if (fireleft == 1) {
      qm::pause = -1;
      adload[p] = 0;
      miniload[p] = 0;
    }
  }
  pf::setalpha(1);
  showingamemenu();
  if (stonesoundx > -1) {
    PlayS(soundstone, stonesoundx);
    PlayS(soundexplosion, stonesoundx);
  }
  if (mosssoundx > -1) PlayS(soundmoss, mosssoundx);
}

void loadgamestuff_dynamic() {
  pf::freeimage(ddgamebg1);
  std::string file = "data/bg/bg" + std::to_string(stage) + ".jpg";
  ddgamebg1 = pf::loadimage(file, 0);
  // Without its picture the level plays on the plain black canvas.
  if (ddgamebg1 == 0) pf::print("loadgamestuff_dynamic: " + file + " did not load");
  pf::sethandle(ddgamebg1, 0, 0);
}

void deletegamestuff_dynamic() { pf::freeimage(ddgamebg1); }

void drawadventurebg() {
  pf::setblend(pf::blendsolid);
  pf::drawimage(ddgamebg1, 0, 0);
  pf::setblend(pf::blendalpha);
}

// ---- head-up display, level buttons and points -----------------------------------------------

void incpoints(int x, int y, int p) {
  points += p;
  if (points < 0) points = 0;
  if (x > -1) instmeldung(x, y, num(p));
}

void drawleveltexts() {
  if (!validslot(aktplayer)) return;
  const int p = aktplayer;
  if (gaty[p] == 2 && playertime[p] < 10 && winrun == 0) {
    pf::setalpha(0.5f + 0.5f * float(sindeg(frame * 30.0)));
    pf::drawimage(ddtimewarn, 888, 24);
    pf::setalpha(1);
    if (frame % 40 == 0 && loserun == 0 && winrun == 0) PlayS(soundtimealarm, 512);
  }
  mapsigny = 48;
  pf::drawimage(ddtextfield2, 512, 48);
  textout(text(stage + 67), 508, 5, 3, 1);
  textout(text(66) + u" " + num(alevel), 510, 38, 3, 2);
  numbersout(playerpoints[p] + points, 708, 15, 3, 1, 0);
  drawtime(886, 15, 1);
  if (mahjongglevel()) {
    numbersout(remainanz, 145, 15, 3, 1, 0);
    numbersout(matchanz, 318, 15, 3, 1, 0);
  }
}

void drawgamebuttons() {
  int h = 1;
  if (winrun > 0 || ingame > 0 || qm::pause == 1 || loserun > 0) h = -1;
  if (butt3(82, 737, 3, h, text(50)) == 3 || (esc == 1 && h == 1)) pop(popingame);
  if (butt3(942, 737, 3, h, text(62)) == 3) {
    page = 1;
    pop(popinstructions);
  }
  pf::setalpha(1);
}

void playsign() {
  if (gamerun >= 150) return;
  if (gamerun >= 51 && gamerun <= 140) {
    float sc = float(gamerun - 50) / 40.0f;
    if (sc < 0) sc = 0;
    if (sc > 1) sc = 1;
    pf::setscale(2 - sc, 2 - sc);
    pf::setalpha(sc);
    pf::drawimage(ddplaysign, 512, 384);
  } else if (gamerun >= 141) {
    pf::setscale(1, 1);
    pf::setalpha(float(150 - gamerun) * 0.1f);
    pf::drawimage(ddplaysign, 512, 384);
  }
  pf::setalpha(1);
  pf::setscale(1, 1);
}

// ---- win and lose sequences ------------------------------------------------------------------

void makewin() {
  if (!validslot(aktplayer)) return;
  const int p = aktplayer;
  if (mahjongglevel() && winrun == 0 && loserun == 0 && remainanz <= 0) {
    winrun = 1;
    anzitems[p] = 144;
    anzkaefer[p] = 8;
  }
  if (winrun <= 0) return;
  const bool running = qm::pause == -1;
  if (running) {
    if (winrun == 3 || winrun == 18 || winrun == 33 || winrun == 48 || winrun == 63) PlayS(soundglitter, 512);
    if (winrun < 80 && (fps >= 20 || (fps >= 10 && frame % 3 == 1))) fireworkburst();
    if (winrun < 249 || winrun >= 250) ++winrun;
  }
  wincounted = running;
  float w = float(winrun - 40) * 0.1f;
  if (winrun >= 251) w = float(270 - winrun) * 0.05f;
  if (w < 0) w = 0;
  if (w > 1) w = 1;
  pf::setalpha(w);
  if (winrun == 2 && running) playmusic("win.wav");
  if (running && winrun < 270) {
    float s = winrun >= 81 ? 2.0f : float(winrun - 40) * 0.05f;
    pf::setscale(2 * s, 2 * s);
    pf::setrotation(float(frame));
    if (s > 0) pf::drawimage(ddlogoglow, 512, 384);
    pf::setrotation(0);
    pf::setscale(1, 1);
    pf::drawimage(ddpopupmedium, 515, 387);
    textout(text(121), 512, 194, 3, 6);
    if (winrun >= 81) {
      if (winrun == 81) winbonuses();
      wintally();
      winrows(w);
      if (winrun >= 231) {
        float a = w * float(winrun - 230) * 0.1f;
        if (a > w) a = w;
        pf::setalpha(a);
        if (butt3(512, 550, 3, 1, text(5)) == 3) winrun = 250;
      }
    }
    pf::setalpha(1);
    pf::setscale(1, 1);
  }
  pf::setblend(pf::blendalpha);
  pf::setscale(1, 1);
  pf::setalpha(1);
  // The booking happens once, on the frame the count reaches 270.
  if (winrun == 270 && wincounted) winbooking();
}

void makelose() {
  if (!validslot(aktplayer)) return;
  const int p = aktplayer;
  if (loserun == 0 && winrun == 0 && gaty[p] == 2 && playertime[p] <= 0) loserun = 1;
  if (loserun <= 0) return;
  // A paused loss stands still like a paused win.
  if (qm::pause == -1) {
    ++loserun;
    if (loserun == 2) {
      stopmusic();
      PlayS(soundlose, 512);
    }
  }
  float a = float(loserun) * 0.02f;
  if (a > 1) a = 1;
  pf::setalpha(a);
  textout(text(376), 512, 344, 3, 6);
  textout(text(377), 512, 384, 3, 1);
  textout(text(378), 512, 414, 3, 1);
  pf::setalpha(1);
  if (losepressed == 0 && qm::pause == -1 && (loserun == 250 || (loserun > 80 && fireleft == 1))) {
    fireleft = 0;
    losepressed = 1;
    losereset();
    fadeout(game, 0, 0);
  }
}

void losereset() {
  if (!validslot(aktplayer)) return;
  const int p = aktplayer;
  playertime[p] = 0;
  adload[p] = 0;
  points = 0;
  playertrialsad[p] += 1;
  saveplayer(p);
}

// ---- power-up gauges, holders and the four power-ups -----------------------------------------

void drawpu() {
  static const int x[5] = {0, 224, 377, 665, 812};
  for (int n = 1; n <= 4; ++n) {
    pux[n] = x[n];
    puy[n] = int(float(puy[n]) - float(puy[n] - 701) * 0.1f);
  }
  if (cheatenabled == 1 && f2 == 1 && validslot(aktplayer))
    for (int n = 1; n <= 4; ++n) playerpu[aktplayer][n] = 10000;
  purunning = 0;
  drawpu4();
  drawpu3();
  drawpu1();
  drawpu2();
}

void managepus(int n) {
  if (!validslot(aktplayer) || n < 1 || n > 4) return;
  int& g = playerpu[aktplayer][n];
  const int t = playerpusoll[aktplayer][n];
  if (g < 10000) {
    if (g < t) ++g;
    if (g > t) --g;
  }
  const float al = pf::alpha();
  pf::drawimage(ddpuholderoff[n], float(pux[n]), float(puy[n]));
  if (g > 0) pf::drawimage(ddpuholder[n], float(pux[n]), float(puy[n]));
  if (g >= 10000) {
    float a = al * 0.2f * float(sindeg(gamerun * 5.0));
    if (a > 0) {
      pf::setalpha(a);
      pf::drawimage(ddpuholder[n], float(pux[n]), float(puy[n]));
      pf::setalpha(al);
    }
  }
}

void drawpu1() {
  float al = puframe(1);
  if (purun[1] > 0) pointerpowerup(1, al);
}

void drawpu2() { puframe(2); }

void drawpu3() {
  float al = puframe(3);
  if (purun[3] > 0) pointerpowerup(3, al);
}

void drawpu4() {
  puframe(4);
  if (purun[4] <= 0) return;
  for (int j = 1; j <= stoneanz; ++j) {
    if (mjx[j] <= -1 || mjfree[j] != 1 || j == mover1 || j == mover2 || j == altmover1 || j == altmover2) continue;
    if (Rand(1, 30) != 1 || purun[4] > 3) continue;
    float f = 0.012f + float(Rand(1, 100)) * 0.0003f;
    float lx = float(mjx[j] - pux[4]) * f;
    float ly = float(mjy[j] - puy[4]) * f;
    ++purun[4];
    int slot = insteff(float(pux[4]), float(puy[4]), 13105, lx, ly);
    if (slot >= 1 && slot <= maxeff) efftarget[slot] = j;
    PlayS(soundturnup, pux[4]);
  }
  if (purun[4] >= 3) {
    spend(4);
    purun[4] = 0;
  }
}

void resetlevelstate() {
  freeimages(ddgamebg1);
  clearall(pux, puy, playerpu, purun, puenabled, puglow, pusollschlafen);
  gamerun = 0;
  showlevel = 0;
  alevel = 0;
  globalph = 0.0f;
  wholeglow = 0;
  maxitem = 0;
  stonesoundx = nosoundx;
  mosssoundx = nosoundx;
  points = 0;
  winrun = 0;
  loserun = 0;
  losepressed = 0;
  timebonus = 0;
  timebonusminuten = 0;
  newbesttime = 0;
  newbesttimepoints = 0;
  purunning = 0;
  wincounted = false;
}
}  // namespace qm

#include "mahjongg/game.h"

namespace qm {
int gamerun = 0;
int showlevel = 0;
int alevel = 0;
float globalph = 0.0f;
int wholeglow = 0;
int maxitem = 0;
int stonesoundx = -1;
int mosssoundx = -1;
pf::Image ddgamebg1 = 0;

void instgame() {}
void showgame() {}
void loadgamestuff_dynamic() {}
void deletegamestuff_dynamic() {}
void drawadventurebg() {}

int points = 0;

void incpoints(int x, int y, int p) {
  (void)x;
  (void)y;
  (void)p;
}
void drawleveltexts() {}
void drawgamebuttons() {}
void playsign() {}

int winrun = 0;
int loserun = 0;
int losepressed = 0;
int timebonus = 0;
int timebonusminuten = 0;
int newbesttime = 0;
int newbesttimepoints = 0;

void makewin() {}
void makelose() {}
void losereset() {}

int pux[5] = {};
int puy[5] = {};
int playerpu[17][8] = {};
int purun[5] = {};
int purunning = 0;
int puenabled[5] = {};
int puglow[5] = {};
int pusollschlafen[5] = {};

void drawpu() {}
void managepus(int n) { (void)n; }
void drawpu1() {}
void drawpu2() {}
void drawpu3() {}
void drawpu4() {}
}  // namespace qm

#pragma once
// The level screen: set-up and frame of screen 12, the head-up display and level buttons,
// points, the win and lose sequences, the power-up gauges and holders and the four power-ups.
#include "platform/pf.h"

namespace qm {

// ---- level set-up and game screen ------------------------------------------------------------

extern int gamerun;          // frames of the level so far
extern int showlevel;        // the level as it was set up
extern int alevel;           // the level's number inside its stage
extern float globalph;       // alpha of the board layer, also read by the effects
extern int wholeglow;        // x of the glow sweep over the match-3 cells
extern int maxitem;          // match-3 items in use, 150
extern int stonesoundx;      // per-frame tile-removal sound request: -1 none, else its x
extern int mosssoundx;       // per-frame moss sound request: -1 none, else its x
extern pf::Image ddgamebg1;  // level background, top-left

void instgame();
void showgame();
void loadgamestuff_dynamic();
void deletegamestuff_dynamic();
void drawadventurebg();

// ---- head-up display, level buttons and points -----------------------------------------------

extern int points;  // score of the level being played, never below 0

// Adds p to the level's points (never below 0); x > -1 shows p as a floating message at (x, y).
void incpoints(int x, int y, int p);
void drawleveltexts();
void drawgamebuttons();
void playsign();

// ---- win and lose sequences ------------------------------------------------------------------

extern int winrun;   // 0, or the win sequence's frame
extern int loserun;  // 0, or the lose sequence's frame
extern int losepressed;
extern int timebonus;
extern int timebonusminuten;
extern int newbesttime;
extern int newbesttimepoints;

void makewin();
void makelose();
void losereset();

// ---- power-up gauges, holders and the four power-ups -----------------------------------------

// Gauge of power-up n = 1..4 per player slot: 0 empty, 1..79 charging, 10000 ready; not stored.
extern int playerpu[17][8];
extern int pux[5];     // holder centres 224, 377, 665, 812
extern int puy[5];     // 838 at level start, eased to 701
extern int purun[5];   // run state per power-up, 0 idle
extern int purunning;  // 1 while power-up 1, 3 or 4 is armed or launching
extern int puenabled[5];
extern int puglow[5];
extern int pusollschlafen[5];

void drawpu();
void managepus(int n);
void drawpu1();
void drawpu2();
void drawpu3();
void drawpu4();

// The state of game.cpp back to what it is when the program starts (its images and sounds freed).
void resetlevelstate();
}  // namespace qm

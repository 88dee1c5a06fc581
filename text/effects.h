#pragma once
// The effect pool: 2000 slots of short-lived sprite effects (sparks, glows, dirt particles, the
// bomb flare, glow stars, item ghosts, the dynamite, holder pops), moved, drawn and retired once
// a frame by draweff.
#include "platform/pf.h"

namespace qm {

constexpr int maxeff = 2000;

extern int efa[2001];    // kind, 0 = free slot
extern float efx[2001];  // position (image centre)
extern float efy[2001];
extern float eflx[2001];  // velocity per frame
extern float efly[2001];
extern int efr[2001];        // age in steps
extern int efftarget[2001];  // board slot a dynamite flies to, else 0

extern pf::Image ddgl[10];    // sparks 1..9
extern pf::Image ddglo[10];   // glows 1..9
extern pf::Image dddirt[10];  // dirt particles 1..9
extern pf::Image ddbombflare;
extern pf::Image ddglowstar;
extern pf::Image dddynamite;

void loadeffects();
void killeffs();
// Starts an effect of kind a at (x, y) moving by (lx, ly) a frame; returns its slot. A full
// pool reuses slot 2000.
int insteff(float x, float y, int a, float lx, float ly);
void draweff();

// Bursts: the fixed groups of effects a game event starts at (x, y).
void removalburst(float x, float y);         // a tile removed by power-up 1 or 3 or a dynamite
void putileburst(float x, float y);          // one tile of a matched power-up tile pair
void chargesparks(int p);                    // at the holder of power-up p when it charges
void fireworkburst();                        // one win firework at a random point
void itemghost(float x, float y, int kind);  // a match-3 item removed
void bombbuiltburst(float x, float y);       // a bomb built or given
void bombexplodeburst(float x, float y);     // a bomb explodes
void mossburst(float x, float y);            // moss cleared
void holderpop(int n);                       // power-up n used

// Removes board slot j and the partner of its kind (the highest slot of that kind in play),
// crediting 30 points for the partner and 30 twice for j, with a removal burst at each, and
// recounts the free tiles. Returns false without touching the board when j is not in play.
bool removetilewithpartner(int j);

// The state of effects.cpp back to what it is when the program starts (its images and sounds freed).
void reseteffectsstate();
}  // namespace qm

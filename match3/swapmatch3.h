#pragma once
// The swap match-3 mini game, played in a pop-up over a mahjong level that has no pair left:
// clear the moss from a grid of cells by swapping items into rows of three or picking groups of
// equal items; its win re-deals the mahjong tiles.
#include "platform/pf.h"

namespace qm {
// A cell in column c, row r has its centre at (c * 48 + celloffsetx, r * 48 + celloffsety).
inline constexpr int celloffsetx = -41;
inline constexpr int celloffsety = -10;

// Cell pool: slots 1..200 are used.
extern int cella[501];  // 0 free slot, 1 cell present
extern int cellx[501];  // centre in pixels
extern int celly[501];
extern int cellmoss[501];  // 1: a moss tile lies on the cell
extern int cellbord[501];  // border piece 1..24, 0 none
extern int cellglow[501];  // glow countdown
extern int cellfumm[501];  // highlight ramp of a queued item's cell, 0..5
extern int cellri[501];    // hint arrow: 1 right, 2 left, 3 down, 4 up

// Item pool: slots 1..150 are used.
extern int itema[501];  // kind: 0 free, 1..5 normal, 10 bomb, 999 floor blocker
extern int itemx[501];  // position in pixels
extern int itemy[501];
extern int itemf[501];            // 1 falling this frame, 0 resting
extern int itemfalldynamic[501];  // -1 falling, 6 on landing, then down to 0
extern int itembef[501];          // 1 queued for removal
extern int itemrumble[501];       // shake amplitude 0..30
extern int itemtipp[501];         // hint wobble counter, 0 none
extern int itemalter[501];        // age in drawn frames, 0..20
extern int itembombspreng[501];   // 1 once this bomb has gone off
extern int itemcell[501];         // cell slot the item rests on exactly, 0 none

extern int hla[502];  // values of the board file read last, each plus 1, at (r - 1) * 20 + c

extern pf::Image ddcellborder[25];  // border pieces 1..24, top-left handle
extern pf::Image ddniner;           // 3 x 3 frame of the help pictures
extern pf::Image ddhelptileexpl;    // explanation picture of the help
extern pf::Image ddcell;
extern pf::Image ddmoss;
extern pf::Image ddcellmask;  // hit shape of an item
extern pf::Image ddcellmark;
extern pf::Image ddcellglow;
extern pf::Image dditem[17];      // item kinds 1..10
extern pf::Image ddcellarrow[5];  // arrows 1 right, 2 left, 3 down, 4 up

void loadswapmatch3stuff();
int instcell(int x, int y, int a, int moss);
int institem(int x, int y, int a, int fall);  // 151 when the pool is full
void loadmatch3(int l);
void makeno3groups();

// Items, gravity and drawing.
extern int mosscount;  // moss tiles left, recounted by drawcells

int itemauswahl();  // a random normal kind, 1..5
void item_slide();
void drawcells(float al);
void drawitems(float al);

// Swaps, group picks and the match test.
extern int fummpipe[201];  // removal queue: item slots in entries 1..200, 0 empty
extern int fummcount;      // entries written
extern int abwahl;         // 1: remove the queue this frame

extern int gt3partner1;  // selected item, 0 none
extern int gt3partner2;  // second partner while a swap runs
extern int gt3swap;      // swap animation step: 6..48 forward, 54..96 back, 0 none
extern int gt3swapdir;   // 1 forward, 2 back, 0 none
extern int gt3swaplx1;   // drawing offsets of the two partners
extern int gt3swaply1;
extern int gt3swaplx2;
extern int gt3swaply2;
extern int gt3partner1fumm;  // grow counters 0..10 of the partners' images
extern int gt3partner2fumm;

void make_swaps();
void make_groups();
void gt3swappen();
void gt3checkmove();
void drawgt3partner(float al);

// Removal, moss and bombs.
void remove_items();
void mosscheck(int i);
void bombcheck(int i);

// Move hints and help bombs.
extern int nixdo;        // idle frames
extern int zugpointer;   // item to move of the move found this frame, 0 none
extern int zugpointer2;  // its partner
extern int geholfen;     // 1 after a help bomb, until a bomb goes off or a board is loaded
extern int swapping;

void gt3_tipp();

// Mini-game frame.
extern int swapmatch3run;   // 0 off, else frames since the start
extern int swapmatch3win;   // frames since the board was won; at 20 the game ends
extern int playergametype;  // 3 swap mode, 2 group-pick mode

void initswapmatch3();
void showswapmatch3();
void playmatch3(float al);

// The state of swapmatch3.cpp back to what it is when the program starts (its images and sounds freed).
void resetmatch3state();
}  // namespace qm

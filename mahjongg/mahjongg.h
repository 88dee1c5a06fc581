#pragma once
// The mahjong board and its rules: layout files, tile sets and dealing, the free-tile rule,
// picking, matching and undo, the re-deal, level preparation and saved boards.
//
// Board slots run 1..stoneanz (slot 0 stays empty); a slot holds a tile while mjx > -1
// (-1: removed by a power-up or the dynamite, -99: a matched pair discarded from the holder).
// A present tile is "in play" unless it is one of the four pair slots mover1, mover2,
// altmover1, altmover2.
#include "platform/pf.h"

namespace qm {

// Whether board slot i holds a tile of the layout (1..stoneanz) that is not one of the pair slots.
bool tileinplay(int i);

// ---- tile sets, layouts and dealing ----------------------------------------------------------

// Tile image of kind k = 0..28 in set s = 1..3 (kind 0 is the re-deal flash); handle top-left.
extern pf::Image ddmjstone[5][31];
extern pf::Image ddcorr[5];             // half-offset correction overlay of set 1..3, top-left
extern pf::Image ddgameuimahjongg;      // top bar of the game screen, centred
extern pf::Image ddgameuidownmahjongg;  // bottom bar of the game screen, centred
extern pf::Image ddholderfront;         // front of the pair holder, centred
extern pf::Image ddholderfront2;        // lit front of the pair holder, centred
extern pf::Image ddtimewarn;            // time warning sign, centred

// File image of one layout, records 1..244: grid x (x + 1; -1 or below: no tile), grid y
// (y - 1), layer, dealt kind.
extern int mjsx[245];
extern int mjsy[245];
extern int mjse[245];
extern int mjsa[245];

// Previews of layouts 1..60: pixel offsets and layer of the i-th tile (-1: no tile).
extern int preview_mjx[201][245];
extern int preview_mjy[201][245];
extern int preview_mje[201][245];
extern int preview_mjsx[245];
extern int preview_mjsy[245];
extern int preview_mjse[245];
extern int preview_mjsa[245];

// 1 when the last layout read by loadmj was sound and dealt; 0 when it was refused (missing,
// wrong size, a tile count without a deal pattern, a gap among its records, a layer outside
// 1..10). A refused layout leaves the file image empty, so no tile is laid out.
extern int mjlayoutok;

void loadmahjonggstuff();
void loadmjboard(int nr);
void loadmj();
void load_for_preview_mahjongg();
int mjsetforboard(int l);
void draw_preview_mahjongg(int l);

// Checks a layout file's bytes (4 + 244 x 16) and gives its tile count, or 0 with the reason
// in `why` when the layout cannot be played.
int mjcheckboardfile(const std::string& bytes, std::string& why);

// ---- the board -------------------------------------------------------------------------------

extern int mjx[245];  // current position (home position while on the board)
extern int mjy[245];
extern int mje[245];        // layer, 1 = lowest
extern int mja[245];        // kind: 1..24 ordinary, 25..28 power-up tiles
extern int mjfree[245];     // 1 free, 0 blocked
extern int mjversatz[245];  // half-offset flag 0, 1, 2
extern int mjzx[245];       // home position
extern int mjzy[245];
extern int mjze[245];  // layer of the tile in its layout (its home layer)

extern int stoneanz;         // tiles of the layout: board slots 1..stoneanz
extern int remainanz;        // tiles in play
extern int freeanz;          // free tiles in play
extern int freeonly;         // highest free slot in play
extern int mjfreecolor[51];  // free tiles in play per kind
extern int matchanz;         // kinds with at least two free tiles in play
extern int nomorerun;        // no-move counter, 0 idle

// Per slot: hover this frame, selected, flight step (0 board, 1..18 flying, 19 parked),
// re-deal flash counter.
extern int mjf[245];
extern int mjff[245];
extern int mjmove[245];
extern int mjshuffle[245];

// The holder places of a matched pair: of the tile selected first, and of its partner.
inline constexpr int mjrest1x = 547, mjrest1y = 691, mjrest2x = 487, mjrest2y = 691;
extern int mjmark;                // selected slot, 0 none
extern int mjmoving;              // 1 while a matched pair flies to the holder
extern int mover1, mover2;        // flying pair, 0 none
extern int altmover1, altmover2;  // pair parked in the holder, 0 none
extern int verschwinder;          // fade of the parked pair: 8 at rest
extern int undoing;               // undo step: 0 idle, 1..18
extern int inruhe;                // 1 once a level is prepared; the power-ups act only then

// Re-deal.
extern int shuffling;            // 0 idle, 1..89 while a re-deal runs
extern int mjshufflea[10][245];  // candidate kinds [candidate 1..5][slot]
extern int prefershuffle;        // chosen candidate, 0 none
extern int shuffleoldpu[5];      // [j] = 1 when kind 24 + j was on the board at the re-deal

void checkfree(int how);
void checkversatz();
void playmj();
int softmove(int x, int zx, float d, int maxdx);
void mjundo();
void stoneintro();
void drawmjstones();
void mjswappen();
void shufflemasken();
void preparelevelmahjongg();

// The board as a save stores it (arrays indexed by slot 1..244, as the profile holds it): kinds,
// positions and the four pair slots as if the running flight, undo and re-deal had finished; the
// live board is left as it is.
void mjsaveboard(int* kinds, int* xs, int* ys, int& m1, int& m2, int& am1, int& am2);

// The state of mahjongg.cpp back to what it is when the program starts (its images and sounds freed).
void resetboardstate();
}  // namespace qm

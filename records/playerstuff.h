#pragma once
// The fifteen player profiles (slots 1..15, parallel arrays, index 0 and 16 unused), their files
// "players" + n + ".ppp" in the save folder, and the player manager, new-player and delete-player
// pop-ups.
#include <string>

namespace qm {
constexpr int playerslots = 15;  // profile slots 1..15
constexpr int boardslots = 244;  // saved board slots 1..244

// Whether i is a profile slot, 1..15: the guard of every per-player array.
bool validslot(int i);
// Whether the game has a current player: aktplayer names a profile slot that holds a name. A
// player still being created has a slot but no name yet, and is not chosen.
bool playerchosen();

// A slot is empty when its name is "".
extern std::u16string player[17];

// Stored fields, in file order.
extern int sudokuset[17];
extern int mahjonggset[17];  // tile set 1..3 of the current level
extern int match3set[17];
extern int playersutip[17];
extern int playersufail[17];
extern int adlevel[17];  // 0 not started, 1..60 current level, 61 finished
extern int miniload[17];
extern int sigametype[17];
extern int adload[17];  // 1: the running level was saved with its board
extern int playertrials[17];
extern int playertrialsad[17];  // try number of the current adventure level
extern int playerid[17];
extern int playertimesoll[17];
extern int playertime[17];  // level clock in seconds
extern int playerhelp[17];
extern int playerpoints[17];     // total score
extern int playernextlevel[17];  // next playable level 1..61
extern int playerset[17];
extern int gaty[17];  // clock mode: 0 none, 1 counts up, 2 counts down
extern int playerendlessrun[17];
extern int playersinglepoints[17];
extern int adloadpoints[17];  // level score when the running level was saved
extern int siloadpoints[17];
extern int adscroll[17];
extern int playerrealoffsety[17];
extern int playerfinished[17];  // non-zero: shown with "+" after the level
extern int anzitems[17];
extern int anzmoss[17];
extern int anzkaefer[17];
extern int tessaset[17];
extern int playermoneyaktlevel[17];
extern int playerskipfill[17];
extern int playertrophyrun[17][31];  // [slot][1..30]
extern int playermja[17][245];       // saved board: tile kind of slot 1..244
extern int playermjx[17][245];       // x, -1 removed
extern int playermjy[17][245];
extern int playermover1[17];
extern int playermover2[17];
extern int playeraltmover1[17];
extern int playeraltmover2[17];
extern int playerpusoll[17][8];  // charge target of power-ups 1..7 (1..4 used)
// The power-up gauges playerpu belong to the level screen (mahjongg/game.h); they are not stored.

// 1 once an adventure was started in this run (a level then saves its board as resumable).
extern int adventure;

// Player pop-ups.
extern int entry[16];  // profile slots in manager order (by total score)
extern int oldplayer;  // current slot before the manager's new button, back on cancel
extern int first;      // 1: the new-player pop-up was opened because there was no player
extern int eingabe;    // characters typed into the name
extern int nameerror;

// 1 for a slot whose file exists but could not be read at start: the file is never written
// over and the slot is never given to a new player.
extern int playerlocked[17];

void loadplayers(int how);  // def: first run, write fifteen empty profiles first
// Whether a new player may take slot i: it has no name, and neither progress nor an unread file
// that a new profile would write over.
bool slotfree(int i);
void saveplayer(int i);
void deleteplayer(int i);
void deleteplayerfornewadventure(int i);

void managerentries();
void manager();    // pop-up 103
void newplayer();  // pop-up 105
int playerok();
void delplayer();  // pop-up 106

// The state of playerstuff.cpp back to what it is when the program starts (its images and sounds freed).
void resetplayerstate();
}  // namespace qm

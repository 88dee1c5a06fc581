#pragma once
// The game's static data and its one clock: the text table, the level tables with their time
// limits, the shared pop-up panels and power-up holder images, the level clock, the best-times
// table and the champions list.
#include <string>

#include "platform/pf.h"

namespace qm {
// Game kinds of the level table; this game only has mahjong levels.
constexpr int match3 = 1;
constexpr int mahjongg = 2;
constexpr int sudoku = 3;
constexpr int swappuzzle = 4;
constexpr int puzzle = 5;
constexpr int bug = 6;

// Text table: text n is line n of "data/texts/codetexts.txt" (1..394); 0 and 395..400 stay empty.
extern std::u16string tt_text[401];

// Level tables: 60 levels in stages of ten (the tables cover 13 stages).
extern int maxlevels;
extern int stagecount[33];           // levels per stage
extern int stagefinish[33];          // last level of each stage
extern int leveltype[201];           // game kind of each level
extern int levelzeiger[201];         // number of the level within its kind = its layout file
extern int actiontime[121];          // time limit of each level in seconds
extern int zm3, zmj, zsu, zsp, ksp;  // running level counters per kind while the table is built
extern int oldticks;                 // tick count of the 1 Hz timer at the clock's last step

// Shared images, loaded once by loadgamestuff (handles at the centre).
extern pf::Image ddleinwand;         // big pop-up panel
extern pf::Image ddminipopup;        // small pop-up panel
extern pf::Image ddplaysign;         // start sign of a level
extern pf::Image ddpuholder[5];      // charged power-up holders 1..4
extern pf::Image ddpuholderoff[5];   // empty holders
extern pf::Image ddpuholderglow[5];  // holder glows

void loadcodetexts();
void loadtimes();
void instleveltypes();
void loadgamestuff();
// One step of the level clock: at most one second per call, and only once the 1 Hz timer has
// ticked since the last step.
void inctime();

// Best times of levels 1..200 (only 1..60 are played): seconds, -1 none, and who set them.
extern int besttime[201];
extern std::u16string besttimename[201];
// 1 when "besttimes.ppp" exists but could not be read at start: it is then never written over.
extern int besttimeslocked;
void loadbesttimes(int how);  // def: first run, write the empty table
void savebesttimes();

// Champions list (pop-up 111): rows 1..10 rebuilt from the profiles every frame.
extern std::u16string champ[17];
extern int champl[17];  // levels completed, -1 empty row
extern int champp[17];  // total score
void sortchamps();
void champions();

// Bytes of the save files: at most limit bytes of an open file (the caller learns the length
// from the result), and 32-bit little-endian integers read from and appended to a byte string.
std::string readupto(pf::File f, int limit);
int32_t getint(const std::string& b, size_t at);
void putint(std::string& b, int32_t v);

// The state of gamestuff.cpp back to what it is when the program starts (its images and sounds freed).
void resetgamestuffstate();
}  // namespace qm

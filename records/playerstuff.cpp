#include "records/playerstuff.h"

namespace qm {
std::u16string player[17];
int sudokuset[17];
int mahjonggset[17];
int match3set[17];
int playersutip[17];
int playersufail[17];
int adlevel[17];
int miniload[17];
int sigametype[17];
int adload[17];
int playertrials[17];
int playertrialsad[17];
int playerid[17];
int playertimesoll[17];
int playertime[17];
int playerhelp[17];
int playerpoints[17];
int playernextlevel[17];
int playerset[17];
int gaty[17];
int playerendlessrun[17];
int playersinglepoints[17];
int adloadpoints[17];
int siloadpoints[17];
int adscroll[17];
int playerrealoffsety[17];
int playerfinished[17];
int anzitems[17];
int anzmoss[17];
int anzkaefer[17];
int tessaset[17];
int playermoneyaktlevel[17];
int playerskipfill[17];
int playertrophyrun[17][31];
int playermja[17][245];
int playermjx[17][245];
int playermjy[17][245];
int playermover1[17];
int playermover2[17];
int playeraltmover1[17];
int playeraltmover2[17];
int playerpusoll[17][8];

int adventure = 0;
int entry[16];
int oldplayer = 0;
int first = 0;
int eingabe = 0;
int nameerror = 0;

void loadplayers(int) {}
void saveplayer(int) {}
void deleteplayer(int) {}
void deleteplayerfornewadventure(int) {}
void managerentries() {}
void manager() {}
void newplayer() {}
int playerok() { return 1; }
void delplayer() {}
}  // namespace qm

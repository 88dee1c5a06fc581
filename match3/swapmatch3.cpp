#include "match3/swapmatch3.h"

namespace qm {
int cella[501] = {};
int cellx[501] = {};
int celly[501] = {};
int cellmoss[501] = {};
int cellbord[501] = {};
int cellglow[501] = {};
int cellfumm[501] = {};
int cellri[501] = {};

int itema[501] = {};
int itemx[501] = {};
int itemy[501] = {};
int itemf[501] = {};
int itemfalldynamic[501] = {};
int itembef[501] = {};
int itemrumble[501] = {};
int itemtipp[501] = {};
int itemalter[501] = {};
int itembombspreng[501] = {};
int itemcell[501] = {};

int hla[502] = {};

pf::Image ddcellborder[25] = {};
pf::Image ddniner = 0;
pf::Image ddhelptileexpl = 0;
pf::Image ddcell = 0;
pf::Image ddmoss = 0;
pf::Image ddcellmask = 0;
pf::Image ddcellmark = 0;
pf::Image ddcellglow = 0;
pf::Image dditem[17] = {};
pf::Image ddcellarrow[5] = {};

void loadswapmatch3stuff() {}
int instcell(int, int, int, int) { return 0; }
int institem(int, int, int, int) { return 151; }
void loadmatch3(int) {}
void makeno3groups() {}

int mosscount = 0;

int itemauswahl() { return 1; }
void item_slide() {}
void drawcells(float) {}
void drawitems(float) {}

int fummpipe[201] = {};
int fummcount = 0;
int abwahl = 0;

int gt3partner1 = 0;
int gt3partner2 = 0;
int gt3swap = 0;
int gt3swapdir = 0;
int gt3swaplx1 = 0;
int gt3swaply1 = 0;
int gt3swaplx2 = 0;
int gt3swaply2 = 0;
int gt3partner1fumm = 0;
int gt3partner2fumm = 0;

void make_swaps() {}
void make_groups() {}
void gt3swappen() {}
void gt3checkmove() {}
void drawgt3partner(float) {}

void remove_items() {}
void mosscheck(int) {}
void bombcheck(int) {}

int nixdo = 0;
int zugpointer = 0;
int zugpointer2 = 0;
int geholfen = 0;
int swapping = 0;

void gt3_tipp() {}

int swapmatch3run = 0;
int swapmatch3win = 0;
int playergametype = 0;

void initswapmatch3() {}
void showswapmatch3() {}
void playmatch3(float) {}
}  // namespace qm

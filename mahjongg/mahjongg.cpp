#include "mahjongg/mahjongg.h"

namespace qm {
pf::Image ddmjstone[5][31] = {};
pf::Image ddcorr[5] = {};
pf::Image ddgameuimahjongg = 0;
pf::Image ddgameuidownmahjongg = 0;
pf::Image ddholderfront = 0;
pf::Image ddholderfront2 = 0;
pf::Image ddtimewarn = 0;

int mjsx[245] = {};
int mjsy[245] = {};
int mjse[245] = {};
int mjsa[245] = {};
int preview_mjx[201][245] = {};
int preview_mjy[201][245] = {};
int preview_mje[201][245] = {};
int preview_mjsx[245] = {};
int preview_mjsy[245] = {};
int preview_mjse[245] = {};
int preview_mjsa[245] = {};
int mjlayoutok = 0;

int mjx[245] = {};
int mjy[245] = {};
int mje[245] = {};
int mja[245] = {};
int mjfree[245] = {};
int mjversatz[245] = {};
int mjzx[245] = {};
int mjzy[245] = {};
int mjze[245] = {};
int stoneanz = 0;
int remainanz = 0;
int freeanz = 0;
int freeonly = 0;
int mjfreecolor[51] = {};
int matchanz = 0;
int nomorerun = 0;
int mjf[245] = {};
int mjff[245] = {};
int mjmove[245] = {};
int mjshuffle[245] = {};
int mjmark = 0;
int mjmoving = 0;
int mover1 = 0, mover2 = 0;
int altmover1 = 0, altmover2 = 0;
int verschwinder = 0;
int undoing = 0;
int mjrest1x = 0, mjrest1y = 0, mjrest2x = 0, mjrest2y = 0;
int inruhe = 0;
int shuffling = 0;
int mjshufflea[10][245] = {};
int prefershuffle = 0;
int shuffleoldpu[5] = {};

void loadmahjonggstuff() {}
void loadmjboard(int nr) { (void)nr; }
void loadmj() {}
void load_for_preview_mahjongg() {}
int mjsetforboard(int l) { (void)l; return 0; }
void draw_preview_mahjongg(int l) { (void)l; }
int mjcheckboardfile(const std::string& bytes, std::string& why) { (void)bytes; why.clear(); return 0; }

void checkfree(int how) { (void)how; }
void checkversatz() {}
void playmj() {}
int softmove(int x, int zx, float d, int maxdx) { (void)x; (void)zx; (void)d; (void)maxdx; return 0; }
void mjundo() {}
void stoneintro() {}
void drawmjstones() {}
void mjswappen() {}
void shufflemasken() {}
void preparelevelmahjongg() {}
}  // namespace qm

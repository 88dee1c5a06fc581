#include "records/gamestuff.h"

namespace qm {
std::u16string tt_text[401];
int maxlevels = 0;
int stagecount[33];
int stagefinish[33];
int leveltype[201];
int levelzeiger[201];
int actiontime[121];
int zm3 = 1, zmj = 1, zsu = 1, zsp = 1, ksp = 1;
int oldticks = 0;

pf::Image ddleinwand = 0;
pf::Image ddminipopup = 0;
pf::Image ddplaysign = 0;
pf::Image ddpuholder[5];
pf::Image ddpuholderoff[5];
pf::Image ddpuholderglow[5];

int besttime[201];
std::u16string besttimename[201];

std::u16string champ[17];
int champl[17];
int champp[17];

void loadcodetexts() {}
void loadtimes() {}
void instleveltypes() {}
void loadgamestuff() {}
void inctime() {}
void loadbesttimes(int) {}
void savebesttimes() {}
void sortchamps() {}
void champions() {}
}  // namespace qm

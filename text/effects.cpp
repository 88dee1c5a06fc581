#include "text/effects.h"

namespace qm {

int efa[2001];
float efx[2001];
float efy[2001];
float eflx[2001];
float efly[2001];
int efr[2001];
int efftarget[2001];
pf::Image ddgl[10];
pf::Image ddglo[10];
pf::Image dddirt[10];
pf::Image ddbombflare = 0;
pf::Image ddglowstar = 0;
pf::Image dddynamite = 0;

void loadeffects() {}
void killeffs() {}
int insteff(float, float, int, float, float) { return 0; }
void draweff() {}
void removalburst(float, float) {}
void putileburst(float, float) {}
void chargesparks(int) {}
void fireworkburst() {}
void itemghost(float, float, int) {}
void bombbuiltburst(float, float) {}
void bombexplodeburst(float, float) {}
void mossburst(float, float) {}
void holderpop(int) {}
bool removetilewithpartner(int) { return false; }

}  // namespace qm

#include "screens/map.h"

namespace qm {
int maprun = 0;
float mapsigny = 0.0f;
int mapx[7] = {0, 100, 100, 100, 924, 924, 924};
int mapy[7] = {0, 98, 298, 498, 98, 298, 498};
int seite = 0;
int leveltouch[61] = {};

pf::Image ddmapframe = 0;
pf::Image ddmapfull[7] = {};
pf::Image ddmapblend = 0;
pf::Image ddmappopup2 = 0;
pf::Image ddstagemap = 0;
pf::Image ddmjsymbol = 0;
pf::Image ddstagesign = 0;

void instadventuremap() {}
void showadventuremap() {}
int whatstage() { return 1; }
int whatlevel() { return 1; }
void loadmapstuff_dynamic() {}
void deletemapstuff_dynamic() {}

void showmapstage() {}
}  // namespace qm

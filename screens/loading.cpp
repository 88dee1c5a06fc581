#include "screens/loading.h"

namespace qm {
std::u16string logopath[7];
int introframes[7] = {};
int introskip[7] = {};
pf::Image introimage[7] = {};
int intropages = 0;
int intropage = 0;
int introrun = 0;
int cheatenabled = 0;

void readintrosettings() {}
void instzuvo(int) {}
void showzuvo() {}

int loadrun = 0;
int loadbary = 1068;
float loadmadamx = 824.0f;

pf::Image ddcursor = 0;
pf::Image ddloadbg1 = 0;
pf::Image ddloadbar = 0;
pf::Image ddloadmadam = 0;
pf::Image ddloadfill = 0;
pf::Image ddloadglow = 0;
pf::Image ddlogoglow = 0;

void loadload() {}
void instload() {}
void showload() {}
void deleteloadstuff_dynamic() {}
}  // namespace qm

#include "screens/menu.h"

namespace qm {
pf::Image ddtextfield2 = 0;
pf::Image ddhelpmjlines = 0;
pf::Image ddpopupingame = 0;
pf::Image ddblack = 0;
pf::Image ddbar = 0;
pf::Image ddpopupmedium = 0;
pf::Image ddoptionstrack = 0;
pf::Image ddcreateplayer = 0;
pf::Image ddcheckbox = 0;
pf::Image ddhook = 0;
pf::Image ddcoll = 0;

pf::Image ddtitelbg1 = 0;
pf::Image ddscores = 0;
pf::Image ddplayermenu = 0;

int menurun = 0;

void loadmenustuff() {}
void loadmenustuff_dynamic() {}
void deletemenustuff_dynamic() {}
void instmenu() {}
void showmenu() {}
void drawelcome(int, int) {}
void openmanager() {}
}  // namespace qm

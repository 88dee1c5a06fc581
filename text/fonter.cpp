#include "text/fonter.h"

namespace qm {

std::u16string l[1501];
int w[1501];
int maxunibuch = 0;
int letterzeiger[8][1501];
int letterw2[8][1501];
pf::Image ddfont[8];
pf::Image ddnumbers[3];
int buch[201];
int buchx[201];
float buchy[201];
int buchf[201];
int buchz[201];
int bb = 0;

void loadfonts() {}
void buchstaben_mister_brass() {}
void buchstaben_p22_sniplash() {}
void initfont(int) {}
int textout(const std::u16string&, int, float, int, int) { return 0; }
int textbreite(const std::u16string&, int) { return 0; }
int breiten(const std::u16string&, int) { return 0; }
int instbuch(float, float, const std::u16string&, int) { return 0; }
void outss() {}
void buchtod(int) {}
void schriftentod() {}

}  // namespace qm

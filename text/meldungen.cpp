#include "text/meldungen.h"

#include <cmath>

#include "frame/QuillmereMahJongg.h"
#include "frame/eigener_commoncode.h"
#include "records/gamestuff.h"
#include "text/fonter.h"

namespace qm {

int mex[21];
int mey[21];
std::u16string mes[21];
int mer[21];

void killmeldungen() {
  for (int i = 1; i <= maxmeld; i++) mer[i] = 0;
}

void instmeldung(int x, int y, const std::u16string& s) {
  int i = 1;
  while (i < maxmeld && mer[i] != 0) i++;
  mer[i] = 1;
  mes[i] = s;
  mex[i] = x;
  mey[i] = y;
}

void showmeldungen() {
  float al = pf::alpha();
  bool mahjongglevel = level >= 0 && level <= 200 && leveltype[level] == 2;
  for (int i = 1; i <= maxmeld; i++) {
    if (mer[i] <= 0) continue;
    mer[i]++;
    mey[i]--;
    float a = al * float(std::cos(4.0 * mer[i] * M_PI / 180.0));
    pf::setalpha(a < 0 ? 0.0f : a);
    int size = (mahjongglevel && mes[i] == tt_text[91]) ? 4 : 1;
    textout(mes[i], mex[i], float(mey[i]), 3, size);
    if (mer[i] >= 45) mer[i] = 0;
  }
  pf::setalpha(al);
}

void resetmeldungenstate() { clearall(mex, mey, mes, mer); }
}  // namespace qm

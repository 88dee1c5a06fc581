#include "text/meldungen.h"

namespace qm {

int mex[21];
int mey[21];
std::u16string mes[21];
int mer[21];

void killmeldungen() {}
void instmeldung(int, int, const std::u16string&) {}
void showmeldungen() {}

}  // namespace qm

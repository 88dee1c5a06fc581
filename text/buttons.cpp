#include "text/buttons.h"

namespace qm {

pf::Image ddbutt3[11] = {};
pf::Image ddbutt[50] = {};
pf::Image ddcoll3 = 0;

int butt3(int, int, int, int, const std::u16string&) { return 0; }
int butt(int, int, int, int) { return 0; }

}  // namespace qm

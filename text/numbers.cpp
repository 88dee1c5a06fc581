#include "text/numbers.h"

namespace qm {

void numbersout(int, int, int, int, int, int) {}
void drawtime(int, int, int) {}
std::u16string timetostr(int) { return u""; }

}  // namespace qm

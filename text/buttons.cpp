#include "text/buttons.h"

namespace qm {

int butt3(int, int, int, int, const std::u16string&) { return 0; }
int butt(int, int, int, int) { return 0; }

}  // namespace qm

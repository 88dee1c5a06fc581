// A match-3 board file "data/levelzmatch3/board<n>.lvl".
#include "fuzzing.h"
#include "match3/swapmatch3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::putfile("data/levelzmatch3/board1.lvl", data, size);
  qm::loadmatch3(1);
  int cells = 0;
  for (int i = 1; i <= 500; ++i) {
    if (qm::cella[i] == 0) continue;
    std::string at = "cell " + std::to_string(i);
    QMFUZZ_CHECK(i <= 200, at + " past the 200 cells a board has");
    ++cells;
    // A cell stands on the grid, inside the playing area (columns 2..20, rows 2..15).
    int c = (qm::cellx[i] + 41) / 48, r = (qm::celly[i] + 10) / 48;
    QMFUZZ_CHECK(c * 48 - 41 == qm::cellx[i] && r * 48 - 10 == qm::celly[i], at + " off the grid");
    QMFUZZ_CHECK(c >= 2 && c <= 20 && r >= 2 && r <= 15, at + " outside the playing area");
    QMFUZZ_CHECK(qm::cellmoss[i] == 0 || qm::cellmoss[i] == 1, at + " with moss " + std::to_string(qm::cellmoss[i]));
    QMFUZZ_CHECK(qm::cellbord[i] >= 0 && qm::cellbord[i] <= 24, at + " with border " + std::to_string(qm::cellbord[i]));
  }
  for (int i = 1; i <= 500; ++i) {
    int a = qm::itema[i];
    if (a == 0) continue;
    std::string at = "item " + std::to_string(i);
    QMFUZZ_CHECK(i <= 150, at + " past the 150 items a board has");
    QMFUZZ_CHECK((a >= 1 && a <= 5) || a == 10 || a == 999, at + " of kind " + std::to_string(a));
  }
  QMFUZZ_CHECK(cells <= 200, "more cells than a board has");
  return 0;
}

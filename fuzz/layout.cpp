// A level layout "data/levelz/level<n>.lvl", read and placed as a level's board and as a preview.
#include <set>

#include "frame/QuillmereMahJongg.h"
#include "fuzzing.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    qm::instleveltypes();
    qm::aktplayer = -1;
    return true;
  }();
  (void)once;
  qmfuzz::putfile("data/levelz/level1.lvl", data, size);
  qm::level = 1;
  qm::preparelevelmahjongg();
  static const std::set<int> counts = {0, 64, 96, 120, 144, 152, 160, 168};
  QMFUZZ_CHECK(counts.count(qm::stoneanz), "a board of " + std::to_string(qm::stoneanz) + " tiles");
  QMFUZZ_CHECK((qm::stoneanz > 0) == (qm::mjlayoutok == 1), "mjlayoutok does not match the board");
  for (int i = 1; i <= qm::stoneanz; ++i) {
    std::string t = "tile " + std::to_string(i);
    QMFUZZ_CHECK(qm::mjx[i] >= 0 && qm::mjx[i] <= 1024 && qm::mjy[i] >= 0 && qm::mjy[i] <= 768,
                 t + " off the canvas at " + std::to_string(qm::mjx[i]) + "," + std::to_string(qm::mjy[i]));
    QMFUZZ_CHECK(qm::mje[i] >= 1 && qm::mje[i] <= 10, t + " on layer " + std::to_string(qm::mje[i]));
    QMFUZZ_CHECK(qm::mja[i] >= 1 && qm::mja[i] <= 28, t + " of kind " + std::to_string(qm::mja[i]));
  }
  for (int i = qm::stoneanz + 1; i <= 244; ++i) QMFUZZ_CHECK(qm::mjx[i] == -1, "a tile past the layout's count");

  // The previews read the same file for level 1 (the other 59 are missing here).
  qm::load_for_preview_mahjongg();
  for (int i = 1; i <= 244; ++i) {
    if (qm::preview_mjx[1][i] <= -1) continue;
    QMFUZZ_CHECK(i <= qm::stoneanz, "a preview tile the board does not have");
    QMFUZZ_CHECK(qm::preview_mjx[1][i] == qm::mjx[i] - 12 && qm::preview_mjy[1][i] == qm::mjy[i] - 114,
                 "the preview places tile " + std::to_string(i) + " elsewhere than the board");
  }
  return 0;
}

// A player profile "players<n>.ppp" in the save folder: the input is slot 1, the other fourteen
// are the empty profiles of a first run.
#include "frame/QuillmereMahJongg.h"
#include "fuzzing.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    qmfuzz::savefolder();
    qm::loadplayers(9999);
    // Level 1's layout: 64 tiles in rows of twelve, on three layers.
    std::string lay(4, '\0');
    auto put = [&lay](int32_t v) {
      for (int k = 0; k < 4; ++k) lay += char((uint32_t(v) >> (8 * k)) & 0xFF);
    };
    for (int t = 0; t < 244; ++t) {
      bool tile = t < 64;
      put(tile ? 2 + 2 * (t % 12) : -1);
      put(tile ? 2 + 2 * (t / 12 % 8) : 0);
      put(tile ? 1 + t / 96 : 0);
      put(0);
    }
    qmfuzz::putfile("data/levelz/level1.lvl", lay);
    qm::instleveltypes();
    return true;
  }();
  (void)once;
  const std::string input(reinterpret_cast<const char*>(data), size);
  qmfuzz::putfile("save/players1.ppp", input);
  qm::aktplayer = 1;
  qm::loadplayers(0);
  auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  QMFUZZ_CHECK(qm::aktplayer == -1 || (qm::aktplayer == 1 && !qm::player[1].empty()),
               "the current player has no profile");
  const std::u16string& name = qm::player[1];
  QMFUZZ_CHECK(name.empty() || (name.front() > 32 && name.back() > 32), "an untrimmed name");
  QMFUZZ_CHECK(name.size() <= size, "a name longer than the file");
  QMFUZZ_CHECK(in(qm::adlevel[1], 0, 61), "adlevel out of range");
  QMFUZZ_CHECK(in(qm::playernextlevel[1], 1, 61), "playernextlevel out of range");
  QMFUZZ_CHECK(in(qm::mahjonggset[1], 1, 3), "mahjonggset out of range");
  QMFUZZ_CHECK(in(qm::gaty[1], 0, 2), "gaty out of range");
  QMFUZZ_CHECK(in(qm::adload[1], 0, 1), "adload out of range");
  QMFUZZ_CHECK(in(qm::playertime[1], 0, 1000000), "playertime out of range");
  QMFUZZ_CHECK(in(qm::playerpoints[1], 0, 1000000000), "playerpoints out of range");
  for (int p = 1; p <= 7; ++p) QMFUZZ_CHECK(in(qm::playerpusoll[1][p], 0, 90), "a power-up target out of range");
  // The other slots are untouched by a damaged slot 1, and nothing is written over it.
  QMFUZZ_CHECK(qm::player[2].empty() && qm::adlevel[2] == 0, "slot 2 changed");
  QMFUZZ_CHECK(qmfuzz::getfile("save/players1.ppp") == input, "reading changed players1.ppp");

  // The saved board is taken as it stands; resuming it on level 1 must give a board of the
  // layout's tiles on the canvas, or a fresh deal.
  qm::aktplayer = 1;
  qm::level = 1;
  qm::preparelevelmahjongg();
  QMFUZZ_CHECK(qm::stoneanz == 64, "the level's layout did not load");
  for (int i = 1; i <= 244; ++i) {
    if (qm::mjx[i] == -1 || qm::mjx[i] == -99) continue;
    std::string t = "resumed tile " + std::to_string(i);
    QMFUZZ_CHECK(i <= qm::stoneanz, t + " past the layout's tiles");
    QMFUZZ_CHECK(in(qm::mjx[i], 0, 1024) && in(qm::mjy[i], 0, 768), t + " off the canvas");
    QMFUZZ_CHECK(in(qm::mja[i], 1, 28), t + " of kind " + std::to_string(qm::mja[i]));
  }
  for (int m : {qm::mover1, qm::mover2, qm::altmover1, qm::altmover2})
    QMFUZZ_CHECK(in(m, 0, qm::stoneanz), "a resumed pair slot outside the board");
  return 0;
}

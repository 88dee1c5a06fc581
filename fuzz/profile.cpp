// A player profile "players<n>.ppp" in the save folder: the input is slot 1, the other fourteen
// are the empty profiles of a first run.
#include "frame/QuillmereMahJongg.h"
#include "fuzzing.h"
#include "records/playerstuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    qmfuzz::savefolder();
    qm::loadplayers(9999);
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
  for (int j = 1; j <= 244; ++j) {
    QMFUZZ_CHECK(in(qm::playermja[1][j], 0, 28), "a saved tile kind out of range");
    QMFUZZ_CHECK(in(qm::playermjx[1][j], -1, 1023) && in(qm::playermjy[1][j], -1, 767), "a saved tile off the canvas");
  }
  for (int m : {qm::playermover1[1], qm::playermover2[1], qm::playeraltmover1[1], qm::playeraltmover2[1]})
    QMFUZZ_CHECK(in(m, 0, 244), "a saved pair slot out of range");
  for (int p = 1; p <= 7; ++p) QMFUZZ_CHECK(in(qm::playerpusoll[1][p], 0, 90), "a power-up target out of range");
  // The other slots are untouched by a damaged slot 1, and nothing is written over it.
  QMFUZZ_CHECK(qm::player[2].empty() && qm::adlevel[2] == 0, "slot 2 changed");
  QMFUZZ_CHECK(qmfuzz::getfile("save/players1.ppp") == input, "reading changed players1.ppp");
  return 0;
}

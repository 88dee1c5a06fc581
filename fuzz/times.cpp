// The level time limits "data/levelz/times.txt".
#include "fuzzing.h"
#include "records/gamestuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::putfile("data/levelz/times.txt", data, size);
  for (int n = 0; n <= 120; ++n) qm::actiontime[n] = 7;
  qm::loadtimes();
  // Only levels 1..60 come from the file; a line without digits at its place is 0.
  QMFUZZ_CHECK(qm::actiontime[0] == 7, "slot 0 of the time table changed");
  for (int n = 61; n <= 120; ++n) QMFUZZ_CHECK(qm::actiontime[n] == 7, "a time past level 60 changed");
  if (size == 0)
    for (int n = 1; n <= 60; ++n) QMFUZZ_CHECK(qm::actiontime[n] == 0, "an empty file gave a time");
  return 0;
}

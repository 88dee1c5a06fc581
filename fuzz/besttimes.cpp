// "besttimes.ppp" in the save folder.
#include "frame/QuillmereMahJongg.h"
#include "fuzzing.h"
#include "records/gamestuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (qmfuzz::savefolder(), true);
  (void)once;
  const std::string input(reinterpret_cast<const char*>(data), size);
  qmfuzz::putfile("save/besttimes.ppp", input);
  qm::loadbesttimes(0);
  for (int k = 1; k <= 200; ++k) {
    std::string at = "record " + std::to_string(k);
    QMFUZZ_CHECK(qm::besttime[k] >= -1, at + " has a time below -1");
    const std::u16string& n = qm::besttimename[k];
    QMFUZZ_CHECK(n.size() <= 12, at + " has a name above 12 characters");
    QMFUZZ_CHECK(n.empty() || (n.front() > 32 && n.back() > 32), at + " has an untrimmed name");
    // A record whose time the file does not hold is empty; one cut inside its name keeps the rest.
    if (size_t(k - 1) * 16 + 4 > size) QMFUZZ_CHECK(qm::besttime[k] == -1 && n.empty(), at + " filled from nothing");
    else QMFUZZ_CHECK(n.size() <= size - (size_t(k - 1) * 16 + 4), at + " has a name longer than the file holds");
  }
  QMFUZZ_CHECK(qmfuzz::getfile("save/besttimes.ppp") == input, "reading changed besttimes.ppp");
  return 0;
}

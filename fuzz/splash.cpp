// The splash page configuration "data/branding/splashconfig.txt".
#include "fuzzing.h"
#include "screens/loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::putfile("data/branding/splashconfig.txt", data, size);
  qm::readintrosettings();
  QMFUZZ_CHECK(qm::intropages >= 0 && qm::intropages <= 6, "intropages " + std::to_string(qm::intropages));
  for (int i = 1; i <= qm::intropages; ++i) {
    std::string at = "page " + std::to_string(i);
    // Every page shown has a picture of its own, and its skip flag is a flag.
    QMFUZZ_CHECK(qm::logopath[i] != u"none" && !qm::logopath[i].empty(), at + " has no picture");
    QMFUZZ_CHECK(qm::introskip[i] == 0 || qm::introskip[i] == 1, at + " has skip " + std::to_string(qm::introskip[i]));
  }
  QMFUZZ_CHECK(qm::logopath[0].empty() && qm::introframes[0] == 0 && qm::introskip[0] == 0,
               "slot 0 of the pages was written");
  return 0;
}

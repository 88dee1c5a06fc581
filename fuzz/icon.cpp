// The window icon "icon32.ico" beside the program.
#include "fuzzing.h"
#include "platform/pf.h"
#include "platform/pftest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::putfile("icon32.ico", data, size);
  if (pf::seticon("icon32.ico")) {
    int w, h;
    QMFUZZ_CHECK(pf::test::iconsize(w, h), "an icon taken but not kept");
    QMFUZZ_CHECK(w >= 1 && h >= 1 && w <= 256 && h <= 256, "an icon of " + std::to_string(w) + "x" + std::to_string(h));
  }
  return 0;
}

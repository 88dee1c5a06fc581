// The text table "data/texts/codetexts.txt".
#include "fuzzing.h"
#include "records/gamestuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::putfile("data/texts/codetexts.txt", data, size);
  qm::loadcodetexts();
  QMFUZZ_CHECK(qm::tt_text[0].empty(), "text 0 is not empty");
  for (int n = 395; n <= 400; ++n) QMFUZZ_CHECK(qm::tt_text[n].empty(), "a text past 394 is set");
  for (int n = 1; n <= 394; ++n) {
    const std::u16string& t = qm::tt_text[n];
    // Every text is one trimmed line of at most the file's length, in 8-bit characters.
    QMFUZZ_CHECK(t.size() <= size, "text " + std::to_string(n) + " longer than the file");
    if (t.empty()) continue;
    QMFUZZ_CHECK(t.front() > 32 && t.back() > 32, "text " + std::to_string(n) + " not trimmed");
    for (char16_t c : t) {
      QMFUZZ_CHECK(c <= 255, "text " + std::to_string(n) + " holds a code above 255");
      QMFUZZ_CHECK(c != u'\n' && c != u'\r', "text " + std::to_string(n) + " holds a line end");
    }
  }
  return 0;
}

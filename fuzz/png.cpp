// PNG pictures through the image loader.
#include "image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::loadimagefile(data, size, "picture.png");
  return 0;
}

QMFUZZ_CHECKSUM_MUTATOR(qmfuzz::fixpngchecksums)

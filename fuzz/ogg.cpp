// Ogg Vorbis sounds through the sound loader.
#include "sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::loadsoundfile(data, size, "sound.ogg");
  return 0;
}

QMFUZZ_CHECKSUM_MUTATOR(qmfuzz::fixoggchecksums)

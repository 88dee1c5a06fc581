// JPEG pictures through the image loader.
#include "image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::loadimagefile(data, size, "picture.jpg");
  return 0;
}

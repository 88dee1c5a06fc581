#pragma once
// One image file through the game's image loader, as a whole picture and cut into a strip.
// The strip's cell size and count come from the input's last four bytes, which PNG and JPEG
// decoders leave alone after the picture's end.
#include "fuzzing.h"
#include "platform/pf.h"
#include "platform/pftest.h"

namespace qmfuzz {
inline void loadimagefile(const uint8_t* data, size_t size, const char* name) {
  putfile(name, data, size);
  const int before = pf::test::liveimages();
  pf::Image img = pf::loadimage(name, pf::imgdefault);
  if (img) {
    int w = pf::imagewidth(img), h = pf::imageheight(img);
    QMFUZZ_CHECK(w >= 1 && h >= 1, "an image of " + std::to_string(w) + "x" + std::to_string(h));
    QMFUZZ_CHECK(int64_t(w) * h <= int64_t(4096) * 4096, "an image above the pixel budget");
    QMFUZZ_CHECK(pf::imageframes(img) == 1, "a whole image with several frames");
    pf::drawimage(img, 512, 384);
  }
  if (size >= 4) {
    const uint8_t* p = data + size - 4;
    int cw = 1 + p[0] % 64, ch = 1 + p[1] % 64, first = p[2] % 8, count = 1 + p[3] % 16;
    pf::Image strip = pf::loadstrip(name, cw, ch, first, count, pf::imgmask);
    if (strip) {
      QMFUZZ_CHECK(pf::imagewidth(strip) == cw && pf::imageheight(strip) == ch, "a strip cell of another size");
      QMFUZZ_CHECK(pf::imageframes(strip) == count, "a strip with another cell count");
      QMFUZZ_CHECK(img && (first + count) <= (pf::imagewidth(img) / cw) * (pf::imageheight(img) / ch),
                   "a strip cut from cells the picture does not have");
      pf::drawimage(strip, 100, 100, count - 1);
    }
    pf::freeimage(strip);
  }
  pf::freeimage(img);
  QMFUZZ_CHECK(pf::test::liveimages() == before, "an image left loaded");
}
}  // namespace qmfuzz

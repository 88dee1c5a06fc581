#pragma once
// One sound file through the game's sound loader, without an audio device.
#include "fuzzing.h"
#include "platform/pf.h"
#include "platform/pftest.h"

namespace qmfuzz {
inline void loadsoundfile(const uint8_t* data, size_t size, const char* name) {
  static bool once = [] {
    pf::test::setaudiomanual(true);
    return true;
  }();
  (void)once;
  putfile(name, data, size);
  pf::Sound s = pf::loadsound(name, false);
  if (s) {
    int frames = pf::test::soundframes(s);
    QMFUZZ_CHECK(frames > 0, "a sound without samples");
    // Six seconds for any file, and no more than 2048 bytes of sound per byte of file beyond.
    QMFUZZ_CHECK(size_t(frames) * 4 <= (size_t(1) << 20) + size * 2048,
                 std::to_string(frames) + " frames from " + std::to_string(size) + " bytes");
    pf::Channel c = pf::playsound(s);
    QMFUZZ_CHECK(c != 0, "a loaded sound does not play");
    pf::stopchannel(c);
  }
  pf::freesound(s);
}
}  // namespace qmfuzz

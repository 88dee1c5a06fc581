#pragma once
// Writers for the game's sounds: Ogg Vorbis through libvorbisenc (fixed stream serial, so the
// same samples give the same bytes) and 16-bit PCM WAV.
#include <cstdint>
#include <string>
#include <vector>

namespace art {

// samples: interleaved, -1..1; channels 1 or 2
void writeogg(const std::string& file, const std::vector<float>& samples, int channels, int rate, float quality = 0.4f);
// The bytes of the Ogg Vorbis file, and with decoded the 16-bit interleaved samples a player
// decodes from it.
std::string encodeogg(const std::vector<float>& samples, int channels, int rate, float quality,
                      std::vector<int16_t>* decoded = nullptr);
void writebytes(const std::string& file, const std::string& bytes);
void writewav(const std::string& file, const std::vector<float>& samples, int channels, int rate);

}  // namespace art

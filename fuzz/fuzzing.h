#pragma once
// What every fuzz target shares: a scratch program folder of its own (the readers find "data/"
// and the save folder there), writing the input where a reader looks for it, and checks that
// stop the run with a reason libFuzzer keeps beside the crashing input.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qmfuzz {
// The scratch folder, made and entered on the first call; ends with '/'.
const std::string& scratch();
// Writes bytes to a path below the scratch folder, making its folders.
void putfile(const std::string& rel, const uint8_t* data, size_t size);
void putfile(const std::string& rel, const std::string& bytes);
std::string getfile(const std::string& rel);
// Makes the game's save folder inside the scratch folder (userpath and its folder).
void savefolder();
[[noreturn]] void fail(const char* file, int line, const std::string& why);
// Sets the checksums of every Ogg page (CRC of the page) and PNG chunk (CRC of type and data)
// found in the bytes, so that mutated files get past the checksum tests into the decoders.
void fixoggchecksums(uint8_t* data, size_t size);
void fixpngchecksums(uint8_t* data, size_t size);
}  // namespace qmfuzz

#define QMFUZZ_CHECK(cond, why)                             \
  do {                                                      \
    if (!(cond)) ::qmfuzz::fail(__FILE__, __LINE__, (why)); \
  } while (0)

// A mutator that mutates as libFuzzer does and then mends the checksums with fix().
#define QMFUZZ_CHECKSUM_MUTATOR(fix)                                                                \
  extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxsize);                   \
  extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxsize, unsigned) { \
    size = LLVMFuzzerMutate(data, size, maxsize);                                                   \
    fix(data, size);                                                                                \
    return size;                                                                                    \
  }

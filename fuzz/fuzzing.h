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
}  // namespace qmfuzz

#define QMFUZZ_CHECK(cond, why)                                 \
  do {                                                          \
    if (!(cond)) ::qmfuzz::fail(__FILE__, __LINE__, (why));     \
  } while (0)

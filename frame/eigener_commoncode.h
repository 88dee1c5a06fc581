#pragma once
// Small helpers shared by every subsystem: random numbers, text to integer, trimming, the
// conversion between 8-bit file text and the game's 16-bit strings.
#include <cstdint>
#include <string>

namespace qm {
// Inclusive random range; the generator is seeded from the millisecond clock at start-up.
int Rand(int lo, int hi);

// Leading white space skipped, optional sign, decimal digits up to the first non-digit;
// "%" reads binary digits and "$" hexadecimal ones; no digits give 0. Saturates at the 32-bit
// limits instead of wrapping.
int32_t texttoint(const std::string& s);
int32_t texttoint(const std::u16string& s);

// Removes all leading and trailing characters of code 32 or below.
std::u16string trimtext(const std::u16string& s);
std::string trimtext(const std::string& s);

// One byte is one character (ISO-8859-1) and back; writing keeps the low 8 bits of each code.
std::u16string fromlatin1(const std::string& s);
std::string tolatin1(const std::u16string& s);
std::u16string u16(const char* ascii);  // literal helper for ASCII texts
}  // namespace qm

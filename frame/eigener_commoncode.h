#pragma once
// Small helpers shared by every subsystem: random numbers, text to integer, trimming, the
// conversion between 8-bit file text and the game's 16-bit strings, and the system services of
// the frame (single-instance guard, special folder, window icon, minimising).
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/pf.h"

namespace qm {
// Inclusive random range; the generator is seeded from the millisecond clock at start-up.
int Rand(int lo, int hi);

// Leading white space (codes 32 and below) skipped, optional sign, decimal digits up to the first
// non-digit; "%" reads binary digits and "$" hexadecimal ones; no digits give 0. Saturates at the
// 32-bit limits instead of wrapping.
int32_t texttoint(const std::string& s);
int32_t texttoint(const std::u16string& s);
// 1 when texttoint finds at least one digit, so "0" can be told from a damaged line.
int textisnumber(const std::string& s);
// 1 when s holds one number as texttoint reads it and nothing after it but white space: a line
// with more on it was written by no one but damage.
int textisonlynumber(const std::string& s);
// The parts joined with ", ", the ones past the first `most` counted as "and n more": what one
// console line says of a damaged file.
std::string listtext(const std::vector<std::string>& parts, size_t most = 4);

// Removes all leading and trailing characters of code 32 or below.
std::u16string trimtext(const std::u16string& s);
std::string trimtext(const std::string& s);

// One byte is one character (ISO-8859-1) and back; writing keeps the low 8 bits of each code.
std::u16string fromlatin1(const std::string& s);
std::string tolatin1(const std::u16string& s);
std::u16string u16(const char* ascii);  // literal helper for ASCII texts

// Sine and cosine of an angle in degrees, the unit every animation of the game counts in.
inline double sindeg(double d) { return std::sin(d * std::numbers::pi / 180.0); }
inline double cosdeg(double d) { return std::cos(d * std::numbers::pi / 180.0); }

// For the resets of each file's state: arrays of any rank back to empty elements, and image and
// sound handles freed (which sets them to 0).
// Calls f on every element of v, through arrays of arrays.
template <class T, class F>
void eachelement(T& v, F f) {
  if constexpr (std::is_array_v<T>) {
    for (auto& e : v) eachelement(e, f);
  } else {
    f(v);
  }
}
template <class... T>
void clearall(T&... v) {
  (eachelement(v, [](auto& e) { e = std::remove_reference_t<decltype(e)>{}; }), ...);
}
template <class... T>
void freeimages(T&... v) {
  (eachelement(v, [](pf::Image& e) { pf::freeimage(e); }), ...);
}
template <class... T>
void freesounds(T&... v) {
  (eachelement(v, [](pf::Sound& e) { pf::freesound(e); }), ...);
}

// ---- system services ------------------------------------------------------------------------
// Single-instance guard: when another copy holds the save folder, the program ends at once,
// silently. A missing save folder is made here, so that it can be held; held and empty, it is a
// first run (savefoldermade).
void ccCreateMutex(const std::u16string& name);
// The base folder of a special folder (35: application data) ending in "/", or "" when unknown.
std::string ccGetSpecialFolder(int folder_id);
// Gives the window the first icon of the icon file; a missing or bad file leaves it without one.
void ccSetIcon(const std::string& iconname, int32_t TheWindow);
void ccMinimiseWindow(int32_t hWnd);
void ccEnableMinimize(int32_t hWnd);
}  // namespace qm

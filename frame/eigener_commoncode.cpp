#include "frame/eigener_commoncode.h"

#include <cstdlib>

#include "frame/QuillmereMahJongg.h"
#include "platform/pf.h"

namespace qm {
int Rand(int lo, int hi) { return pf::rnd(lo, hi); }

namespace {
// Character codes of both string kinds as unsigned values, so Latin-1 letters above 127 are
// never taken for white space.
inline int code(char c) { return static_cast<unsigned char>(c); }
inline int code(char16_t c) { return c; }

template <class S>
int32_t parseint(const S& s, int* digits, size_t* end = nullptr) {
  size_t i = 0;
  while (i < s.size() && code(s[i]) <= 32) ++i;
  bool neg = false;
  if (i < s.size() && (code(s[i]) == '+' || code(s[i]) == '-')) {
    neg = code(s[i]) == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && code(s[i]) == '%') {
    base = 2;
    ++i;
  } else if (i < s.size() && code(s[i]) == '$') {
    base = 16;
    ++i;
  }
  int64_t v = 0;
  int n = 0;
  for (; i < s.size(); ++i) {
    int c = code(s[i]), d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    if (d >= base) break;
    ++n;
    // Past 2^33 the value saturates anyway; stop growing so 64 bits never overflow.
    if (v < (int64_t(1) << 33)) v = v * base + d;
  }
  if (digits) *digits = n;
  if (end) *end = i;
  if (neg) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

template <class S>
S trimany(const S& s) {
  size_t b = 0, e = s.size();
  while (b < e && code(s[b]) <= 32) ++b;
  while (e > b && code(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}
}  // namespace

int32_t texttoint(const std::string& s) { return parseint(s, nullptr); }
int32_t texttoint(const std::u16string& s) { return parseint(s, nullptr); }

int textisnumber(const std::string& s) {
  int n = 0;
  parseint(s, &n);
  return n > 0 ? 1 : 0;
}

int textisonlynumber(const std::string& s) {
  int n = 0;
  size_t i = 0;
  parseint(s, &n, &i);
  while (i < s.size() && code(s[i]) <= 32) ++i;
  return n > 0 && i == s.size() ? 1 : 0;
}

std::string listtext(const std::vector<std::string>& parts, size_t most) {
  std::string r;
  size_t shown = parts.size() > most ? most : parts.size();
  for (size_t k = 0; k < shown; ++k) r += (k == 0 ? "" : ", ") + parts[k];
  if (parts.size() > shown) r += " and " + std::to_string(parts.size() - shown) + " more";
  return r;
}

std::u16string trimtext(const std::u16string& s) { return trimany(s); }
std::string trimtext(const std::string& s) { return trimany(s); }

std::u16string fromlatin1(const std::string& s) {
  std::u16string r(s.size(), u'\0');
  for (size_t i = 0; i < s.size(); ++i) r[i] = char16_t(static_cast<unsigned char>(s[i]));
  return r;
}

std::string tolatin1(const std::u16string& s) {
  std::string r(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) r[i] = char(s[i] & 0xFF);
  return r;
}

std::u16string u16(const char* ascii) { return fromlatin1(ascii ? std::string(ascii) : std::string()); }

// ---- system services ------------------------------------------------------------------------
void ccCreateMutex(const std::u16string&) {
  // What copies of this edition share is its save folder, so that is what is held; without one
  // nothing is saved and there is nothing to share.
  const std::string folder = savefolderpath();
  if (folder.empty()) return;
  int held = pf::singleinstance(folder);
  // Ends before any window opens and without a word: the copy already running is the game.
  if (held == pf::instanceother) std::exit(0);
  if (held == pf::instancemade) savefoldermade = 1;
}

std::string ccGetSpecialFolder(int folder_id) { return pf::specialfolder(folder_id); }

void ccSetIcon(const std::string& iconname, int32_t) { pf::seticon(iconname); }

void ccMinimiseWindow(int32_t) { pf::minimisewindow(); }

void ccEnableMinimize(int32_t) { pf::enableminimise(); }
}  // namespace qm

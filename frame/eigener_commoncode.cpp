#include "frame/eigener_commoncode.h"

#include "platform/pf.h"

namespace qm {
int Rand(int lo, int hi) { return pf::rnd(lo, hi); }

namespace {
template <class S>
int32_t parseint(const S& s) {
  size_t i = 0;
  while (i < s.size() && s[i] <= 32) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '%') {
    base = 2;
    ++i;
  } else if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    int c = s[i], d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    if (d >= base) break;
    if (v < (int64_t(1) << 33)) v = v * base + d;
  }
  if (neg) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

template <class S>
S trimany(const S& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= 32) ++b;
  while (e > b && s[e - 1] <= 32) --e;
  return s.substr(b, e - b);
}
}  // namespace

int32_t texttoint(const std::string& s) { return parseint(s); }
int32_t texttoint(const std::u16string& s) { return parseint(s); }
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
}  // namespace qm

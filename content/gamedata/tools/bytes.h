#pragma once
// Small helpers the data tools and their tests share: a whole file read into a string, trimming
// of source lines and the 32-bit little-endian integers of the game's binary files.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace qmdata {

inline std::string readall(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= 32) ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= 32) --b;
  return s.substr(a, b - a);
}

inline void putint(std::string& out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

inline int32_t getint(const std::string& s, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace qmdata

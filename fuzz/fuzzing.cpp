#include "fuzzing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "platform/pf.h"

namespace qmfuzz {
namespace {
void mkdirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}
}  // namespace

const std::string& scratch() {
  // Kept for the life of the process, so that the clean-up at exit still has it.
  static const std::string& dir = *new std::string([] {
    // Memory-backed when the machine has it: every run writes and syncs a few small files.
    const char* base =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    std::string tmpl = std::string(base) + "/qmfuzz-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
      std::perror("qmfuzz: scratch folder");
      std::abort();
    }
    std::string d = std::string(name.data()) + "/";
    // The readers open "data/..." and "icon32.ico" relative to the current folder, as the game
    // does from its program folder.
    if (chdir(d.c_str()) != 0) std::abort();
    std::atexit([] {
      std::string cmd = "rm -rf '" + scratch() + "'";
      if (std::system(cmd.c_str()) != 0) {
      }
    });
    return d;
  }());
  return dir;
}

void putfile(const std::string& rel, const uint8_t* data, size_t size) {
  std::string path = scratch() + rel;
  size_t slash = path.find_last_of('/');
  mkdirs(path.substr(0, slash));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::abort();
  }
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void putfile(const std::string& rel, const std::string& bytes) {
  putfile(rel, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string getfile(const std::string& rel) {
  std::string r;
  FILE* f = std::fopen((scratch() + rel).c_str(), "rb");
  if (!f) return r;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
  std::fclose(f);
  return r;
}

void savefolder() {
  qm::userpath = scratch() + "save/";
  mkdirs(qm::userpath);
}

namespace {
uint32_t rd32be(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
}  // namespace

void fixoggchecksums(uint8_t* data, size_t size) {
  // Ogg's CRC: polynomial 0x04C11DB7, not reflected, starting at 0, over the page with its own
  // CRC field taken as 0.
  static uint32_t table[256];
  if (!table[1])
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
      table[i] = r;
    }
  for (size_t at = 0; at + 27 <= size;) {
    if (std::memcmp(data + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    size_t segs = data[at + 26], len = 27 + segs;
    if (at + len > size) break;
    for (size_t k = 0; k < segs; ++k) len += data[at + 27 + k];
    if (at + len > size) break;
    std::memset(data + at + 22, 0, 4);
    uint32_t crc = 0;
    for (size_t k = 0; k < len; ++k) crc = (crc << 8) ^ table[((crc >> 24) ^ data[at + k]) & 0xFF];
    for (int k = 0; k < 4; ++k) data[at + 22 + k] = uint8_t(crc >> (8 * k));
    at += len;
  }
}

void fixpngchecksums(uint8_t* data, size_t size) {
  static uint32_t table[256];
  if (!table[1])
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  for (size_t at = 8; at + 12 <= size;) {
    size_t len = rd32be(data + at);
    if (len > size - at - 12) break;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t k = 0; k < len + 4; ++k) c = table[(c ^ data[at + 4 + k]) & 0xFF] ^ (c >> 8);
    c ^= 0xFFFFFFFFu;
    for (int k = 0; k < 4; ++k) data[at + 8 + len + k] = uint8_t(c >> (24 - 8 * k));
    at += 12 + len;
  }
}

void fail(const char* file, int line, const std::string& why) {
  std::fprintf(stderr, "%s:%d: reader promise broken: %s\n", file, line, why.c_str());
  std::fflush(stderr);
  std::abort();
}
}  // namespace qmfuzz

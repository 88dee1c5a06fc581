#include "fuzzing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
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
      if (std::system(cmd.c_str()) != 0) {}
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

void fail(const char* file, int line, const std::string& why) {
  std::fprintf(stderr, "%s:%d: reader promise broken: %s\n", file, line, why.c_str());
  std::fflush(stderr);
  std::abort();
}
}  // namespace qmfuzz

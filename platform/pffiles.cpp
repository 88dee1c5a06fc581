// Files: readers that never read past the end, a writer that replaces a file only once the new
// contents are safely on disk, and case-insensitive paths below the program folder.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/pf.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
namespace {
struct FileRec {
  bool used = false;
  bool writing = false;
  std::string data;  // reading: the whole file; writing: what is to be written
  size_t pos = 0;
  bool shortread = false;
  int64_t size = 0;  // reading: the file's size on disk
  std::string finalpath;
};
std::vector<FileRec> files;
bool writefail = false;
int openresult = openok;
std::string openreason;
std::map<std::string, std::vector<std::string>> listings;  // data/ is read-only: listings cached
// The files whose last write failed and was said: a folder that cannot be written in fails
// every save of a run, and once is enough to tell the player.
std::set<std::string> failuresaid;
// Far more than the largest picture or title of the data folder; a larger file is no file of ours.
constexpr int64_t datafilebytes = int64_t(64) << 20;

FileRec* file(File f, bool writing) {
  if (f < 1 || size_t(f) > files.size()) return nullptr;
  FileRec& r = files[f - 1];
  return r.used && r.writing == writing ? &r : nullptr;
}

}  // namespace

void notsaved(const std::string& path, const std::string& line) {
  if (failuresaid.insert(path).second) print(line);
}

namespace {

File newfile() {
  for (size_t i = 0; i < files.size(); ++i)
    if (!files[i].used) {
      files[i] = FileRec();
      files[i].used = true;
      return File(i + 1);
    }
  files.emplace_back();
  files.back().used = true;
  return File(files.size());
}

std::string lower(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

bool cacheable(const std::string& dir) {
  const std::string& pd = detail::progdir();
  std::string rel = dir;
  if (rel.compare(0, pd.size(), pd) == 0) rel = rel.substr(pd.size());
  return lower(rel.substr(0, 5)) == "data/" || lower(rel) == "data";
}

std::vector<std::string> listing(const std::string& dir) {
  bool cache = cacheable(dir);
  if (cache) {
    auto it = listings.find(dir);
    if (it != listings.end()) return it->second;
  }
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  if (cache) listings[dir] = names;
  return names;
}
}  // namespace

std::string resolvepath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.empty()) return p;
  std::string out;
  size_t i = 0;
  if (p[0] == '/') {
    out = "/";
    i = 1;
  }
  bool missing = false;  // once a folder is missing, the rest stays as given
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    i = j + 1;
    if (part.empty()) continue;
    std::string dir = out;
    std::string candidate = dir + part;
    if (!missing && part != "." && part != ".." && !exists(candidate)) {
      std::string want = lower(part);
      bool found = false;
      for (const std::string& n : listing(dir.empty() ? "" : dir)) {
        if (lower(n) == want) {
          candidate = dir + n;
          found = true;
          break;
        }
      }
      if (!found) missing = true;
    }
    out = candidate;
    if (j < p.size()) out += '/';
  }
  return out;
}

bool direxists(const std::string& path) {
  DIR* d = opendir(resolvepath(path).c_str());
  if (!d) return false;
  closedir(d);
  return true;
}

bool makedirs(const std::string& path) {
  std::string p = resolvepath(path);
  if (p.empty()) return false;
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  listings.clear();
  return direxists(p);
}

namespace detail {
std::string sizetext(int64_t bytes) {
  if (bytes > 0 && bytes % (int64_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes > 0 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

int readbounded(const std::string& resolved, int64_t limit, bool refuse, std::string& out, int64_t& size, int& err) {
  out.clear();
  size = 0;
  err = 0;
  if (limit < 0) limit = 0;
  // Non-blocking, so that a pipe in the place of a file cannot hang the start (nor the worker
  // reading ahead).
  int fd = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    err = errno;
    return err == ENOENT || err == ENOTDIR ? opennofile : openfailed;
  }
  struct stat st {};
  int status = openok;
  if (fstat(fd, &st) != 0) {
    err = errno;
    status = openfailed;
  } else if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : 0;
    status = openfailed;
  } else {
    size = std::max<int64_t>(st.st_size, 0);
    if (refuse && size > limit) status = openlarge;
  }
  if (status != openok) {
    ::close(fd);
    return status;
  }
  out.reserve(size_t(std::min(size, limit)));
  char buf[65536];
  // A file that grows while it is read is refused all the same; otherwise what lies past the
  // limit is left unread.
  const int64_t upto = refuse ? limit + 1 : limit;
  while (int64_t(out.size()) < upto) {
    size_t want = size_t(std::min<int64_t>(int64_t(sizeof buf), upto - int64_t(out.size())));
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      status = openfailed;
      break;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  if (status == openok && refuse && int64_t(out.size()) > limit) status = openlarge;
  if (status != openok) out.clear();
  size = std::max(size, int64_t(out.size()));
  return status;
}

std::string readwhy(int status, int err, int64_t limit) {
  if (status == openlarge) return "it holds more than " + sizetext(limit);
  if (status == openfailed && err == EISDIR) return "it is a folder, not a plain file";
  if (status == openfailed && err == 0) return "it is not a plain file";
  return status == openok ? "" : std::strerror(err);
}

std::string readwhole(const std::string& path, bool& ok) { return readresolved(resolvepath(path), ok); }

std::string readresolved(const std::string& resolved, bool& ok) {
  std::string r;
  int64_t size = 0;
  int err = 0;
  ok = readbounded(resolved, datafilebytes, true, r, size, err) == openok;
  return r;
}

std::string whyunread(const std::string& path) {
  struct stat st {};
  if (stat(resolvepath(path).c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return "is not a plain file: it is not read";
    if (st.st_size > datafilebytes) return "holds more than " + sizetext(datafilebytes) + ": it is not read";
  }
  return "is missing or cannot be read";
}
}  // namespace detail

bool pathmissing(const std::string& path) {
  struct stat st;
  if (lstat(resolvepath(path).c_str(), &st) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

bool notfolder(const std::string& path) {
  // Whatever is there under the name, a link that leads to no folder included: exactly what is
  // neither missing nor a folder one can go into.
  std::string p = resolvepath(path);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return false;
  if (!S_ISLNK(st.st_mode)) return true;
  if (stat(p.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
  return errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
}

namespace {
File openbounded(const std::string& path, int64_t limit, bool refuse) {
  std::string data;
  int64_t size = 0;
  int err = 0;
  openresult = detail::readbounded(resolvepath(path), limit, refuse, data, size, err);
  openreason = detail::readwhy(openresult, err, limit);
  if (openresult != openok) return 0;
  File f = newfile();
  files[f - 1].data = std::move(data);
  files[f - 1].size = size;
  return f;
}
}  // namespace

// A file far larger than its format (a damaged or sparse save file) is read only as far as the
// reader can use it.
File openread(const std::string& path, int64_t limit) { return openbounded(path, limit, false); }

File opendata(const std::string& path, int64_t bound) { return openbounded(path, bound, true); }

int openstatus() { return openresult; }

std::string openerror() { return openreason; }

int64_t filesize(File f) {
  FileRec* r = file(f, false);
  return r ? r->size : 0;
}

int removetemps(const std::string& folder, const std::string& name) {
  std::string dir = resolvepath(folder);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const std::string stem = name + ".tmp-";
  std::vector<std::string> stale;
  if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      // Exactly the names the writer makes: the file's own name and six letters or digits.
      if (n.size() != stem.size() + 6 || n.compare(0, stem.size(), stem) != 0) continue;
      bool made = true;
      for (size_t i = stem.size(); i < n.size(); ++i) {
        char c = n[i];
        made = made && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
      }
      if (made) stale.push_back(n);
    }
    closedir(d);
  }
  int removed = 0;
  for (const std::string& n : stale) {
    struct stat st;
    std::string full = dir + n;
    if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(full.c_str()) == 0) ++removed;
  }
  return removed;
}

File openwrite(const std::string& path) {
  std::string p = resolvepath(path);
  if (p.empty() || p.back() == '/') {
    notsaved(p, "Cannot write " + path + ": no file name");
    return 0;
  }
  size_t slash = p.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : p.substr(0, slash == 0 ? 1 : slash);
  if (!direxists(dir)) {
    notsaved(p, "Cannot write " + path + ": no folder");
    return 0;
  }
  File f = newfile();
  files[f - 1].writing = true;
  files[f - 1].finalpath = p;
  return f;
}

bool endoffile(File f) {
  FileRec* r = file(f, false);
  return r ? r->pos >= r->data.size() : true;
}

bool shortread(File f) {
  FileRec* r = file(f, false);
  return r ? r->shortread : true;
}

int32_t readint(File f) {
  FileRec* r = file(f, false);
  if (!r) return 0;
  if (r->data.size() - r->pos < 4) {
    r->pos = r->data.size();
    r->shortread = true;
    return 0;
  }
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(r->data[r->pos + i])) << (8 * i);
  r->pos += 4;
  return int32_t(v);
}

int readbyte(File f) {
  FileRec* r = file(f, false);
  if (!r) return 0;
  if (r->pos >= r->data.size()) {
    r->shortread = true;
    return 0;
  }
  return uint8_t(r->data[r->pos++]);
}

std::string readbytes(File f, int n) {
  FileRec* r = file(f, false);
  if (!r || n <= 0) return "";
  size_t left = r->data.size() - r->pos;
  if (size_t(n) > left) {
    r->shortread = true;
    n = int(left);
  }
  std::string s = r->data.substr(r->pos, size_t(n));
  r->pos += size_t(n);
  return s;
}

std::string readline(File f) {
  FileRec* r = file(f, false);
  if (!r) return "";
  if (r->pos >= r->data.size()) {
    r->shortread = true;
    return "";
  }
  std::string s;
  while (r->pos < r->data.size()) {
    char c = r->data[r->pos++];
    if (c == '\n') break;
    if (c != '\r') s += c;
  }
  return s;
}

void writeint(File f, int32_t v) {
  FileRec* r = file(f, true);
  if (!r) return;
  for (int i = 0; i < 4; ++i) r->data.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}

void writebytes(File f, const std::string& bytes) {
  if (FileRec* r = file(f, true)) r->data += bytes;
}

void writeline(File f, const std::string& line) {
  if (FileRec* r = file(f, true)) r->data += line + "\r\n";
}

bool closefile(File f) {
  FileRec* r = file(f, false);
  if (r) {
    *r = FileRec();
    return true;
  }
  r = file(f, true);
  if (!r) return false;
  std::string target = r->finalpath;
  std::string data = std::move(r->data);
  *r = FileRec();
  // The new contents go to a temporary file beside the old one, which is replaced only once
  // everything is on disk.
  const bool hadold = exists(target);
  std::string why;
  auto failed = [&] {
    notsaved(target, "Cannot write " + target + ": " + why + (hadold ? "; the old file is kept" : ""));
    return false;
  };
  std::string tmpl = target + ".tmp-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);  // as every file the game opens: no exec inherits it
  if (fd < 0) {
    why = std::strerror(errno);
    return failed();
  }
  detail::writestep();
  bool ok = true;
  if (writefail) {
    ok = false;
    why = std::strerror(ENOSPC);
  }
  size_t done = 0;
  auto check = [&](bool good) {
    if (ok && !good) {
      ok = false;
      why = std::strerror(errno);
    }
  };
  // Written in two halves, so a cut-off run can also stop between them.
  for (size_t upto : {data.size() / 2, data.size()}) {
    while (ok && done < upto) {
      ssize_t n = ::write(fd, data.data() + done, upto - done);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) errno = ENOSPC;
      check(n > 0);
      if (n > 0) done += size_t(n);
    }
    detail::writestep();
  }
  if (ok) check(fchmod(fd, 0644) == 0);
  if (ok) check(fsync(fd) == 0);
  detail::writestep();
  check(::close(fd) == 0);
  detail::writestep();
  if (ok) check(rename(name.data(), target.c_str()) == 0);
  detail::writestep();
  if (!ok) {
    unlink(name.data());
    return failed();
  }
  failuresaid.erase(target);  // a later failure is news again
  detail::savedversion(target, data);
  // The folder entry itself, so the rename survives a power cut.
  size_t slash = target.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
  detail::writestep();
  return true;
}

namespace test {
void failwrites(bool on) {
  writefail = on;
  failuresaid.clear();
}
}  // namespace test
}  // namespace pf

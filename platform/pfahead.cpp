// Decoding ahead: a worker thread decodes the picture files of a prefetch, and reads its sound
// files, in order while the game goes on; loads take a file from it or read it themselves.
#pragma GCC optimize("O3")
#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
#include <dirent.h>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"
#include "platform/pfinternal.h"

namespace pf {
using namespace detail;  // the image files' shared state, platform/pfimageinternal.h

namespace {
// Decoding ahead. The worker takes the files in order and skips any the main thread has claimed;
// a file's picture moves out of the cache when it is asked for, so nothing is held twice.
struct Ahead {
  enum { waiting, decoding, ready, taken };
  std::string path;  // resolved
  bool picture = true;  // decoded; any other file is only read, into bytes
  std::string bytes;
  int state = waiting;
  bool ok = false, hasalpha = false;
  int w = 0, h = 0;
  std::vector<uint32_t> argb;  // the picture in its drawing form: ARGB, or
  std::vector<uint8_t> rgb;    // packed to three bytes when it is large and opaque
};
std::mutex aheadlock;
std::condition_variable aheadready;
std::vector<Ahead> ahead;  // fixed while the worker runs
std::unordered_map<std::string, size_t> aheadindex;
bool aheadstop = false;
// The worker prepares every picture as most loads ask: masked with the mask colour in force when
// the prefetch began, bled for smooth drawing and in its drawing form, so that taking it costs
// the main thread nothing. A load that asks otherwise decodes anew.
int aheadmask[3] = {};

void aheadwork() {
  for (size_t i = 0;; ++i) {
    std::string path;
    bool picture;
    {
      std::lock_guard<std::mutex> lock(aheadlock);
      if (aheadstop || i >= ahead.size()) return;
      if (ahead[i].state != Ahead::waiting) continue;
      ahead[i].state = Ahead::decoding;
      path = ahead[i].path;
      picture = ahead[i].picture;
    }
    Ahead out;
    bool readok;
    std::string bytes = detail::readresolved(path, readok);
    if (!picture) {
      std::lock_guard<std::mutex> lock(aheadlock);
      ahead[i].ok = readok;
      ahead[i].bytes = std::move(bytes);
      ahead[i].state = Ahead::ready;
      aheadready.notify_all();
      continue;
    }
    out.ok = readok && decodebytes(bytes, out.w, out.h, out.argb, out.hasalpha);
    bytes = std::string();
    if (out.ok) {
      prepare(reinterpret_cast<uint8_t*>(out.argb.data()), out.w, out.h, out.hasalpha, imgdefault, aheadmask[0],
              aheadmask[1], aheadmask[2]);
      toargb(out.argb);
      packopaque(out.argb, out.rgb);
    }
    std::lock_guard<std::mutex> lock(aheadlock);
    Ahead& a = ahead[i];
    a.ok = out.ok, a.hasalpha = out.hasalpha, a.w = out.w, a.h = out.h;
    a.argb = std::move(out.argb);
    a.rgb = std::move(out.rgb);
    a.state = Ahead::ready;
    aheadready.notify_all();
  }
}

// Joins the worker when the program ends without a shutdown, as a thread must not outlive main.
struct AheadWorker {
  std::thread thread;
  void stop() {
    if (!thread.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(aheadlock);
      aheadstop = true;
    }
    thread.join();
  }
  ~AheadWorker() { stop(); }
} aheadworker;

// A file's entry of the worker, claimed: the worker leaves it alone from now on. Waits while the
// worker is on it; none when the file is not among those asked for, or of the other kind.
Ahead* claim(const std::string& path, bool picture, std::unique_lock<std::mutex>& lock) {
  if (aheadindex.empty()) return nullptr;
  auto it = aheadindex.find(resolvepath(path));
  if (it == aheadindex.end()) return nullptr;
  lock = std::unique_lock<std::mutex>(aheadlock);
  Ahead& a = ahead[it->second];
  if (a.picture != picture) return nullptr;
  aheadready.wait(lock, [&] { return a.state != Ahead::decoding; });
  return &a;
}
}  // namespace

namespace detail {
// The picture of a file from the worker, prepared as flags ask: true when it hands it over;
// false when the caller must decode the file itself. A file the worker could not read or decode
// is read again by the caller, to say exactly what is wrong.
bool fromahead(const std::string& path, int flags, bool& ok, int& w, int& h, std::vector<uint32_t>& argb,
               std::vector<uint8_t>& rgb, bool& hasalpha) {
  std::unique_lock<std::mutex> lock;
  Ahead* a = claim(path, true, lock);
  if (!a) return false;
  bool ready = a->state == Ahead::ready && a->ok;
  a->state = Ahead::taken;
  bool mask = !a->hasalpha && (flags & imgmask);
  bool same = ready && (flags & imgfilter) == (imgdefault & imgfilter) &&
              (a->hasalpha || (flags & imgmask) == (imgdefault & imgmask)) &&
              (!mask || (st.mr == aheadmask[0] && st.mg == aheadmask[1] && st.mb == aheadmask[2]));
  if (same) {
    ok = true;
    w = a->w, h = a->h, hasalpha = a->hasalpha;
    argb = std::move(a->argb);
    rgb = std::move(a->rgb);
  }
  a->argb = std::vector<uint32_t>();
  a->rgb = std::vector<uint8_t>();
  return same;
}

bool readahead(const std::string& path, std::string& bytes, bool& ok) {
  std::unique_lock<std::mutex> lock;
  Ahead* a = claim(path, false, lock);
  if (!a) return false;
  bool had = a->state == Ahead::ready && a->ok;
  a->state = Ahead::taken;
  if (had) bytes = std::move(a->bytes);
  a->bytes = std::string();
  ok = had;
  return had;  // a file the worker could not read is read again by the caller, to say why
}
}  // namespace detail

namespace {
std::string extension(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}
bool picturefile(const std::string& name) {
  std::string ext = extension(name);
  return ext == "png" || ext == "jpg" || ext == "jpeg";
}
bool soundfile(const std::string& name) {
  std::string ext = extension(name);
  return ext == "ogg" || ext == "wav";
}
}  // namespace

void prefetch(const std::vector<std::string>& paths) {
  endprefetch();
  auto add = [](const std::string& resolved, bool picture) {
    if (aheadindex.count(resolved)) return;
    aheadindex.emplace(resolved, ahead.size());
    ahead.emplace_back();
    ahead.back().path = resolved;
    ahead.back().picture = picture;
  };
  for (const std::string& folder : paths) {
    std::string dir = resolvepath(folder);
    std::vector<std::string> names;
    if (!direxists(folder)) {
      if (picturefile(dir) || soundfile(dir)) add(dir, picturefile(dir));
      continue;
    }
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.' && (picturefile(e->d_name) || soundfile(e->d_name))) names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) add(resolvepath(folder + "/" + n), picturefile(n));
  }
  if (ahead.empty()) return;
  aheadmask[0] = st.mr, aheadmask[1] = st.mg, aheadmask[2] = st.mb;
  aheadstop = false;
  aheadworker.thread = std::thread(aheadwork);
}

void endprefetch() {
  aheadworker.stop();
  ahead = std::vector<Ahead>();
  aheadindex.clear();
}
}  // namespace pf

// Decoding ahead: a worker thread decodes the picture files of a prefetch, and reads its sound
// files, in order while the game goes on; loads take a file from it or read it themselves.
#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <dirent.h>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
using namespace detail;  // the image files' shared state, platform/pfimageinternal.h

namespace {
// Decoding ahead. The worker takes the files in order and skips any the main thread has claimed;
// a file's picture moves out of the cache when it is asked for, so nothing is held twice.
struct Ahead {
  enum { waiting, decoding, ready, taken };
  std::string path;     // resolved
  bool picture = true;  // decoded; any other file is only read, into bytes
  std::string bytes;
  int state = waiting;
  bool ok = false, hasalpha = false;
  bool uniform = false;  // of one colour: argb holds that pixel alone
  int w = 0, h = 0;
  std::vector<uint32_t> argb;  // the picture in its drawing form: ARGB, or
  std::vector<uint8_t> rgb;    // packed to three bytes when it is large and opaque
};
// The worker's state lives as long as the process: a program ends in any order of its static
// objects (a test's or benchmark's session ends the prefetch from its own destructor), and none
// of them may find this state gone. The worker itself is joined at exit, before any static
// object it could use is torn down.
struct AheadState {
  std::mutex lock;
  std::condition_variable ready;
  std::vector<Ahead> files;  // fixed while the worker runs
  std::unordered_map<std::string, size_t> index;
  bool stop = false;
  // The worker prepares every picture as most loads ask: masked with the mask colour in force
  // when the prefetch began, bled for smooth drawing and in its drawing form, so that taking it
  // costs the main thread nothing. A load that asks otherwise decodes anew.
  int mask[3] = {};
  std::thread thread;
};
AheadState& aheadstate() {
  static AheadState* const state = new AheadState;  // never destroyed, on purpose
  return *state;
}

void stopahead() {
  AheadState& a = aheadstate();
  if (!a.thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(a.lock);
    a.stop = true;
  }
  a.thread.join();
}

void aheadwork() {
  AheadState& ah = aheadstate();
  for (size_t i = 0;; ++i) {
    std::string path;
    bool picture;
    {
      std::lock_guard<std::mutex> lock(ah.lock);
      if (ah.stop || i >= ah.files.size()) return;
      if (ah.files[i].state != Ahead::waiting) continue;
      ah.files[i].state = Ahead::decoding;
      path = ah.files[i].path;
      picture = ah.files[i].picture;
    }
    Ahead out;
    bool readok;
    std::string bytes = detail::readresolved(path, readok);
    if (!picture) {
      std::lock_guard<std::mutex> lock(ah.lock);
      ah.files[i].ok = readok;
      ah.files[i].bytes = std::move(bytes);
      ah.files[i].state = Ahead::ready;
      ah.ready.notify_all();
      continue;
    }
    out.ok = readok && decodebytes(bytes, imgdefault, ah.mask, out.w, out.h, out.argb, out.rgb, out.hasalpha);
    bytes = std::string();
    if (out.ok && out.rgb.empty()) {
      prepare(reinterpret_cast<uint8_t*>(out.argb.data()), out.w, out.h, out.hasalpha, imgdefault, ah.mask[0],
              ah.mask[1], ah.mask[2]);
      toargb(out.argb);
      // Packed as a load packs it, so that the worker never holds more than the load will keep.
      out.uniform = packuniform(out.argb);
      if (!out.uniform) packopaque(out.argb, out.rgb);
    }
    std::lock_guard<std::mutex> lock(ah.lock);
    Ahead& a = ah.files[i];
    a.ok = out.ok, a.hasalpha = out.hasalpha, a.uniform = out.uniform, a.w = out.w, a.h = out.h;
    a.argb = std::move(out.argb);
    a.rgb = std::move(out.rgb);
    a.state = Ahead::ready;
    ah.ready.notify_all();
  }
}

// A file's entry of the worker, claimed: the worker leaves it alone from now on. Waits while the
// worker is on it; none when the file is not among those asked for, or of the other kind.
Ahead* claim(const std::string& path, bool picture, std::unique_lock<std::mutex>& lock) {
  AheadState& ah = aheadstate();
  if (ah.index.empty()) return nullptr;
  auto it = ah.index.find(resolvepath(path));
  if (it == ah.index.end()) return nullptr;
  lock = std::unique_lock<std::mutex>(ah.lock);
  Ahead& a = ah.files[it->second];
  if (a.picture != picture) return nullptr;
  ah.ready.wait(lock, [&] { return a.state != Ahead::decoding; });
  return &a;
}
}  // namespace

namespace detail {
// The picture of a file from the worker, prepared as flags ask: true when it hands it over;
// false when the caller must decode the file itself. A file the worker could not read or decode
// is read again by the caller, to say exactly what is wrong.
bool fromahead(const std::string& path, int flags, bool& ok, int& w, int& h, std::vector<uint32_t>& argb,
               std::vector<uint8_t>& rgb, bool& hasalpha, bool& uniform) {
  std::unique_lock<std::mutex> lock;
  Ahead* a = claim(path, true, lock);
  if (!a) return false;
  bool ready = a->state == Ahead::ready && a->ok;
  a->state = Ahead::taken;
  bool mask = !a->hasalpha && (flags & imgmask);
  const int* aheadmask = aheadstate().mask;
  bool same = ready && (flags & imgfilter) == (imgdefault & imgfilter) &&
              (a->hasalpha || (flags & imgmask) == (imgdefault & imgmask)) &&
              (!mask || (st.mr == aheadmask[0] && st.mg == aheadmask[1] && st.mb == aheadmask[2]));
  if (same) {
    ok = true;
    w = a->w, h = a->h, hasalpha = a->hasalpha, uniform = a->uniform;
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
  AheadState& ah = aheadstate();
  // A picture that is loaded already is not decoded again: a folder asked for may hold pictures
  // loaded before, and their second copies would wait unclaimed until the prefetch ends. Should
  // one be asked for all the same, its load decodes it.
  std::unordered_set<std::string> loaded;
  for (const ImageRec& r : images)
    if (r.used && !r.file.empty()) loaded.insert(r.file);
  auto add = [&ah, &loaded](const std::string& resolved, bool picture) {
    if (ah.index.count(resolved) || (picture && loaded.count(resolved))) return;
    ah.index.emplace(resolved, ah.files.size());
    ah.files.emplace_back();
    ah.files.back().path = resolved;
    ah.files.back().picture = picture;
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
  if (ah.files.empty()) return;
  ah.mask[0] = st.mr, ah.mask[1] = st.mg, ah.mask[2] = st.mb;
  ah.stop = false;
  // A program that ends without a shutdown joins the worker on the platform's way out.
  ah.thread = std::thread(aheadwork);
}

namespace test {
std::vector<std::string> aheadfiles() {
  std::vector<std::string> out;
  for (const Ahead& a : aheadstate().files) out.push_back(a.path);
  return out;
}

size_t aheadmemory() {
  AheadState& ah = aheadstate();
  std::unique_lock<std::mutex> lock(ah.lock);
  if (ah.thread.joinable())
    ah.ready.wait(lock, [&] {
      return std::none_of(ah.files.begin(), ah.files.end(),
                          [](const Ahead& a) { return a.state == Ahead::waiting || a.state == Ahead::decoding; });
    });
  size_t n = 0;
  for (const Ahead& a : ah.files) n += a.argb.size() * 4 + a.rgb.size();
  return n;
}
}  // namespace test

void endprefetch() {
  stopahead();
  AheadState& ah = aheadstate();
  ah.files = std::vector<Ahead>();
  ah.index.clear();
}
}  // namespace pf

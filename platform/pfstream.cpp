// Long sounds (the music titles, Ogg Vorbis or 16-bit WAV) are not decoded whole: the file stays
// in memory and is decoded while it plays, in the mixer's own thread, a few milliseconds ahead of
// the speakers. A title then costs its file size instead of ten megabytes, and starting one does
// not stall the frame that starts it.
#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/pfinternal.h"

namespace pf::detail {
namespace {
constexpr int rate = 44100;
constexpr int maxstreams = 8;

struct Reader {
  std::shared_ptr<const std::string> data;
  size_t pos = 0;
};
size_t readmem(void* ptr, size_t size, size_t n, void* src) {
  Reader* m = static_cast<Reader*>(src);
  size_t want = size * n, left = m->data->size() - m->pos;
  if (want > left) want = left;
  std::memcpy(ptr, m->data->data() + m->pos, want);
  m->pos += want;
  return size ? want / size : 0;
}
int seekmem(void* src, ogg_int64_t off, int whence) {
  Reader* m = static_cast<Reader*>(src);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos) : int64_t(m->data->size());
  int64_t p = base + off;
  if (p < 0 || p > int64_t(m->data->size())) return -1;
  m->pos = size_t(p);
  return 0;
}
long tellmem(void* src) { return long(static_cast<Reader*>(src)->pos); }

uint32_t le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
  return v;
}

// A plain 16-bit PCM WAV file: where its samples lie, and how they are laid out.
struct Wav {
  size_t data = 0, size = 0;
  int channels = 0, hz = 0;
};
bool parsewav(const std::string& b, Wav& w) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
  bool fmt = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t len = le(b, at + 4, 4);
    size_t body = at + 8;
    if (len > b.size() - body) len = uint32_t(b.size() - body);  // a cut file keeps what it has
    if (b.compare(at, 4, "fmt ") == 0 && len >= 16) {
      if (le(b, body, 2) != 1 || le(b, body + 14, 2) != 16) return false;  // only 16-bit PCM
      w.channels = int(le(b, body + 2, 2));
      w.hz = int(le(b, body + 4, 4));
      fmt = true;
    } else if (b.compare(at, 4, "data") == 0 && fmt) {
      w.data = body;
      w.size = len - len % (size_t(2) * std::max(1, w.channels));
      return w.channels >= 1 && w.channels <= 8 && w.hz >= 1000 && w.hz <= 384000 && w.size > 0;
    }
    at = body + len + (len & 1);
  }
  return false;
}
}  // namespace

struct Stream {
  Reader reader;
  OggVorbis_File vf;
  bool open = false;
  Wav wav;  // set for a WAV file
  size_t wavpos = 0;
  SDL_AudioStream* convert = nullptr;  // to 16-bit stereo at 44100 Hz
  bool loop = false;
  bool ended = false;   // the decoder is through (a title that does not loop)
  int64_t decoded = 0;  // frames of the file decoded in this pass
  std::atomic<bool> paused{false};
  std::atomic<bool> finished{false};  // everything decoded has been played
  std::atomic<float> left{1}, right{1};
  std::atomic<int64_t> played{0};  // frames mixed so far

  ~Stream() {
    if (convert) SDL_FreeAudioStream(convert);
    if (open) ov_clear(&vf);
  }

  // Decodes and adds up to frames of the title to out; returns the frames written.
  int pull(int16_t* out, int frames, bool add) {
    int done = 0;
    int16_t buf[4096];
    // Every pass either plays, decodes or ends the title; a file that only ever reports holes
    // gives up after a while.
    for (int holes = 0; done < frames && holes < 64;) {
      int avail = SDL_AudioStreamAvailable(convert) / 4;
      if (avail > 0) {
        int take = std::min({avail, frames - done, int(sizeof buf / 4)});
        int got = SDL_AudioStreamGet(convert, buf, take * 4) / 4;
        if (got <= 0) break;
        float l = left.load(std::memory_order_relaxed), r = right.load(std::memory_order_relaxed);
        for (int i = 0; i < got; ++i) {
          int16_t* o = out + size_t(done + i) * 2;
          if (!add) {
            o[0] = buf[i * 2], o[1] = buf[i * 2 + 1];
            continue;
          }
          int a = o[0] + int(buf[i * 2] * l), b = o[1] + int(buf[i * 2 + 1] * r);
          o[0] = int16_t(std::clamp(a, -32768, 32767));
          o[1] = int16_t(std::clamp(b, -32768, 32767));
        }
        done += got;
        continue;
      }
      if (ended) {
        finished = true;
        break;
      }
      char pcm[8192];
      int link = 0;
      long n = 0;
      if (wav.size) {
        n = long(std::min(sizeof pcm, wav.size - wavpos));
        std::memcpy(pcm, reader.data->data() + wav.data + wavpos, size_t(n));
        wavpos += size_t(n);
        if (n > 0) {
          decoded += n / (2 * wav.channels);
          if (SDL_AudioStreamPut(convert, pcm, int(n)) != 0) ended = true;
          continue;
        }
        if (loop && decoded > 0) {
          wavpos = 0;
          decoded = 0;
          continue;
        }
        SDL_AudioStreamFlush(convert);
        ended = true;
        continue;
      }
      n = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &link);
      if (n == OV_HOLE) {
        ++holes;
        continue;
      }
      if (n > 0) {
        decoded += n / (2 * ov_info(&vf, -1)->channels);
        if (SDL_AudioStreamPut(convert, pcm, int(n)) != 0) ended = true;
        continue;
      }
      // The end of the file, or a damaged stream: a title that loops starts over, as long as it
      // gave anything at all in this pass; any other ends after what was decoded.
      if (loop && decoded > 0 && ov_pcm_seek(&vf, 0) == 0) {
        decoded = 0;
        continue;
      }
      SDL_AudioStreamFlush(convert);
      ended = true;
    }
    return done;
  }
};

namespace {
std::atomic<Stream*> streams[maxstreams];

void SDLCALL mixstreams(void*, Uint8* out, int len) {
  int frames = len / 4;
  std::memset(out, 0, size_t(len));
  for (std::atomic<Stream*>& slot : streams) {
    Stream* s = slot.load(std::memory_order_acquire);
    if (!s || s->paused.load(std::memory_order_relaxed) || s->finished.load(std::memory_order_relaxed)) continue;
    s->played += s->pull(reinterpret_cast<int16_t*>(out), frames, true);
  }
}

// Once this returns, the mixer thread is not inside mixstreams with an old view of the slots:
// setting the hook takes the device's lock, which every mixing pass holds.
void barrier() { mixhook(mixstreams); }

std::unique_ptr<Stream> openstream(std::shared_ptr<const std::string> bytes, bool loop) {
  auto s = std::make_unique<Stream>();
  s->reader.data = std::move(bytes);
  s->loop = loop;
  if (parsewav(*s->reader.data, s->wav)) {
    s->convert = SDL_NewAudioStream(AUDIO_S16LSB, Uint8(s->wav.channels), s->wav.hz, AUDIO_S16SYS, 2, rate);
    if (!s->convert) return nullptr;
    return s;
  }
  ov_callbacks cb{readmem, seekmem, nullptr, tellmem};
  if (ov_open_callbacks(&s->reader, &s->vf, nullptr, 0, cb) != 0) return nullptr;
  s->open = true;
  vorbis_info* vi = ov_info(&s->vf, -1);
  if (!vi || vi->channels < 1 || vi->channels > 8 || vi->rate < 1000 || vi->rate > 384000 || ov_streams(&s->vf) != 1)
    return nullptr;
  s->convert = SDL_NewAudioStream(AUDIO_S16LSB, Uint8(vi->channels), int(vi->rate), AUDIO_S16SYS, 2, rate);
  if (!s->convert) return nullptr;
  return s;
}
}  // namespace

int64_t streamlength(const std::string& bytes) {
  Wav w;
  if (parsewav(bytes, w)) return int64_t(w.size / (size_t(2) * w.channels)) * rate / w.hz;
  if (bytes.compare(0, 4, "OggS") != 0) return 0;  // a damaged WAV is no Ogg title either
  OggVorbis_File vf;
  Reader r;
  r.data = std::shared_ptr<const std::string>(&bytes, [](const std::string*) {});
  ov_callbacks cb{readmem, seekmem, nullptr, tellmem};
  if (ov_open_callbacks(&r, &vf, nullptr, 0, cb) != 0) return 0;
  int64_t frames = 0;
  vorbis_info* vi = ov_info(&vf, -1);
  ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (vi && vi->rate > 0 && total > 0 && ov_streams(&vf) == 1) frames = int64_t(total) * rate / vi->rate;
  ov_clear(&vf);
  return frames;
}

void streamhook() { barrier(); }

int streamstart(std::shared_ptr<const std::string> bytes, bool loop, float left, float right) {
  int slot = -1;
  for (int i = 0; i < maxstreams && slot < 0; ++i)
    if (!streams[i].load()) slot = i;
  if (slot < 0) return 0;
  std::unique_ptr<Stream> s = openstream(std::move(bytes), loop);
  if (!s) return 0;
  s->left = left, s->right = right;
  // From here the slot owns it; streamstop takes it back once the mixer is done with it.
  streams[slot].store(s.release(), std::memory_order_release);
  return slot + 1;
}

void streamgains(int id, float left, float right) {
  if (id < 1 || id > maxstreams) return;
  if (Stream* s = streams[id - 1].load()) s->left = left, s->right = right;
}

void streampause(int id, bool paused) {
  if (id < 1 || id > maxstreams) return;
  if (Stream* s = streams[id - 1].load()) s->paused = paused;
}

bool streamplaying(int id) {
  if (id < 1 || id > maxstreams) return false;
  Stream* s = streams[id - 1].load();
  return s && !s->finished;
}

int64_t streamplayed(int id) {
  if (id < 1 || id > maxstreams) return -1;
  Stream* s = streams[id - 1].load();
  return s ? s->played.load() : -1;
}

void streamstop(int id) {
  if (id < 1 || id > maxstreams) return;
  std::unique_ptr<Stream> s(streams[id - 1].exchange(nullptr));
  if (!s) return;
  barrier();  // the mixer lets go of it before it is freed
}

void streamstopall() {
  for (int i = 1; i <= maxstreams; ++i) streamstop(i);
}

bool streamdecode(std::shared_ptr<const std::string> bytes, bool loop, int frames, std::vector<int16_t>& out) {
  std::unique_ptr<Stream> s = openstream(std::move(bytes), loop);
  if (!s) return false;
  out.assign(size_t(frames) * 2, 0);
  int got = s->pull(out.data(), frames, false);
  out.resize(size_t(got) * 2);
  return true;
}
}  // namespace pf::detail

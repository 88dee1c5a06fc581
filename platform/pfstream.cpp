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

// A plain 16-bit PCM WAV file: where its samples lie, and how they are laid out.
struct Wav {
  size_t data = 0, size = 0;
  int channels = 0, hz = 0;
};
bool parsewav(const std::string& b, Wav& w) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
  bool fmt = false, ok = false;
  // A cut file keeps what it has.
  riffchunks(b, [&](size_t at, size_t len, bool) {
    size_t body = at + 8;
    if (b.compare(at, 4, "fmt ") == 0 && len >= 16) {
      if (readle(b, body, 2) != 1 || readle(b, body + 14, 2) != 16) return false;  // only 16-bit PCM
      w.channels = int(readle(b, body + 2, 2));
      w.hz = int(readle(b, body + 4, 4));
      fmt = true;
    } else if (b.compare(at, 4, "data") == 0 && fmt) {
      w.data = body;
      w.size = len - len % (size_t(2) * std::max(1, w.channels));
      ok = w.channels >= 1 && w.channels <= 8 && w.hz >= 1000 && w.hz <= 384000 && w.size > 0;
      return false;
    }
    return true;
  });
  return ok;
}
}  // namespace

struct Stream {
  std::shared_ptr<const std::string> bytes;
  MemFile reader{nullptr, 0};
  OggVorbis_File vf;
  bool open = false;
  Wav wav;  // set for a WAV file
  size_t wavpos = 0;
  SDL_AudioStream* convert = nullptr;  // to 16-bit stereo at 44100 Hz
  bool loop = false;
  bool ended = false;                 // the decoder is through (a title that does not loop)
  int64_t decoded = 0;                // frames of the file decoded in this pass
  std::atomic<bool> paused{false};    // fades out, and then waits where it is
  std::atomic<bool> stopping{false};  // fades out, and then is done
  std::atomic<bool> finished{false};  // everything decoded has been played, or it has faded out
  int fade = fadeframes;              // in the mixer only
  std::atomic<float> left{1}, right{1};
  std::atomic<int64_t> played{0};  // frames mixed so far

  ~Stream() {
    if (convert) SDL_FreeAudioStream(convert);
    if (open) ov_clear(&vf);
  }

  // Decodes up to frames of the title and adds them to sum, turned by the gains and fading
  // towards target, or copies them to out as decoded; returns the frames written.
  int pull(int16_t* out, int32_t* sum, int frames, int target) {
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
          const size_t o = size_t(done + i) * 2;
          if (out) {
            out[o] = buf[i * 2], out[o + 1] = buf[i * 2 + 1];
            continue;
          }
          if (fade != target) fade += target > fade ? 1 : -1;
          int a = int(buf[i * 2] * l), b = int(buf[i * 2 + 1] * r);
          if (fade < fadeframes) {
            const float g = fadegain(fade);
            a = int(float(a) * g);
            b = int(float(b) * g);
          }
          sum[o] += a;
          sum[o + 1] += b;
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
        std::memcpy(pcm, bytes->data() + wav.data + wavpos, size_t(n));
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

void mixstreams(int32_t* sum, int frames) {
  for (std::atomic<Stream*>& slot : streams) {
    Stream* s = slot.load(std::memory_order_acquire);
    if (!s || s->finished.load(std::memory_order_relaxed)) continue;
    const bool stopping = s->stopping.load(std::memory_order_relaxed);
    const bool down = stopping || s->paused.load(std::memory_order_relaxed);
    // Fading out it plays only until it is silent.
    const int n = down ? std::min(frames, s->fade) : frames;
    if (n > 0) s->played += s->pull(nullptr, sum, n, down ? 0 : fadeframes);
    if (stopping && s->fade == 0) s->finished = true;
  }
}

// Once this returns, the mixer thread is not inside mixstreams with an old view of the slots:
// setting the hook takes the device's lock, which every mixing pass holds.
void barrier() { mixhook(mixstreams); }

std::unique_ptr<Stream> openstream(std::shared_ptr<const std::string> bytes, bool loop) {
  auto s = std::make_unique<Stream>();
  s->bytes = std::move(bytes);
  s->reader.data = s->bytes.get();
  s->loop = loop;
  if (parsewav(*s->bytes, s->wav)) {
    s->convert = SDL_NewAudioStream(AUDIO_S16LSB, Uint8(s->wav.channels), s->wav.hz, AUDIO_S16SYS, 2, rate);
    if (!s->convert) return nullptr;
    return s;
  }
  ov_callbacks cb{memread, memseek, nullptr, memtell};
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
  MemFile r{&bytes, 0};
  ov_callbacks cb{memread, memseek, nullptr, memtell};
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
  streamreap();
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
  return s && !s->finished && !s->stopping;
}

int64_t streamplayed(int id) {
  if (id < 1 || id > maxstreams) return -1;
  Stream* s = streams[id - 1].load();
  return s ? s->played.load() : -1;
}

void streamstop(int id) {
  if (id < 1 || id > maxstreams) return;
  if (Stream* s = streams[id - 1].load()) s->stopping = true;
}

namespace {
void drop(int slot) {
  std::unique_ptr<Stream> s(streams[slot].exchange(nullptr));
  if (s) barrier();  // the mixer lets go of it before it is freed
}
}  // namespace

void streamreap() {
  for (int i = 0; i < maxstreams; ++i) {
    Stream* s = streams[i].load();
    if (s && s->stopping && s->finished) drop(i);
  }
}

void streamstopall() {
  for (int i = 0; i < maxstreams; ++i) drop(i);
}

bool streamdecode(std::shared_ptr<const std::string> bytes, bool loop, int frames, std::vector<int16_t>& out) {
  std::unique_ptr<Stream> s = openstream(std::move(bytes), loop);
  if (!s) return false;
  out.assign(size_t(frames) * 2, 0);
  int got = s->pull(out.data(), nullptr, frames, fadeframes);
  out.resize(size_t(got) * 2);
  return true;
}

size_t memread(void* ptr, size_t size, size_t n, void* src) {
  MemFile* m = static_cast<MemFile*>(src);
  size_t want = size * n, left = m->data->size() - m->pos;
  if (want > left) want = left;
  std::memcpy(ptr, m->data->data() + m->pos, want);
  m->pos += want;
  return size ? want / size : 0;
}

int memseek(void* src, int64_t off, int whence) {
  MemFile* m = static_cast<MemFile*>(src);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos) : int64_t(m->data->size());
  int64_t p = base + off;
  if (p < 0 || p > int64_t(m->data->size())) return -1;
  m->pos = size_t(p);
  return 0;
}

long memtell(void* src) { return long(static_cast<MemFile*>(src)->pos); }

uint64_t readle(const std::string& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
  return v;
}
}  // namespace pf::detail

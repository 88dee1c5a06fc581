// The mixer: the sounds decoded whole play on 64 channels of SDL's audio device, mixed in its
// callback under the device's lock. Each pass starts from silence, takes the music streams first
// (the hook) and adds the channels in order, each turned down by its balance and then by its
// volume, the sum clipped; SDL's own SDL_MixAudioFormat does the volume and the clipping. The
// game needs nothing more of a mixer, and an audio library with its decoders linked in would
// hold several megabytes of the process for formats the game never plays.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/pfinternal.h"

namespace pf::detail {
namespace {
constexpr int channels = 64;

struct MixChannel {
  const Uint8* start = nullptr;  // the sound
  int length = 0;                // its bytes, whole frames
  const Uint8* at = nullptr;     // what plays next
  int left = 0;                  // bytes to its end; 0 when the channel is silent
  bool looping = false;
  bool paused = false;
  int volume = mixmaxvolume;
  // The balance: each side's sample is scaled by its factor and cut towards zero. Dropped when
  // the sound ends or is halted, so that the next one starts in the middle unless told.
  bool balanced = false;
  float leftf = 1, rightf = 1;
};
MixChannel mix[channels];
SDL_AudioDeviceID device = 0;
SDL_AudioFormat format = AUDIO_S16SYS;
MixHook hook = nullptr;
// The balanced copy of a stretch, in the callback only. Never destroyed: a program that ends
// without closing the device may still be mixing while its static objects are torn down.
std::vector<Uint8>& scratch = *new std::vector<Uint8>;

struct Locked {
  Locked() {
    if (device) SDL_LockAudioDevice(device);
  }
  ~Locked() {
    if (device) SDL_UnlockAudioDevice(device);
  }
};

bool valid(int c) { return c >= 0 && c < channels; }

void ended(MixChannel& m) {
  m.balanced = false;
  m.leftf = m.rightf = 1;
}

// One stretch of a channel's sound onto the pass.
void add(MixChannel& m, Uint8* to, const Uint8* from, int bytes, int volume) {
  if (m.balanced) {
    scratch.resize(size_t(bytes));
    std::memcpy(scratch.data(), from, size_t(bytes));
    Sint16* s = reinterpret_cast<Sint16*>(scratch.data());
    for (int k = 0; k + 1 < bytes / 2; k += 2) {
      s[k] = Sint16(float(s[k]) * m.leftf * 1.0f);
      s[k + 1] = Sint16(float(s[k + 1]) * m.rightf * 1.0f);
    }
    from = scratch.data();
  }
  SDL_MixAudioFormat(to, from, format, Uint32(bytes), volume);
}

void SDLCALL callback(void*, Uint8* stream, int len) { mixpass(stream, len); }
}  // namespace

void mixpass(Uint8* stream, int len) {
  std::memset(stream, 0, size_t(len));
  if (hook) hook(nullptr, stream, len);
  for (MixChannel& m : mix) {
    if (m.paused || m.left <= 0) continue;
    int index = 0;
    const int volume = m.volume;
    while (m.left > 0 && index < len) {
      int bytes = std::min(m.left, len - index);
      add(m, stream + index, m.at, bytes, volume);
      m.at += bytes;
      m.left -= bytes;
      index += bytes;
      if (m.left == 0 && !m.looping) ended(m);
    }
    // A looping sound fills the rest of the pass from its start, as often as it takes.
    while (m.looping && index < len) {
      int bytes = std::min(m.length, len - index);
      add(m, stream + index, m.start, bytes, volume);
      m.at = m.start + bytes;
      m.left = m.length - bytes;
      index += bytes;
    }
    if (m.left == 0 && m.looping) {
      m.at = m.start;
      m.left = m.length;
    }
  }
}

bool mixopen(int rate, int frames) {
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = Uint16(frames);
  want.callback = callback;
  mixreset();
  // Without allowed changes SDL converts to what the hardware takes, so the callback always
  // mixes 16-bit stereo at the rate asked.
  SDL_AudioDeviceID d = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (d == 0) return false;
  format = have.format;
  device = d;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void mixclose() {
  if (!device) return;
  mixhalt(-1);
  SDL_CloseAudioDevice(device);
  device = 0;
  mixreset();
}

void mixreset() {
  for (MixChannel& m : mix) m = MixChannel();
}

void mixhook(MixHook fn) {
  Locked lock;
  hook = fn;
}

void mixplay(int c, const int16_t* pcm, size_t samples, bool loop) {
  if (!valid(c) || !pcm) return;
  int bytes = int(samples * 2) & ~3;  // whole stereo frames
  if (bytes <= 0) return;
  Locked lock;
  MixChannel& m = mix[c];
  if (m.left > 0 || m.looping) ended(m);
  m.start = m.at = reinterpret_cast<const Uint8*>(pcm);
  m.length = m.left = bytes;
  m.looping = loop;
  m.paused = false;
}

void mixhalt(int c) {
  if (c == -1) {
    for (int i = 0; i < channels; ++i) mixhalt(i);
    return;
  }
  if (!valid(c)) return;
  Locked lock;
  MixChannel& m = mix[c];
  if (m.left > 0) {
    ended(m);
    m.left = 0;
    m.looping = false;
  }
}

bool mixplaying(int c) {
  if (!valid(c)) return false;
  Locked lock;
  return mix[c].left > 0 || mix[c].looping;
}

void mixpause(int c, bool paused) {
  if (!valid(c)) return;
  Locked lock;
  MixChannel& m = mix[c];
  if (paused ? m.left > 0 || m.looping : m.left > 0) m.paused = paused;
}

void mixvolume(int c, int volume) {
  if (!valid(c) || volume < 0) return;
  Locked lock;
  mix[c].volume = volume > mixmaxvolume ? mixmaxvolume : volume;
}

void mixbalance(int c, Uint8 left, Uint8 right) {
  if (!valid(c)) return;
  Locked lock;
  MixChannel& m = mix[c];
  if (left == 255 && right == 255) {
    ended(m);
    return;
  }
  m.leftf = float(left) / 255.0f;
  m.rightf = float(right) / 255.0f;
  m.balanced = true;
}

void mixforget(const int16_t* pcm) {
  Locked lock;
  for (MixChannel& m : mix)
    if (m.start == reinterpret_cast<const Uint8*>(pcm)) m.left = 0, m.looping = false;
}
}  // namespace pf::detail

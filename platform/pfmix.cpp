// The mixer: the sounds decoded whole play on 64 channels of SDL's audio device, mixed in its
// callback under the device's lock. Each pass starts from silence, takes the music streams first
// (the hook) and adds the channels, each turned down by its balance and then by its volume, into
// a wide sum. Where that sum would not fit into 16 bits the limiter turns the whole pass down
// around the peak, smoothly, and back up after it; everywhere else the sum is played as it is.
// The game needs nothing more of a mixer, and an audio library with its decoders linked in would
// hold several megabytes of the process for formats the game never plays.
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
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
  bool paused = false;  // fades out and then waits where it is
  int fade = fadeframes;
  int volume = mixmaxvolume;
  // The balance: each side's sample is scaled by its factor and cut towards zero. Dropped when
  // the sound ends or is halted, so that the next one starts in the middle unless told.
  bool balanced = false;
  float leftf = 1, rightf = 1;
};
MixChannel mix[channels];
// A sound halted while it was heard fades out here, so that its channel is free at once for the
// next one.
MixChannel tail[channels];
SDL_AudioDeviceID device = 0;
MixHook hook = nullptr;
float limitgain = 1;  // the limiter's gain at the end of the last pass
// The wide sum and the limiter's gains, in the callback only. Never destroyed, in case a program
// ends some way that skips the platform's exit path while the device still mixes.
std::vector<int32_t>& sum = *new std::vector<int32_t>;
std::vector<float>& gains = *new std::vector<float>;

// Half a cosine: no step in the gain where the fade starts or ends.
const std::array<float, fadeframes + 1> fadetable = [] {
  std::array<float, fadeframes + 1> t{};
  for (int k = 0; k <= fadeframes; ++k) t[size_t(k)] = float(0.5 - 0.5 * std::cos(std::numbers::pi * k / fadeframes));
  t[fadeframes] = 1;
  return t;
}();

// Within a pass the limiter holds the gain a peak needs over the hold frames before it, so that
// no crest is flattened on its way up, and comes down to it by attack a frame; after the peak it
// comes back up by release a frame, into the next passes. A peak early in a pass, which the last
// pass could not see coming, it meets by quickdrop a frame from where that pass left it: that
// keeps up with any sound that does not jump, and what is still over in those few frames is cut
// at full scale.
constexpr int hold = 256;
constexpr float attack = 1.0f / 128, release = 1.0f / 2048, quickdrop = 1.0f / 16;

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

// A channel's next frames into the sum; a channel fading to a pause stops where it goes silent.
void add(MixChannel& m, int32_t* to, int frames) {
  const int target = m.paused ? 0 : fadeframes;
  for (int f = 0; f < frames; ++f) {
    if (m.left <= 0) {
      if (!m.looping) break;
      m.at = m.start;  // a looping sound starts over, as often as it takes
      m.left = m.length;
    }
    if (m.fade == 0 && target == 0) break;
    if (m.fade != target) m.fade += target > m.fade ? 1 : -1;
    const Sint16* s = reinterpret_cast<const Sint16*>(m.at);
    int l = s[0], r = s[1];
    if (m.balanced) {
      l = Sint16(float(l) * m.leftf);
      r = Sint16(float(r) * m.rightf);
    }
    l = l * m.volume / mixmaxvolume;
    r = r * m.volume / mixmaxvolume;
    if (m.fade < fadeframes) {
      const float g = fadetable[size_t(m.fade)];
      l = int(float(l) * g);
      r = int(float(r) * g);
    }
    to[f * 2] += l;
    to[f * 2 + 1] += r;
    m.at += 4;
    m.left -= 4;
    if (m.left == 0 && !m.looping) ended(m);
  }
  if (m.left == 0 && m.looping) {
    m.at = m.start;
    m.left = m.length;
  }
}

// The sum into 16 bits. Each frame needs the gain that brings its louder side within full scale;
// the gains run from the last pass's on, down to each frame's need ahead of it and slowly up
// again behind it, and both sides take the same gain, so the balance holds through a peak.
void limit(const int32_t* in, Sint16* out, int frames) {
  if (limitgain == 1 && std::all_of(in, in + size_t(frames) * 2, [](int32_t v) { return v >= -32768 && v <= 32767; })) {
    for (int k = 0; k < frames * 2; ++k) out[k] = Sint16(in[k]);
    return;
  }
  gains.resize(size_t(frames));
  float g = limitgain;
  for (int f = 0; f < frames; ++f) {
    float need = 1;
    for (int k = 0; k < 2; ++k) {
      int32_t v = in[f * 2 + k];
      if (v > 32767) need = std::min(need, 32767.0f / float(v));
      if (v < -32768) need = std::min(need, -32768.0f / float(v));
    }
    g = std::min({1.0f, need, g + release});
    gains[size_t(f)] = g;
  }
  for (int f = 0; f < frames; ++f)
    gains[size_t(f)] = *std::min_element(gains.begin() + f, gains.begin() + std::min(frames, f + hold));
  for (int f = frames - 2; f >= 0; --f) gains[size_t(f)] = std::min(gains[size_t(f)], gains[size_t(f) + 1] + attack);
  float from = limitgain - quickdrop;
  for (int f = 0; f < frames && from > 0; ++f, from -= quickdrop) gains[size_t(f)] = std::max(gains[size_t(f)], from);
  if (frames > 0) limitgain = gains[size_t(frames) - 1];
  for (int f = 0; f < frames; ++f) {
    const float gf = gains[size_t(f)];
    for (int k = 0; k < 2; ++k) {
      int32_t v = in[f * 2 + k];
      if (gf < 1) v = int32_t(float(v) * gf);
      out[f * 2 + k] = Sint16(std::clamp(v, -32768, 32767));
    }
  }
}

void SDLCALL callback(void*, Uint8* stream, int len) { mixpass(stream, len); }

// The channel's sound goes on in its tail, fading out; the channel is silent.
void totail(int c) {
  MixChannel& m = mix[c];
  if (m.left > 0 && !(m.paused && m.fade == 0)) {
    tail[c] = m;
    tail[c].paused = true;
    tail[c].looping = false;
  }
  ended(m);
  m.left = 0;
  m.looping = false;
  m.paused = false;
  m.fade = fadeframes;
}
}  // namespace

float fadegain(int step) { return fadetable[size_t(std::clamp(step, 0, fadeframes))]; }

void mixpass(Uint8* stream, int len) {
  const int frames = len / 4;
  sum.assign(size_t(frames) * 2, 0);
  if (hook) hook(sum.data(), frames);
  for (MixChannel& m : mix)
    if (m.left > 0) add(m, sum.data(), frames);
  for (MixChannel& m : tail) {
    if (m.left <= 0) continue;
    add(m, sum.data(), frames);
    if (m.fade == 0) m = MixChannel();
  }
  std::memset(stream, 0, size_t(len));
  limit(sum.data(), reinterpret_cast<Sint16*>(stream), frames);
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
  for (MixChannel& m : tail) m = MixChannel();
  limitgain = 1;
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
  if (m.left > 0 || m.looping) totail(c);
  m.start = m.at = reinterpret_cast<const Uint8*>(pcm);
  m.length = m.left = bytes;
  m.looping = loop;
  m.paused = false;
  m.fade = fadeframes;
}

void mixhalt(int c) {
  if (c == -1) {
    for (int i = 0; i < channels; ++i) mixhalt(i);
    return;
  }
  if (!valid(c)) return;
  Locked lock;
  if (mix[c].left > 0) totail(c);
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
  for (MixChannel* all : {mix, tail})
    for (int c = 0; c < channels; ++c)
      if (all[c].start == reinterpret_cast<const Uint8*>(pcm)) all[c].left = 0, all[c].looping = false;
}
}  // namespace pf::detail

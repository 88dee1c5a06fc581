// The mixer: the sounds decoded whole play on 64 channels of SDL's audio device, mixed in its
// callback under the device's lock. Each pass starts from silence, takes the music streams first
// (the hook) and adds the channels, each turned down by its balance and then by its volume, into
// a wide sum. Where that sum would go past the ceiling, a little below full scale, the limiter
// turns both sides down smoothly ahead of the peak, holds the gain through it and the half
// period of a low tone after it, and only then comes back up, slowly; everywhere else the sum is
// played as it is, a few milliseconds later.
// The game needs nothing more of a mixer, and an audio library with its decoders linked in would
// hold several megabytes of the process for formats the game never plays.
#include <SDL.h>

#include <algorithm>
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
// next one, however often the channel is cut again before the fade ends. A fade ends in the
// first pass after its cut (the fade is shorter than a device's pass), so the pool holds every
// channel cut twice between two passes; past that the tail closest to silence makes room.
constexpr int tails = 2 * channels;
MixChannel tail[tails];
SDL_AudioDeviceID device = 0;
MixHook hook = nullptr;
// The wide sum, in the callback only. Never destroyed, in case a program ends some way that skips
// the platform's exit path while the device still mixes; nor is the limiter's state below.
std::vector<int32_t>& sum = *new std::vector<int32_t>;

// Half a cosine: no step in the gain where the fade starts or ends.
const std::array<float, fadeframes + 1> fadetable = [] {
  std::array<float, fadeframes + 1> t{};
  for (int k = 0; k <= fadeframes; ++k) t[size_t(k)] = float(0.5 - 0.5 * std::cos(std::numbers::pi * k / fadeframes));
  t[fadeframes] = 1;
  return t;
}();

// The limiter sees lookahead frames ahead: each frame is played that much later, so that the gain
// can come down smoothly before any peak, whatever the pass it falls in. Gains are fixed point
// (unity is 1.0), so the output is the same however the frames are cut into passes, and a frame
// at unity is its sum as it is.
constexpr int lookahead = mixdelay + 1;  // the frames the gain takes to come down, a power of two
constexpr int hold = 512;                // 11.6 ms: half a period of 43 Hz
constexpr int window = lookahead + hold;
constexpr int queuering = 1024;  // room for a window, a power of two
constexpr int64_t unity = int64_t(1) << 24;
// After the hold the gain comes back up by 6 dB every 50 ms: 2^(1/2205) a frame, less one, over
// 2^32.
constexpr int64_t releasestep = 1350178;
static_assert((lookahead & (lookahead - 1)) == 0 && (queuering & (queuering - 1)) == 0 && queuering >= window);

// The limiter's state, carried from pass to pass. A frame's need is the gain that brings its
// louder side within the ceiling. The monotone queue holds the frames of the last window that
// may yet be its smallest need, in rising order of need; the gain from the hold and release
// goes through a running mean over lookahead frames, so it falls in a straight line over the
// lookahead before a peak and is at or below each frame's need when that frame plays.
struct Limiter {
  int64_t frame = 0;                   // frames seen
  int32_t delay[lookahead][2] = {};    // the last frames seen, played lookahead - 1 frames later
  int64_t queueframe[queuering] = {};  // the monotone queue
  int64_t queueneed[queuering] = {};
  int queuefront = 0, queuesize = 0;
  int64_t released = unity;   // the gain after hold and release
  int64_t recent[lookahead];  // the last lookahead of them, and their sum
  int64_t recentsum = unity * lookahead;
  Limiter() { std::fill(std::begin(recent), std::end(recent), unity); }
};
// At rest from the first pass on, before any reset.
Limiter& limiter = *new Limiter;

void restlimiter() { limiter = Limiter(); }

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

// The sum into 16 bits, frame by frame: the frame played is the one seen lookahead - 1 frames
// ago, at the mean of the gains since; both sides take the same gain, so the balance holds
// through a peak.
void limit(const int32_t* in, Sint16* out, int frames) {
  Limiter& q = limiter;
  // At rest, with a pass that fits, every gain stays at unity: only the frames move on, and the
  // queue holds the last frame alone, as it would frame by frame.
  if (frames > 0 && q.released == unity && q.recentsum == unity * lookahead &&
      (q.queuesize == 0 || q.queueneed[q.queuefront] == unity) &&
      std::all_of(in, in + size_t(frames) * 2, [](int32_t v) { return v >= -mixceiling && v <= mixceiling; })) {
    for (int f = 0; f < frames; ++f) {
      const int64_t now = q.frame++;
      int32_t(&d)[2] = q.delay[now % lookahead];
      const int32_t(&played)[2] = q.delay[(now + 1) % lookahead];
      out[f * 2] = Sint16(played[0]), out[f * 2 + 1] = Sint16(played[1]);
      d[0] = in[f * 2], d[1] = in[f * 2 + 1];
    }
    q.queuefront = 0, q.queuesize = 1;
    q.queueframe[0] = q.frame - 1, q.queueneed[0] = unity;
    return;
  }
  for (int f = 0; f < frames; ++f) {
    const int32_t l = in[f * 2], r = in[f * 2 + 1];
    const int64_t peak = std::max(std::abs(int64_t(l)), std::abs(int64_t(r)));
    const int64_t need = peak <= mixceiling ? unity : mixceiling * unity / peak;
    const int64_t now = q.frame++;
    if (q.queuesize > 0 && q.queueframe[q.queuefront] <= now - window)
      q.queuefront = (q.queuefront + 1) & (queuering - 1), --q.queuesize;
    while (q.queuesize > 0 && q.queueneed[(q.queuefront + q.queuesize - 1) & (queuering - 1)] >= need) --q.queuesize;
    const int back = (q.queuefront + q.queuesize++) & (queuering - 1);
    q.queueframe[back] = now;
    q.queueneed[back] = need;
    const int64_t least = q.queueneed[q.queuefront];
    const int64_t up = q.released >= unity ? unity : q.released + std::max<int64_t>(1, q.released * releasestep >> 32);
    q.released = std::min({least, up, unity});
    int64_t& slot = q.recent[now % lookahead];
    q.recentsum += q.released - slot;
    slot = q.released;
    const int64_t gain = q.recentsum / lookahead;
    int32_t(&d)[2] = q.delay[now % lookahead];
    const int32_t played[2] = {q.delay[(now + 1) % lookahead][0], q.delay[(now + 1) % lookahead][1]};
    d[0] = l, d[1] = r;
    for (int k = 0; k < 2; ++k) {
      int64_t v = played[k];
      if (gain < unity) v = (v * gain + unity / 2) >> 24;
      out[f * 2 + k] = Sint16(std::clamp<int64_t>(v, -32767, 32767));  // never reached: the ceiling is below
    }
  }
}

void SDLCALL callback(void*, Uint8* stream, int len) { mixpass(stream, len); }

// The channel's sound goes on in its tail, fading out; the channel is silent.
void totail(int c) {
  MixChannel& m = mix[c];
  if (m.left > 0 && !(m.paused && m.fade == 0)) {
    MixChannel* to = tail;
    for (MixChannel& t : tail) {
      if (t.left <= 0) {
        to = &t;
        break;
      }
      if (t.fade < to->fade) to = &t;
    }
    *to = m;
    to->paused = true;
    to->looping = false;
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
  restlimiter();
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
    for (int c = 0; c < (all == mix ? channels : tails); ++c)
      if (all[c].start == reinterpret_cast<const Uint8*>(pcm)) all[c].left = 0, all[c].looping = false;
}
}  // namespace pf::detail

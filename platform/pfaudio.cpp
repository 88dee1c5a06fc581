// Audio: sounds decoded whole at load (Ogg Vorbis, WAV) and played on SDL_mixer channels; long
// Ogg Vorbis sounds (the music) are kept compressed and decoded as they play (pfstream.cpp).
// Channel handles carry a generation, so a handle kept after its sound ended never reaches the
// sound that plays on that mixer channel next. Without a device the layer runs silent: channels
// still exist and end after their sound's length, measured on the platform clock.
#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/pf.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
namespace {
constexpr int rate = 44100;
constexpr int voices = 64;

struct SoundRec {
  bool used = false;
  uint16_t gen = 0;
  std::string file;
  bool loop = false;
  std::vector<int16_t> pcm;  // stereo at 44100 Hz
  Mix_Chunk* chunk = nullptr;
  std::shared_ptr<const std::string> ogg;  // a sound played as a stream: its file
  std::string packed;                      // an Ogg effect not played yet: its file
  int64_t frames = 0;                      // length at 44100 Hz
};
constexpr int64_t streamfrom = 10 * rate;  // Ogg sounds longer than this are streamed
std::vector<SoundRec> sounds(1);
constexpr uint16_t lastgen = 0x7FFF;  // the highest use count that keeps a handle positive

enum { vfree = 0, vplaying, vpaused, vcued };
struct Voice {
  uint32_t gen = 0;  // below 2^23, so that a channel handle stays positive
  int state = vfree;
  Sound sound = 0;
  float volume = 1, pan = 0;
  int64_t pos = 0;  // frames played, silent mode
  uint64_t serial = 0;
  bool loop = false;
  int stream = 0;  // the stream playing it, for a streamed sound on a device
};
Voice voice[voices];
uint64_t serials = 0;

bool tried = false, device = false, manual = false;
int64_t lastus = -1;
std::vector<test::SoundEvent> events;

SoundRec* sound(Sound h) {
  int idx = h & 0xFFFF;
  if (h <= 0 || idx < 1 || size_t(idx) >= sounds.size()) return nullptr;
  SoundRec& r = sounds[idx];
  return r.used && r.gen == uint16_t(uint32_t(h) >> 16) ? &r : nullptr;
}

void ensureaudio() {
  if (tried) return;
  tried = true;
  lastus = detail::nowus();
  if (manual) return;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(voices);
  detail::streamhook();
  device = true;
}

void refresh(int i) {
  Voice& v = voice[i];
  if (!device || (v.state != vplaying && v.state != vpaused)) return;
  if (v.stream ? detail::streamplaying(v.stream) : Mix_Playing(i)) return;
  if (v.stream) detail::streamstop(v.stream);
  v.stream = 0;
  v.state = vfree;
}

void halt(int i) {
  Voice& v = voice[i];
  if (v.stream) detail::streamstop(v.stream);
  v.stream = 0;
  if (device) Mix_HaltChannel(i);
}

void settle(struct SoundRec& r);

Voice* channel(Channel c) {
  int i = (c & 0xFF) - 1;
  if (c <= 0 || i < 0 || i >= voices) return nullptr;
  refresh(i);
  Voice& v = voice[i];
  return v.state != vfree && v.gen == uint32_t(c) >> 8 ? &v : nullptr;
}

void record(int op, Channel c, const Voice& v) {
  if (!manual) return;  // the log is for tests; the game would only pile it up
  const SoundRec* s = sound(v.sound);
  events.push_back({test::pollcount(), op, s ? s->file : std::string(), v.volume, v.pan, c});
}

// The attenuation law of the original sound layer: 100 x (1 - v^0.1) decibels.
int mixvolume(float v) {
  if (!(v > 0)) return 0;
  double gain = std::pow(10.0, -(100.0 * (1.0 - std::pow(double(v), 0.1))) / 20.0);
  return int(std::lround(gain * MIX_MAX_VOLUME));
}

// Balance: only the far side is turned down.
void panning(float p, Uint8& l, Uint8& r) {
  l = Uint8(std::lround(std::min(1.0f, 1.0f - p) * 255));
  r = Uint8(std::lround(std::min(1.0f, 1.0f + p) * 255));
}
void applypan(int i, float p) {
  Uint8 l, r;
  panning(p, l, r);
  Mix_SetPanning(i, l, r);
}
// A stream's gains for each side, by the same volume law and balance as a channel's.
void streamgains(const Voice& v) {
  Uint8 l, r;
  panning(v.pan, l, r);
  float g = float(mixvolume(v.volume)) / MIX_MAX_VOLUME;
  detail::streamgains(v.stream, g * l / 255, g * r / 255);
}

void startmix(int i) {
  Voice& v = voice[i];
  SoundRec* s = sound(v.sound);
  if (!device || !s) return;
  if (s->ogg) {
    Uint8 l, r;
    panning(v.pan, l, r);
    float g = float(mixvolume(v.volume)) / MIX_MAX_VOLUME;
    v.stream = detail::streamstart(s->ogg, v.loop, g * l / 255, g * r / 255);
    return;
  }
  if (!s->chunk) return;
  Mix_Volume(i, mixvolume(v.volume));
  applypan(i, v.pan);
  Mix_PlayChannel(i, s->chunk, v.loop ? -1 : 0);
}

Channel newchannel(Sound s, bool paused) {
  ensureaudio();
  SoundRec* r = sound(s);
  if (!r) return 0;
  settle(*r);
  int pick = -1;
  for (int i = 0; i < voices && pick < 0; ++i) {
    refresh(i);
    if (voice[i].state == vfree) pick = i;
  }
  if (pick < 0) {  // all busy: the oldest sound that does not loop makes room
    for (int i = 0; i < voices; ++i)
      if (!voice[i].loop && (pick < 0 || voice[i].serial < voice[pick].serial)) pick = i;
    if (pick < 0) return 0;
    halt(pick);
  }
  Voice& v = voice[pick];
  uint32_t gen = v.gen + 1 > 0x7FFFFF ? 1 : v.gen + 1;
  v = Voice();
  v.gen = gen;
  v.sound = s;
  v.loop = r->loop;
  v.serial = ++serials;
  v.state = paused ? vcued : vplaying;
  if (!paused) startmix(pick);
  Channel c = Channel((uint32_t(gen) << 8) | uint32_t(pick + 1));
  record(paused ? test::soundcue : test::soundplay, c, v);
  return c;
}

// Decoding ------------------------------------------------------------------------------------
struct MemFile {
  const std::string* data;
  size_t pos;
};
size_t memread(void* ptr, size_t size, size_t n, void* src) {
  MemFile* m = static_cast<MemFile*>(src);
  size_t want = size * n, left = m->data->size() - m->pos;
  if (want > left) want = left;
  std::memcpy(ptr, m->data->data() + m->pos, want);
  m->pos += want;
  return size ? want / size : 0;
}
int memseek(void* src, ogg_int64_t off, int whence) {
  MemFile* m = static_cast<MemFile*>(src);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos) : int64_t(m->data->size());
  int64_t p = base + off;
  if (p < 0 || p > int64_t(m->data->size())) return -1;
  m->pos = size_t(p);
  return 0;
}
long memtell(void* src) { return long(static_cast<MemFile*>(src)->pos); }

// Appends src (format fmt, ch channels at hz) to out as 16-bit stereo at 44100 Hz.
bool convert(const void* src, size_t bytes, SDL_AudioFormat fmt, int ch, int hz, std::vector<int16_t>& out) {
  if (ch < 1 || ch > 8 || hz < 1000 || hz > 384000) return false;
  SDL_AudioStream* st = SDL_NewAudioStream(fmt, Uint8(ch), hz, AUDIO_S16SYS, 2, rate);
  if (!st) return false;
  bool ok = SDL_AudioStreamPut(st, src, int(bytes)) == 0 && SDL_AudioStreamFlush(st) == 0;
  int avail = SDL_AudioStreamAvailable(st);
  if (ok && avail > 0) {
    size_t at = out.size();
    out.resize(at + size_t(avail) / 2);
    int got = SDL_AudioStreamGet(st, out.data() + at, avail);
    out.resize(at + size_t(got > 0 ? got : 0) / 2);
  }
  SDL_FreeAudioStream(st);
  return ok;
}

bool decodeogg(const std::string& bytes, std::vector<int16_t>& out) {
  MemFile m{&bytes, 0};
  OggVorbis_File vf;
  ov_callbacks cb{memread, memseek, nullptr, memtell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return false;
  bool ok = true;
  std::vector<char> chunk;
  int curlink = -1, ch = 0, hz = 0;
  char buf[8192];
  for (;;) {
    int link = 0;
    long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &link);
    if (n == OV_HOLE) continue;
    if (n < 0) break;  // a damaged stream keeps what decoded so far
    if (link != curlink || n == 0) {
      if (!chunk.empty() && !convert(chunk.data(), chunk.size(), AUDIO_S16LSB, ch, hz, out)) ok = false;
      chunk.clear();
      if (n == 0) break;
      vorbis_info* vi = ov_info(&vf, link);
      if (!vi) { ok = false; break; }
      curlink = link, ch = vi->channels, hz = int(vi->rate);
    }
    chunk.insert(chunk.end(), buf, buf + n);
  }
  ov_clear(&vf);
  return ok && !out.empty();
}

bool decodewav(const std::string& bytes, std::vector<int16_t>& out) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return false;
  bool ok = convert(buf, len, spec.format, spec.channels, spec.freq, out);
  SDL_FreeWAV(buf);
  return ok && !out.empty();
}

// The length of an Ogg Vorbis file from its last page's sample count and its first header's
// rate, without decoding anything; 0 when the file does not say.
int64_t oggestimate(const std::string& b) {
  if (b.size() < 58 || b.compare(28, 7, "\x01vorbis", 7) != 0) return 0;
  uint32_t hz = uint8_t(b[40]) | uint8_t(b[41]) << 8 | uint8_t(b[42]) << 16 | uint32_t(uint8_t(b[43])) << 24;
  size_t at = b.rfind("OggS");
  if (hz == 0 || at == std::string::npos || at + 14 > b.size()) return 0;
  uint64_t granule = 0;
  for (int i = 7; i >= 0; --i) granule = granule << 8 | uint8_t(b[at + 6 + i]);
  if (granule > (uint64_t(1) << 40)) return 0;
  return int64_t(granule * rate / hz);
}

// Is it an Ogg Vorbis file at all? Its headers are read, its sound is not decoded.
bool oggvalid(const std::string& bytes) {
  MemFile m{&bytes, 0};
  OggVorbis_File vf;
  ov_callbacks cb{memread, memseek, nullptr, memtell};
  if (ov_test_callbacks(&m, &vf, nullptr, 0, cb) != 0) return false;
  ov_clear(&vf);
  return true;
}

// An effect is decoded the first time it plays: loading all of them stays quick, and one that
// never plays stays small.
void settle(SoundRec& r) {
  if (r.packed.empty()) return;
  std::string packed = std::move(r.packed);
  r.packed = std::string();
  if (!decodeogg(packed, r.pcm)) r.pcm.clear();
  r.frames = int64_t(r.pcm.size() / 2);
  if (device && !r.pcm.empty())
    r.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(r.pcm.data()), Uint32(r.pcm.size() * 2));
}

void stopvoice(int i, Channel c, bool logit) {
  Voice& v = voice[i];
  halt(i);
  v.state = vfree;
  if (logit) record(test::soundstop, c, v);
}
}  // namespace

namespace detail {
void audioupdate() {
  int64_t now = nowus();
  if (lastus < 0) lastus = now;
  int64_t frames = now * rate / 1000000 - lastus * rate / 1000000;
  lastus = now;
  if (device || frames <= 0) return;
  for (Voice& v : voice) {
    if (v.state != vplaying) continue;
    SoundRec* s = sound(v.sound);
    int64_t len = s ? s->frames : 0;
    v.pos += frames;
    if (len <= 0 || (!v.loop && v.pos >= len)) v.state = vfree;
    else if (v.loop) v.pos %= len;
  }
}

void audioevent(const SDL_Event& e) {
  if (e.type == SDL_AUDIODEVICEREMOVED && device && !e.adevice.iscapture) {
    // The device went away: go on silently, every channel keeping its state.
    detail::streamstopall();
    for (Voice& v : voice) v.stream = 0;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    device = false;
    lastus = nowus();
  }
}

void audioclose() {
  if (device) {
    detail::streamstopall();
    for (Voice& v : voice) v.stream = 0;
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (SoundRec& s : sounds)
      if (s.chunk) {
        Mix_FreeChunk(s.chunk);
        s.chunk = nullptr;
      }
    Mix_CloseAudio();
    device = false;
  }
  tried = false;
}
}  // namespace detail

Sound loadsound(const std::string& path, bool loop) {
  ensureaudio();
  bool ok;
  std::string bytes = detail::readwhole(path, ok);
  if (!ok || bytes.size() < 12) return 0;
  SoundRec rec;
  bool isogg = bytes.compare(0, 4, "OggS") == 0;
  int64_t estimate = isogg ? oggestimate(bytes) : bytes.compare(0, 4, "RIFF") == 0 ? detail::streamlength(bytes) : 0;
  int64_t streamed = estimate > streamfrom ? detail::streamlength(bytes) : 0;
  if (streamed > streamfrom) {
    rec.frames = streamed;
    rec.ogg = std::make_shared<const std::string>(std::move(bytes));
  } else if (isogg && estimate > 0 && oggvalid(bytes)) {
    rec.frames = estimate;
    rec.packed = std::move(bytes);
  } else {
    if (bytes.compare(0, 4, "OggS") == 0) ok = decodeogg(bytes, rec.pcm);
    else if (bytes.compare(0, 4, "RIFF") == 0) ok = decodewav(bytes, rec.pcm);
    else ok = false;
    if (!ok) return 0;
    rec.frames = int64_t(rec.pcm.size() / 2);
  }
  rec.file = path;
  rec.loop = loop;
  if (device && !rec.ogg && rec.packed.empty()) {
    rec.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(rec.pcm.data()), Uint32(rec.pcm.size() * 2));
    if (!rec.chunk) return 0;
  }
  // A handle is its slot and the slot's use count. A slot whose count is spent is never used
  // again, so no handle is ever given twice and every one stays positive.
  size_t idx = 1;
  while (idx < sounds.size() && (sounds[idx].used || sounds[idx].gen >= lastgen)) ++idx;
  if (idx >= 0xFFFF) {
    if (rec.chunk) Mix_FreeChunk(rec.chunk);
    return 0;
  }
  if (idx == sounds.size()) sounds.emplace_back();
  uint16_t gen = uint16_t(sounds[idx].gen + 1);
  rec.gen = gen;
  rec.used = true;
  sounds[idx] = std::move(rec);
  return Sound((uint32_t(gen) << 16) | uint32_t(idx));
}

void freesound(Sound& s) {
  if (SoundRec* r = sound(s)) {
    for (int i = 0; i < voices; ++i)
      if (voice[i].state != vfree && voice[i].sound == s) stopvoice(i, 0, false);
    if (r->chunk) Mix_FreeChunk(r->chunk);
    uint16_t gen = r->gen;
    *r = SoundRec();
    r->gen = gen;
  }
  s = 0;
}

Channel playsound(Sound s) { return newchannel(s, false); }
Channel cuesound(Sound s) { return newchannel(s, true); }

void pausechannel(Channel c) {
  Voice* v = channel(c);
  if (!v || v->state != vplaying) return;
  if (v->stream) detail::streampause(v->stream, true);
  else if (device) Mix_Pause(int(v - voice));
  v->state = vpaused;
  record(test::soundpause, c, *v);
}

void resumechannel(Channel c) {
  Voice* v = channel(c);
  if (!v || (v->state != vpaused && v->state != vcued)) return;
  int i = int(v - voice);
  if (v->state == vcued) startmix(i);
  else if (v->stream) detail::streampause(v->stream, false);
  else if (device) Mix_Resume(i);
  v->state = vplaying;
  record(test::soundresume, c, *v);
}

void stopchannel(Channel c) {
  if (Voice* v = channel(c)) stopvoice(int(v - voice), c, true);
}

bool channelplaying(Channel c) {
  Voice* v = channel(c);
  return v && v->state == vplaying;
}

namespace {
// A setting made in the frame the channel started belongs to its play entry of the log.
void logsetting(int op, Channel c, const Voice& v) {
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (it->channel != c) continue;
    if ((it->op == test::soundplay || it->op == test::soundcue) && it->frame == test::pollcount()) {
      it->volume = v.volume;
      it->pan = v.pan;
      return;
    }
    break;
  }
  record(op, c, v);
}
}  // namespace

void channelvolume(Channel c, float vol) {
  Voice* v = channel(c);
  if (!v) return;
  vol = vol > 1 ? 1 : vol > 0 ? vol : 0;
  if (vol == v->volume) return;
  v->volume = vol;
  if (v->stream) streamgains(*v);
  else if (device) Mix_Volume(int(v - voice), mixvolume(vol));
  logsetting(test::soundvolume, c, *v);
}

void channelpan(Channel c, float p) {
  Voice* v = channel(c);
  if (!v) return;
  p = p > 1 ? 1 : p > -1 ? p : -1;
  if (p == v->pan) return;
  v->pan = p;
  if (v->stream) streamgains(*v);
  else if (device) applypan(int(v - voice), p);
  logsetting(test::soundpan, c, *v);
}

namespace test {
int64_t channelmixed(Channel c) {
  Voice* v = channel(c);
  return v && v->stream ? detail::streamplayed(v->stream) : -1;
}

size_t soundmemory(Sound s) {
  const SoundRec* r = sound(s);
  return !r ? 0 : r->ogg ? r->ogg->size() : !r->packed.empty() ? r->packed.size() : r->pcm.size() * sizeof(int16_t);
}

bool decodesound(const std::string& path, bool streamed, int frames, std::vector<int16_t>& out) {
  out.clear();
  bool ok;
  std::string bytes = detail::readwhole(path, ok);
  bool ogg = ok && bytes.compare(0, 4, "OggS") == 0, wav = ok && bytes.compare(0, 4, "RIFF") == 0;
  if (!ogg && !wav) return false;
  if (streamed) return detail::streamdecode(std::make_shared<const std::string>(std::move(bytes)), true, frames, out);
  std::vector<int16_t> pcm;
  if (!(ogg ? decodeogg(bytes, pcm) : decodewav(bytes, pcm))) return false;
  while (out.size() < size_t(frames) * 2)
    out.insert(out.end(), pcm.begin(), pcm.begin() + std::min(pcm.size(), size_t(frames) * 2 - out.size()));
  return true;
}

void setaudiomanual(bool on) {
  if (on && device) detail::audioclose();
  if (!on && manual) tried = false;  // the next sound tries a device again
  manual = on;
}
const std::vector<SoundEvent>& soundlog() { return events; }
void clearsoundlog() { events.clear(); }
bool audiodevice() { return device; }
int livechannels() {
  int n = 0;
  for (int i = 0; i < voices; ++i) {
    refresh(i);
    n += voice[i].state != vfree;
  }
  return n;
}
}  // namespace test
}  // namespace pf

// Audio: sounds decoded whole at load (Ogg Vorbis, WAV) and played on the mixer's channels; long
// Ogg Vorbis sounds (the music) are kept compressed and decoded as they play (pfstream.cpp).
// Channel handles carry a generation, so a handle kept after its sound ended never reaches the
// sound that plays on that mixer channel next. Without a device the layer runs silent: channels
// still exist and end after their sound's length, measured on the platform clock.
#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <type_traits>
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
  std::vector<int16_t> pcm;                // stereo at 44100 Hz
  bool onmixer = false;                    // its pcm is what a channel of the device plays
  std::shared_ptr<const std::string> ogg;  // a sound played as a stream: its file
  std::string packed;                      // an Ogg effect not played yet: its file
  int64_t frames = 0;                      // length at 44100 Hz
};
constexpr int64_t streamfrom = 10 * rate;  // Ogg sounds longer than this are streamed
// The mixer plays straight out of the records' pcm buffers. When the vector grows it moves its
// records, and only a move that cannot throw is taken: anything else would copy the samples and
// free the buffers a channel still points into.
static_assert(std::is_nothrow_move_constructible_v<SoundRec> && std::is_nothrow_move_assignable_v<SoundRec>,
              "a sound record's move must keep its sample buffer where the mixer plays it");
std::vector<SoundRec> sounds(1);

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
std::set<std::string> said;  // the console lines about damaged files given so far, each once a run

SoundRec* sound(Sound h) { return detail::slotfind(sounds, h); }

void say(const std::string& path, const std::string& what) {
  std::string line = "loadsound: " + path + " " + what;
  if (said.insert(line).second) print(line);
}

bool opendevice() {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (!detail::mixopen(rate, 1024)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// A sound server can take a tenth of a second and more to open a device, so the device is opened
// on a thread of its own as soon as the window is up, while the first pictures show. Nothing else
// touches the audio subsystem or the mixer until that thread is joined, and the main thread joins
// it before its own next call that could meet it.
struct Opener {
  std::thread thread;
  ~Opener() {  // a program that ends without a shutdown: a thread must not outlive main
    if (thread.joinable()) thread.join();
  }
} opener;
bool openerok = false;  // the opener's result, read after the join

void adopt(bool opened) {
  tried = true;
  lastus = detail::nowus();
  if (!opened) return;
  detail::streamhook();
  device = true;
}

void ensureaudio() {
  detail::audiosettle();
  if (tried) return;
  if (manual) {
    adopt(false);
    return;
  }
  adopt(opendevice());
}

void refresh(int i) {
  Voice& v = voice[i];
  if (!device || (v.state != vplaying && v.state != vpaused)) return;
  if (v.stream ? detail::streamplaying(v.stream) : detail::mixplaying(i)) return;
  if (v.stream) detail::streamstop(v.stream);
  v.stream = 0;
  v.state = vfree;
}

void halt(int i) {
  Voice& v = voice[i];
  if (v.stream) detail::streamstop(v.stream);
  v.stream = 0;
  if (device) detail::mixhalt(i);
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

// The game's volumes 0..1 become an attenuation of 100 x (1 - v^0.1) decibels: full volume is
// unchanged, half volume plays at about 0.46 of the amplitude, a tenth at about 0.09. The curve
// stays close to linear amplitude over the range the sliders and the music fades use, so the
// settings and every fade sound as they were tuned, and a volume of 0 is silence.
int mixvolume(float v) {
  if (!(v > 0)) return 0;
  double gain = std::pow(10.0, -(100.0 * (1.0 - std::pow(double(v), 0.1))) / 20.0);
  return int(std::lround(gain * detail::mixmaxvolume));
}

// Balance: only the far side is turned down.
void panning(float p, Uint8& l, Uint8& r) {
  l = Uint8(std::lround(std::min(1.0f, 1.0f - p) * 255));
  r = Uint8(std::lround(std::min(1.0f, 1.0f + p) * 255));
}
void applypan(int i, float p) {
  Uint8 l, r;
  panning(p, l, r);
  detail::mixbalance(i, l, r);
}
// A stream's gains for each side, by the same volume law and balance as a channel's.
void streamgains(const Voice& v, float& left, float& right) {
  Uint8 l, r;
  panning(v.pan, l, r);
  float g = float(mixvolume(v.volume)) / detail::mixmaxvolume;
  left = g * l / 255;
  right = g * r / 255;
}
void streamgains(const Voice& v) {
  float l, r;
  streamgains(v, l, r);
  detail::streamgains(v.stream, l, r);
}

void startmix(int i) {
  Voice& v = voice[i];
  SoundRec* s = sound(v.sound);
  if (!device || !s) return;
  if (s->ogg) {
    float l, r;
    streamgains(v, l, r);  // from its first pass on
    v.stream = detail::streamstart(s->ogg, v.loop, l, r);
    return;
  }
  if (!s->onmixer) return;
  detail::mixvolume(i, mixvolume(v.volume));
  applypan(i, v.pan);
  detail::mixplay(i, s->pcm.data(), s->pcm.size(), v.loop);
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
using detail::MemFile;
using detail::memread;
using detail::memtell;
using detail::readle;

// Appends src (format fmt, ch channels at hz) to out as 16-bit stereo at 44100 Hz.
bool convert(const void* src, size_t bytes, SDL_AudioFormat fmt, int ch, int hz, std::vector<int16_t>& out) {
  if (ch < 1 || ch > 8 || hz < 1000 || hz > 384000) return false;
  SDL_AudioStream* st = SDL_NewAudioStream(fmt, Uint8(ch), hz, AUDIO_S16SYS, 2, rate);
  if (!st) return false;
  bool ok = SDL_AudioStreamPut(st, src, int(bytes)) == 0;
  // The resampler keeps the last stretch of a sound back even when flushed: silence after it
  // pushes that stretch out, and the result is cut to the sound's own length.
  const size_t frame = size_t(SDL_AUDIO_BITSIZE(fmt) / 8) * size_t(ch);
  const size_t want = size_t((double(bytes / frame) * rate + hz / 2) / hz) * 2;
  if (ok && hz != rate) {
    uint8_t silence[2] = {0, 0};
    if (fmt == AUDIO_U8) silence[0] = 0x80;
    if (fmt == AUDIO_U16LSB) silence[1] = 0x80;
    if (fmt == AUDIO_U16MSB) silence[0] = 0x80;
    std::vector<uint8_t> pad((size_t(4096) * hz / rate + 64) * frame);
    for (size_t i = 0; i < pad.size(); ++i) pad[i] = silence[i % 2];
    ok = SDL_AudioStreamPut(st, pad.data(), int(pad.size())) == 0;
  }
  ok = ok && SDL_AudioStreamFlush(st) == 0;
  int avail = SDL_AudioStreamAvailable(st);
  if (ok && avail > 0) {
    size_t at = out.size();
    out.resize(at + size_t(avail) / 2);
    int got = SDL_AudioStreamGet(st, out.data() + at, avail);
    out.resize(at + std::min(want, size_t(got > 0 ? got : 0) / 2));
  }
  SDL_FreeAudioStream(st);
  return ok;
}

// What a file of this size may decode to, in samples of 16-bit stereo at 44100 Hz: six seconds
// for any file, and beyond that 2048 bytes of sound for each byte of file, which even silence
// does not reach in a sound encoded at 44100 Hz. A damaged header cannot make a few hundred
// bytes decode to minutes of sound and hundreds of megabytes.
size_t decodelimit(size_t filebytes) { return (size_t(1) << 20) / 2 + filebytes * 1024; }

// Samples at 44100 Hz stereo that src-format sound of this many bytes becomes.
size_t converted(size_t bytes, SDL_AudioFormat fmt, int ch, int hz) {
  size_t frame = size_t(SDL_AUDIO_BITSIZE(fmt) / 8) * size_t(ch > 0 ? ch : 0);
  if (frame == 0 || hz < 1) return 0;
  size_t frames = bytes / frame;
  return size_t(double(frames) * rate / hz + 1) * 2;
}

// Source bytes whose conversion fits into what is left of the limit, in whole frames.
size_t fitting(size_t bytes, SDL_AudioFormat fmt, int ch, int hz, size_t have, size_t limit) {
  if (converted(bytes, fmt, ch, hz) + have <= limit) return bytes;
  size_t frame = size_t(SDL_AUDIO_BITSIZE(fmt) / 8) * size_t(ch);
  size_t room = have < limit ? (limit - have) / 2 : 0;
  return size_t(double(room) * hz / rate) * frame;
}

bool decodeogg(const std::string& bytes, std::vector<int16_t>& out, bool& cut) {
  const size_t limit = decodelimit(bytes.size());
  MemFile m{&bytes, 0};
  OggVorbis_File vf;
  // Read straight through, not seeking: vorbisfile's search of a seekable file for its chained
  // streams loses memory on damaged files, and the game only ever reads a sound front to back.
  ov_callbacks cb{memread, nullptr, nullptr, memtell};
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return false;
  bool ok = true;
  std::vector<char> chunk;
  int curlink = -1, ch = 0, hz = 0;
  char buf[8192];
  for (;;) {
    int link = 0;
    long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &link);
    if (n == OV_HOLE) continue;
    if (n < 0) n = 0;  // a damaged stream ends here and keeps what decoded so far
    if (link != curlink || n == 0) {
      if (!chunk.empty() && !convert(chunk.data(), chunk.size(), AUDIO_S16LSB, ch, hz, out)) ok = false;
      chunk.clear();
      if (n == 0) break;
      vorbis_info* vi = ov_info(&vf, link);
      if (!vi) {
        ok = false;
        break;
      }
      curlink = link, ch = vi->channels, hz = int(vi->rate);
    }
    chunk.insert(chunk.end(), buf, buf + n);
    size_t keep = fitting(chunk.size(), AUDIO_S16LSB, ch, hz, out.size(), limit);
    if (keep < chunk.size()) {
      chunk.resize(keep);
      if (!chunk.empty() && !convert(chunk.data(), chunk.size(), AUDIO_S16LSB, ch, hz, out)) ok = false;
      cut = true;
      break;
    }
  }
  ov_clear(&vf);
  return ok && !out.empty();
}

void putle32(std::string& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = char((v >> (8 * k)) & 0xFF);
}

// SDL reserves the sizes a WAV file declares before it reads them, so a damaged header can ask
// for gigabytes. Every chunk is cut to the bytes the file really holds, and the RIFF size made to
// match, before SDL sees the file.
std::string boundedwav(const std::string& b) {
  std::string out = b.substr(0, 12);
  detail::riffchunks(b, [&](size_t at, size_t len, bool) {
    size_t padded = std::min(b.size() - at - 8, len + (len & 1));
    size_t head = out.size();
    out.append(b, at, 8);
    putle32(out, head + 4, uint32_t(len));
    out.append(b, at + 8, padded);
    return true;
  });
  putle32(out, 4, uint32_t(out.size() - 8));
  return out;
}

// Whether a chunk of a WAV file declares more bytes than the file holds: a file cut off.
bool wavcut(const std::string& b) {
  bool cut = false;
  detail::riffchunks(b, [&](size_t, size_t, bool c) { return !(cut = c); });
  return cut;
}

bool decodewav(const std::string& file, std::vector<int16_t>& out, bool& cut) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  const std::string bytes = boundedwav(file);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return false;
  size_t keep = fitting(len, spec.format, spec.channels, spec.freq, 0, decodelimit(file.size()));
  cut = keep < len;
  bool ok = convert(buf, keep, spec.format, spec.channels, spec.freq, out);
  SDL_FreeWAV(buf);
  return ok && !out.empty();
}

// The length of an Ogg Vorbis file from its last page's sample count and its first header's
// rate, without decoding anything; 0 when the file does not say.
int64_t oggestimate(const std::string& b) {
  if (b.size() < 58 || b.compare(28, 7, "\x01vorbis", 7) != 0) return 0;
  uint32_t hz = uint32_t(readle(b, 40, 4));
  size_t at = b.rfind("OggS");
  if (hz == 0 || at == std::string::npos || at + 14 > b.size()) return 0;
  uint64_t granule = readle(b, at + 6, 8);
  if (granule > (uint64_t(1) << 40)) return 0;
  return int64_t(granule * rate / hz);
}

// The CRC of an Ogg page, its own CRC field taken as 0.
uint32_t pagecrc(const std::string& b, size_t at, size_t len) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int k = 0; k < 8; ++k) c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < len; ++i) {
    uint8_t byte = i >= 22 && i < 26 ? 0 : uint8_t(b[at + i]);
    crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

// What the pages of an Ogg file say of it, walked from the first: whole, cut off (the pages do
// not fill the file up to its end, or the last does not close the stream), or damaged (a page
// whose bytes do not match its CRC, or one that ends where no page starts). A title cut off plays
// only what it holds, a damaged one all but its damaged pages, which no one would notice but as
// music that stops short or skips.
enum { oggwhole = 0, oggcutoff, oggdamaged };
int oggpages(const std::string& b) {
  size_t at = 0, last = 0;
  bool damaged = false;
  while (at + 27 <= b.size() && b.compare(at, 4, "OggS") == 0) {
    size_t segments = uint8_t(b[at + 26]);
    if (at + 27 + segments > b.size()) return damaged ? oggdamaged : oggcutoff;
    size_t len = 27 + segments;
    for (size_t k = 0; k < segments; ++k) len += uint8_t(b[at + 27 + k]);
    if (at + len > b.size()) return damaged ? oggdamaged : oggcutoff;
    if (pagecrc(b, at, len) != uint32_t(readle(b, at + 22, 4))) damaged = true;
    last = at;
    at += len;
  }
  if (damaged || (at < b.size() && b.find("OggS", at) != std::string::npos)) return oggdamaged;
  return at != b.size() || (uint8_t(b[last + 5]) & 0x04) == 0 ? oggcutoff : oggwhole;
}

// Is it an Ogg Vorbis file at all? Its headers are read, its sound is not decoded.
bool oggvalid(const std::string& bytes) {
  MemFile m{&bytes, 0};
  OggVorbis_File vf;
  ov_callbacks cb{memread, nullptr, nullptr, memtell};  // headers only, read straight through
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
  bool cut = false;
  if (!decodeogg(packed, r.pcm, cut)) r.pcm.clear();
  r.frames = int64_t(r.pcm.size() / 2);
  r.onmixer = device && !r.pcm.empty();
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
  if (device) detail::streamreap();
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
  if (e.type == SDL_AUDIODEVICEREMOVED) audiosettle();
  if (e.type == SDL_AUDIODEVICEREMOVED && device && !e.adevice.iscapture) {
    // The device went away: go on silently, every channel keeping its state.
    detail::streamstopall();
    for (Voice& v : voice) v.stream = 0;
    detail::mixclose();
    device = false;
    lastus = nowus();
  }
}

void audioahead() {
  if (tried || manual || opener.thread.joinable()) return;
  openerok = false;
  opener.thread = std::thread([] {
    openerok = opendevice();
    SDL_TLSCleanup();  // what SDL keeps for this thread (its error text) goes with it
  });
}

void audiosettle() {
  if (!opener.thread.joinable()) return;
  opener.thread.join();
  adopt(openerok);
}

void audioclose() {
  audiosettle();
  if (device) {
    detail::streamstopall();
    for (Voice& v : voice) v.stream = 0;
    detail::mixhook(nullptr);
    detail::mixhalt(-1);
    for (SoundRec& s : sounds) s.onmixer = false;
    detail::mixclose();
    device = false;
  }
  tried = false;
}
}  // namespace detail

Sound loadsound(const std::string& path, bool loop) {
  ensureaudio();
  bool ok;
  std::string bytes;
  if (!detail::readahead(path, bytes, ok)) bytes = detail::readwhole(path, ok);
  // A file that is missing or damaged is said on the console once a run, however often the game
  // loads it (the win music at every win): one line a file, saying what the game does instead.
  if (!ok) {
    say(path, detail::whyunread(path));
    return 0;
  }
  SoundRec rec;
  const bool isogg = bytes.size() >= 12 && bytes.compare(0, 4, "OggS") == 0;
  const bool iswav = bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0;
  bool toldcut = false;
  const int pages = isogg ? oggpages(bytes) : oggwhole;
  const bool cutoff = pages == oggcutoff || (iswav && wavcut(bytes));
  // A length the file's size cannot hold comes from a damaged header: such a sound is neither
  // streamed nor kept for later, but decoded now up to what its size allows.
  const int64_t most = int64_t(decodelimit(bytes.size()) / 2);
  int64_t estimate = isogg ? oggestimate(bytes) : iswav ? detail::streamlength(bytes) : 0;
  if (estimate > most) estimate = 0;
  // An Ogg title's length is taken from its last page, without opening it for seeking:
  // vorbisfile's search of a seekable file for chained streams loses memory on damaged files.
  int64_t streamed = 0;
  if (estimate > streamfrom) streamed = isogg ? (oggvalid(bytes) ? estimate : 0) : detail::streamlength(bytes);
  if (streamed > streamfrom && streamed <= most) {
    rec.frames = streamed;
    rec.ogg = std::make_shared<const std::string>(std::move(bytes));
  } else if (isogg && estimate > 0 && oggvalid(bytes)) {
    rec.frames = estimate;
    rec.packed = std::move(bytes);
  } else {
    bool cut = false;
    if (isogg) ok = decodeogg(bytes, rec.pcm, cut);
    else if (iswav) ok = decodewav(bytes, rec.pcm, cut);
    else ok = false;
    if (!ok) {
      say(path, "is no sound that can be decoded");
      return 0;
    }
    rec.pcm.resize(std::min(rec.pcm.size(), decodelimit(bytes.size())));
    if (cut)
      say(path, "decodes to more sound than a file of its size holds; cut after " +
                    std::to_string(rec.pcm.size() / 2 / rate) + " s");
    toldcut = cut;
    rec.frames = int64_t(rec.pcm.size() / 2);
  }
  if (pages == oggdamaged && !toldcut) say(path, "is damaged: all of it that can be decoded plays");
  if (cutoff && !toldcut) say(path, "is cut off: only the sound it holds plays");
  rec.file = path;
  rec.loop = loop;
  rec.onmixer = device && !rec.ogg && rec.packed.empty() && !rec.pcm.empty();
  return detail::slotstore(sounds, std::move(rec));
}

void freesound(Sound& s) {
  if (SoundRec* r = sound(s)) {
    for (int i = 0; i < voices; ++i)
      if (voice[i].state != vfree && voice[i].sound == s) stopvoice(i, 0, false);
    if (r->onmixer) detail::mixforget(r->pcm.data());
    detail::slotfree(*r);
  }
  s = 0;
}

Channel playsound(Sound s) { return newchannel(s, false); }
Channel cuesound(Sound s) { return newchannel(s, true); }

void pausechannel(Channel c) {
  Voice* v = channel(c);
  if (!v || v->state != vplaying) return;
  if (v->stream) detail::streampause(v->stream, true);
  else if (device) detail::mixpause(int(v - voice), true);
  v->state = vpaused;
  record(test::soundpause, c, *v);
}

void resumechannel(Channel c) {
  Voice* v = channel(c);
  if (!v || (v->state != vpaused && v->state != vcued)) return;
  int i = int(v - voice);
  if (v->state == vcued) startmix(i);
  else if (v->stream) detail::streampause(v->stream, false);
  else if (device) detail::mixpause(i, false);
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
  else if (device) detail::mixvolume(int(v - voice), mixvolume(vol));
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
void stopchannels() {
  for (int i = 0; i < voices; ++i)
    if (voice[i].state != vfree) stopvoice(i, 0, false);
}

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
  bool cut = false;
  if (!(ogg ? decodeogg(bytes, pcm, cut) : decodewav(bytes, pcm, cut))) return false;
  while (out.size() < size_t(frames) * 2)
    out.insert(out.end(), pcm.begin(), pcm.begin() + std::min(pcm.size(), size_t(frames) * 2 - out.size()));
  return true;
}

void setaudiomanual(bool on) {
  detail::audiosettle();
  if (on && device) detail::audioclose();
  if (!on && manual) tried = false;  // the next sound tries a device again
  manual = on;
}
void forgetsounds() {
  stopchannels();
  events.clear();
  said.clear();
}
const std::vector<SoundEvent>& soundlog() { return events; }
void clearsoundlog() { events.clear(); }
bool audiodevice() { return device; }
int soundframes(Sound s) {
  const SoundRec* r = sound(s);
  return r ? int(r->frames) : 0;
}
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

#pragma once
// Shared state between the platform's own source files. Never included by game code.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace pf::detail {
// clock (pfclock.cpp)
int64_t nowus();

// system (pfsystem.cpp)
const std::string& progdir();          // the program's folder, ends with '/'
std::string envstr(const char* name);  // "" when unset

// display (pfdisplay.cpp)
SDL_Renderer* renderer();  // null before the display opens
SDL_Window* window();
bool renderon();
bool fullscreen();
void windowtocanvas(int wx, int wy, int& cx, int& cy);  // full screen letterbox mapping
void canvastowindow(int cx, int cy, int& wx, int& wy);  // the window pixel of a canvas point, either mode
void displayevent(const SDL_Event& e);
void displayclose();
void resetpresents();

// present path (pfpresent.cpp)
// The changed parts of the canvas since the last call, as rectangles on the canvas; the copy of
// what was shown is brought up to date. all: the whole canvas counts as changed.
bool changedrects(std::vector<SDL_Rect>& out, bool all, int64_t& pixels);
void forgetshown();
// Scales the canvas rectangle src smoothly into dst of a 32-bit XRGB picture; returns the part of
// the picture that changed.
SDL_Rect scalecanvas(const SDL_Rect& dst, const SDL_Rect& src, uint32_t* pixels, int pitch);
// Per-frame cost split, written when QM_FRAMESTATS names a file.
enum { statscompose = 0, statscompare, statsscale, statspresent, statsphases };
void statsinit();
void statswindow();                          // the window is on the screen
void statsphase(int phase);                  // the phase that starts now
void statsframe(bool sent, int64_t pixels);  // the frame's present is done

// the canvas (pfraster.cpp)
const uint32_t* canvaspixels();  // 1024x768 ARGB, rows top to bottom, every draw on it
// Per canvas row, the columns [lo, hi) drawn on since the last clear; black everywhere else.
void drawnspans(const int16_t*& lo, const int16_t*& hi);
// partial redraws (pfredraw.cpp)
// At a present: puts the frame's draws on the canvas, unless they are exactly those of the last
// present's frame, whose picture the canvas still holds; false then.
bool finishframe();
// After finishframe: when it drew only parts of the canvas anew, those parts as x0, y0, x1, y1
// quadruples (nothing else changed); false when it drew the whole.
bool redrawn(std::vector<int>& areas);
// The marked squares of a grid (cols x rows of them, row by row, each size pixels wide and high)
// as rectangles [x0, x1) x [y0, y1) of pixels: each run of marked squares along a row, joined to
// the run of the same columns right above it.
struct Rect {
  int x0, y0, x1, y1;
};
void markedrects(const bool* marked, int cols, int rows, int size, std::vector<Rect>& out);
// the sticky drawing state (pfdraw.cpp)
void defaultstate();

// audio (pfaudio.cpp)
void audioupdate();  // once a frame: silent voices advance with the clock
void audioevent(const SDL_Event& e);
void audioclose();
void audioahead();   // opens the device on a thread of its own, once the window is up
void audiosettle();  // joins that thread, if it runs; before any other call that could meet it

// Handle stores (the sounds, the images): a handle is its slot and the slot's use count. A slot
// whose count is spent is never used again, so no handle is ever given twice and every one stays
// positive. Rec has a bool used and a uint16_t gen; slot 0 stays empty.
constexpr uint16_t lastgen = 0x7FFF;  // the highest use count that keeps a handle positive
template <class Rec>
Rec* slotfind(std::vector<Rec>& slots, int32_t h) {
  int idx = h & 0xFFFF;
  if (h <= 0 || idx < 1 || size_t(idx) >= slots.size()) return nullptr;
  Rec& r = slots[idx];
  return r.used && r.gen == uint16_t(uint32_t(h) >> 16) ? &r : nullptr;
}
template <class Rec>
int32_t slotstore(std::vector<Rec>& slots, Rec&& rec) {
  if (slots.empty()) slots.emplace_back();  // slot 0, which stays empty
  size_t idx = 1;
  while (idx < slots.size() && (slots[idx].used || slots[idx].gen >= lastgen)) ++idx;
  if (idx >= 0xFFFF) return 0;
  if (idx == slots.size()) slots.emplace_back();
  uint16_t gen = uint16_t(slots[idx].gen + 1);
  rec.gen = gen;
  rec.used = true;
  slots[idx] = std::move(rec);
  return int32_t((uint32_t(gen) << 16) | uint32_t(idx));
}
template <class Rec>
void slotfree(Rec& r) {  // empty again, its use count kept
  uint16_t gen = r.gen;
  r = Rec();
  r.gen = gen;
}

// Sound files in memory (pfstream.cpp), for the whole decode and the streams alike.
struct MemFile {  // vorbisfile's data source: a file's bytes and the read position
  const std::string* data;
  size_t pos;
};
size_t memread(void* ptr, size_t size, size_t n, void* src);  // vorbisfile's read, seek and tell
int memseek(void* src, int64_t off, int whence);
long memtell(void* src);
uint64_t readle(const std::string& b, size_t at, int bytes);  // little-endian, at + bytes <= size
// The chunks of a RIFF file, each cut to the bytes the file holds: visit(at, len, cut) for the
// chunk whose 8-byte head is at at, its body of len bytes behind it, cut when it declared more;
// a false from visit ends the walk.
template <class Visit>
void riffchunks(const std::string& b, Visit visit) {
  for (size_t at = 12; at + 8 <= b.size();) {
    size_t declared = size_t(readle(b, at + 4, 4)), len = std::min(declared, b.size() - at - 8);
    if (!visit(at, len, len < declared)) return;
    at += 8 + len + (len & 1);  // chunks start on even offsets
  }
}

// mixer (pfmix.cpp): 64 channels of 16-bit stereo sounds on SDL's audio device, and a hook that
// adds first into each pass (the music streams). Every call but mixpass takes the device's lock,
// so once one returns the callback sees its change. Channels add up in a wide sum, which the
// limiter turns down only around a peak that would go past mixceiling: everywhere else each
// sample is the plain sum, played mixdelay frames after it is mixed (the limiter looks that far
// ahead). A sound halted, paused or resumed mid-way fades over fadeframes instead of stepping.
//
// The channels point into the sounds' sample buffers, which pfaudio.cpp keeps in a vector of its
// sound records: those buffers must neither move nor go while a channel plays them (mixforget
// first), which holds as long as moving a record moves its buffer (a noexcept move, asserted there).
constexpr int mixmaxvolume = 128;
constexpr int fadeframes = 256;  // 5.8 ms
float fadegain(int step);        // 0 at step 0 .. 1 at fadeframes, flat at both ends
constexpr int mixdelay = 127;    // 2.9 ms
// -0.2 dB: a sine below 3 kHz at the ceiling stays within full scale between its samples too,
// through a resampler or the converter's filter.
constexpr int mixceiling = 32000;
// Adds a pass's frames, both sides, into sum, which holds the pass's stereo frames.
using MixHook = void (*)(int32_t* sum, int frames);
bool mixopen(int rate, int frames);  // opens and starts the device; false without one
void mixclose();
void mixreset();  // every channel silent at once, at full volume and without balance; the limiter at rest
void mixhook(MixHook fn);
void mixplay(int channel, const int16_t* pcm, size_t samples, bool loop);  // samples: both sides counted
void mixhalt(int channel);                                                 // -1: all; the sound fades out
bool mixplaying(int channel);                                              // paused ones too
void mixpause(int channel, bool paused);                                   // fades out, or in where it was
void mixvolume(int channel, int volume);                                   // 0..mixmaxvolume
void mixbalance(int channel, uint8_t left, uint8_t right);                 // 255 is whole; kept until the sound ends
void mixforget(const int16_t* pcm);                                        // no channel plays it any more, nor fades it
void mixpass(uint8_t* stream, int len);                                    // one pass of the device's callback

// music streams (pfstream.cpp): long Ogg Vorbis and 16-bit WAV sounds decoded while they play, mixed through
// the mixer's hook. Ids are 1..8, 0 is none.
int64_t streamlength(const std::string& file);  // frames at 44100 Hz of a 16-bit WAV or single-stream Ogg, else 0
void streamhook();                              // installs the mixing hook once the device is open
int streamstart(std::shared_ptr<const std::string> ogg, bool loop, float left, float right);
void streamgains(int id, float left, float right);
void streampause(int id, bool paused);  // fades out, or in where it was
bool streamplaying(int id);             // false once a title that does not loop has played out
int64_t streamplayed(int id);           // frames mixed so far, -1 for no stream
void streamstop(int id);                // it fades out and is freed by a later streamreap; the id is gone at once
void streamreap();                      // frees the streams that have faded out
void streamstopall();                   // every stream, at once: the mixer no longer touches one when this returns
// The first frames of a title as the stream decodes them (16-bit stereo at 44100 Hz).
bool streamdecode(std::shared_ptr<const std::string> ogg, bool loop, int frames, std::vector<int16_t>& out);

// input (pfinput.cpp)
void inputevent(const SDL_Event& e);
void setpointer(int wx, int wy);  // the tracked pointer, in window coordinates
void inputbatchstart();

// scripts and cut-off saves (pfscript.cpp)
void writestep();      // one step of a file replacement is done
bool scriptfromenv();  // QM_INPUT and QM_KILL_AT_WRITE; false: a bad script
void reportwritesteps();
void savedversion(const std::string& target, const std::string& bytes);  // QM_SAVE_LOG

// files (pffiles.cpp)
// The one reader of every file, data or save: a plain file read whole without blocking, safe off
// the main thread (it touches no state). It reads no more than limit bytes; with refuse, a file
// that holds more is not read at all (openlarge). An openstatus value; size is the size on disk,
// err the errno of a failure (EISDIR for a folder, 0 for any other file that is not plain).
int readbounded(const std::string& resolved, int64_t limit, bool refuse, std::string& out, int64_t& size, int& err);
std::string readwhy(int status, int err, int64_t limit);   // readbounded's failure, for a console line
std::string sizetext(int64_t bytes);                       // "64 MB", "16 KB", "3908 bytes"
std::string readwhole(const std::string& path, bool& ok);  // resolved, whole file
// A path resolvepath already gave, read whole; safe off the main thread (it never touches the
// folder listings resolvepath keeps).
std::string readresolved(const std::string& resolved, bool& ok);
// Why a data file was not read, for its console line: missing, not a plain file, or too large.
std::string whyunread(const std::string& path);
// A sound file's bytes as the prefetch worker read them (pfahead.cpp); false when it has none.
bool readahead(const std::string& path, std::string& bytes, bool& ok);

// decoding (pfdecode.cpp): PNG bytes to RGBA, also for the window icon
bool decodepng(const std::string& bytes, int& w, int& h, std::string& rgba, bool& hasalpha);
bool decodepng(const std::string& bytes, int& w, int& h, std::vector<uint32_t>& rgba, bool& hasalpha);
}  // namespace pf::detail

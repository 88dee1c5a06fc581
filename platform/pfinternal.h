#pragma once
// Shared state between the platform's own source files. Never included by game code.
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

// mixer (pfmix.cpp): 64 channels of 16-bit stereo sounds on SDL's audio device, and a hook that
// writes first into each pass (the music streams). Every call but mixpass takes the device's lock,
// so once one returns the callback sees its change.
constexpr int mixmaxvolume = 128;
using MixHook = void (*)(void* unused, uint8_t* stream, int len);
bool mixopen(int rate, int frames);  // opens and starts the device; false without one
void mixclose();
void mixreset();  // every channel silent, at full volume and without balance
void mixhook(MixHook fn);
void mixplay(int channel, const int16_t* pcm, size_t samples, bool loop);  // samples: both sides counted
void mixhalt(int channel);                                                 // -1: all
bool mixplaying(int channel);                                              // paused ones too
void mixpause(int channel, bool paused);
void mixvolume(int channel, int volume);                    // 0..mixmaxvolume
void mixbalance(int channel, uint8_t left, uint8_t right);  // 255 is whole; kept until the sound ends
void mixforget(const int16_t* pcm);                         // no channel plays it any more
void mixpass(uint8_t* stream, int len);                     // one pass of the device's callback

// music streams (pfstream.cpp): long Ogg Vorbis and 16-bit WAV sounds decoded while they play, mixed through
// the mixer's hook. Ids are 1..8, 0 is none.
int64_t streamlength(const std::string& file);  // frames at 44100 Hz of a 16-bit WAV or single-stream Ogg, else 0
void streamhook();                              // installs the mixing hook once the device is open
int streamstart(std::shared_ptr<const std::string> ogg, bool loop, float left, float right);
void streamgains(int id, float left, float right);
void streampause(int id, bool paused);
bool streamplaying(int id);    // false once a title that does not loop has played out
int64_t streamplayed(int id);  // frames mixed so far, -1 for no stream
void streamstop(int id);       // the mixer no longer touches it when this returns
void streamstopall();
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
std::string readwhole(const std::string& path, bool& ok);  // resolved, whole file
// A path resolvepath already gave, read whole; safe off the main thread (it never touches the
// folder listings resolvepath keeps).
std::string readresolved(const std::string& resolved, bool& ok);
// A sound file's bytes as the prefetch worker read them (pfahead.cpp); false when it has none.
bool readahead(const std::string& path, std::string& bytes, bool& ok);

// decoding (pfdecode.cpp): PNG bytes to RGBA, also for the window icon
bool decodepng(const std::string& bytes, int& w, int& h, std::string& rgba, bool& hasalpha);
bool decodepng(const std::string& bytes, int& w, int& h, std::vector<uint32_t>& rgba, bool& hasalpha);
}  // namespace pf::detail

#pragma once
// Test hooks of the platform layer: virtual clock, injected input, canvas read-back, sound log.
// Whole-program runs set some of them from the environment at startup(): QM_CLOCK=virtual,
// QM_FRAME_COST_US=<us per frame>, QM_FRAME_LIMIT=<frames>, QM_AUDIO=manual (no device),
// QM_RENDER=off (draws change no pixels), QM_SEED=<seed> (overrides seedrand),
// QM_INPUT=<script file> (plays an input script, below), QM_KILL_AT_WRITE=<n> (the process kills
// itself at the n-th step of its file replacements; 0 only counts them and shutdown() prints
// "write steps: <count>"), QM_SAVE_LOG=<folder> (every file a save completes is also copied
// there as "<n>-<name>", n counting the saves).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pf.h"

namespace pf::test {
void setvirtualclock(bool on, int64_t startms = 0);
void setframecost(int64_t microseconds);
void advance(int64_t ms);
void setrender(bool on);         // off: draws only update state
void setframelimit(int frames);  // present() returns false after it
int framesdone();
void feedmousemove(int clientx, int clienty);
void feedbutton(int button, bool down);
void feedkey(int vk, bool down);
void feedtext(const std::u16string& text);
void feedutf8(const std::string& text);  // as the system's text input delivers it
void feedappevent(int ev);               // appsuspend / appresume
void feedclose();
void setpowervalue(int value);                // stands in for the power library's poll
bool savecanvas(const std::string& pngpath);  // the 1024x768 canvas as drawn so far
bool savewindow(const std::string& pngpath);  // the scaled window picture
void setaudiomanual(bool on);
enum { soundplay = 1, soundcue, soundpause, soundresume, soundstop, soundvolume, soundpan };
struct SoundEvent {
  int frame;          // pollinput() calls so far
  int op;             // soundplay ...
  std::string file;   // as passed to loadsound
  float volume, pan;  // the channel's values after the operation
  int channel = 0;    // the channel handle
};
const std::vector<SoundEvent>& soundlog();
void clearsoundlog();
void forgetsounds();  // channels stopped, the log cleared, the damaged files said so far forgotten

// Added for the harness.
void setpollhook(std::function<void(int frame)> hook);        // runs at the start of every pollinput()
int pollcount();                                              // pollinput() calls since startup or resetframes()
void resetframes();                                           // pollcount and framesdone back to 0
void resetinput();                                            // every pending and held input state cleared
void resetdrawstate();                                        // blend, alpha, colour, scale, rotation, viewport,
                                                              // mask colour, auto-centre back to their defaults
bool readcanvas(std::vector<uint8_t>& rgba);                  // 1024x768 RGBA, rows top to bottom
uint32_t canvaspixel(int x, int y);                           // 0xRRGGBB, 0 outside the canvas
bool readwindow(std::vector<uint8_t>& rgba, int& w, int& h);  // the scaled window picture
bool audiodevice();                                           // true when a real device is open
int64_t channelmixed(Channel c);                              // frames a streamed channel has mixed, else -1
size_t soundmemory(Sound s);                                  // bytes a loaded sound holds (PCM, or a streamed file)
// The first frames of an Ogg Vorbis or WAV file, 16-bit stereo at 44100 Hz, looping: decoded whole and
// repeated, or as the stream decodes it while it plays.
bool decodesound(const std::string& path, bool streamed, int frames, std::vector<int16_t>& out);
int liveimages();                       // images currently loaded
size_t imagememory(Image img);          // bytes its picture takes
std::vector<std::string> aheadfiles();  // the files the running prefetch takes, resolved, in order
size_t aheadmemory();                   // bytes of the pictures the worker holds, once it has done every file
// A present draws again only what differs from the last frame's draws; off, it draws it all.
void setpartialredraws(bool on);
int partialredrawsdone();  // presents that drew only parts anew
int livechannels();        // channels not yet ended or stopped
void stopchannels();       // every channel stopped, as at a start
// The same input as system events, through the system's event queue and the next pollinput().
void sendkey(int vk, bool down);                                  // 8, 9, 13, 27, 32, 112..115 as keyboard keys
void sendtext(const std::string& utf8);                           // text input
void sendmouse(int x, int y, int button = 0, bool down = false);  // motion, or a button (1, 2)
enum { sendfocuslost = 1, sendfocusgained, sendclose, sendquit, sendexposed };
void sendwindow(int what);
void nopowerfake();                             // libopen looks for the real library again
void releaseinstance(const std::string& path);  // drops this process's lock on that save folder
void failwrites(bool on);                       // closefile fails as a full disk would; either way
                                                // the failed writes said so far are forgotten
// How presents reach the screen. Auto: a graphics card's renderer where the system offers one,
// else the window surface, scaled by the platform. Setting it closes the display; the next
// opendisplay() opens it the chosen way (a renderer may be SDL's software one).
enum { presentauto = 0, presentsurface, presentrenderer };
void setpresentpath(int how);
int presentpath();                                            // the way in use; presentauto while closed
int framessent();                                             // presents that sent anything to the screen
bool readscreen(std::vector<uint8_t>& rgba, int& w, int& h);  // the window as last sent, unchanged
int soundframes(Sound s);                                     // decoded length in 44100 Hz stereo frames, 0 for none
bool iconsize(int& w, int& h);                                // the window icon set last; false when none

// Input scripts: one event a line, "<frame> <event>", frames rising, '#' starts a comment;
// events: move <x> <y> (a canvas point, in the window as in full screen), press <b>, release <b>
// (1 left, 2 right, at the last move), click <x> <y> [<b>] (a move and a press, let go on the next frame), keydown
// <vk>, keyup <vk>, text <utf-8 to the end of the line>, focuslost, focusgained, close. Each event is sent through the
// system's queue before the poll of its frame.
enum {
  scriptmove = 1,
  scriptpress,
  scriptrelease,
  scriptkeydown,
  scriptkeyup,
  scripttext,
  scriptfocuslost,
  scriptfocusgained,
  scriptclose
};
struct ScriptEvent {
  int frame = 0;
  int op = 0;
  int a = 0, b = 0;
  std::string text;
};
bool parseinputscript(const std::string& text, std::vector<ScriptEvent>& out, std::string& why);
std::string formatinputscript(const std::vector<ScriptEvent>& events);
void sendscriptevent(const ScriptEvent& e);
void playinputscript(std::vector<ScriptEvent> events);  // installs the poll hook
// Steps of a file replacement: temporary file made, half the bytes written, all written,
// synced, closed, renamed, folder synced. -1 switches the kill off, 0 only counts.
void killatwrite(int64_t step);
int64_t writestepsdone();
void setwritestephook(std::function<void()> hook);  // runs at every step; none with an empty one
}  // namespace pf::test

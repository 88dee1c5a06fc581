#pragma once
// The platform layer: the only code that talks to SDL2, libpng, libjpeg, libvorbisfile and the
// operating system. Free functions; every handle is an int32_t and 0 means none; every call
// accepts a null or stale handle and then does nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace pf {
using Image = int32_t;
using Sound = int32_t;
using Channel = int32_t;
using Timer = int32_t;
using File = int32_t;
using Lib = int32_t;

// life cycle, console, random numbers, system services
bool startup();                                     // cwd = program folder, env, clock, SDL core, hints
void shutdown();                                    // stop audio, close display
void print(const std::string& line);                // stdout line, flushed
int singleinstance(const std::string& folder);      // the save folder's lock: instanceheld, ...
std::string specialfolder(int csidl);               // 35 -> save root + '/', or ""
Lib libopen(const std::string& name);               // "power2.dll" -> <progdir>/power2.so; 0 if missing
void* libsymbol(Lib lib, const std::string& name);  // tries name, then undecorated
int32_t millisecs();
void seedrand(int64_t seed);
int rnd(int lo, int hi);  // inclusive
// What singleinstance found: another copy holds the folder; the lock is this copy's; the folder
// is held and empty (a first run: missing and made, or made by a copy that lost the lock). Nothing to lock (no folder
// there, nor one that can be made) counts as held: the save folder's set-up says why the game then saves nothing.
enum { instanceother = 0, instanceheld, instancemade };

// display and window
enum { dspwindow = 0, dspfullscreen = 1 };
void settitle(const std::string& title);
bool opendisplay(int mode);  // first call creates; later calls switch; images survive
int displaymode();
bool displayopen();      // a window exists
int32_t windowhandle();  // X11 window id or 0
void minimisewindow();
void enableminimise();  // nothing to do on Linux
bool seticon(const std::string& icofile);
void showpointer(bool on);
void movepointer(int canvasx, int canvasy);

// 2D drawing: images, strips, sticky state, overlap. Images are decoded into memory and draws
// compose the 1024x768 canvas there, so images need no display and survive every mode switch.
enum { imgfilter = 1, imgmask = 2, imgdefault = 3 };
enum { blendsolid = 1, blendmask = 2, blendalpha = 3, blendlight = 4 };
Image loadimage(const std::string& path, int flags = imgdefault);
Image loadstrip(const std::string& path, int cellw, int cellh, int first, int count, int flags = imgdefault);
void freeimage(Image& img);  // frees, sets img = 0
// Loading ahead: a worker thread decodes these picture files and those of these folders, and
// reads their sound files (Ogg, WAV), in this order, while the game goes on; loadimage, loadstrip
// and loadsound then take a file from it (waiting only for a file the worker is on right now) and
// load anything else themselves. endprefetch stops the worker and drops every file nobody asked
// for. A new prefetch ends the last one first.
void prefetch(const std::vector<std::string>& paths);
void endprefetch();
void autocentre(bool on);
void centrehandle(Image img);
void sethandle(Image img, float hx, float hy);
int imagewidth(Image img);
int imageheight(Image img);  // cell size for strips
int imageframes(Image img);  // cells of a strip, 1 for an image, 0 for none
void setmaskcolour(int r, int g, int b);
void maskcolour(int& r, int& g, int& b);
void setblend(int mode);
int blend();
void setalpha(float a);  // stored unclamped
float alpha();
void setcolour(int r, int g, int b);  // stored unclamped, clamped at draw
int colourred();
int colourgreen();
int colourblue();
void setscale(float sx, float sy);
void scale(float& sx, float& sy);
void setrotation(float degrees);
float rotation();
void setviewport(int x, int y, int w, int h);  // clip on the canvas
void drawimage(Image img, float x, float y, int frame = 0);
bool overlap(Image a, float ax, float ay, int aframe, Image b, float bx, float by,
             int bframe);  // alpha >= 128, current scale/rotation
void clear();              // canvas to black
bool present();            // false: display lost for good, or test frame limit reached

// audio
Sound loadsound(const std::string& path, bool loop);  // decoded whole; 0 on failure
void freesound(Sound& s);
Channel playsound(Sound s);  // at once, new channel
Channel cuesound(Sound s);   // new channel, paused
void pausechannel(Channel c);
void resumechannel(Channel c);  // does nothing once stopped
void stopchannel(Channel c);
bool channelplaying(Channel c);          // false if paused/stopped/ended
void channelvolume(Channel c, float v);  // clamped 0..1
void channelpan(Channel c, float p);     // clamped -1..1

// input
void pollinput();                  // drain system events into the input state
void mouseclient(int& x, int& y);  // window: client px; full screen: canvas px
int mousehits(int button);         // 1 left, 2 right; presses since last call, resets
bool mousedown(int button);
bool keydown(int vk);   // 13, 27, 32, 112..115: held, or went down
                        // before this frame's poll
int nextchar();         // UTF-16 unit incl. 8, 9, 13, 27; 0 = empty
void flushkeys();       // key presses and the typed queue; what is
                        // held stays held (and the mouse untouched)
bool closerequested();  // resets on read
enum { appnone = 0, appsuspend = 1, appresume = 2 };
int nextappevent();

// timers and clock
Timer createtimer(int hz);
int timerticks(Timer t);
int waittimer(Timer t);  // ticks since the previous wait (>= 1)

// files (8-bit text, LE int32; relative to the program folder, case-insensitive under data/)
std::string resolvepath(const std::string& path);
bool direxists(const std::string& path);
bool makedirs(const std::string& path);
bool pathmissing(const std::string& path);                                  // nothing at all exists under that name
bool notfolder(const std::string& path);                                    // no folder is there, nor a link to one
File openread(const std::string& path, int64_t limit = int64_t(64) << 20);  // 0 if it cannot be
                                                                            // opened; reads no more than limit bytes
// A data file of the game, which is refused unread when it holds more than bound bytes, the
// most any file of its kind can hold: 0 then, and openstatus() is openlarge.
File opendata(const std::string& path, int64_t bound);
enum { openok = 0, opennofile, openfailed, openlarge };
int openstatus();                                                     // the last openread or opendata: opened, no such
                                                                      // file, a file that exists but cannot be read,
                                                                      // or one larger than its bound
std::string openerror();                                              // why the last openread or opendata failed
int64_t filesize(File f);                                             // on disk; may be more than was read
int removetemps(const std::string& folder, const std::string& name);  // "<name>.tmp-XXXXXX"
                                                                      // left by interrupted writes; how many
// A save of path that did not happen, said in one console line once, until path is written again.
void notsaved(const std::string& path, const std::string& line);
File openwrite(const std::string& path);  // temp file, renamed into place by closefile
bool endoffile(File f);
bool shortread(File f);   // a read went past the end (it gave 0 or "")
int32_t readint(File f);  // 0 past the end
int readbyte(File f);
std::string readbytes(File f, int n);
std::string readline(File f);  // to LF, CR dropped; "" past the end
void writeint(File f, int32_t v);
void writebytes(File f, const std::string& bytes);
void writeline(File f, const std::string& line);  // adds CR LF
bool closefile(File f);                           // false: the old file is kept intact
}  // namespace pf

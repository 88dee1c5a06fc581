#pragma once
// Headless test support (library qmharness, linked into every test program).
//
//   #include "harness/harness.h"
//   TEST(Menu, ClickPlays) {
//     qmh::Session s;                  // headless platform (dummy video, window surface, no audio
//                                      // device, virtual clock), display open full screen 1024x768,
//                                      // fresh temporary HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR
//     qmh::click(3, 512, 300);         // left press before frame 3's poll, release before frame 4's
//     qmh::key(5, 27);                 // Escape held for frame 5 (key(frame, vk, frames))
//     qmh::type(6, u"Anna");           // typed queue
//     qmh::run(10, [](int frame) { /* one frame of the screen under test */ });
//     qmh::savecanvas("menu.png");     // into s.dir() (kept when QM_KEEP_TMP=1)
//     EXPECT_EQ(qmh::pixel(512, 300), 0xFFFFFFu);   // 0xRRGGBB of the canvas
//   }
// Frames are numbered by pollinput() calls since the Session began (1 = first poll), so input
// scheduled with at()/click()/key() also reaches a game loop that polls by itself. run() does
// clear, pollinput, fn(frame), present, waittimer(50 Hz) per frame; run(n, fn, false) leaves the
// poll to fn (e.g. a fn that calls the game's own input step). Every Session resets input, draw
// state, the sound log, the frame count and the clock (virtual, 0 ms; each wait is one 20 ms tick).
// Fixture writers (writepng, writejpeg, writewav, writeogg) make small asset files for tests.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pf.h"
#include "platform/pftest.h"

namespace qmh {

class Session {
 public:
  explicit Session(int mode = pf::dspfullscreen);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  const std::string& dir() const { return root_; }  // the test's temporary folder (ends without '/')
 private:
  std::string root_;
};

// The platform started headless once per process (Session calls it; needed only without one).
void startheadless();
// Every subsystem's state back to what it is when the program starts: each source file's reset,
// file-local state included. Session calls it, so that no test sees what the one before left.
void resetgamestate();
// The current Session's folder, "" without one; path(name) = dir + "/" + name.
std::string dir();
std::string path(const std::string& name);

// Input, scheduled before the poll of the given frame.
void at(int frame, std::function<void()> action);
void move(int frame, int clientx, int clienty);
void press(int frame, int button);
void release(int frame, int button);
void click(int frame, int clientx, int clienty, int button = 1);  // move + press; release next frame
void key(int frame, int vk, int frames = 1);                      // down at frame, up frames later
void type(int frame, const std::u16string& text);
void closewindow(int frame);
void appevent(int frame, int ev);  // pf::appsuspend / pf::appresume

// Frames.
int run(int n, const std::function<void(int frame)>& fn = {}, bool poll = true);
int frame();             // the number of the last polled frame
pf::Timer frametimer();  // the Session's 50 Hz timer used by run()

// Canvas.
std::string savecanvas(const std::string& name);  // PNG of the canvas into dir(); returns its path
std::string savewindow(const std::string& name);  // PNG of the scaled window picture
uint32_t pixel(int x, int y);                     // 0xRRGGBB of the canvas as drawn so far
std::vector<uint8_t> canvas();                    // 1024x768 RGBA

// Sound log: what was played, paused, stopped... on which channel.
const std::vector<pf::test::SoundEvent>& sounds();
std::vector<pf::test::SoundEvent> played();  // only the soundplay and soundcue entries
void clearsounds();

// Fixture writers. rgba: w*h*4 bytes; rgb: w*h*3 bytes; pcm: interleaved 16-bit samples.
bool writepng(const std::string& file, int w, int h, const std::vector<uint8_t>& rgba, bool withalpha);
bool writejpeg(const std::string& file, int w, int h, const std::vector<uint8_t>& rgb, int quality = 95);
bool writewav(const std::string& file, const std::vector<int16_t>& pcm, int rate = 22050, int channels = 1);
bool writeogg(const std::string& file, const std::vector<int16_t>& pcm, int rate = 22050, int channels = 1);
bool writefile(const std::string& file, const std::string& bytes);
std::string readfile(const std::string& file);  // whole file, "" when missing

// The shipped program (./quillmere, the tests run in the build folder) started headless: SDL's
// dummy drivers, the virtual clock and silent sound, with its save folders under root
// (root/home, root/data, root/run) and the extra entries added to its environment.
std::vector<std::string> programenv(const std::string& root, const std::vector<std::string>& extra);
// Runs it with that environment, its console into outfile. With a bound, a run that burns more
// than cpulimit seconds of CPU time or is not over after boundwallseconds is killed (waitbounded).
// Returns its exit status (128 + the signal that ended it), -1 when it did not start or was killed.
int runprogram(const std::vector<std::string>& env, const std::string& outfile, int cpulimit = 0);
// The guard against a child process that hangs. The machines the tests run on are shared and
// sanitizer builds are slow, so wall time says little: an endless loop shows in the CPU time the
// child burns, and only a child blocked in a read is left to the wall bound, minutes long.
// Waits for pid to end, calling between() now and then (to drain a pipe); a child over either
// bound is killed and reaped. Returns its exit status (128 + the signal that ended it), or -1
// when it was killed for a hang.
constexpr int boundwallseconds = 240;
int waitbounded(pid_t pid, int cpulimit, int wallseconds = boundwallseconds, const std::function<void()>& between = {});
double cpuseconds(pid_t pid);  // user and system time of a running or ended (unreaped) process
std::vector<int16_t> tone(int ms, int rate = 22050, int hz = 440);  // a mono sine

}  // namespace qmh

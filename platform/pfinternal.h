#pragma once
// Shared state between the platform's own source files. Never included by game code.
#include <cstdint>
#include <string>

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
SDL_Renderer* renderer();              // null before the display opens
SDL_Window* window();
bool renderon();
bool fullscreen();
void windowtocanvas(int wx, int wy, int& cx, int& cy);  // full screen letterbox mapping
void displayevent(const SDL_Event& e);
void displayclose();
void resetpresents();

// images (pfimage.cpp)
const uint32_t* canvaspixels();        // 1024x768 ARGB, rows top to bottom
void defaultstate();

// audio (pfaudio.cpp)
void audioupdate();                    // once a frame: silent voices advance with the clock
void audioevent(const SDL_Event& e);
void audioclose();

// input (pfinput.cpp)
void inputevent(const SDL_Event& e);
void setpointer(int wx, int wy);       // the tracked pointer, in window coordinates
void inputbatchstart();

// scripts and cut-off saves (pfscript.cpp)
void writestep();                      // one step of a file replacement is done
bool scriptfromenv();                  // QM_INPUT and QM_KILL_AT_WRITE; false: a bad script
void reportwritesteps();
void savedversion(const std::string& target, const std::string& bytes);  // QM_SAVE_LOG

// files (pffiles.cpp)
std::string readwhole(const std::string& path, bool& ok);  // resolved, whole file

// images (pfimage.cpp): PNG bytes to RGBA, also for the window icon
bool decodepng(const std::string& bytes, int& w, int& h, std::string& rgba, bool& hasalpha);
}  // namespace pf::detail

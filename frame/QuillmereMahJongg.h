#pragma once
// Main body of the game: start-up, the main loop and the frame dispatcher, input polling and
// suspend, the save folder and "settings.txt", the display set-up and the full-screen switch.
#include <cstdint>
#include <string>

#include "platform/pf.h"

namespace qm {
// ---- screen codes ---------------------------------------------------------------------------
constexpr int zuvo = -2;          // publisher splash page
constexpr int loadd = -1;         // loading screen
constexpr int menu = 0;           // main menu
constexpr int game = 12;          // a level
constexpr int adventuremap = 13;  // adventure map
constexpr int story = 15;         // picture story
constexpr int exxx = -999;        // as a fade target: end of the program
constexpr int def = 9999;         // tells the record loaders to write fresh files first

// language values of the settings file
constexpr int english = 0;
constexpr int deutsch = 1;

// ---- start-up, main loop, frame dispatcher --------------------------------------------------
// "mj1": the edition code, name of the single-instance guard
extern const std::u16string version;
extern std::u16string programmname;  // "Quillmere Mahjong": window title, part of the save folder
extern int close;                    // 1 ends the main loop after the current frame
extern pf::Timer frametimer;         // 50 Hz, paces the main loop
extern pf::Timer timetimer;          // 1 Hz, the level clock
extern pf::Timer fpstimer;           // 1 Hz, the frame-rate counter
extern int virginizer;               // 1 when the save folder was created during this start
extern int frame;                    // frames since start-up
extern int fpsframes;                // frames counted since fps was last set
extern int fpsoldticks;              // fpstimer's tick count when fps was last set
extern int fps;                      // frames counted in the last second
extern int show;                     // current screen code
extern int showalt;                  // previous screen code, recorded by the screen set-ups
extern int stage;                    // the current player's stage, refreshed every frame
extern int level;                    // the level being played
extern int pause;                    // -1 running, 1 paused
extern int mo;                       // 1 for good once a pop-up or a late win frame was seen
extern int moalt;                    // mo at the start of this frame's cursor step

int quillmeremain();  // the program: start-up, the frame loop, the end
void startmain();     // the start-up once the platform runs, up to the frame loop
void instmain();      // second half of start-up, once the save folder exists
void mainpass();      // one pass of the frame loop: clear, inputter, doall, present, wait
void doall();         // one frame after input polling
void fpstime();       // counts the frame and refreshes fps

// ---- input polling and suspend ----------------------------------------------------------------
extern int mx, my;                             // pointer on the 1024 x 768 canvas
extern int fireleft, fireright;                // presses since the previous frame; a consumer sets 0
extern int leftdown, rightdown;                // button held
extern int leftdowncount, rightdowncount;      // frames held without a break
extern int enter, esc, space, f1, f2, f3, f4;  // key held in this frame, or pressed since the last
extern int mouseok;                            // 1 once the menu or the map was entered; the mouse is read only then
extern int SuspendedEvent;                     // 0 normal, 1 suspend requested, 2 suspended and not yet active again

void inputter();  // the input poll at the start of every frame

// ---- save folder and settings -----------------------------------------------------------------
extern std::string userpath;  // the save folder, ending in "/"; files are userpath + name
extern int fullscreen;        // settings line 1: 1 full screen, 0 the 800 x 600 window
extern int aktplayer;         // settings line 4: current profile slot 1..15, -1 none
extern int sprache;           // settings line 5: language value, always 0 after start-up
extern int playercursor;      // settings line 6: 1 own cursor image, -1 the system pointer
// settings lines 2 and 3 (musiklautsoll, soundlaut) and musiklaut: see easysound.h

// 1 when "settings.txt" exists but could not be read at start: it is then never written over.
extern int settingslocked;
// 1 when there is no save folder to keep the files in (no home, or one that cannot be made):
// the game then plays on the defaults and reads and writes none of its files.
extern int savingoff;

// 1 when the single-instance guard found the save folder it holds empty (made in this start or by
// a copy that lost the lock to this one): a first run.
extern int savefoldermade;
std::string savefolderpath();  // the save folder, ending in "/"; "" without a base to put it in

void makepath();             // builds userpath, creates the folder when missing, and removes
                             // what interrupted saves left behind; sets savingoff
void loadsettings();         // reads "settings.txt", corrects bad values, sets musiklaut
void savesettings(int how);  // how 1 first resets the six settings to their defaults

// ---- display ----------------------------------------------------------------------------------
extern int32_t WindowHandle;  // the game window of the last display set-up

void instgraphic();       // opens the display for the current fullscreen
void togglefullscreen();  // switches to the other mode, pauses; does not save the setting

// The state of QuillmereMahJongg.cpp back to what it is when the program starts (its images and sounds freed).
void resetmainstate();
}  // namespace qm

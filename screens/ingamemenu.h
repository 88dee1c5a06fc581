#pragma once
// The modal pop-up layer: one pop-up at a time, faded in and out behind a dimmer over the menu,
// the map, a story page or a level, and the pop-ups of the screens: quit, resume, pause menu,
// credits and options (the help pop-ups are in instructions.h).
#include "text/buttons.h"  // the input layer the pop-ups switch

namespace qm {
// Pop-up numbers, opened with pop(w). Some numbers have no screen and are never opened.
inline constexpr int popquit = 99;
inline constexpr int popoptions = 100;
inline constexpr int popcredits = 101;
inline constexpr int pophelp = 102;
inline constexpr int popmanager = 103;
inline constexpr int popscores = 104;
inline constexpr int popnewplayer = 105;
inline constexpr int popdeleteplayer = 106;
inline constexpr int popresume = 107;
inline constexpr int popmap = 108;
inline constexpr int popsinglehelp = 109;
inline constexpr int popbgshowend = 110;
inline constexpr int popchamp = 111;
inline constexpr int popadventurehelp = 112;
inline constexpr int popresumesi = 113;
inline constexpr int popingame = 298;
inline constexpr int popminiintro = 445;
inline constexpr int popminioutro = 446;
inline constexpr int popinstructions = 447;
inline constexpr int popleveloutro = 448;
inline constexpr int popskip = 550;
inline constexpr int popstage = 551;
inline constexpr int poppicturehelp = 552;
inline constexpr int popskipfull = 553;
inline constexpr int popstoneset = 554;
inline constexpr int popswapmatch3help = 555;

extern int ingame;           // fade step 0..16; 0 no pop-up, 16 fully open
extern int ingamedir;        // 1 opening, 2 closing
extern int ingameshow;       // number of the open pop-up, 0 none
extern int soundbuttonhold;  // 1 while the effects volume knob is held
extern int musikbuttonhold;  // 1 while the music volume knob is held
extern int page;             // page or mode of the open pop-up

void pop(int w);
void showingamemenu();

// Quit, resume, pause-menu and credits pop-ups.
void showquit();
void resumegame();
void showingamem();
void credits();

// Options pop-up.
void ingameoptions();

// The state of ingamemenu.cpp back to what it is when the program starts (its images and sounds freed).
void resetpopupstate();
}  // namespace qm

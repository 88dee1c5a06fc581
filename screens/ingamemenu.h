#pragma once
// The modal pop-up layer: one pop-up at a time, faded in and out behind a dimmer over the menu,
// the map, a story page or a level, and the pop-ups of the screens: quit, resume, pause menu,
// credits, options, instructions and the match-3 help.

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

// Input layer: the host screens set `layer` to layer2 while a pop-up shows and to layer1 otherwise;
// a widget reacts only on its own layer.
inline constexpr int layer1 = 1;
inline constexpr int layer2 = 2;
extern int layer;

extern int ingame;            // fade step 0..16; 0 no pop-up, 16 fully open
extern int ingamedir;         // 1 opening, 2 closing
extern int ingameshow;        // number of the open pop-up, 0 none
extern int soundbuttonhold;   // 1 while the effects volume knob is held
extern int musikbuttonhold;   // 1 while the music volume knob is held
extern int page;              // page or mode of the open pop-up

void pop(int w);
void showingamemenu();

// Quit, resume, pause-menu and credits pop-ups.
void showquit();
void resumegame();
void showingamem();
void credits();

// Options pop-up.
void ingameoptions();

// Instructions and match-3 help.
void showinstructions();
void showpopswapmatch3help();
// One 3 x 3 match-3 picture centred at (x, y): items a, highlights b, moss or glow k, arrows on
// the twelve inner edges p, pointer over cell c (0 none).
void drawneuner(int x, int y, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9,
                int b1, int b2, int b3, int b4, int b5, int b6, int b7, int b8, int b9, int k1, int k2,
                int k3, int k4, int k5, int k6, int k7, int k8, int k9, int p1, int p2, int p3, int p4,
                int p5, int p6, int p7, int p8, int p9, int p10, int p11, int p12, int c);
}  // namespace qm

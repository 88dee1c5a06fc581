#pragma once
// Publisher splash pages (screen -2) and the timed loading screen (screen -1) with its staged
// asset loading.
#include <string>

#include "platform/pf.h"

namespace qm {
// Splash pages: slots 1..6 as read from "data/branding/splashconfig.txt".
extern std::u16string logopath[7];  // picture below "data/branding/", or "none"
extern int introframes[7];          // frames a page stays
extern int introskip[7];            // 1: a key or click may end the page early
extern pf::Image introimage[7];     // page pictures, centred handle
extern int intropages;              // number of pages shown
extern int intropage;               // page showing, 1..intropages
extern int introrun;                // frames since the page was entered
extern int cheatenabled;            // test mode, switched on by holding F3 on a splash or loading page

void readintrosettings(int report = 0);  // report 1: one console line when the file is damaged
void instzuvo(int w);
void showzuvo();

// Loading screen.
extern int loadrun;       // frames since the screen was entered
extern int loadbary;      // y of the progress bar's centre
extern float loadmadamx;  // x of the figure's centre

extern pf::Image ddcursor;     // the game's own mouse pointer, centred
extern pf::Image ddloadbg1;    // background, top-left
extern pf::Image ddloadbar;    // progress bar frame, centred
extern pf::Image ddloadmadam;  // figure, centred
extern pf::Image ddloadfill;   // bar filling, top-left
extern pf::Image ddloadglow;   // glow at the filling's end, top-left
extern pf::Image ddlogoglow;   // glow behind the win panel, centred

// Loads file into h, releasing what h held first; the handle centred or at the top-left corner.
void loadinto(pf::Image& h, const std::string& file, bool centred);

void loadload();
void instload();
void showload();
void deleteloadstuff_dynamic();

// The state of loading.cpp back to what it is when the program starts (its images and sounds freed).
void resetloadingstate();
}  // namespace qm

#pragma once
// The main menu (screen 0) and the loaders of the interface images: the shared ones kept for the
// whole run and the menu's per-visit ones.
#include "platform/pf.h"

namespace qm {
// Shared interface images, loaded once on the loading screen. The button images, the slider knob
// and the button probe belong to the button widgets.
extern pf::Image ddtextfield2;    // sliding name sign of the map and the level
extern pf::Image ddhelpmjlines;   // lines of the instructions' first page
extern pf::Image ddpopupingame;   // pause-menu panel
extern pf::Image ddblack;         // dimmer of the pop-up layer and the pause overlay
extern pf::Image ddbar;           // row highlight of the player manager
extern pf::Image ddpopupmedium;   // medium pop-up panel
extern pf::Image ddoptionstrack;  // volume slider track
extern pf::Image ddcreateplayer;  // name field of the new-player pop-up
extern pf::Image ddcheckbox;      // check box
extern pf::Image ddhook;          // tick of a check box and of the instructions
extern pf::Image ddcoll;          // pointer probe for tiles and match-3 items, top-left handle

// Per-visit images.
extern pf::Image ddtitelbg1;    // menu background, top-left
extern pf::Image ddscores;      // champions table
extern pf::Image ddplayermenu;  // player manager list

extern int menurun;  // frames since the menu was entered

void loadmenustuff();
void loadmenustuff_dynamic();
void deletemenustuff_dynamic();
void instmenu();
void showmenu();
void drawelcome(int x, int y);
void openmanager();

// The state of menu.cpp back to what it is when the program starts (its images and sounds freed).
void resetmenustate();
}  // namespace qm

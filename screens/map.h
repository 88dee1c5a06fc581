#pragma once
// The adventure map (screen 13) with its six stage signs, and the stage pop-up listing the ten
// levels of a stage.
#include "platform/pf.h"

namespace qm {
extern int maprun;                                                 // frames since the map was entered
extern float mapsigny;                                             // y of the name sign
inline constexpr int mapx[7] = {0, 100, 100, 100, 924, 924, 924};  // stage sign positions, stages 1..6
inline constexpr int mapy[7] = {0, 98, 298, 498, 98, 298, 498};
extern int seite;           // stage whose pop-up is open, 1..6
extern int leveltouch[61];  // hover growth of each level's icon, 0..10

// Per-visit images, centred.
extern pf::Image ddmapframe;    // the map picture
extern pf::Image ddmapfull[7];  // stage signs, also their hit shapes
extern pf::Image ddmapblend;    // glow behind the current stage's sign
extern pf::Image ddmappopup2;   // stage pop-up background
extern pf::Image ddstagemap;    // icon strip of the stage pop-up
extern pf::Image ddmjsymbol;    // level icon
extern pf::Image ddstagesign;   // picture of the clicked stage, top-left handle

void instadventuremap();
void showadventuremap();
int whatstage();  // the current player's stage, 1..7 (7: every level done)
int whatlevel();  // the current player's level inside the stage `stage`
void loadmapstuff_dynamic();
void deletemapstuff_dynamic();

// Stage pop-up, drawn by the pop-up layer.
void showmapstage();

// The state of map.cpp back to what it is when the program starts (its images and sounds freed).
void resetmapstate();
}  // namespace qm

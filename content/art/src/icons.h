#pragma once
// Small vector emblems shared by several generators: the four power-up symbols, the lady of the
// lake, the game's title lettering and its icon.
#include "art.h"

namespace art {

// Power-up n (1 hammer, 2 shuffle wind, 3 double hammer, 4 dynamite) centred at (cx, cy),
// fitting a circle of radius r, in colour c (with an ink outline when outline is set).
void puicon(cairo_t* cr, int n, double cx, double cy, double r, Rgb c, bool outline = true);

// The keeper of the lake with her lantern, standing on (cx, feety), h pixels tall.
void lady(cairo_t* cr, double cx, double feety, double h, Rgb robe, double lanternglow = 1.0);

// The game's title "Quillmere" over "Mahjong", centred at (cx, cy), scale 1 = about 420 px wide.
void titlelogo(cairo_t* cr, double cx, double cy, double scale);

// A dusk landscape with a lake: sky, moon or sun, hills, water with reflections.
struct Scene {
  Rgb skytop, skybottom, hills, far, water;
  double horizon = 0.55;  // fraction of the height
  double sunx = 0.7, suny = 0.25, sunr = 40;
  Rgb sun{1, 0.9, 0.7};
  bool moon = false, stars = false, reeds = true, trees = false, mist = 0;
  int seed = 1;
};
void landscape(cairo_t* cr, int w, int h, const Scene& s);

// The game's icon, a tile with a quill across it, drawn on 32 x 32 units: the window's icon32.ico
// and, scaled, the icons of the desktop's menu.
void gameicon(cairo_t* cr);

// A pen stroke of a feather quill from (x0, y0) (the nib) to (x1, y1).
void quill(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c);

}  // namespace art

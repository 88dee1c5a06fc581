#pragma once
// Bitmap fonts and the text output: glyph maps per font slot, the font strips, the letter pool,
// textout and textbreite.
//
// Font slots: 1 normal, 2 highlight, 4 headline, 7 body text. Sizes as callers pass them:
// 3 draws as 2; 5 and 8 as 7; 6, 9 and 10 as 4; 0 draws nothing; any other size draws nothing
// and measures 0.
#include <string>

#include "platform/pf.h"

namespace qm {

constexpr int lettmax = 1500;  // glyph maps hold codes 0..1500; only codes below 1500 get a glyph
constexpr int bbmax = 200;     // letters a line can hold

// The glyph table being built (cells from 1): the character cell j shows ("" none) and its width.
extern std::u16string l[1501];
extern int w[1501];
extern int maxunibuch;  // cells of the table built last

// Glyph maps [font slot][character code]: cell number (0 = no glyph) and pen advance.
extern int letterzeiger[8][1501];
extern int letterw2[8][1501];

extern pf::Image ddfont[8];     // font strips of slots 1, 2, 4, 7
extern pf::Image ddnumbers[3];  // digit strip in slot 1

// Letter pool, slots 1..200.
extern int buch[201];     // character code, -1 free
extern int buchx[201];    // left x of the letter's cell
extern float buchy[201];  // top y of the letter's cell
extern int buchf[201];    // font slot, 0 when free
extern int buchz[201];    // cell number, 0 = no glyph
extern int bb;            // pool cursor

void loadfonts();
void buchstaben_mister_brass();
void buchstaben_p22_sniplash();
void initfont(int nr);

// One line of text: align 1 begins at x, 2 ends at x, 3 centred on x; letters stand 3 pixels
// left of x and cell tops 4 pixels above y. Drawn in the caller's colour, alpha, blend, scale and
// rotation. Returns 0.
int textout(const std::u16string& s, int x, float y, int align, int size);
int textbreite(const std::u16string& s, int gr);
int breiten(const std::u16string& s, int gr);
int instbuch(float x, float y, const std::u16string& s, int gr);
void outss();
void buchtod(int i);
void schriftentod();

// The state of fonter.cpp back to what it is when the program starts (its images and sounds freed).
void resetfontstate();
}  // namespace qm

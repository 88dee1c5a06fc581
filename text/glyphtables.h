// The two glyph tables of the bitmap fonts, as plain data, and lookups over them.
//
// This file uses nothing but the C++ standard library, so build-time tools can compile
// text/glyphtables.cpp on its own (the font strip generator, the text width checker).
//
// Font slots and their tables:
//   slot 1 normal, 2 highlight, 7 body text: table A, strip of 260 cells of 20 x 33 pixels
//   slot 4 headline: table B laid over table A (cells B leaves out keep A's entry),
//                    strip of 200 cells of 34 x 44 pixels
// Cells are numbered from 1; cell j is frame j - 1 of the strip (left to right, top to bottom).
//
// How to look things up:
//   glyphcell(slot, code)      cell number of a character in that slot, 0 = no glyph
//   glyphadvance(slot, code)   pen step in pixels after the character (0 = no glyph; the text
//                              closes up over it): the cell width minus 1 (slots 1, 2),
//                              minus 3 (slot 7), minus 6 (slot 4)
//   glyphcellcode(slot, cell)  which character the slot's strip shows in that cell (0 = none)
//   glyphcellwidth(slot, cell) the width of that cell's glyph in pixels (a spacing value; a few
//                              widths exceed the cell)
//   glyphdrawn(slot, cell)     whether the text output ever draws that cell (cells 258 and up in
//                              slots 1, 2, 7 and 200 and up in slot 4 advance but show nothing:
//                              "@" and the space of table A, "æ" and the space of table B)
//   glyphslot(size)            a text size (0..10) as the callers pass it -> the font slot drawn
//                              (3 -> 2, 5 and 8 -> 7, 6, 9, 10 -> 4); -1 outside 0..10
//   glyphtextwidth(s, size)    width of a whole line, the same as the game's textbreite
// A code is one UTF-16 unit. Codes of 1500 and above never have a glyph. Sizes or slots that
// are not font slots, cells and codes outside their ranges all give 0 / false.
#pragma once

#include <string>

namespace qm {

constexpr int glyphcodemax = 1500;  // glyph maps have a column for codes 0..1500
constexpr int glyphtableacells = 259;
constexpr int glyphtablebcells = 201;

// Table A, index = cell 1..259 (index 0 unused). Code 0 = the cell shows no character.
extern const int glyphtablea_code[glyphtableacells + 1];
extern const int glyphtablea_width[glyphtableacells + 1];
// Table B, index = cell 1..201. Code -1 = left out: the cell keeps table A's character and width.
extern const int glyphtableb_code[glyphtablebcells + 1];
extern const int glyphtableb_width[glyphtablebcells + 1];

int glyphslot(int size);
bool glyphisfontslot(int slot);  // 1, 2, 4, 7
int glyphstripcells(int slot);   // 260 or 200; 0 for other slots
int glyphcellw(int slot);        // 20 or 34; 0 for other slots
int glyphcellh(int slot);        // 33 or 44; 0 for other slots
int glyphcelllimit(int slot);    // first cell never drawn: 258 or 200; 0 for other slots
int glyphtablecells(int slot);   // cells walked when the map is built: 259 or 201

int glyphcellcode(int slot, int cell);
int glyphcellwidth(int slot, int cell);
int glyphcell(int slot, int code);
int glyphadvance(int slot, int code);
bool glyphdrawn(int slot, int cell);
int glyphtextwidth(const std::u16string& s, int size);

}  // namespace qm

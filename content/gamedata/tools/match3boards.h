#pragma once
// Match-3 boards: the readable source (content/gamedata/boards.txt), the 1200-byte board
// file (300 little-endian 32-bit values, 15 rows of 20, -1 no cell, 0 a cell, 3 a cell with
// moss) and the checks a board must pass.
#include <string>
#include <vector>

namespace qmdata {

constexpr int boardrows = 15;
constexpr int boardcols = 20;
constexpr int boardfilebytes = boardrows * boardcols * 4;

struct BoardSource {
  int number = 0;
  std::vector<std::string> rows;  // 15 strings of 20: '.' no cell, '#' cell, 'M' cell with moss
  int line = 0;
};

// Syntax: "board <n>" then 15 rows of 20 characters; a line starting with "//" is a comment.
std::vector<BoardSource> parseboards(const std::string& text, std::vector<std::string>& errors);

std::string boardfile(const BoardSource& b);

// The part of the grid the mini game's pop-up leaves free for cells: rows 7..11 and
// columns 7..16 (1-based), below its texts and above its help button.
constexpr int boardrowfirst = 7, boardrowlast = 11, boardcolfirst = 7, boardcollast = 16;

// Every problem of a board file, one text each: wrong size, a cell outside the free area, a
// column whose cells do not form one unbroken run (the lower run would never refill), no moss,
// too many cells for the item pool, and cell edges that no border piece frames cleanly.
std::vector<std::string> validateboardfile(const std::string& bytes);

// The border piece the game puts on a cell (0 none) given which of its eight neighbours
// exist: index 0 above, 1 below, 2 left, 3 right, 4 above-left, 5 above-right, 6 below-left,
// 7 below-right. count receives how many of the rules hold.
int borderpiece(const bool nb[8], int* count = nullptr);

}  // namespace qmdata

#include "match3boards.h"

#include "bytes.h"

#include <cstdint>
#include <sstream>

namespace qmdata {

namespace {

enum { A = 0, B = 1, L = 2, R = 3, AL = 4, AR = 5, BL = 6, BR = 7 };

struct Rule {
  std::vector<int> absent, present;
};

// Border pieces: 1-4 straight edges (top, bottom, left, right), 5-8 outer corners, 9-24 the
// joins where an edge meets a diagonal neighbour; the last rule that holds wins.
// clang-format off
const Rule rules[25] = {
    {},
    {{A, AL, AR}, {L, R}},  {{B, BL, BR}, {L, R}},  {{L, AL, BL}, {A, B}},  {{R, AR, BR}, {A, B}},
    {{A, L, AR, BL}, {R}},  {{A, R, AL, BR}, {L}},  {{B, R, BL, AR}, {L}},  {{B, L, BR, AL}, {R}},
    {{R}, {A, BR}},         {{L}, {A, BL}},         {{A}, {R, AL}},         {{A}, {L, AR}},
    {{R}, {B, AR}},         {{L}, {B, AL}},         {{B}, {R, BL}},         {{B}, {L, BR}},
    {{B, L, BR}, {R, AL}},  {{B, R, BL}, {L, AR}},  {{A, R, AL}, {L, BR}},  {{A, L, AR}, {R, BL}},
    {{A, R, BR}, {B, AL}},  {{A, L, BL}, {B, AR}},  {{B, L, AL}, {A, BR}},  {{B, R, AR}, {A, BL}},
};
// clang-format on

}  // namespace

int borderpiece(const bool nb[8], int* count) {
  int piece = 0, holds = 0;
  for (int p = 1; p <= 24; ++p) {
    bool ok = true;
    for (int a : rules[p].absent) ok = ok && !nb[a];
    for (int a : rules[p].present) ok = ok && nb[a];
    if (ok) {
      piece = p;
      ++holds;
    }
  }
  if (count) *count = holds;
  return piece;
}

std::vector<BoardSource> parseboards(const std::string& text, std::vector<std::string>& errors) {
  std::vector<BoardSource> out;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string s = trim(raw);
    if (s.empty() || s.rfind("//", 0) == 0) continue;
    if (s.rfind("board ", 0) == 0) {
      BoardSource b;
      b.number = std::atoi(s.c_str() + 6);
      b.line = line;
      out.push_back(b);
      continue;
    }
    std::string where = "line " + std::to_string(line) + ": ";
    if (out.empty()) {
      errors.push_back(where + "row before the first board");
      continue;
    }
    if (s.size() != boardcols || s.find_first_not_of(".#M") != std::string::npos) {
      errors.push_back(where + "a row is 20 characters of '.', '#' and 'M'");
      continue;
    }
    out.back().rows.push_back(s);
  }
  for (const auto& b : out)
    if (b.rows.size() != boardrows)
      errors.push_back("board " + std::to_string(b.number) + " has " + std::to_string(b.rows.size()) + " rows, not 15");
  return out;
}

std::string boardfile(const BoardSource& b) {
  std::string out;
  for (int r = 0; r < boardrows; ++r)
    for (int c = 0; c < boardcols; ++c) {
      char ch = r < static_cast<int>(b.rows.size()) && c < static_cast<int>(b.rows[r].size()) ? b.rows[r][c] : '.';
      int32_t v = ch == 'M' ? 3 : ch == '#' ? 0 : -1;
      uint32_t u = static_cast<uint32_t>(v);
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
    }
  return out;
}

std::vector<std::string> validateboardfile(const std::string& bytes) {
  std::vector<std::string> p;
  if (bytes.size() != static_cast<size_t>(boardfilebytes)) {
    p.push_back("file is " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(boardfilebytes));
    return p;
  }
  bool cell[boardrows + 2][boardcols + 2] = {};
  int cells = 0, moss = 0;
  for (int r = 1; r <= boardrows; ++r)
    for (int c = 1; c <= boardcols; ++c) {
      int v = getint(bytes, 4 * static_cast<size_t>((r - 1) * boardcols + (c - 1)));
      if (v < 0 || v > 97) continue;
      std::string at = "row " + std::to_string(r) + " column " + std::to_string(c);
      if (r < boardrowfirst || r > boardrowlast || c < boardcolfirst || c > boardcollast) {
        p.push_back(at + ": cell outside the free area (rows 7..11, columns 7..16)");
        continue;
      }
      cell[r][c] = true;
      ++cells;
      if (v == 3) ++moss;
    }
  if (moss == 0) p.push_back("no moss cell: the mini game would be won at once");
  int bottoms = 0;
  for (int c = 1; c <= boardcols; ++c) {
    int runs = 0;
    for (int r = 1; r <= boardrows; ++r)
      if (cell[r][c] && !cell[r - 1][c]) ++runs;
    for (int r = 1; r <= boardrows; ++r)
      if (cell[r][c] && !cell[r + 1][c]) ++bottoms;
    if (runs > 1) p.push_back("column " + std::to_string(c) + ": its cells do not form one unbroken run");
  }
  // One item per cell plus a floor blocker under each column's bottom cell, and one slot kept
  // free for the refill that is made before a removed item's slot is given back.
  if (cells > 150 || cells + bottoms > 149)
    p.push_back(std::to_string(cells) + " cells and " + std::to_string(bottoms) +
                " column ends do not fit the 150 item slots");
  for (int r = 1; r <= boardrows; ++r)
    for (int c = 1; c <= boardcols; ++c) {
      if (!cell[r][c]) continue;
      bool nb[8] = {cell[r - 1][c],     cell[r + 1][c],     cell[r][c - 1],     cell[r][c + 1],
                    cell[r - 1][c - 1], cell[r - 1][c + 1], cell[r + 1][c - 1], cell[r + 1][c + 1]};
      int holds = 0;
      int piece = borderpiece(nb, &holds);
      bool edge = !nb[0] || !nb[1] || !nb[2] || !nb[3];
      std::string at = "row " + std::to_string(r) + " column " + std::to_string(c);
      if (edge && holds != 1)
        p.push_back(at + ": its edge gets " + (holds == 0 ? "no border piece" : "several border pieces"));
      if (!edge && piece != 0 && holds > 1) p.push_back(at + ": an inner corner gets several border pieces");
    }
  return p;
}

}  // namespace qmdata

#pragma once
// Mahjong level layouts: the readable source, the 3908-byte level file, the checks a level
// file must pass before it ships, and the fixed deal of tile kinds by record number.
//
// Positions are the file's units: x in half tile widths (26 px), y in half tile heights
// (34 px), layer 1 the lowest. A tile covers the 2 x 2 half units from its (x, y).
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace qmdata {

struct Tile {
  int x = 0, y = 0, layer = 0;
  auto operator<=>(const Tile&) const = default;
};

constexpr int layoutrecords = 244;
constexpr int layoutfilebytes = 4 + layoutrecords * 16;  // 3908
constexpr int maxlayer = 10;

// The tile counts the deal table supports and that our levels use (152 deals odd counts per
// kind and can never be cleared by pairs, so it is left out).
bool layoutcountok(int n);

struct LayoutSource {
  int number = 0;           // level file number 1..60
  std::string name;         // the designer's name for the shape
  std::vector<Tile> tiles;  // in drawing order once the converter has sorted them
  int line = 0;             // source line of the "level" header, for messages
};

// Reads the layout source text. Syntax, one item a line (a line starting with "//" is a comment):
//   level <n> <name...>          starts layout n
//   layer <e>[-<f>] [@<dx>,<dy>]  a block of rows on layer e (or on each of e..f), whose first
//                                 row and column sit at half units (dx, dy) from the origin;
//                                 with a trailing "apart" its tiles are kept out of "count"
//   <row>                         '.' no tile, any other visible character a tile; column j of
//                                 row i is the tile at (dx + 2j, dy + 2i)
//   roof <e>                      puts a tile on layer e over every square of four tiles of layer
//                                 e - 1 (half a tile right and down of its top-left tile)
//   inset <e>                     puts a tile on layer e straight over every tile of layer e - 1
//                                 that has tiles on all four sides
//   count <n> [top]               takes uncovered tiles away (the lowest first, or with "top"
//                                 the highest first; then those furthest from the middle)
//                                 until n are left
//   centre off                    keeps the origin; by default the layout's bounding box is
//                                 centred on the board's middle (x 18, y 9)
// Problems are appended to errors as "line N: ..." texts.
std::vector<LayoutSource> parselayouts(const std::string& text, std::vector<std::string>& errors);

// Drawing order: layer by layer from the bottom; within a layer the tiles on the right and
// higher up first, so that a tile drawn later shows its left and lower sides over the tiles
// beside and above it.
void sortdrawingorder(std::vector<Tile>& tiles);

// The level file: a header word holding the tile count, the tiles in records 1..n, the rest
// of the 244 records marked empty (x = -1). The kind field is written as 0.
std::string layoutfile(const std::vector<Tile>& tiles);

// Reads the tiles of a level file; records after the first empty one are not read. Returns
// false when the file is not exactly 3908 bytes long.
bool readlayoutfile(const std::string& bytes, std::vector<Tile>& tiles);

// Board area: the place a tile of the given layer may take so that it stays between the top
// bar and the power-up holders and leaves room to slide a lone free tile to the right.
int areaminy(int layer);
int areamaxy(int layer);
int areamaxx(int layer);

// Every problem of a level file, one text each; empty when the file may ship.
std::vector<std::string> validatelayoutfile(const std::string& bytes);

// Tile kinds of records 1..n as the game deals them before it adds the power-up pairs
// (index 0 unused). Empty when n has no pattern.
std::vector<int> dealkinds(int n);

// Layout stats for reports.
int layoutlayers(const std::vector<Tile>& tiles);

}  // namespace qmdata

namespace qmdata {

// Two tiles of one layer whose images overlap must be drawn back to front: the one further
// left or lower (larger y - x) later. Any order that keeps that and draws the layers bottom
// up looks the same on the board but deals the kinds differently. This gives such an order:
// seed 0 the plain one of sortdrawingorder, other seeds a shuffled one (the same for the same
// seed on every machine).
std::vector<Tile> drawingorder(const std::vector<Tile>& tiles, unsigned seed);

// Whether the record order draws every tile after the tiles it hides (see drawingorder).
bool drawnbacktofront(const std::vector<Tile>& tiles);

}  // namespace qmdata

namespace qmdata {

// Tiles that can be free while the picture of a tile two or more layers up, still standing,
// lies over their middle (the layer directly above decides whether a tile is free; a tall
// stack beside it does not). Such a tile can only be picked by its visible edge. One text
// each; empty when every free tile shows its middle.
std::vector<std::string> hiddentiles(const std::vector<Tile>& tiles);

}  // namespace qmdata

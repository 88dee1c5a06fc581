#pragma once
// Tells whether a dealt layout can be cleared pair by pair under the game's free-tile rule:
// a tile is free when no tile of the layer directly above lies within one half unit of it on
// both axes, and it does not have both a left and a right neighbour (a tile of its layer two
// half units to that side, level with it or half a row higher or lower).
#include <vector>

#include "layouts.h"

namespace qmdata {

struct SolveResult {
  bool cleared = false;     // a sequence of pairs empties the board
  bool exhausted = false;   // the search ran out of its budget before deciding
  long nodes = 0;           // board states visited
  int freeatstart = 0;      // free tiles of the first board
  int pairsatstart = 0;     // kinds with two or more free tiles on the first board
  int leftover = 0;         // tiles left on the best board reached
  int pairsafterdraws = 0;  // with cleared: movesafterpowerdraws of the first board
  int drawrisk = 0;         // with cleared: drawrisk of the first board, per mille
  int ordinarykept = 0;     // ordinarypairsafterdraws of the first board
  std::vector<int> order;   // with cleared: tile indices (0-based) in the order taken, in pairs
};

// kinds[i] is the kind of tiles[i]. The search takes "safe" pairs at once (every tile of a
// kind still on the board is free, so no choice among them can hurt later) and otherwise
// tries the pairs in order of how much they open up, backtracking over boards it has not
// seen, until it clears the board or has visited `budget` boards.
SolveResult solvedeal(const std::vector<Tile>& tiles, const std::vector<int>& kinds, long budget = 200000);

// The fewest moves the first board keeps whatever the game's four power-up draws take: each
// draw turns one tile of some ordinary kind and the lowest-numbered other tile of that kind
// into a power-up pair. A move is an ordinary kind with two or more free tiles, or a power-up
// pair of two free tiles. kinds[i] is the kind of tiles[i].
int movesafterpowerdraws(const std::vector<Tile>& tiles, const std::vector<int>& kinds);
// The fewest ordinary kinds (1..24) with two or more free tiles that the first board keeps
// whatever the four power-up draws take; the mini game opens at once when it falls below one.
int ordinarypairsafterdraws(const std::vector<Tile>& tiles, const std::vector<int>& kinds);
// How often, per mille of a fixed sample of the game's random power-up draws, the first board
// is left with fewer than two free pairs of ordinary kinds.
int drawrisk(const std::vector<Tile>& tiles, const std::vector<int>& kinds, int samples = 1000);
// The free tiles of a board (present[i] says whether tile i is still there).
std::vector<bool> freetiles(const std::vector<Tile>& tiles, const std::vector<bool>& present);

}  // namespace qmdata

namespace qmdata {

struct Arranged {
  std::vector<Tile> tiles;  // the record order chosen
  SolveResult result;       // the solver's verdict on the deal of that order
  int attempt = 0;          // 0: the plain drawing order; k: the k-th shuffled one
};

// The deal follows the record order, and many record orders draw a layout the same way.
// Tries the plain drawing order and then up to `attempts` shuffled ones (seeded by the level
// number, so the result never changes). Among the first `choices` clearable ones it keeps the
// one that opens with two free pairs or more and keeps the most moves whatever the power-up
// draws take (movesafterpowerdraws), then the one least often left short by them (drawrisk),
// then the one with the most free pairs (four free pairs and a move kept are enough); the
// plain order when none can be cleared.
Arranged arrangeforclearing(const std::vector<Tile>& tiles, int level, int attempts = 4000, long budget = 100000,
                            int choices = 20);

}  // namespace qmdata

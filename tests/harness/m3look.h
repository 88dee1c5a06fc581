#pragma once
// What a player sees on the swap match-3 board, for the tests and bots that play it: the items
// resting on cells, the groups of equal neighbours they form, and the next move a sensible player
// makes. Reads the mini game's globals only; it clicks nothing.
#include <algorithm>
#include <utility>
#include <vector>

#include "match3/swapmatch3.h"

namespace qmh {
// The item resting on the cell at (x, y), 0 when there is none.
inline int m3restingat(int x, int y) {
  using namespace qm;
  for (int i = 1; i <= 150; ++i)
    if (itema[i] >= 1 && itema[i] <= 10 && itemx[i] == x && itemy[i] == y && itemcell[i] > 0) return i;
  return 0;
}

// The item and its equal neighbours, and theirs, in the order found.
inline std::vector<int> m3group(int start) {
  using namespace qm;
  std::vector<int> g{start};
  for (size_t n = 0; n < g.size(); ++n)
    for (auto [dx, dy] : {std::pair{48, 0}, {-48, 0}, {0, 48}, {0, -48}}) {
      int j = m3restingat(itemx[g[n]] + dx, itemy[g[n]] + dy);
      if (j > 0 && itema[j] == itema[start] && std::find(g.begin(), g.end(), j) == g.end()) g.push_back(j);
    }
  return g;
}

// Whether the item stands in a row of three equal ones, across or down.
inline bool m3makesrow(int i) {
  using namespace qm;
  auto same = [i](int dx, int dy) {
    int j = m3restingat(itemx[i] + dx, itemy[i] + dy);
    return j > 0 && itema[j] == itema[i];
  };
  return (same(48, 0) && (same(-48, 0) || same(96, 0))) || (same(-48, 0) && same(-96, 0)) ||
         (same(0, 48) && (same(0, -48) || same(0, 96))) || (same(0, -48) && same(0, -96));
}

// The next move on a settled board: let a selection go, right-click the group over the most moss
// (else a bomb, else any group), or swap two neighbours into a row. wait: the board is still
// settling; none: it is settled and holds no move.
struct M3Move {
  enum { wait, none, release, pick, swap } what = wait;
  int item = 0, with = 0;  // the item to click, and for a swap its neighbour
};
inline M3Move m3nextmove() {
  using namespace qm;
  // Items just removed leave their refills above the board and their columns not yet fallen.
  for (int i = 1; i <= 150; ++i)
    if (itema[i] >= 1 && itema[i] <= 10 && (itemf[i] != 0 || itemcell[i] == 0)) return {};
  if (gt3swap != 0) return {};
  if (gt3partner1 != 0) return {M3Move::release, gt3partner1, 0};  // a fresh press lets it go
  int best = 0, bestmoss = -1, anygroup = 0, bomb = 0;
  for (int i = 1; i <= 150; ++i) {
    if (itema[i] == 10 && itemcell[i] > 0) bomb = i;
    if (itema[i] < 1 || itema[i] > 5 || itemcell[i] == 0) continue;
    auto g = m3group(i);
    if (g.size() < 3) continue;
    anygroup = i;
    int moss = 0;
    for (int j : g) moss += cellmoss[itemcell[j]];
    if (moss > bestmoss) best = i, bestmoss = moss;
  }
  int pick = bestmoss > 0 ? best : bomb > 0 ? bomb : anygroup;
  if (pick > 0) return {M3Move::pick, pick, 0};
  for (int i = 1; i <= 150; ++i) {
    if (itema[i] < 1 || itema[i] > 5 || itemcell[i] == 0) continue;
    for (int o : {48, -48})
      for (int axis = 0; axis < 2; ++axis) {
        int j = m3restingat(itemx[i] + (axis ? 0 : o), itemy[i] + (axis ? o : 0));
        if (j == 0 || itema[j] == 10) continue;
        std::swap(itema[i], itema[j]);
        bool row = m3makesrow(i) || m3makesrow(j);
        std::swap(itema[i], itema[j]);
        if (row) return {M3Move::swap, i, j};
      }
  }
  return {M3Move::none, 0, 0};
}
}  // namespace qmh

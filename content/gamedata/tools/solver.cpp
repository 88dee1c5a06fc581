#include "solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace qmdata {

namespace {

constexpr int maxtiles = 256;
using Board = std::array<uint64_t, maxtiles / 64>;

struct BoardHash {
  size_t operator()(const Board& b) const {
    uint64_t h = 1469598103934665603ull;
    for (uint64_t w : b) {
      h ^= w;
      h *= 1099511628211ull;
      h ^= h >> 29;
    }
    return static_cast<size_t>(h);
  }
};

bool has(const Board& b, int i) { return (b[i >> 6] >> (i & 63)) & 1u; }
void drop(Board& b, int i) { b[i >> 6] &= ~(uint64_t{1} << (i & 63)); }

struct Links {
  std::vector<std::vector<int>> left, right, above, below;
};

Links links(const std::vector<Tile>& t) {
  int n = static_cast<int>(t.size());
  Links l;
  l.left.resize(n);
  l.right.resize(n);
  l.above.resize(n);
  l.below.resize(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i == j) continue;
      int dx = t[j].x - t[i].x, dy = t[j].y - t[i].y;
      if (t[j].layer == t[i].layer && std::abs(dy) <= 1) {
        if (dx == -2) l.left[i].push_back(j);
        if (dx == 2) l.right[i].push_back(j);
      }
      if (t[j].layer == t[i].layer + 1 && std::abs(dx) <= 1 && std::abs(dy) <= 1) {
        l.above[i].push_back(j);
        l.below[j].push_back(i);
      }
    }
  return l;
}

bool isfree(const Links& l, const Board& b, int i) {
  for (int j : l.above[i])
    if (has(b, j)) return false;
  bool left = false, right = false;
  for (int j : l.left[i])
    if (has(b, j)) {
      left = true;
      break;
    }
  if (!left) return true;
  for (int j : l.right[i])
    if (has(b, j)) {
      right = true;
      break;
    }
  return !right;
}

struct Search {
  const std::vector<Tile>& t;
  const std::vector<int>& kind;
  Links l;
  int n;
  long budget;
  long nodes = 0;
  int best;
  std::unordered_set<Board, BoardHash> seen;
  std::vector<int> path;
  std::vector<int> height;  // tiles stacked on a tile, directly or higher up: taking it early is rarely wrong

  Search(const std::vector<Tile>& tt, const std::vector<int>& kk, long bud)
      : t(tt), kind(kk), l(links(tt)), n(static_cast<int>(tt.size())), budget(bud), best(n) {
    height.assign(n, 0);
    // Weight: how many tiles lie beneath (a tall stack should be dismantled first).
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return t[a].layer < t[b].layer; });
    for (int i : order) {
      int h = 0;
      for (int j : l.below[i]) h = std::max(h, height[j] + 1);
      height[i] = h;
    }
  }

  // How much a pair opens up: tiles it is the last blocker of, plus its height.
  int gain(const Board& b, int i, int j) {
    Board after = b;
    drop(after, i);
    drop(after, j);
    int g = 0;
    auto look = [&](int k) {
      if (k != i && k != j && has(b, k) && !isfree(l, b, k) && isfree(l, after, k)) g += 4;
    };
    for (int p : {i, j}) {
      for (int k : l.below[p]) look(k);
      for (int k : l.left[p]) look(k);
      for (int k : l.right[p]) look(k);
    }
    return g + 3 * (height[i] + height[j]) + t[i].layer + t[j].layer;
  }

  bool run(Board b, int left) {
    if (left == 0) return true;
    if (nodes >= budget) return false;
    ++nodes;
    // Safe pairs: every remaining tile of a kind is free; take them all without a choice.
    std::vector<int> taken;
    for (;;) {
      std::vector<int> freecount(64, 0), total(64, 0);
      std::vector<std::vector<int>> freeof(64);
      for (int i = 0; i < n; ++i) {
        if (!has(b, i)) continue;
        int k = kind[i] & 63;
        ++total[k];
        if (isfree(l, b, i)) {
          ++freecount[k];
          freeof[k].push_back(i);
        }
      }
      bool any = false;
      for (int k = 0; k < 64; ++k)
        if (total[k] >= 2 && freecount[k] == total[k] && total[k] % 2 == 0) {
          for (int v : freeof[k]) {
            drop(b, v);
            taken.push_back(v);
          }
          left -= total[k];
          any = true;
        }
      if (!any) {
        if (left == 0) break;
        // Choices: every pair of free tiles of one kind.
        struct Move {
          int i, j, score;
        };
        std::vector<Move> moves;
        for (int k = 0; k < 64; ++k)
          for (size_t a = 0; a < freeof[k].size(); ++a)
            for (size_t c = a + 1; c < freeof[k].size(); ++c)
              moves.push_back({freeof[k][a], freeof[k][c], gain(b, freeof[k][a], freeof[k][c])});
        best = std::min(best, left);
        if (moves.empty() || !seen.insert(b).second) {
          return false;
        }
        std::stable_sort(moves.begin(), moves.end(), [](const Move& x, const Move& y) { return x.score > y.score; });
        size_t mark = path.size();
        path.insert(path.end(), taken.begin(), taken.end());
        for (const Move& m : moves) {
          Board next = b;
          drop(next, m.i);
          drop(next, m.j);
          path.push_back(m.i);
          path.push_back(m.j);
          if (run(next, left - 2)) return true;
          path.resize(path.size() - 2);
          if (nodes >= budget) break;
        }
        path.resize(mark);
        return false;
      }
    }
    best = 0;
    path.insert(path.end(), taken.begin(), taken.end());
    return true;
  }
};

}  // namespace

std::vector<bool> freetiles(const std::vector<Tile>& tiles, const std::vector<bool>& present) {
  Links l = links(tiles);
  Board b{};
  for (size_t i = 0; i < tiles.size() && i < maxtiles; ++i)
    if (present[i]) b[i >> 6] |= uint64_t{1} << (i & 63);
  std::vector<bool> f(tiles.size(), false);
  for (size_t i = 0; i < tiles.size() && i < maxtiles; ++i) f[i] = present[i] && isfree(l, b, static_cast<int>(i));
  return f;
}

namespace {
// Kinds with two or more free tiles on the first board.
int openingpairs(const std::vector<Tile>& tiles, const std::vector<int>& kinds) {
  std::vector<bool> f = freetiles(tiles, std::vector<bool>(tiles.size(), true));
  std::vector<int> per(64, 0);
  for (size_t i = 0; i < tiles.size() && i < kinds.size(); ++i)
    if (f[i]) ++per[static_cast<size_t>(kinds[i] & 63)];
  int n = 0;
  for (int c : per) n += c >= 2;
  return n;
}
}  // namespace

namespace {
// The fewest moves left after the four draws, counting the power-up pairs of two free tiles as
// moves or not.
int leastafterdraws(const std::vector<Tile>& tiles, const std::vector<int>& kinds, bool powerpairs) {
  constexpr int draws = 4;
  std::vector<bool> all(tiles.size(), true);
  std::vector<bool> f = freetiles(tiles, all);
  // Per kind: the fewest moves it can be left giving after d draws on it (a move being a kind of
  // two or more free tiles, or a power-up pair made of two free tiles). A draw on kind c takes
  // any tile r of c and the lowest-numbered other tile of c; draws on other kinds do not touch
  // it, so each kind is searched on its own and the draws are shared out afterwards.
  std::vector<std::array<int, draws + 1>> least;
  for (int c = 1; c <= 24; ++c) {
    std::vector<int> of;
    for (size_t i = 0; i < tiles.size() && i < kinds.size(); ++i)
      if (kinds[i] == c) of.push_back(static_cast<int>(i));
    if (of.empty() || of.size() > 24) continue;
    auto isfree = [&](size_t q) { return bool(f[static_cast<size_t>(of[q])]); };
    auto freeleft = [&](uint32_t left) {
      int n = 0;
      for (size_t q = 0; q < of.size(); ++q)
        if ((left >> q & 1) && isfree(q)) ++n;
      return n;
    };
    uint32_t start = (1u << of.size()) - 1;
    std::array<int, draws + 1> v{};
    // States: the tiles of c still of kind c, and the free power-up pairs made from them.
    std::vector<std::pair<uint32_t, int>> level{{start, 0}};
    v[0] = freeleft(start) >= 2 ? 1 : 0;
    for (int d = 1; d <= draws; ++d) {
      std::vector<std::pair<uint32_t, int>> next;
      for (auto [left, made] : level) {
        for (size_t r = 0; r < of.size(); ++r) {
          if (!(left >> r & 1)) continue;
          size_t low = 0;
          while (low < of.size() && (!(left >> low & 1) || low == r)) ++low;
          if (low >= of.size()) continue;
          next.push_back({left & ~(1u << r) & ~(1u << low), made + (powerpairs && isfree(r) && isfree(low) ? 1 : 0)});
        }
      }
      std::sort(next.begin(), next.end());
      next.erase(std::unique(next.begin(), next.end()), next.end());
      level = std::move(next);
      v[d] = v[d - 1];  // a draw can always go to a kind that offers nothing
      for (auto [left, made] : level) v[d] = std::min(v[d], (freeleft(left) >= 2 ? 1 : 0) + made);
    }
    least.push_back(v);
  }
  // Shares the four draws out among the kinds so that the fewest moves are left.
  std::array<int, draws + 1> best{};
  for (const auto& v : least) {
    std::array<int, draws + 1> next{};
    for (int b = 0; b <= draws; ++b) {
      next[b] = best[b] + v[0];
      for (int d = 1; d <= b; ++d) next[b] = std::min(next[b], best[b - d] + v[d]);
    }
    best = next;
  }
  return best[draws];
}
}  // namespace

int movesafterpowerdraws(const std::vector<Tile>& tiles, const std::vector<int>& kinds) {
  return leastafterdraws(tiles, kinds, true);
}

int ordinarypairsafterdraws(const std::vector<Tile>& tiles, const std::vector<int>& kinds) {
  return leastafterdraws(tiles, kinds, false);
}

int drawrisk(const std::vector<Tile>& tiles, const std::vector<int>& kinds, int samples) {
  const int n = static_cast<int>(std::min(tiles.size(), kinds.size()));
  if (n == 0 || samples <= 0) return 0;
  std::vector<bool> f = freetiles(tiles, std::vector<bool>(tiles.size(), true));
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  int short_ = 0;
  std::vector<int> k;
  for (int s = 0; s < samples; ++s) {
    k.assign(kinds.begin(), kinds.begin() + n);
    for (int p = 25; p <= 28; ++p) {
      int r = -1;
      for (int tries = 0; tries < 64 * n && r < 0; ++tries) {
        int t = next(n);
        if (k[static_cast<size_t>(t)] < 25) r = t;
      }
      if (r < 0) break;
      int c = k[static_cast<size_t>(r)];
      k[static_cast<size_t>(r)] = p;
      for (int i = 0; i < n; ++i)
        if (i != r && k[static_cast<size_t>(i)] == c) {
          k[static_cast<size_t>(i)] = p;
          break;
        }
    }
    int per[64] = {};
    for (int i = 0; i < n; ++i)
      if (f[static_cast<size_t>(i)]) ++per[k[static_cast<size_t>(i)] & 63];
    int pairs = 0;
    for (int c = 1; c <= 24; ++c) pairs += per[c] >= 2;
    if (pairs < 2) ++short_;
  }
  return static_cast<int>((1000L * short_) / samples);
}

SolveResult solvedeal(const std::vector<Tile>& tiles, const std::vector<int>& kinds, long budget) {
  SolveResult r;
  int n = static_cast<int>(tiles.size());
  if (n > maxtiles || kinds.size() != tiles.size()) return r;
  Search s(tiles, kinds, budget);
  Board b{};
  for (int i = 0; i < n; ++i) b[i >> 6] |= uint64_t{1} << (i & 63);
  std::vector<int> freekind(64, 0);
  for (int i = 0; i < n; ++i)
    if (isfree(s.l, b, i)) {
      ++r.freeatstart;
      ++freekind[kinds[i] & 63];
    }
  for (int c : freekind)
    if (c >= 2) ++r.pairsatstart;
  r.cleared = s.run(b, n);
  r.nodes = s.nodes;
  r.exhausted = !r.cleared && s.nodes >= budget;
  r.leftover = r.cleared ? 0 : s.best;
  if (r.cleared) r.order = s.path;
  return r;
}

}  // namespace qmdata

namespace qmdata {

namespace {

// One pass of the order search; with strict, only orders that keep two free ordinary pairs
// whatever the power-up draws take are searched (the plain order's verdict stays the fallback).
Arranged arrangeonce(const std::vector<Tile>& tiles, int level, int attempts, long budget, int choices, bool strict) {
  Arranged first, best;
  bool found = false;
  int tried = 0, solved = 0;
  auto kinds = dealkinds(static_cast<int>(tiles.size()));
  // Better: opens with two free ordinary pairs or more; then keeps more moves whatever the
  // power-up pairs take; then is less often left short by them; then opens with more free pairs.
  auto better = [](const SolveResult& x, const SolveResult& y) {
    bool xo = x.pairsatstart >= 2, yo = y.pairsatstart >= 2;
    if (xo != yo) return xo;
    if (x.pairsafterdraws != y.pairsafterdraws) return x.pairsafterdraws > y.pairsafterdraws;
    if (x.drawrisk != y.drawrisk) return x.drawrisk < y.drawrisk;
    return x.pairsatstart > y.pairsatstart;
  };
  for (int a = 0; a <= attempts; ++a) {
    Arranged r;
    r.attempt = a;
    r.tiles = drawingorder(tiles, a == 0 ? 0u : static_cast<unsigned>(level * 1000 + a));
    if (kinds.empty()) {
      first = r;
      break;
    }
    std::vector<int> dealt(kinds.begin() + 1, kinds.end());
    // Orders that open with fewer than two free pairs are not worth a search (but the plain
    // order's verdict is the fallback).
    if (a > 0 && openingpairs(r.tiles, dealt) < 2) continue;
    int kept = ordinarypairsafterdraws(r.tiles, dealt);
    if (strict && a > 0 && kept < 2) continue;
    r.result = solvedeal(r.tiles, dealt, budget);
    r.result.ordinarykept = kept;
    ++solved;
    if (r.result.cleared) {
      r.result.pairsafterdraws = movesafterpowerdraws(r.tiles, dealt);
      r.result.drawrisk = drawrisk(r.tiles, dealt);
    }
    if (a == 0) first = r;
    // The search is bounded: once a good enough order is known, a few dozen searches more.
    if (found && best.result.pairsatstart >= 2 && solved >= 40) break;
    if (!r.result.cleared) continue;
    ++tried;
    if (!found || better(r.result, best.result)) {
      best = r;
      found = true;
    }
    bool enough = best.result.pairsatstart >= 4 && best.result.pairsafterdraws >= 1;
    if (tried >= choices || enough) break;
  }
  return found ? best : first;
}

// Fewest power-up draws that leave a kind with at most one free tile; free says, in record
// order, which of its tiles are free. Five stands for "more than the game's four draws".
int drawstotake(const std::vector<bool>& free) {
  static std::unordered_map<uint32_t, int> known;
  int m = static_cast<int>(free.size());
  uint32_t bits = 0;
  for (int q = 0; q < m; ++q) bits |= uint32_t{free[q]} << q;
  uint32_t key = static_cast<uint32_t>(m) << 16 | bits;
  if (auto it = known.find(key); it != known.end()) return it->second;
  auto freeleft = [&](uint32_t left) { return __builtin_popcount(left & bits); };
  std::vector<uint32_t> level{(1u << m) - 1};
  int need = 5;
  for (int d = 0; d <= 4 && need == 5; ++d) {
    std::vector<uint32_t> next;
    for (uint32_t left : level) {
      if (freeleft(left) <= 1) {
        need = d;
        break;
      }
      for (int r = 0; r < m; ++r) {
        if (!(left >> r & 1)) continue;
        int low = 0;
        while (low < m && (!(left >> low & 1) || low == r)) ++low;
        if (low < m) next.push_back(left & ~(1u << r) & ~(1u << low));
      }
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    level = std::move(next);
  }
  known[key] = need;
  return need;
}

// Free ordinary pairs the first board keeps after the worst four draws, and how many draws the
// kinds with free pairs take in all (more is sturdier). Same answer as ordinarypairsafterdraws.
std::pair<int, int> drawworstcase(const std::vector<bool>& free, const std::vector<int>& kinds) {
  std::vector<std::vector<bool>> of(25);
  for (size_t i = 0; i < free.size(); ++i)
    if (kinds[i] >= 1 && kinds[i] <= 24) of[static_cast<size_t>(kinds[i])].push_back(free[i]);
  std::vector<int> cost;
  int sturdy = 0;
  for (const auto& f : of) {
    if (std::count(f.begin(), f.end(), true) < 2) continue;
    cost.push_back(drawstotake(f));
    sturdy += cost.back();
  }
  std::sort(cost.begin(), cost.end());
  int left = 4, taken = 0;
  for (int c : cost)
    if (c <= left) {
      left -= c;
      ++taken;
    }
  return {static_cast<int>(cost.size()) - taken, sturdy};
}

bool overlapimages(const Tile& a, const Tile& b) {
  return a.layer == b.layer && std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

// Whether swapping records i < j (one layer) still draws every tile after those it hides.
bool swapkeepsorder(const std::vector<Tile>& t, size_t i, size_t j) {
  auto key = [](const Tile& a) { return a.y - a.x; };
  const Tile& a = t[i];
  const Tile& b = t[j];
  if (overlapimages(a, b) && key(a) != key(b)) return false;
  for (size_t k = i + 1; k < j; ++k) {
    if (overlapimages(t[k], b) && key(t[k]) < key(b)) return false;
    if (overlapimages(t[k], a) && key(t[k]) > key(a)) return false;
  }
  return true;
}

// For a layout whose ordinary search keeps too few pairs: climbs from a drawing order by
// swapping tiles of one layer (which leaves the picture as it is and moves their kinds) toward
// orders that keep more free ordinary pairs through the power-up draws, then asks the solver.
// Seeded by the level number, so the result never changes.
Arranged climbforpairs(const std::vector<Tile>& tiles, int level, long budget) {
  Arranged best;
  int n = static_cast<int>(tiles.size());
  auto kinds = dealkinds(n);
  if (kinds.empty()) return best;
  std::vector<int> dealt(kinds.begin() + 1, kinds.end());
  for (int start = 0; start < 30; ++start) {
    std::vector<Tile> t = drawingorder(tiles, static_cast<unsigned>(level * 7919 + start + 1));
    std::vector<bool> free = freetiles(t, std::vector<bool>(t.size(), true));
    std::mt19937 rng(static_cast<unsigned>(level * 104729 + start));
    auto score = drawworstcase(free, dealt);
    for (int step = 0; step < 20000; ++step) {
      size_t i = rng() % t.size(), j = rng() % t.size();
      if (i > j) std::swap(i, j);
      if (i == j || t[i].layer != t[j].layer || (free[i] == free[j] && dealt[i] == dealt[j])) continue;
      if (!swapkeepsorder(t, i, j)) continue;
      std::swap(t[i], t[j]);
      std::vector<bool>::swap(free[i], free[j]);
      auto s = drawworstcase(free, dealt);
      if (std::min(s.first, 3) > std::min(score.first, 3) ||
          (std::min(s.first, 3) == std::min(score.first, 3) && s.second >= score.second)) {
        score = s;
      } else {
        std::swap(t[i], t[j]);
        std::vector<bool>::swap(free[i], free[j]);
      }
    }
    if (score.first < 2) continue;
    Arranged r;
    r.tiles = t;
    r.attempt = -(start + 1);
    r.result = solvedeal(t, dealt, budget);
    r.result.ordinarykept = ordinarypairsafterdraws(t, dealt);
    if (r.result.cleared) {
      r.result.pairsafterdraws = movesafterpowerdraws(t, dealt);
      r.result.drawrisk = drawrisk(t, dealt);
      return r;
    }
    if (start == 0) best = r;
  }
  return best;
}

}  // namespace

Arranged arrangeforclearing(const std::vector<Tile>& tiles, int level, int attempts, long budget, int choices) {
  Arranged r = arrangeonce(tiles, level, attempts, budget, choices, false);
  if (!r.result.cleared || r.result.ordinarykept >= 2) return r;
  Arranged s = climbforpairs(tiles, level, budget);
  return s.result.cleared && s.result.ordinarykept >= 2 ? s : r;
}

}  // namespace qmdata

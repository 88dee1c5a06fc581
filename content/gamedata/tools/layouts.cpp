#include "layouts.h"

#include "bytes.h"

#include <algorithm>
#include <climits>
#include <random>
#include <cstdlib>
#include <set>
#include <sstream>

namespace qmdata {

namespace {

std::string linemsg(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

bool readnumber(const std::string& s, size_t& pos, int& v) {
  size_t start = pos;
  bool neg = false;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
    neg = s[pos] == '-';
    ++pos;
  }
  size_t digits = pos;
  long long acc = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && acc < 100000) acc = acc * 10 + (s[pos++] - '0');
  if (pos == digits) {
    pos = start;
    return false;
  }
  v = static_cast<int>(neg ? -acc : acc);
  return true;
}

}  // namespace

bool layoutcountok(int n) { return n == 64 || n == 96 || n == 120 || n == 144 || n == 160 || n == 168; }

std::vector<LayoutSource> parselayouts(const std::string& text, std::vector<std::string>& errors) {
  std::vector<LayoutSource> out;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  bool centre = true;
  int layerfrom = 0, layerto = 0, ox = 0, oy = 0, row = 0;
  int target = 0, targetline = 0;
  bool fromtop = false;
  bool apart = false;      // the current block's tiles stand apart: "count" leaves them alone
  std::vector<Tile> kept;  // such tiles of the current layout, added after trimming
  // Brings the layout down to its "count": takes away uncovered tiles, the lowest first (so
  // that towers and peaks keep their height) and among them those furthest from the middle.
  auto trimtocount = [&]() {
    if (out.empty()) return;
    auto& t = out.back().tiles;
    if (target <= 0) {
      t.insert(t.end(), kept.begin(), kept.end());
      return;
    }
    target -= static_cast<int>(kept.size());
    if (static_cast<int>(t.size()) < target) {
      errors.push_back(linemsg(targetline, "the shape has only " + std::to_string(t.size()) + " tiles"));
      return;
    }
    while (static_cast<int>(t.size()) > target) {
      long cx2 = 0, cy2 = 0;
      for (const auto& k : t) {
        cx2 += 2 * k.x;
        cy2 += 2 * k.y;
      }
      cx2 /= static_cast<long>(t.size());
      cy2 /= static_cast<long>(t.size());
      int best = -1;
      long bestkey[4] = {};
      for (size_t i = 0; i < t.size(); ++i) {
        bool covered = false;
        for (const auto& o : t)
          if (o.layer == t[i].layer + 1 && std::abs(o.x - t[i].x) <= 1 && std::abs(o.y - t[i].y) <= 1) covered = true;
        if (covered) continue;
        long dx = 2 * t[i].x - cx2, dy = 2 * t[i].y - cy2;
        long key[4] = {fromtop ? t[i].layer : -t[i].layer, dx * dx + dy * dy, t[i].y, t[i].x};
        if (best < 0 || std::lexicographical_compare(bestkey, bestkey + 4, key, key + 4)) {
          best = static_cast<int>(i);
          std::copy(key, key + 4, bestkey);
        }
      }
      t.erase(t.begin() + best);
    }
    t.insert(t.end(), kept.begin(), kept.end());
  };
  auto finish = [&]() {
    trimtocount();
    if (out.empty() || !centre || out.back().tiles.empty()) return;
    auto& t = out.back().tiles;
    int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
    for (const auto& k : t) {
      x0 = std::min(x0, k.x);
      x1 = std::max(x1, k.x);
      y0 = std::min(y0, k.y);
      y1 = std::max(y1, k.y);
    }
    // The board's middle lies at x 18, y 9 on the lowest layer (home point near the canvas
    // centre); odd spans round toward the top left.
    auto floordiv2 = [](int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); };
    int dx = 18 - floordiv2(x0 + x1);
    int dy = 9 - floordiv2(y0 + y1);
    for (auto& k : t) {
      k.x += dx;
      k.y += dy;
    }
  };
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string s = trim(raw);
    if (s.empty() || s.rfind("//", 0) == 0) continue;
    if (s.rfind("level ", 0) == 0) {
      finish();
      LayoutSource l;
      size_t pos = 6;
      while (pos < s.size() && s[pos] == ' ') ++pos;
      if (!readnumber(s, pos, l.number) || l.number < 1) {
        errors.push_back(linemsg(line, "level without a number"));
        l.number = 0;
      }
      l.name = trim(s.substr(pos));
      l.line = line;
      out.push_back(l);
      centre = true;
      layerfrom = layerto = 0;
      target = 0;
      apart = false;
      kept.clear();
      fromtop = false;
      continue;
    }
    if (out.empty()) {
      errors.push_back(linemsg(line, "text before the first level"));
      continue;
    }
    if (s == "centre off") {
      centre = false;
      continue;
    }
    if (s.rfind("count ", 0) == 0) {
      size_t pos = 6;
      int n = 0;
      bool ok = readnumber(s, pos, n) && n >= 1;
      fromtop = ok && s.substr(pos) == " top";
      if (!ok || (pos != s.size() && !fromtop)) {
        errors.push_back(linemsg(line, "bad line \"" + s + "\""));
        continue;
      }
      target = n;
      targetline = line;
      continue;
    }
    if (s.rfind("roof ", 0) == 0 || s.rfind("inset ", 0) == 0) {
      bool roof = s[0] == 'r';
      size_t pos = roof ? 5 : 6;
      int e = 0;
      if (!readnumber(s, pos, e) || pos != s.size() || e < 2) {
        errors.push_back(linemsg(line, "bad line \"" + s + "\""));
        continue;
      }
      auto& t = out.back().tiles;
      std::set<std::pair<int, int>> below;
      for (const auto& k : t)
        if (k.layer == e - 1) below.insert({k.x, k.y});
      auto has = [&](int x, int y) { return below.count({x, y}) > 0; };
      std::vector<Tile> add;
      for (auto [x, y] : below) {
        if (roof && has(x + 2, y) && has(x, y + 2) && has(x + 2, y + 2)) add.push_back(Tile{x + 1, y + 1, e});
        if (!roof && has(x - 2, y) && has(x + 2, y) && has(x, y - 2) && has(x, y + 2)) add.push_back(Tile{x, y, e});
      }
      t.insert(t.end(), add.begin(), add.end());
      layerfrom = layerto = 0;
      apart = false;
      continue;
    }
    if (s.rfind("layer ", 0) == 0) {
      size_t pos = 6;
      while (pos < s.size() && s[pos] == ' ') ++pos;
      int a = 0, b = 0;
      bool ok = readnumber(s, pos, a);
      b = a;
      if (ok && pos < s.size() && s[pos] == '-') {
        ++pos;
        ok = readnumber(s, pos, b);
      }
      ox = oy = 0;
      while (ok && pos < s.size() && s[pos] == ' ') ++pos;
      apart = ok && s.size() >= 6 && s.compare(s.size() - 6, 6, " apart") == 0;
      std::string rest = apart ? s.substr(0, s.size() - 6) : s;
      if (ok && pos < rest.size()) {
        ok = s[pos] == '@';
        ++pos;
        ok = ok && readnumber(s, pos, ox) && pos < s.size() && s[pos] == ',';
        ++pos;
        ok = ok && readnumber(s, pos, oy) && pos == rest.size();
      }
      if (!ok || a < 1 || b < a) {
        errors.push_back(linemsg(line, "bad layer line \"" + s + "\""));
        layerfrom = layerto = 0;
      } else {
        layerfrom = a;
        layerto = b;
      }
      row = 0;
      continue;
    }
    if (layerfrom == 0) {
      errors.push_back(linemsg(line, "row outside a layer block"));
      continue;
    }
    for (size_t j = 0; j < s.size(); ++j) {
      char c = s[j];
      if (c == ' ' || c == '\t') {
        errors.push_back(linemsg(line, "blank inside a row (use '.')"));
        break;
      }
      if (c == '.') continue;
      for (int e = layerfrom; e <= layerto; ++e)
        (apart ? kept : out.back().tiles).push_back(Tile{ox + 2 * static_cast<int>(j), oy + 2 * row, e});
    }
    ++row;
  }
  finish();
  for (auto& l : out) sortdrawingorder(l.tiles);
  return out;
}

void sortdrawingorder(std::vector<Tile>& tiles) {
  std::stable_sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.y - a.x != b.y - b.x) return a.y - a.x < b.y - b.x;
    return a.y < b.y;
  });
}

std::string layoutfile(const std::vector<Tile>& tiles) {
  std::string out;
  out.reserve(layoutfilebytes);
  putint(out, static_cast<int32_t>(tiles.size()));
  for (int r = 0; r < layoutrecords; ++r) {
    if (r < static_cast<int>(tiles.size())) {
      putint(out, tiles[r].x);
      putint(out, tiles[r].y);
      putint(out, tiles[r].layer);
    } else {
      putint(out, -1);
      putint(out, 0);
      putint(out, 0);
    }
    putint(out, 0);
  }
  return out;
}

bool readlayoutfile(const std::string& bytes, std::vector<Tile>& tiles) {
  tiles.clear();
  if (bytes.size() != static_cast<size_t>(layoutfilebytes)) return false;
  for (int r = 0; r < layoutrecords; ++r) {
    size_t at = 4 + 16 * static_cast<size_t>(r);
    int x = getint(bytes, at);
    if (x < 0) break;
    tiles.push_back(Tile{x, getint(bytes, at + 4), getint(bytes, at + 8)});
  }
  return true;
}

// Tile images are 62 x 78 px with their top-left corner 31 px left of and 39 px above the
// home point (26x + 9e + 38, 34y - 9e + 80). The board keeps the images inside y 96..655
// (below the top bar and the stage sign, above the holders) and home x at most 913, so that a
// lone free tile slid 80 px to the right past its neighbours still lies on the canvas.
int areaminy(int layer) { return (55 + 9 * layer + 33) / 34; }
int areamaxy(int layer) { return (536 + 9 * layer) / 34; }
int areamaxx(int layer) { return (875 - 9 * layer) / 26; }

std::vector<std::string> validatelayoutfile(const std::string& bytes) {
  std::vector<std::string> p;
  if (bytes.size() != static_cast<size_t>(layoutfilebytes)) {
    p.push_back("file is " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(layoutfilebytes));
    return p;
  }
  std::vector<Tile> t;
  int n = -1;
  for (int r = 1; r <= layoutrecords; ++r) {
    size_t at = 4 + 16 * static_cast<size_t>(r - 1);
    int x = getint(bytes, at);
    if (x < 0) {
      if (n < 0) n = r - 1;
      continue;
    }
    if (n >= 0) {
      p.push_back("gap: record " + std::to_string(r) + " holds a tile after the empty record " + std::to_string(n + 1));
      return p;
    }
    t.push_back(Tile{x, getint(bytes, at + 4), getint(bytes, at + 8)});
  }
  if (n < 0) n = layoutrecords;
  if (!layoutcountok(n)) p.push_back("tile count " + std::to_string(n) + " is not one of 64, 96, 120, 144, 160, 168");
  if (!drawnbacktofront(t)) p.push_back("record order does not draw the tiles back to front");
  for (int i = 0; i < n; ++i) {
    const Tile& a = t[i];
    std::string at = "tile " + std::to_string(i + 1) + " (" + std::to_string(a.x) + "," + std::to_string(a.y) +
                     ",layer " + std::to_string(a.layer) + ")";
    if (a.layer < 1 || a.layer > maxlayer) {
      p.push_back(at + ": layer outside 1..10");
      continue;
    }
    if (a.y < areaminy(a.layer) || a.y > areamaxy(a.layer) || a.x > areamaxx(a.layer))
      p.push_back(at + ": outside the board area (layer " + std::to_string(a.layer) + ": x 0.." +
                  std::to_string(areamaxx(a.layer)) + ", y " + std::to_string(areaminy(a.layer)) + ".." +
                  std::to_string(areamaxy(a.layer)) + ")");
    for (int j = 0; j < i; ++j) {
      const Tile& b = t[j];
      if (b.layer == a.layer && std::abs(b.x - a.x) < 2 && std::abs(b.y - a.y) < 2)
        p.push_back(at + ": overlaps tile " + std::to_string(j + 1));
    }
    if (a.layer > 1) {
      // Each of the four half-unit quarters of the tile must lie on a tile of the layer below.
      for (int q = 0; q < 4; ++q) {
        int cx = a.x + (q & 1), cy = a.y + (q >> 1);
        bool held = false;
        for (const Tile& b : t)
          if (b.layer == a.layer - 1 && cx >= b.x && cx <= b.x + 1 && cy >= b.y && cy <= b.y + 1) held = true;
        if (!held) {
          p.push_back(at + ": does not rest on the layer below");
          break;
        }
      }
    }
  }
  return p;
}

std::vector<std::string> hiddentiles(const std::vector<Tile>& t) {
  std::vector<std::string> p;
  int n = static_cast<int>(t.size());
  {
    std::vector<std::vector<int>> coveredby(n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (t[j].layer == t[i].layer + 1 && std::abs(t[j].x - t[i].x) <= 1 && std::abs(t[j].y - t[i].y) <= 1)
          coveredby[i].push_back(j);
    for (int i = 0; i < n; ++i) {
      std::vector<bool> above(n, false);
      std::vector<int> todo = coveredby[i];
      while (!todo.empty()) {
        int j = todo.back();
        todo.pop_back();
        if (above[j]) continue;
        above[j] = true;
        for (int k : coveredby[j]) todo.push_back(k);
      }
      for (int j = 0; j < n; ++j) {
        if (t[j].layer < t[i].layer + 2 || above[j]) continue;
        int dx = 26 * (t[j].x - t[i].x) + 9 * (t[j].layer - t[i].layer);
        int dy = 34 * (t[j].y - t[i].y) - 9 * (t[j].layer - t[i].layer);
        if (std::abs(dx) <= 31 && std::abs(dy) <= 39) {
          p.push_back("tile " + std::to_string(i + 1) + " (" + std::to_string(t[i].x) + "," + std::to_string(t[i].y) +
                      ",layer " + std::to_string(t[i].layer) + ") can be free while tile " + std::to_string(j + 1) +
                      " (" + std::to_string(t[j].x) + "," + std::to_string(t[j].y) + ",layer " +
                      std::to_string(t[j].layer) + ") hides it");
          break;
        }
      }
    }
  }
  return p;
}

std::vector<int> dealkinds(int n) {
  int farbanz = 0, umanz = 0, teiler = 0;
  switch (n) {
    case 144:
      farbanz = 24;
      umanz = 8;
      teiler = 6;
      break;
    case 120:
    case 160:
      farbanz = 20;
      umanz = 10;
      teiler = 4;
      break;
    case 64:
    case 96:
    case 152:
      farbanz = 16;
      umanz = 8;
      teiler = 4;
      break;
    case 168:
      farbanz = 14;
      umanz = 7;
      teiler = 4;
      break;
    default: return {};
  }
  std::vector<int> k(n + 1, 0);
  int offs = 1;
  for (int r = 1; r <= n; ++r) {
    k[r] = r % umanz + offs;
    if (r % teiler == 0) offs += umanz;
    if (offs == farbanz + 1) offs = 1;
  }
  return k;
}

int layoutlayers(const std::vector<Tile>& tiles) {
  int m = 0;
  for (const auto& t : tiles) m = std::max(m, t.layer);
  return m;
}

}  // namespace qmdata

namespace qmdata {

namespace {

bool overlapimages(const Tile& a, const Tile& b) {
  return a.layer == b.layer && std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

}  // namespace

bool drawnbacktofront(const std::vector<Tile>& t) {
  for (size_t i = 0; i < t.size(); ++i)
    for (size_t j = i + 1; j < t.size(); ++j) {
      if (t[j].layer < t[i].layer) return false;
      if (overlapimages(t[i], t[j]) && t[j].y - t[j].x < t[i].y - t[i].x) return false;
    }
  return true;
}

std::vector<Tile> drawingorder(const std::vector<Tile>& tiles, unsigned seed) {
  std::vector<Tile> t = tiles;
  sortdrawingorder(t);
  if (seed == 0) return t;
  // Random linear extension: repeatedly take one of the tiles whose predecessors are all
  // placed, layer by layer.
  std::mt19937 rng(seed);
  int n = static_cast<int>(t.size());
  std::vector<int> waiting(n, 0);
  std::vector<std::vector<int>> after(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j && overlapimages(t[i], t[j]) && t[i].y - t[i].x < t[j].y - t[j].x) {
        after[i].push_back(j);
        ++waiting[j];
      }
  std::vector<Tile> out;
  std::vector<bool> done(n, false);
  for (int layer = 1; layer <= maxlayer + 1 && static_cast<int>(out.size()) < n; ++layer) {
    for (;;) {
      std::vector<int> ready;
      for (int i = 0; i < n; ++i)
        if (!done[i] && waiting[i] == 0 && (t[i].layer == layer || layer > maxlayer)) ready.push_back(i);
      if (ready.empty()) break;
      int pick = ready[rng() % ready.size()];
      done[pick] = true;
      out.push_back(t[pick]);
      for (int j : after[pick]) --waiting[j];
    }
  }
  return out;
}

}  // namespace qmdata

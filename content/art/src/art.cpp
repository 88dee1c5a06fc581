#include "art.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace art {

// ---------------------------------------------------------------------------------------------
std::vector<Entry> readmanifest(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    std::cerr << "cannot read " << file << "\n";
    std::exit(1);
  }
  std::vector<Entry> out;
  std::string line;
  auto num = [](const std::string& s) { return s == "-" ? 0 : std::atoi(s.c_str()); };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    Entry e;
    std::string w, h, cw, ch, n;
    ss >> e.path >> e.group >> w >> h >> cw >> ch >> n >> e.kind;
    if (e.kind.empty()) continue;
    e.w = num(w);
    e.h = num(h);
    e.cellw = num(cw);
    e.cellh = num(ch);
    e.cells = num(n);
    out.push_back(e);
  }
  return out;
}

std::string diskpath(const std::string& path) {
  if (path.rfind("data/ui/", 0) == 0) return "data/UI/" + path.substr(8);
  return path;
}

Run::Run(int argc, char** argv, const std::string& g) : group(g) {
  if (argc < 3) {
    std::cerr << "usage: " << argv[0] << " manifest.txt buildfolder\n";
    std::exit(2);
  }
  root = argv[2];
  for (auto& e : readmanifest(argv[1]))
    if (e.group == group) entries[e.path] = e;
}

const Entry& Run::entry(const std::string& path) const {
  auto it = entries.find(path);
  if (it == entries.end()) {
    std::cerr << group << ": " << path << " is not in the manifest\n";
    std::exit(1);
  }
  return it->second;
}

void makedirs(const std::string& dir) {
  std::string cur;
  for (size_t i = 0; i < dir.size(); i++) {
    cur += dir[i];
    if (dir[i] == '/' && cur.size() > 1) mkdir(cur.c_str(), 0755);
  }
  mkdir(dir.c_str(), 0755);
}

std::string Run::out(const std::string& path) {
  entry(path);
  written[path] = true;
  std::string full = root + "/" + diskpath(path);
  makedirs(full.substr(0, full.rfind('/')));
  return full;
}

void Run::restrict(const std::vector<std::string>& paths) {
  std::map<std::string, Entry> keep;
  for (auto& p : paths) keep[p] = entry(p);
  entries = keep;
}

int Run::finish() {
  int missing = 0;
  for (auto& [p, e] : entries)
    if (!written.count(p)) {
      std::cerr << group << ": " << p << " was not generated\n";
      missing++;
    }
  return missing ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb shade(Rgb a, double f) {
  if (f <= 1) return {a.r * f, a.g * f, a.b * f};
  return mix(a, {1, 1, 1}, std::min(1.0, f - 1));
}
Rgb hsv(double h, double s, double v) {
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360;
  double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  return {r + m, g + m, b + m};
}

Rgb pucolour(int n) {
  switch (n) {
    case 1: return {0.98, 0.78, 0.22};   // the hammer: gold
    case 2: return {0.35, 0.78, 0.98};   // the shuffle wind: sky blue
    case 3: return {0.72, 0.45, 0.98};   // the double hammer: violet
    default: return {0.98, 0.36, 0.20};  // the dynamite: fire red
  }
}

// ---------------------------------------------------------------------------------------------
uint64_t Rng::next() {
  uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
double Rng::uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double a, double b) { return a + (b - a) * uni(); }
int Rng::irange(int a, int b) { return a + int(next() % uint64_t(b - a + 1)); }

static double hash2(int x, int y, int seed) {
  uint64_t h = uint64_t(x) * 0x8DA6B343ull ^ uint64_t(y) * 0xD8163841ull ^ uint64_t(seed) * 0xCB1AB31Full;
  h ^= h >> 13;
  h *= 0x5bd1e995ull;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}
double valuenoise(double x, double y, int seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  double fx = x - xi, fy = y - yi;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  double a = hash2(xi, yi, seed), b = hash2(xi + 1, yi, seed), c = hash2(xi, yi + 1, seed),
         d = hash2(xi + 1, yi + 1, seed);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}
double fbm(double x, double y, int seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; i++) {
    sum += amp * valuenoise(x, y, seed + i * 101);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

// ---------------------------------------------------------------------------------------------
Canvas::Canvas(int w_, int h_) : w(w_), h(h_) {
  surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr = cairo_create(surf);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}
Canvas::~Canvas() {
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
}
uint32_t* Canvas::px() {
  cairo_surface_flush(surf);
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surf));
}

void colour(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void roundrect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, int n, double r1, double r2, double rot) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 2 * n; i++) {
    double a = rot - M_PI / 2 + i * M_PI / n;
    double r = (i % 2) ? r2 : r1;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void polygon(cairo_t* cr, double cx, double cy, int n, double r, double rot) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < n; i++) {
    double a = rot - M_PI / 2 + i * 2 * M_PI / n;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.9);
  cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35);
  cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9);
  cairo_close_path(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a);
  cairo_pattern_add_color_stop_rgba(p, 0.35, c.r, c.g, c.b, a * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 0.7, c.r, c.g, c.b, a * 0.12);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void goldfill(cairo_t* cr, double y0, double y1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, pal::goldlight.r, pal::goldlight.g, pal::goldlight.b);
  cairo_pattern_add_color_stop_rgb(p, 0.45, pal::gold.r, pal::gold.g, pal::gold.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, shade(pal::gold, 0.8).r, shade(pal::gold, 0.8).g, shade(pal::gold, 0.8).b);
  cairo_pattern_add_color_stop_rgb(p, 1, pal::golddark.r, pal::golddark.g, pal::golddark.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void sheen(cairo_t* cr, double y0, double y1, double a) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, a);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, a * 0.25);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double r, int seed, Rgb face, double rim,
           bool innerline) {
  cairo_save(cr);
  // outer gold rim
  roundrect(cr, x, y, w, h, r);
  goldfill(cr, y, y + h);
  cairo_new_path(cr);
  double b = 5 * rim;
  // dark groove
  roundrect(cr, x + b, y + b, w - 2 * b, h - 2 * b, std::max(2.0, r - b));
  colour(cr, pal::golddark);
  cairo_fill(cr);
  // lacquer face with a soft vertical gradient
  double b2 = b + 2.5 * rim;
  roundrect(cr, x + b2, y + b2, w - 2 * b2, h - 2 * b2, std::max(2.0, r - b2));
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  Rgb t = shade(face, 1.25), m = face, d = shade(face, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 0, t.r, t.g, t.b);
  cairo_pattern_add_color_stop_rgb(p, 0.4, m.r, m.g, m.b);
  cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_clip(cr);
  // a faint wave pattern in the lacquer
  Rng rng(seed);
  cairo_set_line_width(cr, 1.2);
  for (double yy = y + 14; yy < y + h; yy += 18) {
    double ph = rng.range(0, 6.28);
    cairo_move_to(cr, x, yy);
    for (double xx = x; xx <= x + w; xx += 6) cairo_line_to(cr, xx, yy + 3 * std::sin(xx * 0.045 + ph));
    colour(cr, pal::ivory, 0.035);
    cairo_stroke(cr);
  }
  // inner thin gold line
  cairo_reset_clip(cr);
  double b3 = b2 + 6 * rim;
  if (innerline) {
    roundrect(cr, x + b3, y + b3, w - 2 * b3, h - 2 * b3, std::max(2.0, r - b3));
    colour(cr, pal::gold, 0.55);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // corner ornaments: gold scrolls curling in from each corner, then little gold diamonds
  if (w > 200 && h > 200)
    for (int i = 0; i < 4; i++) {
      double sx = (i & 1) ? -1 : 1, sy = (i & 2) ? -1 : 1;
      double cx = (i & 1) ? x + w - b3 : x + b3, cy = (i & 2) ? y + h - b3 : y + b3;
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, sx * rim, sy * rim);
      for (int k = 0; k < 2; k++) {
        cairo_save(cr);
        if (k) {
          cairo_matrix_t m = {0, 1, 1, 0, 0, 0};  // the mirror image along the diagonal
          cairo_transform(cr, &m);
        }
        cairo_move_to(cr, 8, 8);
        cairo_curve_to(cr, 30, 10, 52, 12, 62, 22);
        cairo_curve_to(cr, 70, 30, 62, 40, 54, 36);
        cairo_curve_to(cr, 48, 33, 52, 26, 57, 28);
        cairo_restore(cr);
      }
      cairo_restore(cr);
      colour(cr, pal::gold, 0.75);
      cairo_set_line_width(cr, 2 * rim);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
  for (int i = 0; i < 4; i++) {
    double cx = (i & 1) ? x + w - b3 : x + b3, cy = (i & 2) ? y + h - b3 : y + b3;
    polygon(cr, cx, cy, 4, 6 * rim, 0);
    goldfill(cr, cy - 6, cy + 6);
    cairo_new_path(cr);
  }
  // top sheen
  roundrect(cr, x + b2, y + b2, w - 2 * b2, std::min(60.0, h / 4), std::max(2.0, r - b2));
  sheen(cr, y + b2, y + b2 + std::min(60.0, h / 4), 0.10);
  cairo_new_path(cr);
  cairo_restore(cr);
}

void buttonbody(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_save(cr);
  // shadow under the face (the lower 10 pixels)
  roundrect(cr, x + 3, y + 8, w - 6, h - 8, r);
  colour(cr, {0, 0, 0}, 0.45);
  cairo_fill(cr);
  double fh = h - 10;
  roundrect(cr, x, y, w, fh, r);
  goldfill(cr, y, y + fh);
  cairo_new_path(cr);
  roundrect(cr, x + 4, y + 4, w - 8, fh - 8, std::max(2.0, r - 4));
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + fh);
  Rgb a = shade(pal::teal, 1.15), b = pal::deep;
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_new_path(cr);
  roundrect(cr, x + 6, y + 6, w - 12, (fh - 12) * 0.45, std::max(2.0, r - 6));
  sheen(cr, y + 6, y + 6 + (fh - 12) * 0.45, 0.22);
  cairo_new_path(cr);
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
static FT_Library ftlib() {
  static FT_Library lib = nullptr;
  if (!lib) FT_Init_FreeType(&lib);
  return lib;
}

cairo_font_face_t* face(Face f) {
  static cairo_font_face_t* faces[facecount] = {};
  static const char* files[facecount] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSerifBold.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSerifBoldItalic.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
  };
  if (!faces[f]) {
    FT_Face ft;
    if (FT_New_Face(ftlib(), files[f], 0, &ft)) {
      std::cerr << "cannot open font " << files[f] << "\n";
      std::exit(1);
    }
    faces[f] = cairo_ft_font_face_create_for_ft_face(ft, 0);
  }
  return faces[f];
}

static void setfont(cairo_t* cr, Face f, double size) {
  cairo_set_font_face(cr, face(f));
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

double textwidth(cairo_t* cr, const std::string& s, Face f, double size) {
  setfont(cr, f, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.width;
}

static void textpath(cairo_t* cr, const std::string& s, Face f, double size, double cx, double cy) {
  setfont(cr, f, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // centre the ink horizontally, the cap height vertically
  double capy = cy + (fe.ascent - fe.descent) * 0.5 * 0.72;
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, capy);
  cairo_text_path(cr, s.c_str());
}

void text(cairo_t* cr, const std::string& s, Face f, double size, double cx, double cy, Rgb fill, double outline,
          Rgb outlinec, double shadow) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (shadow > 0) {
    cairo_new_path(cr);
    textpath(cr, s, f, size, cx + shadow, cy + shadow);
    colour(cr, {0, 0, 0}, 0.5);
    if (outline > 0) {
      cairo_set_line_width(cr, outline * 2);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  textpath(cr, s, f, size, cx, cy);
  if (outline > 0) {
    colour(cr, outlinec);
    cairo_set_line_width(cr, outline * 2);
    cairo_stroke_preserve(cr);
  }
  colour(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void goldtext(cairo_t* cr, const std::string& s, Face f, double size, double cx, double cy, double outline) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  textpath(cr, s, f, size, cx + outline * 0.7, cy + outline * 0.9);
  colour(cr, {0, 0, 0}, 0.55);
  cairo_set_line_width(cr, outline * 2);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_new_path(cr);
  textpath(cr, s, f, size, cx, cy);
  colour(cr, pal::ink);
  cairo_set_line_width(cr, outline * 2);
  cairo_stroke_preserve(cr);
  double ext[4];
  cairo_path_extents(cr, &ext[0], &ext[1], &ext[2], &ext[3]);
  goldfill(cr, ext[1], ext[3]);
  cairo_new_path(cr);
  cairo_restore(cr);
}

void dropshadow(Canvas& c, int radius, double dx, double dy, double a) {
  int w = c.w, h = c.h;
  uint32_t* p = c.px();
  std::vector<float> al(w * h), tmp(w * h);
  for (int i = 0; i < w * h; i++) al[i] = (p[i] >> 24) / 255.0f;
  for (int pass = 0; pass < 2; pass++) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        float s = 0;
        int n = 0;
        for (int k = -radius; k <= radius; k++) {
          int xx = x + k;
          if (xx >= 0 && xx < w) s += al[y * w + xx];
          n++;
        }
        tmp[y * w + x] = s / n;
      }
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        float s = 0;
        int n = 0;
        for (int k = -radius; k <= radius; k++) {
          int yy = y + k;
          if (yy >= 0 && yy < h) s += tmp[yy * w + x];
          n++;
        }
        al[y * w + x] = s / n;
      }
  }
  Canvas sh(w, h);
  uint32_t* q = sh.px();
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      int sx = x - int(dx), sy = y - int(dy);
      float v = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? al[sy * w + sx] * float(a) : 0;
      uint32_t A = uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
      q[y * w + x] = A << 24;
    }
  cairo_surface_mark_dirty(sh.surf);
  cairo_surface_mark_dirty(c.surf);
  cairo_save(c.cr);
  cairo_set_operator(c.cr, CAIRO_OPERATOR_DEST_OVER);
  cairo_set_source_surface(c.cr, sh.surf, 0, 0);
  cairo_paint(c.cr);
  cairo_restore(c.cr);
}

void solidify(Canvas& c) {
  uint32_t* p = c.px();
  for (int i = 0; i < c.w * c.h; i++) p[i] |= 0xFF000000u;
  cairo_surface_mark_dirty(c.surf);
}

// ---------------------------------------------------------------------------------------------
static void unpremultiply(uint32_t v, uint8_t out[4]) {
  uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
  if (a == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  out[0] = uint8_t(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
  out[1] = uint8_t(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
  out[2] = uint8_t(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
  out[3] = uint8_t(a);
}

static void pngrows(const std::string& file, int w, int h, int channels, const std::vector<uint8_t>& data) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    std::cerr << "cannot write " << file << "\n";
    std::exit(1);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    std::cerr << "png error " << file << "\n";
    std::exit(1);
  }
  png_init_io(png, f);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, w, h, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; y++) png_write_row(png, const_cast<uint8_t*>(&data[size_t(y) * w * channels]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

void writepng(Canvas& c, const std::string& file) {
  uint32_t* p = c.px();
  std::vector<uint8_t> data(size_t(c.w) * c.h * 4);
  for (int i = 0; i < c.w * c.h; i++) unpremultiply(p[i], &data[size_t(i) * 4]);
  pngrows(file, c.w, c.h, 4, data);
}

void writepngmask(Canvas& c, const std::string& file, Rgb m) {
  uint32_t* p = c.px();
  std::vector<uint8_t> data(size_t(c.w) * c.h * 3);
  uint8_t mr = uint8_t(m.r * 255), mg = uint8_t(m.g * 255), mb = uint8_t(m.b * 255);
  for (int i = 0; i < c.w * c.h; i++) {
    uint8_t q[4];
    unpremultiply(p[i], q);
    uint8_t* d = &data[size_t(i) * 3];
    if (q[3] < 128) {
      d[0] = mr, d[1] = mg, d[2] = mb;
    } else {
      // an opaque pixel never takes the see-through colour by chance
      d[0] = q[0], d[1] = q[1], d[2] = q[2];
      if (d[0] == mr && d[1] == mg && d[2] == mb) d[2] = uint8_t(mb ^ 1);
    }
  }
  pngrows(file, c.w, c.h, 3, data);
}

void writejpeg(Canvas& c, const std::string& file, int quality) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    std::cerr << "cannot write " << file << "\n";
    std::exit(1);
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = c.w;
  cinfo.image_height = c.h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.write_JFIF_header = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  uint32_t* p = c.px();
  std::vector<uint8_t> row(size_t(c.w) * 3);
  for (int y = 0; y < c.h; y++) {
    for (int x = 0; x < c.w; x++) {
      uint32_t v = p[y * c.w + x];
      // solid pictures: keep a floor above pure black, which the game would treat as masked
      row[x * 3 + 0] = uint8_t(std::max<uint32_t>(6, (v >> 16) & 255));
      row[x * 3 + 1] = uint8_t(std::max<uint32_t>(6, (v >> 8) & 255));
      row[x * 3 + 2] = uint8_t(std::max<uint32_t>(6, v & 255));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(f);
}

bool readpng(const std::string& file, std::vector<uint32_t>& argb, int& w, int& h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return false;
  img.format = PNG_FORMAT_BGRA;
  w = img.width;
  h = img.height;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
  argb.resize(size_t(w) * h);
  for (size_t i = 0; i < argb.size(); i++) {
    uint32_t b = buf[i * 4], g = buf[i * 4 + 1], r = buf[i * 4 + 2], a = buf[i * 4 + 3];
    argb[i] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
  }
  return true;
}

bool readjpeg(const std::string& file, std::vector<uint32_t>& argb, int& w, int& h) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  w = cinfo.output_width;
  h = cinfo.output_height;
  argb.resize(size_t(w) * h);
  std::vector<uint8_t> row(size_t(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    int y = cinfo.output_scanline;
    JSAMPROW r = row.data();
    jpeg_read_scanlines(&cinfo, &r, 1);
    for (int x = 0; x < w; x++)
      argb[size_t(y) * w + x] = 0xFF000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return true;
}

}  // namespace art

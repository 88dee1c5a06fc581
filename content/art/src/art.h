#pragma once
// Shared toolkit of the art generators: the manifest, the palette and style of the whole game,
// cairo canvases, deterministic noise, fonts, and the PNG/JPEG writers.
#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace art {

// ---------------------------------------------------------------------------------------------
// Manifest: every file the game loads, with its size and kind (content/art/manifest.txt).
struct Entry {
  std::string path, group, kind;
  int w = 0, h = 0, cellw = 0, cellh = 0, cells = 0;
};
std::vector<Entry> readmanifest(const std::string& file);
// Where a file lies on disk: the interface pictures share one folder "data/UI", however a screen
// spells it ("data/ui/..."); the game finds them case-insensitively.
std::string diskpath(const std::string& path);

// A generator run: the manifest, the output root (the build folder) and the group it makes.
// Every image it writes must be an entry of its group; finish() fails when one was left out.
struct Run {
  std::string root, group;
  std::map<std::string, Entry> entries;
  std::map<std::string, bool> written;
  Run(int argc, char** argv, const std::string& group);
  const Entry& entry(const std::string& path) const;
  std::string out(const std::string& path);              // marks written, makes folders, gives the full path
  void restrict(const std::vector<std::string>& paths);  // this run makes only these
  int finish();
};

// ---------------------------------------------------------------------------------------------
// Palette: one lake-at-dusk look for everything. Colours are linear 0..1 RGB.
struct Rgb {
  double r, g, b;
};
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb a, double f);  // f < 1 darker, > 1 lighter (towards white)
Rgb hsv(double h, double s, double v);

namespace pal {
inline constexpr Rgb night{0.05, 0.07, 0.14};      // deepest background
inline constexpr Rgb deep{0.07, 0.15, 0.24};       // lacquer panels
inline constexpr Rgb lacquer{0.10, 0.24, 0.33};    // panel face
inline constexpr Rgb teal{0.16, 0.42, 0.48};       // lighter lacquer
inline constexpr Rgb jade{0.22, 0.62, 0.48};       // green accents
inline constexpr Rgb moss{0.30, 0.52, 0.20};       // plants
inline constexpr Rgb gold{0.95, 0.77, 0.35};       // frames, highlights
inline constexpr Rgb goldlight{1.00, 0.93, 0.64};  // gold shine
inline constexpr Rgb golddark{0.50, 0.32, 0.10};   // gold shadow
inline constexpr Rgb ivory{0.98, 0.95, 0.86};      // tile faces, text
inline constexpr Rgb bone{0.82, 0.72, 0.54};       // tile sides
inline constexpr Rgb crimson{0.78, 0.16, 0.18};    // warnings, red symbols
inline constexpr Rgb amber{0.98, 0.58, 0.16};      // fire, glow
inline constexpr Rgb sky{0.48, 0.72, 0.92};        // water, blue symbols
inline constexpr Rgb violet{0.55, 0.36, 0.78};     // magic
inline constexpr Rgb dusk{0.86, 0.46, 0.42};       // sunset rose
inline constexpr Rgb ink{0.10, 0.08, 0.07};        // outlines
}  // namespace pal

// The colours of the four power-ups, used by their holders, tiles and sparks.
Rgb pucolour(int n);

// ---------------------------------------------------------------------------------------------
// Deterministic random numbers (every generator seeds its own).
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next();
  double uni();                      // 0..1
  double range(double a, double b);  // a..b
  int irange(int a, int b);          // inclusive
};
double valuenoise(double x, double y, int seed);  // smooth 0..1
double fbm(double x, double y, int seed, int octaves = 4);

// ---------------------------------------------------------------------------------------------
// Canvases and drawing helpers (cairo ARGB32).
struct Canvas {
  cairo_surface_t* surf = nullptr;
  cairo_t* cr = nullptr;
  int w = 0, h = 0;
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  uint32_t* px();  // premultiplied ARGB, stride w
};

void colour(cairo_t* cr, Rgb c, double a = 1.0);
void roundrect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, int points, double r1, double r2, double rot = 0);
void polygon(cairo_t* cr, double cx, double cy, int n, double r, double rot = 0);
void heart(cairo_t* cr, double cx, double cy, double s);
// A soft round glow: colour c at the centre fading to nothing at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a = 1.0);
// The game's framed lacquer panel (pop-ups, fields): dark gradient face, gold double rim
// (without its inner thin line where pictures come close to the rim).
void panel(cairo_t* cr, double x, double y, double w, double h, double r, int seed, Rgb face = pal::lacquer,
           double rim = 1.0, bool innerline = true);
// A gold button body with its caption area in the upper part (the lower part is shadow).
void buttonbody(cairo_t* cr, double x, double y, double w, double h, double r);
// Gold-rim vertical gradient fill of the current path.
void goldfill(cairo_t* cr, double y0, double y1);
// Light vertical sheen over the current path.
void sheen(cairo_t* cr, double y0, double y1, double a);

// Text through FreeType faces of Debian's font packages.
enum Face {
  sans,
  sansbold,
  sanscond,
  sanscondbold,
  serif,
  serifbold,
  serifcondbold,
  serifitalic,
  freeserif,
  freeserifbold,
  freesans,
  freesansbold,
  freeserifbolditalic,
  mono,
  facecount
};
cairo_font_face_t* face(Face f);
void text(cairo_t* cr, const std::string& utf8, Face f, double size, double cx, double cy, Rgb fill, double outline = 0,
          Rgb outlinec = pal::ink, double shadow = 0);
double textwidth(cairo_t* cr, const std::string& utf8, Face f, double size);
// Gold embossed headline text centred at (cx, cy).
void goldtext(cairo_t* cr, const std::string& utf8, Face f, double size, double cx, double cy, double outline = 3);

// Blur of the alpha channel (box blur passes) into a shadow colour, under existing pixels.
void dropshadow(Canvas& c, int radius, double dx, double dy, double a);
// Makes every fully transparent pixel exactly 0 and every pixel of a solid image fully opaque.
void solidify(Canvas& c);

// ---------------------------------------------------------------------------------------------
// Writers. PNGs carry no time stamp; pixels are un-premultiplied.
void writepng(Canvas& c, const std::string& file);                 // RGBA
void writepngmask(Canvas& c, const std::string& file, Rgb maskc);  // RGB, transparent -> maskc
void writejpeg(Canvas& c, const std::string& file, int quality = 90);
// Reads back a PNG written here (for the contact sheet) into a canvas of its size.
bool readpng(const std::string& file, std::vector<uint32_t>& argb, int& w, int& h);
bool readjpeg(const std::string& file, std::vector<uint32_t>& argb, int& w, int& h);
void makedirs(const std::string& dir);

}  // namespace art

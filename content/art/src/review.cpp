// Review pictures: the generated images put together the way the game's screens place them (the
// level, the menu, a pop-up), to check their sizes and fit by eye. Not part of the data folder.
//   gen_review manifest.txt buildfolder outfolder
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "art.h"
#include "text/glyphtables.h"

using namespace art;

static std::string root;

struct Img {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  cairo_surface_t* s = nullptr;
};

static Img& img(const std::string& path) {
  static std::map<std::string, Img> cache;
  Img& i = cache[path];
  if (!i.s) {
    std::string f = root + "/" + diskpath(path);
    bool ok = path.size() > 4 && path.substr(path.size() - 4) == ".jpg" ? readjpeg(f, i.px, i.w, i.h)
                                                                        : readpng(f, i.px, i.w, i.h);
    if (!ok) i.px.assign(1, 0), i.w = i.h = 1;
    if (path.find("stagesign") != std::string::npos)
      for (auto& v : i.px)
        if ((v & 0xFFFFFF) == 0xFFFF00) v = 0;
    i.s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(i.px.data()), CAIRO_FORMAT_ARGB32, i.w,
                                              i.h, i.w * 4);
  }
  return i;
}

// Draws an image (or a cell of a strip) centred at (x, y), or from its top-left corner.
static void draw(cairo_t* cr, const std::string& path, double x, double y, bool centred = true, double alpha = 1,
                 int cellw = 0, int cellh = 0, int frame = 0) {
  Img& i = img(path);
  int w = cellw ? cellw : i.w, h = cellh ? cellh : i.h, cols = i.w / w;
  double x0 = centred ? x - w / 2 : x, y0 = centred ? y - h / 2 : y;
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, w, h);
  cairo_clip(cr);
  cairo_set_source_surface(cr, i.s, x0 - frame % cols * w, y0 - frame / cols * h);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// The game's text output: letters 3 pixels left of x, cell tops 4 pixels above y.
static void textout(cairo_t* cr, const std::string& s, int x, double y, int align, int size) {
  static const char* strips[8] = {nullptr, "data/texts/fnormal.png", "data/texts/fhighlight.png",
                                  nullptr, "data/texts/fhead2.png",  nullptr,
                                  nullptr, "data/texts/ftext.png"};
  int slot = qm::glyphslot(size);
  std::u16string u(s.begin(), s.end());
  int w = qm::glyphtextwidth(u, size);
  double px = align == 1 ? x : align == 2 ? x - w : x - w / 2;
  for (char16_t c : u) {
    int cell = qm::glyphcell(slot, c);
    if (cell > 0 && qm::glyphdrawn(slot, cell))
      draw(cr, strips[slot], px - 3, y - 4, false, 1, qm::glyphcellw(slot), qm::glyphcellh(slot), cell - 1);
    px += qm::glyphadvance(slot, c);
  }
}

static void digits(cairo_t* cr, int n, int x, int y) {
  int l = n <= 9 ? 1 : n <= 99 ? 2 : n <= 999 ? 3 : n <= 9999 ? 5 : 6;
  int px = x - 14 + 5 * l, v = n;
  for (int i = 1; i <= l; i++) {
    int f = (i == 4) ? 10 : v % 10;
    if (i != 4) v /= 10;
    draw(cr, "data/texts/numbers1.png", px, y, false, 1, 16, 20, f);
    px -= 10;
    if (i == 3 || i == 4) px += 2;
  }
}

static void button(cairo_t* cr, int x, int y, int a, const std::string& cap) {
  draw(cr, "data/UI/button" + std::to_string(a) + ".png", x, y);
  textout(cr, cap, x, y - (a == 1 ? 17 : 19), 3, 2);
}

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  root = argv[2];
  std::string out = argv[3];
  {
    Canvas c(1024, 768);
    cairo_t* cr = c.cr;
    draw(cr, "data/bg/bg2.jpg", 0, 0, false);
    draw(cr, "data/mahjongg/mjuiup.png", 512, 39);
    draw(cr, "data/mahjongg/mjuidown.png", 512, 748);
    // a small pyramid: layer 1 rows, layer 2 on top, a half-offset row
    const char* set = "t";
    int k = 1;
    for (int e = 1; e <= 3; e++)
      for (int y = 3 + e * 2; y <= 15 - e * 2; y += 2)
        for (int x = 6 + e * 2; x <= 30 - e * 2; x += 2) {
          int hx = 26 * x + 9 * e + 38, hy = 34 * y - 9 * e + 80;
          draw(cr, std::string("data/mahjongg/") + set + std::to_string(k++ % 28 + 1) + ".png", hx - 31, hy - 39,
               false);
        }
    draw(cr, "data/mahjongg/s5.png", 487 - 31, 691 - 39, false);
    draw(cr, "data/mahjongg/s5.png", 547 - 31, 691 - 39, false);
    draw(cr, "data/mahjongg/mjholderfront.png", 512, 758);
    for (int n = 1; n <= 4; n++) {
      int x[] = {0, 224, 377, 665, 812};
      draw(cr, "data/pu/puholder" + std::to_string(n) + "off.png", x[n], 701);
      if (n % 2) draw(cr, "data/pu/puholder" + std::to_string(n) + ".png", x[n], 701);
    }
    draw(cr, "data/UI/textfield2.png", 512, 48);
    textout(cr, "Willow Wood", 508, 5, 3, 1);
    textout(cr, "Level 7", 510, 38, 3, 2);
    digits(cr, 12345, 708, 15);
    digits(cr, 96, 145, 15);
    digits(cr, 12, 318, 15);
    draw(cr, "data/mahjongg/timewarn.png", 888, 24, true, 0.6);
    {
      int sec = 3725, px = 886 + 22;
      int g[8] = {sec % 10, sec % 60 / 10, 11, sec / 60 % 10, sec / 60 % 60 / 10, 11, sec / 3600 % 10, sec / 36000};
      for (int i = 0; i < 8; i++) {
        draw(cr, "data/texts/numbers1.png", px, 15, false, 1, 16, 20, g[i]);
        px -= (i == 1 || i == 2 || i == 4 || i == 5) ? 8 : 10;
      }
    }
    button(cr, 82, 737, 3, "Pause");
    button(cr, 942, 737, 3, "Help");
    draw(cr, "data/texts/gameon.png", 512, 384, true, 0.9);
    draw(cr, "data/UI/cursor.png", 600 + 22, 400 + 33);
    writepng(c, out + "/review-level.png");
  }
  {
    Canvas c(1024, 768);
    cairo_t* cr = c.cr;
    draw(cr, "data/bg/menubg.jpg", 0, 0, false);
    textout(cr, "Welcome, Anna", 186, 18, 3, 7);
    button(cr, 186, 250, 1, "Play");
    button(cr, 186, 317, 1, "Champions");
    button(cr, 186, 384, 1, "Options");
    button(cr, 584, 720, 2, "Players");
    button(cr, 746, 720, 2, "Credits");
    button(cr, 908, 720, 2, "Quit");
    draw(cr, "data/UI/black.png", 512, 384, true, 0.8);
    draw(cr, "data/UI/popupmedium.png", 515, 387);
    textout(cr, "Options", 512, 194, 3, 6);
    draw(cr, "data/UI/optionstrack.png", 512, 309);
    draw(cr, "data/ui/bnmove2.png", 372 + 200, 309);
    draw(cr, "data/UI/optionstrack.png", 512, 384);
    draw(cr, "data/ui/bnmove2.png", 372 + 120, 384);
    textout(cr, "Music volume", 512, 262, 3, 7);
    textout(cr, "Sound volume", 512, 337, 3, 7);
    draw(cr, "data/UI/cb.png", 446, 440);
    draw(cr, "data/UI/h.png", 446, 440);
    textout(cr, "Full screen", 476, 428, 1, 1);
    draw(cr, "data/UI/cb.png", 446, 484);
    textout(cr, "Game cursor", 476, 472, 1, 2);
    button(cr, 512, 560, 3, "OK");
    writepng(c, out + "/review-menu.png");
  }
  {
    Canvas c(1024, 768);
    cairo_t* cr = c.cr;
    draw(cr, "data/map/mapframe.png", 512, 384);
    for (int i = 1; i <= 6; i++) {
      int x = i <= 3 ? 100 : 924, y = 98 + 200 * ((i - 1) % 3);
      if (i == 2) draw(cr, "data/map/mapblend.png", x, y - 8, true, 0.7);
      draw(cr, "data/map/mapsign" + std::to_string(i) + ".png", x, y, true, i > 2 ? 0.5 : 1);
    }
    draw(cr, "data/UI/textfield2.png", 512, 49);
    textout(cr, "Anna", 512, 9, 3, 2);
    textout(cr, "Willow Wood - 7", 512, 44, 3, 1);
    button(cr, 392, 737, 2, "Menu");
    button(cr, 632, 737, 2, "Continue");
    draw(cr, "data/UI/black.png", 512, 384, true, 0.8);
    draw(cr, "data/map/mappopup3.png", 515, 407);
    draw(cr, "data/map/stagemap.png", 512, 560);
    draw(cr, "data/map/stagesign2.png", 208, 257, false);
    textout(cr, "Willow Wood", 512, 404 - 280 + 30, 3, 6);
    for (int k = 1; k <= 10; k++) draw(cr, "data/map/mjsymbol.png", 275 + 53 * (k - 1), 567, true, k <= 7 ? 1 : 0.3);
    textout(cr, "Best time  00:03:12 by Anna", 512, 485, 3, 7);
    button(cr, 512, 644, 3, "Close");
    writepng(c, out + "/review-map.png");
  }
  {
    Canvas c(1024, 768);
    cairo_t* cr = c.cr;
    draw(cr, "data/bg/loadbg.png", 0, 0, false);
    draw(cr, "data/UI/loadmadam.png", 774, 395);
    double sc = 0.6;
    cairo_save(cr);
    cairo_translate(cr, 336, 708 - 33);
    cairo_scale(cr, sc, 1);
    draw(cr, "data/UI/loadfill.png", 0, 0, false);
    cairo_restore(cr);
    draw(cr, "data/UI/loadglow.png", 336 + 352 * sc - 5, 708 - 33, false);
    draw(cr, "data/UI/loadbar.png", 512, 708);
    textout(cr, "Loading...", 512, 708 - 14, 3, 3);
    writepng(c, out + "/review-loading.png");
  }
  return 0;
}

// Full-screen pictures: the loading screen, the menu, the six level backgrounds, the story pages,
// the publisher splash pages and the adventure map with its signs and stage pictures.
// Run with the part to make: bg, story or map.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "art.h"
#include "icons.h"

using namespace art;

static Run* R;

static std::string name(const char* fmt, int i) {
  char b[80];
  std::snprintf(b, sizeof b, fmt, i);
  return b;
}

// The six lands of the adventure, one mood each.
static Scene land(int stage) {
  Scene s;
  s.seed = stage * 13;
  switch (stage) {
    case 1:  // the reed shore at dawn
      s.skytop = {0.30, 0.36, 0.62}, s.skybottom = {0.98, 0.72, 0.58}, s.far = {0.45, 0.42, 0.60},
      s.hills = {0.26, 0.30, 0.36}, s.water = {0.35, 0.45, 0.65}, s.sun = {1, 0.85, 0.6};
      s.sunx = 0.3, s.suny = 0.42, s.sunr = 34;
      break;
    case 2:  // the willow wood by day
      s.skytop = {0.35, 0.60, 0.88}, s.skybottom = {0.80, 0.92, 0.95}, s.far = {0.40, 0.58, 0.50},
      s.hills = {0.18, 0.40, 0.22}, s.water = {0.25, 0.50, 0.55}, s.sun = {1, 0.97, 0.85};
      s.sunx = 0.75, s.suny = 0.15, s.sunr = 30, s.trees = true, s.horizon = 0.6;
      break;
    case 3:  // the misty hills
      s.skytop = {0.45, 0.55, 0.66}, s.skybottom = {0.82, 0.86, 0.88}, s.far = {0.52, 0.60, 0.68},
      s.hills = {0.28, 0.38, 0.45}, s.water = {0.38, 0.48, 0.55}, s.sun = {1, 1, 0.95};
      s.sunx = 0.6, s.suny = 0.2, s.sunr = 24, s.mist = 1, s.horizon = 0.58;
      break;
    case 4:  // lantern town at sunset
      s.skytop = {0.35, 0.18, 0.35}, s.skybottom = {0.98, 0.55, 0.25}, s.far = {0.45, 0.22, 0.28},
      s.hills = {0.22, 0.12, 0.16}, s.water = {0.45, 0.25, 0.30}, s.sun = {1, 0.7, 0.3};
      s.sunx = 0.5, s.suny = 0.48, s.sunr = 46;
      break;
    case 5:  // the moon isles at night
      s.skytop = {0.03, 0.05, 0.16}, s.skybottom = {0.14, 0.20, 0.40}, s.far = {0.10, 0.14, 0.26},
      s.hills = {0.05, 0.08, 0.14}, s.water = {0.08, 0.14, 0.30}, s.sun = {0.95, 0.95, 0.85};
      s.sunx = 0.7, s.suny = 0.3, s.sunr = 38, s.moon = true, s.stars = true;
      break;
    default:  // the crystal mere under the northern lights
      s.skytop = {0.06, 0.04, 0.18}, s.skybottom = {0.20, 0.45, 0.50}, s.far = {0.18, 0.22, 0.38},
      s.hills = {0.08, 0.10, 0.20}, s.water = {0.10, 0.25, 0.35}, s.sun = {0.70, 0.95, 0.90};
      s.sunx = 0.25, s.suny = 0.22, s.sunr = 20, s.stars = true;
      break;
  }
  return s;
}

static void aurora(cairo_t* cr, int w, int h) {
  for (int k = 0; k < 3; k++) {
    cairo_move_to(cr, 0, h * (0.18 + k * 0.06));
    for (int x = 0; x <= w; x += 16) cairo_line_to(cr, x, h * (0.18 + k * 0.06) + 30 * std::sin(x * 0.006 + k * 1.7));
    Rgb c = k == 1 ? Rgb{0.55, 0.35, 0.9} : Rgb{0.3, 0.95, 0.7};
    colour(cr, c, 0.18);
    cairo_set_line_width(cr, 40 - k * 8);
    cairo_stroke(cr);
  }
}

static void scene(cairo_t* cr, int w, int h, int stage) {
  Scene s = land(stage);
  landscape(cr, w, h, s);
  if (stage == 6) aurora(cr, w, h);
  if (stage == 4) {
    // rooftops and lanterns along the far shore
    Rng rng(404);
    double hy = h * s.horizon;
    for (double x = w * 0.05; x < w * 0.95; x += rng.range(40, 80)) {
      double bw = rng.range(30, 60), bh = rng.range(25, 60);
      cairo_rectangle(cr, x, hy - bh, bw, bh + 2);
      cairo_move_to(cr, x - 6, hy - bh);
      cairo_line_to(cr, x + bw / 2, hy - bh - 18);
      cairo_line_to(cr, x + bw + 6, hy - bh);
      colour(cr, {0.15, 0.08, 0.10});
      cairo_fill(cr);
      glow(cr, x + bw / 2, hy - bh / 2, 12, {1, 0.7, 0.3}, 0.9);
    }
  }
  if (stage == 6) {
    Rng rng(606);
    for (int i = 0; i < 30; i++) {
      double x = rng.range(0, w), y = rng.range(h * 0.6, h * 0.95), r = rng.range(4, 10);
      polygon(cr, x, y, 4, r);
      colour(cr, {0.7, 0.95, 1.0}, 0.5);
      cairo_fill(cr);
    }
  }
}

// A veil over the middle of a level background, so that the tiles stand out.
static void veil(cairo_t* cr) {
  cairo_pattern_t* p = cairo_pattern_create_radial(512, 380, 150, 512, 380, 620);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.02, 0.04, 0.08, 0.38);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.04, 0.08, 0.12);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

static void vignette(cairo_t* cr, int w, int h, double a) {
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.4, w / 2.0, h / 2.0, w * 0.75);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, a);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Little ivory tiles, as they float on the lake in the story.
static void minitile(cairo_t* cr, double x, double y, double s, double rot, Rgb mark) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rot);
  cairo_scale(cr, s, s);
  roundrect(cr, -14, -16, 26, 34, 4);
  colour(cr, pal::bone);
  cairo_fill(cr);
  roundrect(cr, -11, -19, 26, 34, 4);
  colour(cr, pal::ivory);
  cairo_fill_preserve(cr);
  colour(cr, pal::ink, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_arc(cr, 2, -2, 7, 0, 2 * M_PI);
  colour(cr, mark);
  cairo_fill(cr);
  cairo_restore(cr);
}

static void caption(cairo_t* cr, const char* l1, const char* l2) {
  panel(cr, 72, 26, 880, 124, 22, 9, pal::deep);
  double size = 27;
  while (size > 14 && std::max(textwidth(cr, l1, serifbold, size), textwidth(cr, l2, serifbold, size)) > 800)
    size -= 0.5;
  text(cr, l1, serifbold, size, 512, 70, pal::ivory, 1.5, pal::ink, 1.5);
  text(cr, l2, serifbold, size, 512, 110, pal::ivory, 1.5, pal::ink, 1.5);
}

// ---------------------------------------------------------------------------------------------
static void backgrounds() {
  {
    Canvas c(1024, 768);
    scene(c.cr, 1024, 768, 5);
    vignette(c.cr, 1024, 768, 0.5);
    titlelogo(c.cr, 330, 250, 1.15);
    solidify(c);
    writepng(c, R->out("data/bg/loadbg.png"));
  }
  {
    Canvas c(1024, 768);
    cairo_t* cr = c.cr;
    // the reed shore at dawn, its sun moved out from behind the column of buttons
    // (x 36 to 336) into the open sky under the title
    Scene s = land(1);
    s.sunx = 0.5;
    landscape(cr, 1024, 768, s);
    vignette(cr, 1024, 768, 0.45);
    // a quiet column behind the three big buttons on the left
    roundrect(cr, 26, 200, 320, 230, 24);
    colour(cr, pal::night, 0.45);
    cairo_fill(cr);
    titlelogo(cr, 660, 200, 1.15);
    lady(cr, 880, 640, 380, pal::teal, 0.8);
    writejpeg(c, R->out("data/bg/menubg.jpg"));
  }
  for (int st = 1; st <= 6; st++) {
    Canvas c(1024, 768);
    scene(c.cr, 1024, 768, st);
    veil(c.cr);
    vignette(c.cr, 1024, 768, 0.4);
    writejpeg(c, R->out(name("data/bg/bg%d.jpg", st)));
  }
}

static void story() {
  struct Page {
    int stage;
    const char *l1, *l2;
  } pages[7] = {
      {},
      {5, "Long ago the tiles of Quillmere were carved from moonlit",
       "ivory and kept on the still waters of the lake."},
      {0, "One stormy night a gale swept over the mere", "and scattered the tiles across six far lands."},
      {1, "Madam Wren, keeper of the lake, lit her lantern", "and set out to bring every tile home, pair by pair."},
      {2, "Match the tiles, charge the power-ups and beat the clock.", "Your journey across the six lands begins now!"},
      {1, "At last every pair is home. The tiles shine once more", "on the calm waters of Quillmere."},
      {5, "Madam Wren smiles and sets down her lantern.", "Thank you for playing Quillmere Mahjong!"}};
  for (int i = 1; i <= 6; i++) {
    Canvas c(1024, 768);
    cairo_t* cr = c.cr;
    const Page& p = pages[i];
    if (p.stage == 0) {
      // the storm
      Scene s = land(3);
      s.skytop = {0.10, 0.12, 0.18}, s.skybottom = {0.30, 0.34, 0.42}, s.sun = {0.8, 0.85, 1};
      s.water = {0.12, 0.18, 0.25}, s.sunr = 0, s.mist = 0.5;
      landscape(cr, 1024, 768, s);
      cairo_move_to(cr, 700, 170);
      cairo_line_to(cr, 660, 280);
      cairo_line_to(cr, 690, 285);
      cairo_line_to(cr, 640, 420);
      colour(cr, {0.95, 0.95, 1});
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
      glow(cr, 670, 300, 140, {0.8, 0.85, 1}, 0.3);
      Rng rng(22);
      for (int k = 0; k < 26; k++)
        minitile(cr, rng.range(80, 960), rng.range(190, 560), rng.range(0.7, 1.4), rng.range(-1.5, 1.5),
                 hsv(rng.range(0, 360), 0.7, 0.8));
      for (int k = 0; k < 40; k++) {
        double x = rng.range(0, 1024), y = rng.range(160, 700);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 60, y + 18);
        colour(cr, {1, 1, 1}, 0.15);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
    } else {
      scene(cr, 1024, 768, p.stage);
      Rng rng(100 + i);
      if (i == 1 || i == 5) {
        // tiles resting on the water, glowing
        for (int k = 0; k < 14; k++) {
          double x = 150 + k * 55 + rng.range(-10, 10), y = 560 + rng.range(-30, 40);
          glow(cr, x, y, 40, pal::goldlight, 0.35);
          minitile(cr, x, y, 1.0, rng.range(-0.2, 0.2), hsv(k * 26, 0.7, 0.85));
        }
      }
      if (i == 3 || i == 6) {
        // she stands on a wooden jetty reaching into the lake
        double lx = i == 3 ? 640 : 512;
        cairo_move_to(cr, lx - 170, 690);
        cairo_line_to(cr, 1024, 660);
        cairo_line_to(cr, 1024, 768);
        cairo_line_to(cr, lx - 190, 768);
        cairo_close_path(cr);
        colour(cr, {0.36, 0.24, 0.14});
        cairo_fill(cr);
        for (double x = lx - 160; x < 1024; x += 34) {
          cairo_move_to(cr, x, 690 - (x - lx + 170) * 0.035);
          cairo_line_to(cr, x - 6, 768);
          colour(cr, {0.2, 0.12, 0.06}, 0.8);
          cairo_set_line_width(cr, 2);
          cairo_stroke(cr);
        }
        lady(cr, lx, 716, 440, pal::teal, 1.0);
      }
      if (i == 4) {
        // six signposts along a winding path
        cairo_move_to(cr, 80, 650);
        cairo_curve_to(cr, 300, 520, 700, 700, 950, 480);
        colour(cr, {0.85, 0.75, 0.5}, 0.8);
        cairo_set_line_width(cr, 14);
        double dash[] = {22, 14};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        for (int k = 0; k < 6; k++) {
          double t = (k + 0.5) / 6, x = 80 + t * 870, y = 650 - 160 * t + 60 * std::sin(t * 6.28);
          cairo_rectangle(cr, x - 3, y - 60, 6, 60);
          colour(cr, {0.35, 0.22, 0.12});
          cairo_fill(cr);
          cairo_arc(cr, x, y - 70, 22, 0, 2 * M_PI);
          goldfill(cr, y - 92, y - 48);
          cairo_new_path(cr);
          text(cr, std::to_string(k + 1), serifbold, 24, x, y - 70, pal::ink);
        }
      }
    }
    vignette(cr, 1024, 768, 0.35);
    caption(cr, p.l1, p.l2);
    writejpeg(c, R->out(name("data/story/story%02d.jpg", i)));
  }
}

// Publisher splash pages, named by the splash configuration.
static void splash() {
  for (auto& [path, e] : R->entries) {
    if (path.rfind("data/branding/", 0) != 0) continue;
    Canvas c(e.w, e.h);
    cairo_t* cr = c.cr;
    bool second = path.find("title") != std::string::npos;
    cairo_pattern_t* p = cairo_pattern_create_radial(512, 384, 50, 512, 384, 700);
    Rgb a = second ? pal::lacquer : Rgb{0.16, 0.10, 0.20}, b = pal::night;
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    if (second) {
      titlelogo(cr, 512, 360, 1.4);
    } else {
      quill(cr, 430, 470, 600, 250, 30, pal::ivory);
      text(cr, "Quillmere Studio", freeserifbold, 64, 512, 540, pal::goldlight, 2, pal::ink, 2);
      text(cr, "presents", serifitalic, 30, 512, 600, pal::ivory);
    }
    solidify(c);
    if (e.kind == "jpeg") writejpeg(c, R->out(path));
    else writepng(c, R->out(path));
  }
}

// ---------------------------------------------------------------------------------------------
static const double signx[7] = {0, 100, 100, 100, 924, 924, 924};
static const double signy[7] = {0, 98, 298, 498, 98, 298, 498};

// The stage pop-up's window, in screen rows: its gold lines run under the title (font 6 at
// y 154) and above the strip of level icons (from y 534), clear of the previews (y 207 to 484).
static const Rgb popwindow = {0.045, 0.085, 0.15};
static const double popwindowtop = 199, popwindowbottom = 519;

static void emblem(cairo_t* cr, int stage, double cx, double cy, double r) {
  cairo_save(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  double s = 2 * r / 768;
  cairo_translate(cr, cx - 512 * s, cy - 384 * s);
  cairo_scale(cr, s, s);
  scene(cr, 1024, 768, stage);
  cairo_restore(cr);
}

static void map() {
  {
    Canvas c(1024, 768);
    cairo_t* cr = c.cr;
    // parchment-coloured land with a lake in the middle
    uint32_t* px = c.px();
    for (int y = 0; y < 768; y++)
      for (int x = 0; x < 1024; x++) {
        double n = fbm(x / 180.0, y / 180.0, 77, 5);
        double dx = (x - 512) / 250.0, dy = (y - 400) / 170.0;
        double lake = dx * dx + dy * dy + (n - 0.5) * 0.9;
        Rgb col;
        if (lake < 1.0) {
          col = mix({0.20, 0.45, 0.62}, {0.32, 0.60, 0.75}, std::min(1.0, (1 - lake) * 1.5));
        } else if (lake < 1.08) {
          col = {0.85, 0.78, 0.55};
        } else {
          double m = fbm(x / 60.0, y / 60.0, 12, 3);
          col = mix({0.55, 0.66, 0.38}, {0.78, 0.74, 0.50}, m);
          col = mix(col, {0.45, 0.55, 0.32}, std::max(0.0, n - 0.55) * 2);
        }
        px[y * 1024 + x] =
            0xFF000000u | (uint32_t(col.r * 255) << 16) | (uint32_t(col.g * 255) << 8) | uint32_t(col.b * 255);
      }
    cairo_surface_mark_dirty(c.surf);
    Rng rng(808);
    // little trees and hills scattered over the land
    for (int i = 0; i < 140; i++) {
      double x = rng.range(200, 824), y = rng.range(90, 700);
      double dx = (x - 512) / 300.0, dy = (y - 400) / 200.0;
      if (dx * dx + dy * dy < 1.5) continue;
      if (i % 3) {
        polygon(cr, x, y, 3, 10);
        colour(cr, {0.18, 0.40, 0.22});
      } else {
        cairo_arc(cr, x, y + 4, 12, M_PI, 2 * M_PI);
        colour(cr, {0.45, 0.48, 0.35});
      }
      cairo_fill(cr);
    }
    // the winding path through the six lands
    cairo_move_to(cr, signx[1] + 80, signy[1]);
    cairo_curve_to(cr, 330, 140, 260, 240, signx[2] + 80, signy[2]);
    cairo_curve_to(cr, 300, 380, 250, 470, signx[3] + 80, signy[3]);
    cairo_curve_to(cr, 420, 720, 640, 720, 760, 600);
    cairo_curve_to(cr, 800, 560, 780, 520, signx[6] - 80, signy[6]);
    cairo_curve_to(cr, 720, 420, 760, 340, signx[5] - 80, signy[5]);
    cairo_curve_to(cr, 740, 220, 720, 140, signx[4] - 80, signy[4]);
    double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    colour(cr, {0.45, 0.25, 0.12}, 0.85);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    text(cr, "Quillmere", freeserifbolditalic, 46, 512, 400, {0.85, 0.93, 1.0}, 1.5, {0.1, 0.2, 0.35});
    // compass rose
    star(cr, 512, 610, 4, 26, 7);
    goldfill(cr, 584, 636);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // the columns of the stage signs and the gold frame
    for (int s = 0; s < 2; s++) {
      roundrect(cr, s ? 824 : 0, 0, 200, 768, 0);
      colour(cr, pal::deep, 0.55);
      cairo_fill(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, 1024, 768);
    roundrect(cr, 12, 12, 1000, 744, 18);
    goldfill(cr, 0, 768);
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    roundrect(cr, 12, 12, 1000, 744, 18);
    colour(cr, pal::golddark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // the strip of the buttons
    cairo_rectangle(cr, 12, 700, 1000, 56);
    colour(cr, pal::night, 0.5);
    cairo_fill(cr);
    solidify(c);
    writepng(c, R->out("data/map/mapframe.png"));
  }
  for (int st = 1; st <= 6; st++) {
    Canvas c(180, 180);
    cairo_t* cr = c.cr;
    cairo_arc(cr, 90, 86, 80, 0, 2 * M_PI);
    goldfill(cr, 6, 166);
    cairo_new_path(cr);
    emblem(cr, st, 90, 86, 70);
    cairo_arc(cr, 90, 86, 70, 0, 2 * M_PI);
    colour(cr, pal::golddark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // the stage number on a ribbon
    roundrect(cr, 60, 140, 60, 34, 10);
    goldfill(cr, 140, 174);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    text(cr, std::to_string(st), serifbold, 26, 90, 157, pal::ink);
    dropshadow(c, 3, 3, 3, 0.5);
    writepng(c, R->out(name("data/map/mapsign%d.png", st)));
  }
  {
    // the glow round the current stage's sign: drawn centred 8 pixels above the sign's
    // centre, it rings the sign's disc (radius 80 round the image's (110, 114)) and ends
    // 92 pixels out, so that it stays whole on the screen at the corner signs
    Canvas c(220, 220);
    cairo_pattern_t* p = cairo_pattern_create_radial(110, 114, 70, 110, 114, 92);
    cairo_pattern_add_color_stop_rgba(p, 0, pal::goldlight.r, pal::goldlight.g, pal::goldlight.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.45, pal::goldlight.r, pal::goldlight.g, pal::goldlight.b, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, pal::goldlight.r, pal::goldlight.g, pal::goldlight.b, 0);
    cairo_set_source(c.cr, p);
    cairo_arc(c.cr, 110, 114, 92, 0, 2 * M_PI);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
    cairo_arc(c.cr, 110, 114, 83, 0, 2 * M_PI);
    colour(c.cr, {1, 1, 0.9}, 0.6);
    cairo_set_line_width(c.cr, 4);
    cairo_stroke(c.cr);
    writepng(c, R->out("data/map/mapblend.png"));
  }
  {
    // The stage pop-up: its previews of the level layouts reach up to 50 pixels above the
    // stage picture and a little below it, so the panel holds a recessed window, framed in
    // gold under the title and above the level icons, that the picture fills in the middle.
    // The panel's top-left corner lands on (195, 127) of the screen.
    Canvas c(640, 560);
    cairo_t* cr = c.cr;
    panel(cr, 6, 4, 628, 548, 26, 21);
    double left = 13.5, right = 626.5, top = popwindowtop - 127, bottom = popwindowbottom - 127;
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    colour(cr, popwindow);
    cairo_fill(cr);
    for (double y : {top, bottom}) {
      cairo_rectangle(cr, left, y - 1.5, right - left, 3);
      goldfill(cr, y - 1.5, y + 1.5);
      cairo_new_path(cr);
      cairo_move_to(cr, left, y + (y == top ? 2 : -2));
      cairo_line_to(cr, right, y + (y == top ? 2 : -2));
      colour(cr, pal::night, 0.6);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    dropshadow(c, 4, 3, 5, 0.6);
    writepng(c, R->out("data/map/mappopup3.png"));
  }
  {
    Canvas c(560, 80);
    cairo_t* cr = c.cr;
    roundrect(cr, 4, 14, 552, 66 - 14, 24);
    colour(cr, pal::night, 0.7);
    cairo_fill_preserve(cr);
    colour(cr, pal::gold, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 43, 47);
    cairo_line_to(cr, 520, 47);
    double dash[] = {6, 6};
    cairo_set_dash(cr, dash, 2, 0);
    colour(cr, pal::gold, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    writepng(c, R->out("data/map/stagemap.png"));
  }
  {
    Canvas c(50, 50);
    cairo_t* cr = c.cr;
    roundrect(cr, 6, 8, 34, 40, 6);
    colour(cr, pal::bone);
    cairo_fill(cr);
    roundrect(cr, 10, 3, 34, 40, 6);
    colour(cr, pal::ivory);
    cairo_fill_preserve(cr);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    quill(cr, 18, 36, 38, 10, 7, pal::jade);
    writepng(c, R->out("data/map/mjsymbol.png"));
  }
  for (int st = 1; st <= 6; st++) {
    // the stage's picture in the stage pop-up's window: no frame of its own, since the
    // previews lie across its edges; it fades into the window's colour all round, and its
    // rounded corners (yellow is see-through) show the window behind
    Canvas c(608, 220);
    cairo_t* cr = c.cr;
    roundrect(cr, 0, 0, 608, 220, 14);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_scale(cr, 608 / 1024.0, 608 / 1024.0);
    cairo_translate(cr, 0, -170);
    scene(cr, 1024, 768, st);
    cairo_restore(cr);
    colour(cr, {0, 0, 0}, 0.25);
    cairo_paint(cr);
    auto fade = [&](double x0, double y0, double x1, double y1) {
      cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
      cairo_pattern_add_color_stop_rgba(p, 0, popwindow.r, popwindow.g, popwindow.b, 1);
      cairo_pattern_add_color_stop_rgba(p, 1, popwindow.r, popwindow.g, popwindow.b, 0);
      cairo_set_source(cr, p);
      cairo_paint(cr);
      cairo_pattern_destroy(p);
    };
    fade(0, 0, 0, 28), fade(0, 220, 0, 192), fade(0, 0, 22, 0), fade(608, 0, 586, 0);
    writepngmask(c, R->out(name("data/map/stagesign%d.png", st)), {1, 1, 0});
  }
}

int main(int argc, char** argv) {
  std::string part = argc > 3 ? argv[3] : "";
  Run run(argc, argv, part);
  R = &run;
  if (part == "bg") backgrounds();
  else if (part == "story") story(), splash();
  else if (part == "map") map();
  return run.finish();
}

// Interface images: buttons, panels, fields, cursor, the level's bars and holders, the icon.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "art.h"
#include "icons.h"

using namespace art;

static Run* R;

static void save(Canvas& c, const std::string& path) { writepng(c, R->out(path)); }

static Canvas* make(const std::string& path) {
  const Entry& e = R->entry(path);
  return new Canvas(e.w, e.h);
}

// A dark inset well (list areas, input fields).
static void well(cairo_t* cr, double x, double y, double w, double h, double r, double a = 0.55) {
  roundrect(cr, x, y, w, h, r);
  colour(cr, pal::night, a);
  cairo_fill_preserve(cr);
  colour(cr, pal::gold, 0.6);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  roundrect(cr, x + 2, y + 2, w - 4, 10, r);
  colour(cr, {0, 0, 0}, 0.25);
  cairo_fill(cr);
}

static void popups() {
  struct P {
    const char* path;
    int seed;
  } list[] = {{"data/UI/popupmedium.png", 11},
              {"data/ui/popupsmall.png", 12},
              {"data/ui/popupbig.png", 13},
              {"data/UI/popingame.png", 14}};
  for (auto& p : list) {
    Canvas* c = make(p.path);
    // the big panel carries the mini game's two 3 x 3 pictures, whose cells come within
    // 12 pixels of its edges: a slimmer rim without the inner line keeps them clear of it
    bool big = std::string(p.path) == "data/ui/popupbig.png";
    panel(c->cr, 6, 4, c->w - 12, c->h - 12, 26, p.seed, pal::lacquer, big ? 0.8 : 1.0, !big);
    dropshadow(*c, 4, 3, 5, 0.6);
    save(*c, p.path);
    delete c;
  }
  {
    Canvas c(440, 300);
    well(c.cr, 2, 2, 436, 296, 12);
    for (int k = 1; k < 9; k++) {
      double y = 11 + 30 * k;
      cairo_move_to(c.cr, 18, y);
      cairo_line_to(c.cr, 422, y);
      colour(c.cr, pal::gold, 0.18);
      cairo_set_line_width(c.cr, 1);
      cairo_stroke(c.cr);
    }
    save(c, "data/UI/playermenu.png");
  }
  {
    // the champions' column heads stand just above the picture, their feet in its first rows:
    // the well starts below them. The seven rows stand 35 pixels apart, the first one's letters
    // 17 to 44 pixels down the picture: a stripe a row, every other one lit, each edge halfway
    // between two rows' letters.
    Canvas c(440, 270);
    well(c.cr, 2, 8, 436, 260, 12);
    for (int k = 0; k < 7; k += 2) {
      cairo_rectangle(c.cr, 10, 13 + 35 * k, 420, 35);
      colour(c.cr, pal::ivory, 0.05);
      cairo_fill(c.cr);
    }
    save(c, "data/UI/scores.png");
  }
  {
    Canvas c(420, 28);
    roundrect(c.cr, 1, 1, 418, 26, 12);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 420, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, pal::gold.r, pal::gold.g, pal::gold.b, 0.1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, pal::gold.r, pal::gold.g, pal::gold.b, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, pal::gold.r, pal::gold.g, pal::gold.b, 0.1);
    cairo_set_source(c.cr, p);
    cairo_fill_preserve(c.cr);
    cairo_pattern_destroy(p);
    colour(c.cr, pal::goldlight, 0.6);
    cairo_set_line_width(c.cr, 1.2);
    cairo_stroke(c.cr);
    save(c, "data/UI/bar.png");
  }
  {
    Canvas c(1024, 768);
    cairo_set_source_rgba(c.cr, 0, 0, 0, 0.6);
    cairo_paint(c.cr);
    save(c, "data/UI/black.png");
  }
  {
    // the sign plaque: a narrow upper tab (name or stage) over a wide lower board
    Canvas c(400, 96);
    cairo_t* cr = c.cr;
    auto shape = [&](double inset) {
      double i = inset;
      cairo_new_path(cr);
      roundrect(cr, 52 + i, 2 + i, 296 - 2 * i, 52 - 2 * i, 16);
      roundrect(cr, 4 + i, 36 + i, 392 - 2 * i, 56 - 2 * i, 18);
    };
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    shape(0);
    goldfill(cr, 0, 96);
    cairo_new_path(cr);
    shape(4);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 96);
    Rgb a = shade(pal::lacquer, 1.3), b = pal::deep;
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 60, 40);
    cairo_line_to(cr, 340, 40);
    colour(cr, pal::gold, 0.5);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int s = -1; s <= 1; s += 2) {
      polygon(cr, 200 + s * 186, 64, 4, 6);
      goldfill(cr, 58, 70);
      cairo_new_path(cr);
    }
    dropshadow(c, 3, 2, 3, 0.5);
    save(c, "data/UI/textfield2.png");
  }
  {
    Canvas c(280, 48);
    well(c.cr, 3, 3, 274, 42, 10, 0.75);
    roundrect(c.cr, 1, 1, 278, 46, 12);
    colour(c.cr, pal::gold);
    cairo_set_line_width(c.cr, 2.5);
    cairo_stroke(c.cr);
    save(c, "data/ui/createplayer.png");
  }
}

static void buttons() {
  struct B {
    const char* path;
    int w, h;
    double r;
  } list[] = {
      {"data/UI/button1.png", 300, 64, 18}, {"data/UI/button2.png", 156, 58, 15}, {"data/UI/button3.png", 148, 58, 15}};
  for (auto& b : list) {
    Canvas c(b.w, b.h);
    buttonbody(c.cr, 2, 1, b.w - 4, b.h - 1, b.r);
    save(c, b.path);
  }
  {
    Canvas c(40, 40);
    roundrect(c.cr, 3, 3, 34, 34, 7);
    goldfill(c.cr, 3, 37);
    cairo_new_path(c.cr);
    roundrect(c.cr, 7, 7, 26, 26, 5);
    colour(c.cr, pal::night);
    cairo_fill(c.cr);
    roundrect(c.cr, 8, 8, 24, 8, 4);
    colour(c.cr, {1, 1, 1}, 0.08);
    cairo_fill(c.cr);
    save(c, "data/UI/cb.png");
  }
  {
    Canvas c(44, 40);
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 6, 21);
    cairo_line_to(cr, 17, 33);
    cairo_line_to(cr, 39, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    colour(cr, pal::jade);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    colour(cr, shade(pal::jade, 1.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    save(c, "data/UI/h.png");
  }
  {
    Canvas c(36, 36);
    cairo_arc(c.cr, 18, 18, 16, 0, 2 * M_PI);
    goldfill(c.cr, 2, 34);
    colour(c.cr, pal::ink);
    cairo_set_line_width(c.cr, 1.5);
    cairo_stroke(c.cr);
    cairo_arc(c.cr, 18, 18, 9, 0, 2 * M_PI);
    colour(c.cr, pal::jade);
    cairo_fill(c.cr);
    cairo_arc(c.cr, 15, 15, 3.5, 0, 2 * M_PI);
    colour(c.cr, {1, 1, 1}, 0.7);
    cairo_fill(c.cr);
    save(c, "data/ui/bnmove2.png");
  }
  {
    Canvas c(320, 30);
    roundrect(c.cr, 4, 7, 312, 16, 8);
    goldfill(c.cr, 7, 23);
    cairo_new_path(c.cr);
    roundrect(c.cr, 7, 10, 306, 10, 5);
    colour(c.cr, pal::night);
    cairo_fill(c.cr);
    for (int i = 0; i <= 10; i++) {
      double x = 32 + i * 25.6;
      cairo_move_to(c.cr, x, 12);
      cairo_line_to(c.cr, x, 18);
      colour(c.cr, pal::gold, 0.5);
      cairo_set_line_width(c.cr, 1);
      cairo_stroke(c.cr);
    }
    save(c, "data/UI/optionstrack.png");
  }
  {
    // pointer probes: small, fully opaque
    Canvas a(2, 2), b(3, 3);
    cairo_set_source_rgb(a.cr, 1, 1, 1);
    cairo_paint(a.cr);
    cairo_set_source_rgb(b.cr, 1, 1, 1);
    cairo_paint(b.cr);
    save(a, "data/UI/coll.png");
    save(b, "data/UI/coll3.png");
  }
  {
    // the pointer: a gold arrow whose tip is the image's top-left pixel
    Canvas c(44, 66);
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 1, 44);
    cairo_line_to(cr, 12, 34);
    cairo_line_to(cr, 21, 54);
    cairo_line_to(cr, 29, 50);
    cairo_line_to(cr, 20, 31);
    cairo_line_to(cr, 34, 31);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    goldfill(cr, 1, 54);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 4, 8);
    cairo_line_to(cr, 4, 34);
    colour(cr, {1, 1, 1}, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    dropshadow(c, 2, 3, 3, 0.45);
    save(c, "data/UI/cursor.png");
  }
}

static void loading() {
  {
    Canvas c(392, 84);
    cairo_t* cr = c.cr;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundrect(cr, 2, 6, 388, 72, 22);
    roundrect(cr, 20, 20, 352, 44, 12);
    goldfill(cr, 6, 78);
    cairo_new_path(cr);
    roundrect(cr, 8, 12, 376, 60, 18);
    roundrect(cr, 20, 20, 352, 44, 12);
    colour(cr, pal::deep);
    cairo_fill(cr);
    roundrect(cr, 18, 18, 356, 48, 13);
    colour(cr, pal::golddark);
    cairo_set_line_width(cr, 2.5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_stroke(cr);
    for (int s = 0; s < 2; s++) {
      polygon(cr, s ? 380 : 12, 42, 4, 9);
      goldfill(cr, 33, 51);
      cairo_new_path(cr);
    }
    save(c, "data/UI/loadbar.png");
  }
  {
    Canvas c(352, 66);
    cairo_rectangle(c.cr, 0, 11, 352, 44);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 11, 0, 55);
    Rgb a = shade(pal::jade, 1.5), b = pal::jade, d = shade(pal::jade, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, b.r, b.g, b.b);
    cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
    cairo_set_source(c.cr, p);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
    cairo_rectangle(c.cr, 0, 14, 352, 9);
    colour(c.cr, {1, 1, 1}, 0.25);
    cairo_fill(c.cr);
    save(c, "data/UI/loadfill.png");
  }
  {
    Canvas c(12, 66);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 12, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.95, 0.7, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.7, 0);
    cairo_set_source(c.cr, p);
    cairo_rectangle(c.cr, 0, 11, 12, 44);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
    save(c, "data/UI/loadglow.png");
  }
  {
    Canvas c(380, 620);
    lady(c.cr, 220, 612, 540, pal::teal);
    dropshadow(c, 4, 4, 4, 0.5);
    save(c, "data/UI/loadmadam.png");
  }
  {
    Canvas c(420, 170);
    glow(c.cr, 210, 85, 200, pal::goldlight, 0.35);
    goldtext(c.cr, "Let's go!", freeserifbolditalic, 96, 210, 80, 4);
    save(c, "data/texts/gameon.png");
  }
}

static void helpimages() {
  {
    Canvas c(600, 100);
    cairo_t* cr = c.cr;
    // two arrows from the caption towards the example tiles on both sides
    for (int s = 0; s < 2; s++) {
      double x0 = s ? 372 : 138, x1 = s ? 420 : 100, y = 62;
      cairo_move_to(cr, x0, y);
      cairo_curve_to(cr, (x0 + x1) / 2, y, (x0 + x1) / 2, y - 20, x1, y - 30);
      colour(cr, pal::gold);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      double dir = s ? 1 : -1;
      cairo_move_to(cr, x1 + dir * 6, y - 34);
      cairo_line_to(cr, x1 - dir * 6, y - 36);
      cairo_line_to(cr, x1 - dir * 2, y - 22);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    save(c, "data/UI/helpmjlines.png");
  }
  {
    Canvas c(160, 160);
    cairo_t* cr = c.cr;
    // the frame hugs the nine cells (8 to 152), inside the big panel's rim
    panel(cr, 5, 5, 150, 150, 8, 5, pal::deep, 0.5, false);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) {
        roundrect(cr, 8 + 48 * i + 2, 8 + 48 * j + 2, 44, 44, 5);
        colour(cr, pal::night, 0.55);
        cairo_fill(cr);
      }
    save(c, "data/ui/niner.png");
  }
  {
    Canvas c(160, 160);
    cairo_t* cr = c.cr;
    cairo_save(cr);
    cairo_translate(cr, 80, 80);
    cairo_scale(cr, 1, 0.3);
    glow(cr, 0, 0, 80, pal::goldlight, 0.8);
    cairo_restore(cr);
    Rng rng(77);
    for (int i = 0; i < 9; i++) {
      double x = 16 + i * 16, y = 80 + rng.range(-14, 14);
      star(cr, x, y, 4, rng.range(6, 11), 2);
      colour(cr, {1, 1, 0.9});
      cairo_fill(cr);
    }
    save(c, "data/ui/helptileexpl.png");
  }
}

// The level's top and bottom bars, the pair holder front, the clock warning.
static void levelbars() {
  {
    Canvas c(1024, 80);
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 1024, 0);
    cairo_line_to(cr, 1024, 52);
    for (int x = 1024; x >= 0; x -= 8) cairo_line_to(cr, x, 52 + 4 * std::sin(x * 0.02));
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 56);
    Rgb a = shade(pal::lacquer, 1.2), b = pal::deep;
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 0, 52);
    for (int x = 0; x <= 1024; x += 8) cairo_line_to(cr, x, 52 + 4 * std::sin(x * 0.02));
    colour(cr, pal::gold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // digit fields: tiles left (145), pairs free (318), points (708), clock (886)
    struct F {
      double x0, x1;
    } fields[] = {{102, 192}, {275, 365}, {646, 770}, {836, 936}};
    for (auto& f : fields) well(cr, f.x0, 10, f.x1 - f.x0, 30, 8, 0.7);
    // little emblems beside the fields
    auto tile = [&](double x, double y) {
      roundrect(cr, x - 7, y - 7, 14, 18, 3);
      colour(cr, pal::bone);
      cairo_fill(cr);
      roundrect(cr, x - 5, y - 9, 14, 18, 3);
      colour(cr, pal::ivory);
      cairo_fill_preserve(cr);
      colour(cr, pal::ink);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    };
    tile(84, 25);
    tile(250, 25);
    tile(262, 25);
    star(cr, 790, 25, 5, 11, 4.5);
    goldfill(cr, 14, 36);
    cairo_new_path(cr);
    // hourglass
    cairo_move_to(cr, 946, 12);
    cairo_line_to(cr, 962, 12);
    cairo_line_to(cr, 954, 25);
    cairo_line_to(cr, 962, 38);
    cairo_line_to(cr, 946, 38);
    cairo_line_to(cr, 954, 25);
    cairo_close_path(cr);
    goldfill(cr, 12, 38);
    cairo_new_path(cr);
    save(c, "data/mahjongg/mjuiup.png");
  }
  {
    // only the upper 118 rows show on the canvas (the bar is centred at y 748)
    Canvas c(1024, 196);
    cairo_t* cr = c.cr;
    cairo_move_to(cr, 0, 196);
    cairo_line_to(cr, 0, 20);
    for (int x = 0; x <= 1024; x += 8) cairo_line_to(cr, x, 20 - 4 * std::sin(x * 0.02));
    cairo_line_to(cr, 1024, 196);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 16, 0, 118);
    Rgb a = shade(pal::lacquer, 1.15), b = pal::deep;
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 0, 20);
    for (int x = 0; x <= 1024; x += 8) cairo_line_to(cr, x, 20 - 4 * std::sin(x * 0.02));
    colour(cr, pal::gold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // sockets of the four power-up holders (centres at y 51 of the image = 701 on screen)
    for (double x : {224.0, 377.0, 665.0, 812.0}) {
      cairo_arc(cr, x, 51, 45, 0, 2 * M_PI);
      goldfill(cr, 6, 96);
      cairo_new_path(cr);
      cairo_arc(cr, x, 51, 40, 0, 2 * M_PI);
      colour(cr, pal::night);
      cairo_fill(cr);
    }
    // the tray of the matched pair
    roundrect(cr, 431, 0, 162, 84, 14);
    goldfill(cr, 0, 84);
    cairo_new_path(cr);
    roundrect(cr, 436, 5, 152, 74, 11);
    colour(cr, pal::night);
    cairo_fill(cr);
    save(c, "data/mahjongg/mjuidown.png");
  }
  for (int lit = 0; lit < 2; lit++) {
    Canvas c(170, 84);
    cairo_t* cr = c.cr;
    if (lit) {
      cairo_save(cr);
      cairo_translate(cr, 85, 22);
      cairo_scale(cr, 1, 0.35);
      glow(cr, 0, 0, 90, pal::goldlight, 0.7);
      cairo_restore(cr);
    }
    roundrect(cr, 4, 2, 162, 40, 12);
    goldfill(cr, 2, 42);
    cairo_new_path(cr);
    roundrect(cr, 9, 7, 152, 30, 9);
    colour(cr, lit ? shade(pal::teal, 1.2) : pal::lacquer);
    cairo_fill(cr);
    // the undo arrow
    cairo_new_path(cr);
    cairo_arc_negative(cr, 85, 30, 11, 0, -M_PI * 0.95);
    colour(cr, lit ? pal::goldlight : shade(pal::gold, 0.6));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, 66, 28);
    cairo_line_to(cr, 80, 28);
    cairo_line_to(cr, 72, 18);
    cairo_close_path(cr);
    cairo_fill(cr);
    save(c, lit ? "data/mahjongg/mjholderfront2.png" : "data/mahjongg/mjholderfront.png");
  }
  {
    Canvas c(120, 44);
    cairo_t* cr = c.cr;
    roundrect(cr, 4, 4, 112, 36, 14);
    colour(cr, pal::crimson, 0.35);
    cairo_fill_preserve(cr);
    colour(cr, {1, 0.3, 0.25}, 0.95);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    save(c, "data/mahjongg/timewarn.png");
  }
}

static void holders() {
  for (int n = 1; n <= 4; n++) {
    Rgb pc = pucolour(n);
    char path[64];
    {
      Canvas c(84, 84);
      cairo_t* cr = c.cr;
      cairo_arc(cr, 42, 42, 39, 0, 2 * M_PI);
      goldfill(cr, 3, 81);
      cairo_new_path(cr);
      cairo_arc(cr, 42, 42, 34, 0, 2 * M_PI);
      colour(cr, pal::deep);
      cairo_fill(cr);
      puicon(cr, n, 42, 44, 24, {0.42, 0.45, 0.48}, true);
      std::snprintf(path, sizeof path, "data/pu/puholder%doff.png", n);
      save(c, path);
    }
    {
      Canvas c(84, 84);
      cairo_t* cr = c.cr;
      cairo_arc(cr, 42, 42, 39, 0, 2 * M_PI);
      goldfill(cr, 3, 81);
      cairo_new_path(cr);
      cairo_arc(cr, 42, 42, 34, 0, 2 * M_PI);
      cairo_pattern_t* p = cairo_pattern_create_radial(38, 36, 4, 42, 42, 34);
      Rgb a = shade(pc, 1.4), b = shade(pc, 0.45);
      cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
      cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
      puicon(cr, n, 42, 44, 25, shade(pc, 1.25), true);
      cairo_arc(cr, 42, 42, 34, M_PI * 1.1, M_PI * 1.9);
      colour(cr, {1, 1, 1}, 0.35);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      std::snprintf(path, sizeof path, "data/pu/puholder%d.png", n);
      save(c, path);
    }
    {
      Canvas c(84, 84);
      glow(c.cr, 42, 42, 42, pc, 0.9);
      std::snprintf(path, sizeof path, "data/pu/puholder%dglow.png", n);
      save(c, path);
    }
  }
}

// icon32.ico: one 32 x 32 entry, 32-bit BGRA bitmap with its AND mask.
static void icon() {
  Canvas c(32, 32);
  gameicon(c.cr);
  uint32_t* p = c.px();
  std::vector<uint8_t> f;
  auto u16 = [&](int v) { f.push_back(v & 255), f.push_back((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const int w = 32, h = 32, xorsize = w * h * 4, andsize = (w / 8) * h;
  const int bmpsize = 40 + xorsize + andsize;
  u16(0), u16(1), u16(1);  // reserved, type icon, one image
  f.push_back(w), f.push_back(h), f.push_back(0), f.push_back(0);
  u16(1), u16(32), u32(bmpsize), u32(22);  // planes, bits, size, offset
  u32(40), u32(w), u32(h * 2), u16(1), u16(32), u32(0), u32(xorsize + andsize), u32(0), u32(0), u32(0), u32(0);
  for (int y = h - 1; y >= 0; y--)
    for (int x = 0; x < w; x++) {
      uint8_t q[4];
      uint32_t v = p[y * w + x], a = v >> 24;
      q[3] = uint8_t(a);
      for (int k = 0; k < 3; k++) {
        uint32_t ch = (v >> (16 - 8 * k)) & 255;
        q[k] = uint8_t(a ? std::min<uint32_t>(255, ch * 255 / a) : 0);
      }
      f.push_back(q[2]), f.push_back(q[1]), f.push_back(q[0]), f.push_back(q[3]);
    }
  for (int y = h - 1; y >= 0; y--)
    for (int bx = 0; bx < w / 8; bx++) {
      uint8_t m = 0;
      for (int k = 0; k < 8; k++)
        if ((p[y * w + bx * 8 + k] >> 24) < 128) m |= uint8_t(0x80 >> k);
      f.push_back(m);
    }
  FILE* out = std::fopen(R->out("icon32.ico").c_str(), "wb");
  std::fwrite(f.data(), 1, f.size(), out);
  std::fclose(out);
}

int main(int argc, char** argv) {
  Run run(argc, argv, "ui");
  R = &run;
  // an older build may have left a second, lower-case folder beside data/UI
  std::error_code ec;
  std::filesystem::path up = run.root + "/data/UI", low = run.root + "/data/ui";
  if (std::filesystem::exists(low, ec) && !std::filesystem::equivalent(low, up, ec))
    std::filesystem::remove_all(low, ec);
  popups();
  buttons();
  loading();
  helpimages();
  levelbars();
  holders();
  icon();
  return run.finish();
}

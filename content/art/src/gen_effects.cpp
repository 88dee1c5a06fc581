// Effect sprites (sparks, glows, debris, flares, the dynamite) and the match-3 board pieces.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art.h"
#include "icons.h"

using namespace art;

static Run* R;

static std::string name(const char* fmt, int i) {
  char b[80];
  std::snprintf(b, sizeof b, fmt, i);
  return b;
}

// Nine effect colours: gold, fire, rose, jade, sky, ivory, amber, violet, white-hot.
static Rgb effcolour(int i) {
  static const Rgb c[10] = {{},
                            {1.00, 0.85, 0.35},
                            {1.00, 0.45, 0.20},
                            {1.00, 0.50, 0.75},
                            {0.40, 0.95, 0.55},
                            {0.45, 0.75, 1.00},
                            {1.00, 0.97, 0.88},
                            {1.00, 0.70, 0.25},
                            {0.75, 0.55, 1.00},
                            {1.00, 1.00, 0.90}};
  return c[i];
}

static void effects() {
  for (int i = 1; i <= 9; i++) {
    Canvas c(24, 24);
    glow(c.cr, 12, 12, 12, effcolour(i), 0.9);
    star(c.cr, 12, 12, 4, 10, 2.2, i % 2 ? 0 : M_PI / 4);
    colour(c.cr, shade(effcolour(i), 1.5));
    cairo_fill(c.cr);
    cairo_arc(c.cr, 12, 12, 2.5, 0, 2 * M_PI);
    colour(c.cr, {1, 1, 1});
    cairo_fill(c.cr);
    writepng(c, R->out(name("data/effects/glb%d.png", i)));
  }
  for (int i = 1; i <= 9; i++) {
    Canvas c(96, 96);
    glow(c.cr, 48, 48, 48, effcolour(i), 1.0);
    glow(c.cr, 48, 48, 20, {1, 1, 1}, 0.6);
    writepng(c, R->out(name("data/effects/glo%d.png", i)));
  }
  // debris: 4 moss crumbs, 6 and 7 chips of tile ivory and bone, the rest stone and sparks
  static const Rgb dirt[10] = {{},
                               {0.55, 0.45, 0.35},
                               {0.45, 0.40, 0.38},
                               {0.70, 0.55, 0.30},
                               {0.35, 0.62, 0.22},
                               {0.60, 0.60, 0.65},
                               {0.98, 0.95, 0.86},
                               {0.82, 0.72, 0.54},
                               {0.50, 0.35, 0.25},
                               {0.95, 0.80, 0.40}};
  for (int i = 1; i <= 9; i++) {
    Canvas c(20, 20);
    Rng rng(900 + i);
    cairo_new_path(c.cr);
    int n = 5 + i % 3;
    for (int k = 0; k < n; k++) {
      double a = k * 2 * M_PI / n + rng.range(-0.3, 0.3), r = rng.range(5, 8.5);
      double x = 10 + r * std::cos(a), y = 10 + r * std::sin(a);
      if (k == 0) cairo_move_to(c.cr, x, y);
      else cairo_line_to(c.cr, x, y);
    }
    cairo_close_path(c.cr);
    colour(c.cr, dirt[i]);
    cairo_fill_preserve(c.cr);
    colour(c.cr, shade(dirt[i], 0.5));
    cairo_set_line_width(c.cr, 1.2);
    cairo_stroke(c.cr);
    cairo_arc(c.cr, 8, 8, 2, 0, 2 * M_PI);
    colour(c.cr, {1, 1, 1}, 0.4);
    cairo_fill(c.cr);
    writepng(c, R->out(name("data/effects/dirt%d.png", i)));
  }
  {
    Canvas c(192, 192);
    cairo_t* cr = c.cr;
    glow(cr, 96, 96, 96, {1, 0.45, 0.1}, 0.9);
    Rng rng(31);
    for (int k = 0; k < 16; k++) {
      double a = k * M_PI / 8 + rng.range(-0.1, 0.1), r = rng.range(60, 92);
      cairo_move_to(cr, 96 + 8 * std::cos(a + 1.4), 96 + 8 * std::sin(a + 1.4));
      cairo_line_to(cr, 96 + r * std::cos(a), 96 + r * std::sin(a));
      cairo_line_to(cr, 96 + 8 * std::cos(a - 1.4), 96 + 8 * std::sin(a - 1.4));
      cairo_close_path(cr);
      colour(cr, {1, 0.75, 0.3}, 0.5);
      cairo_fill(cr);
    }
    glow(cr, 96, 96, 50, {1, 0.9, 0.5}, 1);
    writepng(c, R->out("data/effects/bombflare.png"));
  }
  {
    Canvas c(96, 96);
    glow(c.cr, 48, 48, 40, {1, 0.9, 0.6}, 0.7);
    star(c.cr, 48, 48, 4, 46, 6);
    colour(c.cr, {1, 0.97, 0.85}, 0.9);
    cairo_fill(c.cr);
    star(c.cr, 48, 48, 4, 28, 4, M_PI / 4);
    colour(c.cr, {1, 0.9, 0.6}, 0.8);
    cairo_fill(c.cr);
    glow(c.cr, 48, 48, 12, {1, 1, 1}, 1);
    writepng(c, R->out("data/effects/glowstar.png"));
  }
  {
    Canvas c(48, 48);
    puicon(c.cr, 4, 24, 27, 19, pucolour(4), true);
    writepng(c, R->out("data/effects/dynamite.png"));
  }
  {
    // the win glow: soft golden rays, drawn rotating and up to four times its size
    Canvas c(256, 256);
    cairo_t* cr = c.cr;
    for (int k = 0; k < 24; k++) {
      double a0 = k * M_PI / 12, a1 = a0 + M_PI / 28;
      cairo_move_to(cr, 128, 128);
      cairo_arc(cr, 128, 128, 128, a0, a1);
      cairo_close_path(cr);
      cairo_pattern_t* p = cairo_pattern_create_radial(128, 128, 0, 128, 128, 128);
      cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.55, 0.7);
      cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.55, 0);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
    glow(cr, 128, 128, 110, {1, 0.85, 0.45}, 0.6);
    writepng(c, R->out("data/effects/logoglow.png"));
  }
}

// ---- match-3 --------------------------------------------------------------------------------
// Border pieces: the frame around the board's cells. Each piece is drawn around one cell (the
// 48 x 48 centre of its 84 x 84 image) from the cells present around it, as a band of 11 pixels
// just outside the cells, so that neighbouring pieces, which overlap by 36 pixels, join up.
static void borders() {
  // present neighbours per piece: N, S, W, E, NW, NE, SW, SE (1 present, 0 absent)
  struct P {
    int n, s, w, e, nw, ne, sw, se;
  } pieces[25] = {
      {},
      {0, 1, 1, 1, 0, 0, 1, 1},  // 1 top edge
      {1, 0, 1, 1, 1, 1, 0, 0},  // 2 bottom edge
      {1, 1, 0, 1, 0, 1, 0, 1},  // 3 left edge
      {1, 1, 1, 0, 1, 0, 1, 0},  // 4 right edge
      {0, 1, 0, 1, 0, 0, 0, 1},  // 5 outer top-left
      {0, 1, 1, 0, 0, 0, 1, 0},  // 6 outer top-right
      {1, 0, 1, 0, 1, 0, 0, 0},  // 7 outer bottom-right
      {1, 0, 0, 1, 0, 1, 0, 0},  // 8 outer bottom-left
      {1, 1, 1, 0, 1, 0, 1, 1},  // 9 right edge, inner corner bottom-right
      {1, 1, 0, 1, 0, 1, 1, 1},  // 10 left edge, inner corner bottom-left
      {0, 1, 1, 1, 1, 0, 1, 1},  // 11 top edge, inner corner top-left
      {0, 1, 1, 1, 0, 1, 1, 1},  // 12 top edge, inner corner top-right
      {1, 1, 1, 0, 1, 1, 1, 0},  // 13 right edge, inner corner top-right
      {1, 1, 0, 1, 1, 1, 0, 1},  // 14 left edge, inner corner top-left
      {1, 0, 1, 1, 1, 1, 1, 0},  // 15 bottom edge, inner corner bottom-left
      {1, 0, 1, 1, 1, 1, 0, 1},  // 16 bottom edge, inner corner bottom-right
      {1, 0, 0, 1, 1, 1, 0, 0},  // 17 outer bottom-left, inner top-left
      {1, 0, 1, 0, 1, 1, 0, 0},  // 18 outer bottom-right, inner top-right
      {0, 1, 1, 0, 0, 0, 1, 1},  // 19 outer top-right, inner bottom-right
      {0, 1, 0, 1, 0, 0, 1, 1},  // 20 outer top-left, inner bottom-left
      {0, 1, 1, 0, 1, 0, 1, 0},  // 21 outer top-right, inner top-left
      {0, 1, 0, 1, 0, 1, 0, 1},  // 22 outer top-left, inner top-right
      {1, 0, 0, 1, 0, 1, 0, 1},  // 23 outer bottom-left, inner bottom-right
      {1, 0, 1, 0, 1, 0, 1, 0},  // 24 outer bottom-right, inner bottom-left
  };
  const double band = 11;
  for (int i = 1; i <= 24; i++) {
    const P& p = pieces[i];
    // cell squares present, in image coordinates (the piece's own cell at 18..66)
    struct Sq {
      double x0, y0;
    };
    std::vector<Sq> cells = {{18, 18}};
    if (p.n) cells.push_back({18, -30});
    if (p.s) cells.push_back({18, 66});
    if (p.w) cells.push_back({-30, 18});
    if (p.e) cells.push_back({66, 18});
    if (p.nw) cells.push_back({-30, -30});
    if (p.ne) cells.push_back({66, -30});
    if (p.sw) cells.push_back({-30, 66});
    if (p.se) cells.push_back({66, 66});
    Canvas c(84, 84);
    uint32_t* px = c.px();
    for (int y = 0; y < 84; y++)
      for (int x = 0; x < 84; x++) {
        // distance from the pixel centre to the union of the cells, supersampled edges
        double cover = 0, shadeacc = 0;
        for (int sy = 0; sy < 3; sy++)
          for (int sx = 0; sx < 3; sx++) {
            double fx = x + (sx + 0.5) / 3, fy = y + (sy + 0.5) / 3, d = 1e9;
            for (auto& q : cells) {
              double dx = std::max({q.x0 - fx, 0.0, fx - (q.x0 + 48)});
              double dy = std::max({q.y0 - fy, 0.0, fy - (q.y0 + 48)});
              d = std::min(d, std::hypot(dx, dy));
            }
            if (d > 0 && d <= band) {
              cover += 1;
              shadeacc += d / band;
            }
          }
        if (cover == 0) {
          px[y * 84 + x] = 0;
          continue;
        }
        double t = shadeacc / cover, a = cover / 9;
        // gold with a light crest in the middle and dark rims on both sides
        double crest = 1 - std::fabs(t - 0.45) * 2;
        Rgb col = mix(pal::golddark, pal::goldlight, std::clamp(crest, 0.0, 1.0));
        if (t > 0.85) col = mix(col, pal::ink, (t - 0.85) / 0.15);
        if (t < 0.12) col = mix(col, pal::golddark, 1 - t / 0.12);
        uint32_t A = uint32_t(a * 255 + 0.5);
        auto ch = [&](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * A + 0.5); };
        px[y * 84 + x] = (A << 24) | (ch(col.r) << 16) | (ch(col.g) << 8) | ch(col.b);
      }
    cairo_surface_mark_dirty(c.surf);
    writepng(c, R->out(name("data/match3/border%d.png", i)));
  }
}

static void gem(cairo_t* cr, int k, double cx, double cy) {
  static const Rgb col[10] = {{},
                              {0.90, 0.15, 0.20},
                              {0.20, 0.45, 0.95},
                              {0.15, 0.75, 0.35},
                              {0.98, 0.78, 0.15},
                              {0.65, 0.30, 0.90},
                              {0.98, 0.50, 0.15},
                              {0.95, 0.95, 0.92},
                              {0.98, 0.45, 0.70},
                              {0.25, 0.85, 0.90}};
  Rgb c = col[k];
  cairo_new_path(cr);
  switch (k) {
    case 1: cairo_arc(cr, cx, cy, 17, 0, 2 * M_PI); break;
    case 2: roundrect(cr, cx - 16, cy - 16, 32, 32, 5); break;
    case 3: polygon(cr, cx, cy, 6, 18); break;
    case 4: polygon(cr, cx, cy + 3, 3, 21); break;
    case 5: polygon(cr, cx, cy, 4, 20); break;
    case 6: star(cr, cx, cy + 1, 5, 20, 10); break;
    case 7: cairo_arc(cr, cx, cy, 15, 0, 2 * M_PI); break;
    case 8: heart(cr, cx, cy + 2, 16); break;
    default: polygon(cr, cx, cy, 8, 18, M_PI / 8); break;
  }
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - 6, cy - 7, 2, cx, cy, 22);
  Rgb a = shade(c, 1.6), b = shade(c, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 0.5, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  colour(cr, shade(c, 0.3));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_arc(cr, cx - 6, cy - 7, 4, 0, 2 * M_PI);
  colour(cr, {1, 1, 1}, 0.7);
  cairo_fill(cr);
}

static void match3() {
  borders();
  {
    Canvas c(48, 48);
    roundrect(c.cr, 1, 1, 46, 46, 5);
    colour(c.cr, pal::night, 0.72);
    cairo_fill_preserve(c.cr);
    colour(c.cr, pal::teal, 0.6);
    cairo_set_line_width(c.cr, 1);
    cairo_stroke(c.cr);
    roundrect(c.cr, 3, 3, 42, 12, 4);
    colour(c.cr, {1, 1, 1}, 0.05);
    cairo_fill(c.cr);
    writepng(c, R->out("data/match3/cell.png"));
  }
  {
    Canvas c(60, 60);
    roundrect(c.cr, 6, 6, 48, 48, 10);
    colour(c.cr, pal::goldlight, 0.35);
    cairo_fill(c.cr);
    glow(c.cr, 30, 30, 30, pal::goldlight, 0.8);
    writepng(c, R->out("data/match3/cellglow.png"));
  }
  {
    Canvas c(48, 48);
    roundrect(c.cr, 3, 3, 42, 42, 6);
    colour(c.cr, pal::goldlight);
    cairo_set_line_width(c.cr, 4);
    cairo_stroke(c.cr);
    writepng(c, R->out("data/match3/cellmark.png"));
  }
  {
    Canvas c(44, 44);
    cairo_rectangle(c.cr, 0, 0, 44, 44);
    colour(c.cr, {1, 1, 1});
    cairo_fill(c.cr);
    writepng(c, R->out("data/match3/cellmask.png"));
  }
  {
    // moss: soft green growth over the cell, patchy at the edges
    Canvas c(48, 48);
    uint32_t* px = c.px();
    for (int y = 0; y < 48; y++)
      for (int x = 0; x < 48; x++) {
        double n = fbm(x / 9.0, y / 9.0, 5, 4);
        double edge = std::min({x, y, 47 - x, 47 - y}) / 6.0;
        double a = std::clamp((n - 0.3) * 2.5 + 0.2, 0.0, 1.0) * std::clamp(edge, 0.0, 1.0) * 0.92;
        Rgb col = mix(shade(pal::moss, 0.6), shade(pal::moss, 1.35), n);
        uint32_t A = uint32_t(a * 255 + 0.5);
        auto ch = [&](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * A + 0.5); };
        px[y * 48 + x] = (A << 24) | (ch(col.r) << 16) | (ch(col.g) << 8) | ch(col.b);
      }
    cairo_surface_mark_dirty(c.surf);
    Rng rng(55);
    for (int i = 0; i < 9; i++) {
      cairo_arc(c.cr, rng.range(8, 40), rng.range(8, 40), rng.range(1.5, 3), 0, 2 * M_PI);
      colour(c.cr, {0.75, 0.90, 0.45}, 0.8);
      cairo_fill(c.cr);
    }
    writepng(c, R->out("data/match3/tile.png"));
  }
  for (int k = 1; k <= 10; k++) {
    Canvas c(44, 44);
    if (k < 10) {
      gem(c.cr, k, 22, 22);
    } else {
      // the bomb
      cairo_t* cr = c.cr;
      cairo_arc(cr, 20, 25, 16, 0, 2 * M_PI);
      cairo_pattern_t* p = cairo_pattern_create_radial(15, 19, 2, 20, 25, 17);
      cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.55, 0.62);
      cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.08, 0.12);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
      cairo_rectangle(cr, 24, 6, 8, 7);
      colour(cr, {0.3, 0.3, 0.35});
      cairo_fill(cr);
      cairo_move_to(cr, 28, 7);
      cairo_curve_to(cr, 30, 2, 35, 3, 37, 5);
      colour(cr, {0.55, 0.40, 0.25});
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      glow(cr, 38, 6, 7, {1, 0.8, 0.3}, 1);
      star(cr, 38, 6, 5, 5, 2);
      colour(cr, {1, 1, 0.8});
      cairo_fill(cr);
    }
    writepng(c, R->out(name("data/match3/item-%d.png", k)));
  }
  for (int k = 1; k <= 4; k++) {
    // 1 right, 2 left, 3 down, 4 up
    Canvas c(28, 28);
    cairo_t* cr = c.cr;
    static const double ang[5] = {0, 0, M_PI, M_PI / 2, -M_PI / 2};
    cairo_translate(cr, 14, 14);
    cairo_rotate(cr, ang[k]);
    cairo_move_to(cr, 12, 0);
    cairo_line_to(cr, 0, -11);
    cairo_line_to(cr, 0, -5);
    cairo_line_to(cr, -11, -5);
    cairo_line_to(cr, -11, 5);
    cairo_line_to(cr, 0, 5);
    cairo_line_to(cr, 0, 11);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    goldfill(cr, -11, 11);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    writepng(c, R->out(name("data/match3/arrow%d.png", k)));
  }
}

int main(int argc, char** argv) {
  Run run(argc, argv, "effects");
  R = &run;
  effects();
  match3();
  return run.finish();
}

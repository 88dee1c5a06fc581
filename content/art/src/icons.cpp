#include "icons.h"

#include <cmath>

namespace art {

static void fillstroke(cairo_t* cr, Rgb c, bool outline, double lw) {
  colour(cr, c);
  if (outline) {
    cairo_fill_preserve(cr);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

static void hammer(cairo_t* cr, double cx, double cy, double r, Rgb c, bool outline, double rot) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rot);
  double lw = std::max(1.0, r * 0.08);
  // handle
  roundrect(cr, -r * 0.11, -r * 0.35, r * 0.22, r * 1.25, r * 0.08);
  fillstroke(cr, shade({0.62, 0.40, 0.20}, 1.0), outline, lw);
  // head
  roundrect(cr, -r * 0.62, -r * 0.78, r * 1.24, r * 0.5, r * 0.1);
  fillstroke(cr, c, outline, lw);
  roundrect(cr, -r * 0.55, -r * 0.74, r * 1.1, r * 0.16, r * 0.06);
  colour(cr, {1, 1, 1}, 0.45);
  cairo_fill(cr);
  cairo_restore(cr);
}

void puicon(cairo_t* cr, int n, double cx, double cy, double r, Rgb c, bool outline) {
  double lw = std::max(1.0, r * 0.08);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (n == 1) {
    hammer(cr, cx, cy + r * 0.1, r, c, outline, -0.5);
  } else if (n == 3) {
    hammer(cr, cx - r * 0.28, cy + r * 0.12, r * 0.82, c, outline, -0.55);
    hammer(cr, cx + r * 0.28, cy + r * 0.12, r * 0.82, c, outline, 0.55);
  } else if (n == 2) {
    // two curved arrows chasing each other: the tiles are dealt anew
    for (int k = 0; k < 2; k++) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, k * M_PI);
      double rr = r * 0.62;
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, rr, M_PI * 0.15, M_PI * 0.85);
      cairo_set_line_width(cr, r * 0.3);
      if (outline) {
        colour(cr, pal::ink);
        cairo_set_line_width(cr, r * 0.3 + 2 * lw);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, r * 0.3);
      }
      colour(cr, c);
      cairo_stroke(cr);
      // arrow head at the end of the arc
      double a = M_PI * 0.85, hx = rr * std::cos(a), hy = rr * std::sin(a);
      cairo_move_to(cr, hx - r * 0.32, hy - r * 0.05);
      cairo_line_to(cr, hx + r * 0.28, hy - r * 0.12);
      cairo_line_to(cr, hx - r * 0.08, hy - r * 0.5);
      cairo_close_path(cr);
      fillstroke(cr, c, outline, lw);
      cairo_restore(cr);
    }
  } else {
    // a stick of dynamite with a burning fuse
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.1);
    cairo_rotate(cr, 0.45);
    roundrect(cr, -r * 0.28, -r * 0.6, r * 0.56, r * 1.3, r * 0.12);
    fillstroke(cr, c, outline, lw);
    cairo_rectangle(cr, -r * 0.28, -r * 0.32, r * 0.56, r * 0.12);
    cairo_rectangle(cr, -r * 0.28, r * 0.35, r * 0.56, r * 0.12);
    colour(cr, shade(c, 0.55));
    cairo_fill(cr);
    roundrect(cr, -r * 0.2, -r * 0.56, r * 0.12, r * 1.2, r * 0.06);
    colour(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    cairo_move_to(cr, 0, -r * 0.6);
    cairo_curve_to(cr, r * 0.1, -r * 0.85, -r * 0.15, -r * 0.9, r * 0.05, -r * 1.02);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, lw * 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    double sx = cx + std::sin(0.45) * r * 1.0 + r * 0.08, sy = cy - r * 0.82;
    glow(cr, sx, sy, r * 0.38, {1, 0.85, 0.3}, 1);
    star(cr, sx, sy, 6, r * 0.22, r * 0.08);
    colour(cr, {1, 1, 0.85});
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void lady(cairo_t* cr, double cx, double fy, double h, Rgb robe, double lg) {
  double s = h / 600.0;
  cairo_save(cr);
  cairo_translate(cr, cx, fy);
  cairo_scale(cr, s, s);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // the hem of the robe, wide and flowing
  cairo_move_to(cr, -40, -420);
  cairo_curve_to(cr, -70, -300, -150, -120, -170, 0);
  cairo_curve_to(cr, -80, 18, 80, 18, 160, 0);
  cairo_curve_to(cr, 140, -130, 70, -300, 42, -420);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(-170, 0, 170, 0);
  Rgb d = shade(robe, 0.5), l = shade(robe, 1.2);
  cairo_pattern_add_color_stop_rgb(p, 0, d.r, d.g, d.b);
  cairo_pattern_add_color_stop_rgb(p, 0.55, l.r, l.g, l.b);
  cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  colour(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // folds of the robe
  for (int i = -2; i <= 2; i++) {
    cairo_move_to(cr, i * 12, -380);
    cairo_curve_to(cr, i * 25, -250, i * 45, -120, i * 58, -6);
    colour(cr, pal::ink, 0.25);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // gold sash
  cairo_move_to(cr, -44, -400);
  cairo_curve_to(cr, -10, -385, 20, -385, 46, -402);
  cairo_line_to(cr, 48, -380);
  cairo_curve_to(cr, 20, -362, -10, -362, -46, -378);
  cairo_close_path(cr);
  goldfill(cr, -402, -362);
  cairo_new_path(cr);
  // the bodice and shoulders
  cairo_move_to(cr, -42, -420);
  cairo_curve_to(cr, -60, -470, -70, -500, -52, -520);
  cairo_curve_to(cr, -20, -530, 20, -530, 52, -520);
  cairo_curve_to(cr, 70, -500, 60, -470, 44, -420);
  cairo_close_path(cr);
  colour(cr, shade(robe, 0.9));
  cairo_fill_preserve(cr);
  colour(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // neck and head
  Rgb skin{0.95, 0.80, 0.68};
  cairo_rectangle(cr, -9, -548, 18, 30);
  colour(cr, shade(skin, 0.9));
  cairo_fill(cr);
  cairo_arc(cr, 0, -570, 30, 0, 2 * M_PI);
  colour(cr, skin);
  cairo_fill_preserve(cr);
  colour(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // hair with a bun and a quill pin
  cairo_move_to(cr, -32, -566);
  cairo_curve_to(cr, -36, -610, 36, -612, 32, -566);
  cairo_curve_to(cr, 22, -590, -10, -596, -32, -566);
  cairo_close_path(cr);
  colour(cr, {0.25, 0.14, 0.10});
  cairo_fill(cr);
  cairo_arc(cr, 22, -600, 16, 0, 2 * M_PI);
  cairo_fill(cr);
  quill(cr, 20, -598, 62, -660, 12, pal::ivory);
  // closed eyes and a smile
  cairo_set_line_width(cr, 2.2);
  colour(cr, {0.3, 0.18, 0.12});
  cairo_arc(cr, -10, -570, 5, 0.2, M_PI - 0.2);
  cairo_stroke(cr);
  cairo_arc(cr, 10, -570, 5, 0.2, M_PI - 0.2);
  cairo_stroke(cr);
  cairo_arc(cr, 0, -556, 7, 0.4, M_PI - 0.4);
  cairo_stroke(cr);
  // the arm holding the lantern out to the left
  cairo_move_to(cr, -48, -505);
  cairo_curve_to(cr, -90, -470, -120, -430, -130, -400);
  cairo_line_to(cr, -110, -392);
  cairo_curve_to(cr, -100, -420, -70, -455, -38, -478);
  cairo_close_path(cr);
  colour(cr, shade(robe, 0.8));
  cairo_fill_preserve(cr);
  colour(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // lantern
  double lx = -122, ly = -340;
  if (lg > 0) glow(cr, lx, ly, 95, {1.0, 0.8, 0.4}, 0.6 * lg);
  // the bail of the lantern rises from its cap into her hand
  cairo_move_to(cr, lx - 18, ly - 46);
  cairo_curve_to(cr, lx - 16, ly - 62, lx - 6, -396, lx, -396);
  cairo_curve_to(cr, lx + 6, -396, lx + 16, ly - 62, lx + 18, ly - 46);
  colour(cr, pal::ink);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundrect(cr, lx - 26, ly - 42, 52, 80, 14);
  colour(cr, {1.0, 0.88, 0.55});
  cairo_fill_preserve(cr);
  colour(cr, pal::golddark);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_rectangle(cr, lx - 30, ly - 48, 60, 10);
  cairo_rectangle(cr, lx - 30, ly + 34, 60, 10);
  goldfill(cr, ly - 48, ly + 44);
  cairo_new_path(cr);
  glow(cr, lx, ly, 26, {1, 1, 0.8}, 1);
  // her hand, closed round the bail at the end of the sleeve
  cairo_save(cr);
  cairo_translate(cr, lx + 1, -392);
  cairo_scale(cr, 1.0, 0.8);
  cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
  cairo_restore(cr);
  colour(cr, skin);
  cairo_fill_preserve(cr);
  colour(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void quill(cairo_t* cr, double x0, double y0, double x1, double y1, double w, Rgb c) {
  double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  cairo_save(cr);
  cairo_translate(cr, x0, y0);
  cairo_rotate(cr, std::atan2(dy, dx));
  // vane
  cairo_move_to(cr, len * 0.12, 0);
  cairo_curve_to(cr, len * 0.35, -w * 1.1, len * 0.85, -w * 1.0, len, 0);
  cairo_curve_to(cr, len * 0.8, w * 0.7, len * 0.35, w * 0.8, len * 0.12, 0);
  colour(cr, c);
  cairo_fill_preserve(cr);
  colour(cr, pal::ink, 0.6);
  cairo_set_line_width(cr, std::max(0.8, w * 0.1));
  cairo_stroke(cr);
  // barbs
  for (double t = 0.25; t < 0.95; t += 0.08) {
    cairo_move_to(cr, len * t, 0);
    cairo_line_to(cr, len * (t + 0.06), -w * 0.75);
    colour(cr, pal::ink, 0.22);
    cairo_set_line_width(cr, std::max(0.6, w * 0.06));
    cairo_stroke(cr);
  }
  // shaft and nib
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, len, 0);
  colour(cr, shade(c, 0.7));
  cairo_set_line_width(cr, std::max(0.8, w * 0.12));
  cairo_stroke(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, len * 0.14, -w * 0.18);
  cairo_line_to(cr, len * 0.14, w * 0.18);
  cairo_close_path(cr);
  colour(cr, pal::golddark);
  cairo_fill(cr);
  cairo_restore(cr);
}

void titlelogo(cairo_t* cr, double cx, double cy, double sc) {
  cairo_save(cr);
  glow(cr, cx, cy, 260 * sc, pal::goldlight, 0.22);
  goldtext(cr, "Quillmere", freeserifbold, 92 * sc, cx, cy - 30 * sc, 4 * sc);
  text(cr, "M A H J O N G", serifbold, 34 * sc, cx, cy + 42 * sc, pal::ivory, 2.5 * sc, pal::ink, 2 * sc);
  quill(cr, cx + 232 * sc, cy + 20 * sc, cx + 300 * sc, cy - 95 * sc, 15 * sc, pal::ivory);
  cairo_restore(cr);
}

void landscape(cairo_t* cr, int w, int h, const Scene& s) {
  Rng rng(s.seed);
  double hy = h * s.horizon;
  // sky
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, hy);
  cairo_pattern_add_color_stop_rgb(p, 0, s.skytop.r, s.skytop.g, s.skytop.b);
  cairo_pattern_add_color_stop_rgb(p, 1, s.skybottom.r, s.skybottom.g, s.skybottom.b);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, w, hy + 2);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  if (s.stars)
    for (int i = 0; i < 160; i++) {
      double x = rng.range(0, w), y = rng.range(0, hy * 0.8), r = rng.range(0.5, 1.7);
      cairo_arc(cr, x, y, r, 0, 2 * M_PI);
      colour(cr, {1, 1, 0.95}, rng.range(0.3, 0.9));
      cairo_fill(cr);
    }
  // sun or moon
  double sx = w * s.sunx, sy = h * s.suny;
  glow(cr, sx, sy, s.sunr * 4, s.sun, 0.45);
  cairo_arc(cr, sx, sy, s.sunr, 0, 2 * M_PI);
  colour(cr, shade(s.sun, 1.3));
  cairo_fill(cr);
  if (s.moon) {
    cairo_arc(cr, sx + s.sunr * 0.45, sy - s.sunr * 0.2, s.sunr * 0.85, 0, 2 * M_PI);
    colour(cr, mix(s.skytop, s.skybottom, s.suny / s.horizon), 0.92);
    cairo_fill(cr);
  }
  // soft clouds
  for (int i = 0; i < 7; i++) {
    double x = rng.range(0, w), y = rng.range(hy * 0.15, hy * 0.75), r = rng.range(40, 110);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 3.0, 0.5);
    glow(cr, 0, 0, r, shade(s.skybottom, 1.15), 0.35);
    cairo_restore(cr);
  }
  // far hills and near hills
  for (int layer = 0; layer < 2; layer++) {
    Rgb c = layer == 0 ? s.far : s.hills;
    double base = hy, amp = layer == 0 ? h * 0.12 : h * 0.07;
    cairo_move_to(cr, 0, base);
    int seed = s.seed * 7 + layer;
    for (int x = 0; x <= w; x += 8) {
      double n = fbm(x / (layer == 0 ? 260.0 : 140.0), layer * 3.3, seed, 4);
      cairo_line_to(cr, x, base - amp * (0.3 + n));
    }
    cairo_line_to(cr, w, base + 2);
    cairo_line_to(cr, 0, base + 2);
    cairo_close_path(cr);
    colour(cr, c);
    cairo_fill(cr);
    if (s.trees && layer == 1)
      for (int i = 0; i < 70; i++) {
        double x = rng.range(0, w), n = fbm(x / 140.0, 3.3, seed, 4);
        double y = base - amp * (0.3 + n) + 6, th = rng.range(18, 46);
        cairo_move_to(cr, x, y - th);
        cairo_line_to(cr, x - th * 0.3, y);
        cairo_line_to(cr, x + th * 0.3, y);
        cairo_close_path(cr);
        colour(cr, shade(c, 0.75));
        cairo_fill(cr);
      }
  }
  // water with a gradient and reflected light
  p = cairo_pattern_create_linear(0, hy, 0, h);
  Rgb wt = mix(s.water, s.skybottom, 0.35), wb = shade(s.water, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 0, wt.r, wt.g, wt.b);
  cairo_pattern_add_color_stop_rgb(p, 1, wb.r, wb.g, wb.b);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, hy, w, h - hy);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (int i = 0; i < 90; i++) {
    double y = hy + std::pow(rng.uni(), 1.6) * (h - hy), spread = 20 + (y - hy) * 0.5;
    double x = sx + rng.range(-spread, spread), len = rng.range(10, 40) * (1 + (y - hy) / h * 3);
    cairo_move_to(cr, x - len, y);
    cairo_line_to(cr, x + len, y);
    colour(cr, shade(s.sun, 1.2), rng.range(0.15, 0.45) * (1 - (y - hy) / (h - hy) * 0.6));
    cairo_set_line_width(cr, rng.range(1, 3));
    cairo_stroke(cr);
  }
  for (int i = 0; i < 160; i++) {
    double y = hy + rng.uni() * (h - hy), x = rng.range(0, w), len = rng.range(8, 30);
    cairo_move_to(cr, x - len, y);
    cairo_line_to(cr, x + len, y);
    colour(cr, {1, 1, 1}, 0.06);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  if (s.mist > 0) {
    p = cairo_pattern_create_linear(0, hy - 60, 0, hy + 60);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.25 * s.mist);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, hy - 60, w, 120);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // reeds along the bottom corners
  if (s.reeds)
    for (int i = 0; i < 90; i++) {
      bool left = i % 2 == 0;
      double x = left ? rng.range(-20, w * 0.22) : rng.range(w * 0.78, w + 20);
      double by = h + 5, th = rng.range(h * 0.12, h * 0.32), bend = rng.range(-30, 30);
      cairo_move_to(cr, x, by);
      cairo_curve_to(cr, x + bend * 0.2, by - th * 0.5, x + bend * 0.6, by - th * 0.8, x + bend, by - th);
      colour(cr, shade(s.hills, rng.range(0.35, 0.7)));
      cairo_set_line_width(cr, rng.range(2, 4.5));
      cairo_stroke(cr);
      if (rng.uni() < 0.3) {
        cairo_save(cr);
        cairo_translate(cr, x + bend, by - th);
        cairo_rotate(cr, std::atan2(bend, th) * 0.5);
        roundrect(cr, -3.5, -6, 7, 26, 3.5);
        colour(cr, {0.35, 0.22, 0.12});
        cairo_fill(cr);
        cairo_restore(cr);
      }
    }
}

void gameicon(cairo_t* cr) {
  roundrect(cr, 7, 2, 22, 28, 4);
  colour(cr, pal::bone);
  cairo_fill(cr);
  roundrect(cr, 4, 4, 22, 26, 4);
  colour(cr, pal::ivory);
  cairo_fill_preserve(cr);
  colour(cr, pal::ink);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  quill(cr, 9, 25, 24, 7, 5, pal::jade);
}

}  // namespace art

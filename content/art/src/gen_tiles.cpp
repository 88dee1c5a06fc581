// The three tile sets (kinds 0..28 each) and their half-offset overlays.
// A tile image is 62 x 78: the 52 x 68 face in the top-right corner and a 10 pixel thick body
// showing on the left and at the bottom, so that the tile's home point is the image centre and
// a tile one layer up (9 pixels right and up) sits visibly on top.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "art.h"
#include "icons.h"

using namespace art;

static Run* R;

constexpr double FX = 10, FY = 0, FW = 52, FH = 68, FR = 7;  // the face
constexpr double CX = FX + FW / 2, CY = FY + FH / 2;         // centre of the face
constexpr int DEPTH = 10;

struct Style {
  Rgb face, face2, side, edge;
  const char* prefix;
};
static const Style styles[3] = {
    {{0.99, 0.97, 0.90}, {0.92, 0.87, 0.74}, {0.80, 0.66, 0.44}, {0.45, 0.33, 0.18}, "s"},
    {{0.93, 0.98, 0.94}, {0.80, 0.90, 0.84}, {0.24, 0.55, 0.45}, {0.10, 0.28, 0.22}, "t"},
    {{1.00, 0.95, 0.88}, {0.94, 0.84, 0.74}, {0.62, 0.34, 0.22}, {0.32, 0.15, 0.08}, "u"},
};

static void body(cairo_t* cr, const Style& s) {
  // the thickness: the face outline swept down-left, darkening towards the back
  for (int t = DEPTH; t >= 1; t--) {
    roundrect(cr, FX - t, FY + t, FW, FH, FR);
    colour(cr, shade(s.side, 0.75 + 0.25 * (DEPTH - t) / DEPTH));
    cairo_fill(cr);
  }
  roundrect(cr, FX - DEPTH, FY + DEPTH, FW, FH, FR);
  colour(cr, s.edge, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // the face
  roundrect(cr, FX, FY, FW, FH, FR);
  cairo_pattern_t* p = cairo_pattern_create_linear(FX + FW, FY, FX, FY + FH);
  cairo_pattern_add_color_stop_rgb(p, 0, s.face.r, s.face.g, s.face.b);
  cairo_pattern_add_color_stop_rgb(p, 1, s.face2.r, s.face2.g, s.face2.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  colour(cr, s.edge);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  roundrect(cr, FX + 3, FY + 3, FW - 6, FH - 6, FR - 2);
  colour(cr, s.side, 0.45);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

static void outlined(cairo_t* cr, Rgb c, double lw = 1.4) {
  colour(cr, c);
  cairo_fill_preserve(cr);
  colour(cr, pal::ink, 0.85);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

// ---- set "s": dots, bamboo, winds and two honours ------------------------------------------
static void dot(cairo_t* cr, double x, double y, double r, Rgb c) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  outlined(cr, c, 1.1);
  cairo_arc(cr, x, y, r * 0.45, 0, 2 * M_PI);
  colour(cr, shade(c, 1.6));
  cairo_fill(cr);
}

static void stick(cairo_t* cr, double x, double y, double len, Rgb c) {
  roundrect(cr, x - 3.2, y - len / 2, 6.4, len, 3);
  outlined(cr, c, 1);
  cairo_move_to(cr, x - 3, y);
  cairo_line_to(cr, x + 3, y);
  colour(cr, pal::ink, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

static void classic(cairo_t* cr, int k) {
  static const Rgb dc[10] = {{},
                             {0.80, 0.15, 0.15},
                             {0.15, 0.35, 0.75},
                             {0.12, 0.55, 0.30},
                             {0.15, 0.35, 0.75},
                             {0.80, 0.15, 0.15},
                             {0.12, 0.55, 0.30},
                             {0.55, 0.20, 0.65},
                             {0.15, 0.35, 0.75},
                             {0.80, 0.15, 0.15}};
  if (k <= 9) {
    // dot patterns 1..9
    static const double P[10][9][2] = {
        {},
        {{0, 0}},
        {{0, -1}, {0, 1}},
        {{-1, -1}, {0, 0}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
        {{-1, -1.2}, {0, -0.6}, {1, 0}, {-1, 0.6}, {1, 0.6}, {-1, 1.3}, {1, 1.3}},
        {{-1, -1.3}, {1, -1.3}, {-1, -0.45}, {1, -0.45}, {-1, 0.45}, {1, 0.45}, {-1, 1.3}, {1, 1.3}},
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}},
    };
    double r = k == 1 ? 14 : k <= 4 ? 8 : k <= 6 ? 7 : 6;
    double sx = k <= 2 ? 0 : 13, sy = k == 2 ? 13 : (k >= 7 && k <= 8) ? 17 : 17;
    if (k == 9) sx = 14, sy = 18;
    for (int i = 0; i < k; i++) dot(cr, CX + P[k][i][0] * sx, CY + P[k][i][1] * sy, r, dc[k]);
    return;
  }
  if (k <= 18) {
    int n = k - 9;
    Rgb g{0.15, 0.55, 0.25}, rd{0.75, 0.18, 0.15}, bl{0.15, 0.32, 0.70};
    if (n == 1) {
      // the single stalk carries a little bird
      stick(cr, CX, CY + 8, 40, g);
      cairo_arc(cr, CX, CY - 18, 8, 0, 2 * M_PI);
      outlined(cr, rd);
      cairo_move_to(cr, CX + 7, CY - 19);
      cairo_line_to(cr, CX + 14, CY - 17);
      cairo_line_to(cr, CX + 7, CY - 15);
      outlined(cr, pal::amber, 1);
      return;
    }
    // columns x rows of sticks
    static const int cols[10] = {0, 1, 2, 3, 2, 3, 3, 4, 4, 3};
    int c = cols[n], rows = (n + c - 1) / c;
    double len = rows == 1 ? 44 : rows == 2 ? 24 : 17;
    int placed = 0;
    for (int r = 0; r < rows; r++) {
      int inrow = std::min(c, n - placed);
      for (int i = 0; i < inrow; i++) {
        double x = CX + (i - (inrow - 1) / 2.0) * 11;
        double y = CY + (r - (rows - 1) / 2.0) * (len + 3);
        Rgb col = (n == 5 || n == 9) && r == rows / 2 && i == inrow / 2 ? rd : (n == 7 && r == 0) ? bl : g;
        stick(cr, x, y, len, col);
      }
      placed += inrow;
    }
    return;
  }
  if (k <= 22) {
    static const char* winds[4] = {"N", "E", "S", "W"};
    cairo_arc(cr, CX, CY, 19, 0, 2 * M_PI);
    colour(cr, pal::sky, 0.25);
    cairo_fill_preserve(cr);
    colour(cr, {0.12, 0.20, 0.45});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    text(cr, winds[k - 19], serifbold, 30, CX, CY, {0.12, 0.20, 0.45});
    // compass tick towards the wind's direction
    static const double ang[4] = {-M_PI / 2, 0, M_PI / 2, M_PI};
    double a = ang[k - 19];
    cairo_move_to(cr, CX + 19 * std::cos(a), CY + 19 * std::sin(a));
    cairo_line_to(cr, CX + 26 * std::cos(a), CY + 26 * std::sin(a));
    colour(cr, pal::crimson);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return;
  }
  if (k == 23) {
    star(cr, CX, CY, 12, 22, 14);
    outlined(cr, {0.90, 0.25, 0.15});
    cairo_arc(cr, CX, CY, 10, 0, 2 * M_PI);
    outlined(cr, {1.0, 0.75, 0.2});
    return;
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, CX, CY, 21, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, CX, CY, 10, 0, 2 * M_PI);
  outlined(cr, {0.15, 0.62, 0.40});
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// ---- set "t": symbols of the font, each in its own colour -----------------------------------
static void symbols(cairo_t* cr, int k) {
  struct S {
    const char* u8;
    Rgb c;
  } list[25] = {{},
                {"\u2600", {0.95, 0.55, 0.10}},
                {"\u2601", {0.35, 0.60, 0.90}},
                {"\u2602", {0.55, 0.25, 0.75}},
                {"\u2744", {0.10, 0.65, 0.80}},
                {"\u2605", {0.90, 0.70, 0.05}},
                {"\u263E", {0.15, 0.20, 0.55}},
                {"\u273F", {0.90, 0.30, 0.60}},
                {"\u2618", {0.15, 0.60, 0.20}},
                {"\u2660", {0.12, 0.12, 0.15}},
                {"\u2665", {0.85, 0.10, 0.15}},
                {"\u2666", {0.95, 0.40, 0.10}},
                {"\u2663", {0.10, 0.40, 0.25}},
                {"\u266A", {0.50, 0.15, 0.60}},
                {"\u2693", {0.10, 0.25, 0.45}},
                {"\u2708", {0.10, 0.55, 0.60}},
                {"\u2615", {0.45, 0.28, 0.15}},
                {"\u262F", {0.10, 0.10, 0.12}},
                {"\u2699", {0.40, 0.45, 0.55}},
                {"\u2709", {0.75, 0.15, 0.25}},
                {"\u2702", {0.20, 0.45, 0.45}},
                {"\u265B", {0.70, 0.50, 0.10}},
                {"\u265E", {0.40, 0.22, 0.10}},
                {"\u2603", {0.25, 0.45, 0.85}},
                {"\u26A1", {0.95, 0.65, 0.00}}};
  // as large as the face allows: the ink fits a 40 x 46 box
  cairo_set_font_face(cr, face(sans));
  cairo_set_font_size(cr, 40);
  cairo_text_extents_t e;
  cairo_text_extents(cr, list[k].u8, &e);
  double sc = std::min(40 / e.width, 46 / e.height);
  cairo_save(cr);
  cairo_translate(cr, CX, CY);
  cairo_scale(cr, sc, sc);
  cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
  cairo_text_path(cr, list[k].u8);
  cairo_restore(cr);
  outlined(cr, list[k].c, 1.0);
}

// ---- set "u": painted shapes -----------------------------------------------------------------
static void shapes(cairo_t* cr, int k) {
  static const Rgb col[25] = {{},
                              {0.85, 0.15, 0.15},
                              {0.15, 0.35, 0.80},
                              {0.15, 0.60, 0.25},
                              {0.55, 0.25, 0.75},
                              {0.95, 0.50, 0.10},
                              {0.10, 0.60, 0.60},
                              {0.95, 0.75, 0.10},
                              {0.95, 0.40, 0.65},
                              {0.75, 0.10, 0.20},
                              {0.15, 0.20, 0.50},
                              {0.10, 0.45, 0.20},
                              {0.55, 0.35, 0.15},
                              {0.30, 0.65, 0.95},
                              {0.40, 0.60, 0.15},
                              {0.98, 0.85, 0.15},
                              {0.45, 0.20, 0.65},
                              {0.85, 0.20, 0.55},
                              {0.90, 0.65, 0.10},
                              {0.70, 0.50, 0.20},
                              {0.95, 0.45, 0.20},
                              {0.85, 0.15, 0.10},
                              {0.15, 0.45, 0.15},
                              {0.65, 0.25, 0.15},
                              {0.45, 0.50, 0.55}};
  Rgb c = col[k];
  double x = CX, y = CY;
  cairo_new_path(cr);
  switch (k) {
    case 1: cairo_arc(cr, x, y, 18, 0, 2 * M_PI); break;
    case 2: roundrect(cr, x - 16, y - 16, 32, 32, 3); break;
    case 3: polygon(cr, x, y + 3, 3, 21); break;
    case 4: polygon(cr, x, y, 4, 21); break;
    case 5: polygon(cr, x, y + 1, 5, 19); break;
    case 6: polygon(cr, x, y, 6, 19, M_PI / 6); break;
    case 7: star(cr, x, y + 1, 5, 21, 9); break;
    case 8: star(cr, x, y, 8, 21, 11); break;
    case 9: heart(cr, x, y + 2, 17); break;
    case 10:
      cairo_arc(cr, x, y, 19, M_PI * 0.3, M_PI * 1.7);
      cairo_arc_negative(cr, x + 9, y - 2, 15, M_PI * 1.55, M_PI * 0.45);
      cairo_close_path(cr);
      break;
    case 11:
      cairo_rectangle(cr, x - 6, y - 19, 12, 38);
      cairo_new_sub_path(cr);
      cairo_rectangle(cr, x - 19, y - 6, 38, 12);
      break;
    case 12:
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_arc(cr, x, y, 19, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, 9, 0, 2 * M_PI);
      break;
    case 13:
      cairo_move_to(cr, x, y - 22);
      cairo_curve_to(cr, x + 8, y - 8, x + 16, y, x + 16, y + 7);
      cairo_arc(cr, x, y + 7, 16, 0, M_PI);
      cairo_curve_to(cr, x - 16, y, x - 8, y - 8, x, y - 22);
      cairo_close_path(cr);
      break;
    case 14:
      cairo_move_to(cr, x - 16, y + 18);
      cairo_curve_to(cr, x - 20, y - 6, x - 2, y - 20, x + 18, y - 20);
      cairo_curve_to(cr, x + 18, y + 2, x + 4, y + 18, x - 16, y + 18);
      cairo_close_path(cr);
      break;
    case 15:
      cairo_move_to(cr, x + 4, y - 23);
      cairo_line_to(cr, x - 12, y + 3);
      cairo_line_to(cr, x - 1, y + 3);
      cairo_line_to(cr, x - 5, y + 23);
      cairo_line_to(cr, x + 12, y - 5);
      cairo_line_to(cr, x + 1, y - 5);
      cairo_close_path(cr);
      break;
    case 16:
      cairo_move_to(cr, x, y - 22);
      cairo_line_to(cr, x + 17, y - 3);
      cairo_line_to(cr, x + 7, y - 3);
      cairo_line_to(cr, x + 7, y + 20);
      cairo_line_to(cr, x - 7, y + 20);
      cairo_line_to(cr, x - 7, y - 3);
      cairo_line_to(cr, x - 17, y - 3);
      cairo_close_path(cr);
      break;
    case 17:
      for (int i = 0; i < 5; i++) {
        double a = -M_PI / 2 + i * 2 * M_PI / 5;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + 11 * std::cos(a), y + 11 * std::sin(a), 9, 0, 2 * M_PI);
      }
      break;
    case 18:
      cairo_move_to(cr, x - 19, y + 14);
      cairo_line_to(cr, x - 21, y - 12);
      cairo_line_to(cr, x - 10, y - 1);
      cairo_line_to(cr, x, y - 18);
      cairo_line_to(cr, x + 10, y - 1);
      cairo_line_to(cr, x + 21, y - 12);
      cairo_line_to(cr, x + 19, y + 14);
      cairo_close_path(cr);
      break;
    case 19:
      cairo_move_to(cr, x - 18, y + 12);
      cairo_curve_to(cr, x - 12, y + 6, x - 14, y - 18, x, y - 18);
      cairo_curve_to(cr, x + 14, y - 18, x + 12, y + 6, x + 18, y + 12);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y + 16, 5, 0, 2 * M_PI);
      break;
    case 20:
      cairo_move_to(cr, x - 18, y);
      cairo_curve_to(cr, x - 8, y - 14, x + 8, y - 12, x + 12, y);
      cairo_curve_to(cr, x + 8, y + 12, x - 8, y + 14, x - 18, y);
      cairo_close_path(cr);
      cairo_move_to(cr, x + 10, y);
      cairo_line_to(cr, x + 21, y - 10);
      cairo_line_to(cr, x + 21, y + 10);
      cairo_close_path(cr);
      break;
    case 21:
      cairo_arc(cr, x, y, 19, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      cairo_new_sub_path(cr);
      roundrect(cr, x - 7, y, 14, 18, 3);
      break;
    case 22:
      polygon(cr, x, y - 8, 3, 16);
      cairo_new_sub_path(cr);
      polygon(cr, x, y + 3, 3, 19);
      cairo_new_sub_path(cr);
      cairo_rectangle(cr, x - 4, y + 12, 8, 10);
      break;
    case 23:
      cairo_move_to(cr, x, y - 21);
      cairo_line_to(cr, x + 20, y - 3);
      cairo_line_to(cr, x + 15, y - 3);
      cairo_line_to(cr, x + 15, y + 19);
      cairo_line_to(cr, x - 15, y + 19);
      cairo_line_to(cr, x - 15, y - 3);
      cairo_line_to(cr, x - 20, y - 3);
      cairo_close_path(cr);
      break;
    default:
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_arc(cr, x, y - 11, 10, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y - 11, 4.5, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_rectangle(cr, x - 3, y - 2, 6, 24);
      cairo_new_sub_path(cr);
      cairo_rectangle(cr, x + 3, y + 12, 7, 4);
      cairo_new_sub_path(cr);
      cairo_rectangle(cr, x + 3, y + 18, 5, 4);
      break;
  }
  outlined(cr, c, 1.5);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // a little highlight makes the shapes read as painted enamel
  cairo_arc(cr, x - 6, y - 7, 3, 0, 2 * M_PI);
  colour(cr, {1, 1, 1}, 0.55);
  cairo_fill(cr);
  if (k == 21)
    for (int i = 0; i < 3; i++) {
      cairo_arc(cr, x - 9 + i * 9, y - 8 + (i == 1 ? -4 : 0), 3, 0, 2 * M_PI);
      colour(cr, {1, 1, 1});
      cairo_fill(cr);
    }
  if (k == 23) {
    cairo_rectangle(cr, x - 5, y + 6, 10, 13);
    colour(cr, pal::ink, 0.7);
    cairo_fill(cr);
  }
}

// Power-up tiles: the holder's own symbol on a disk of its colour.
static void powerup(cairo_t* cr, int n) {
  Rgb c = pucolour(n);
  cairo_arc(cr, CX, CY, 23, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(CX - 5, CY - 6, 3, CX, CY, 23);
  Rgb a = shade(c, 1.5), b = shade(c, 0.5);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  colour(cr, pal::golddark);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  puicon(cr, n, CX, CY + 2, 16, shade(c, 1.3), true);
  // sparkle corners mark it as special
  for (int i = 0; i < 2; i++) {
    star(cr, i ? FX + FW - 7 : FX + 7, i ? FY + FH - 7 : FY + 7, 4, 5, 1.5);
    colour(cr, pal::golddark);
    cairo_fill(cr);
  }
}

// Kind 0: the flash drawn additively over every tile during a re-deal.
static void flash(Canvas& c) {
  cairo_t* cr = c.cr;
  for (int t = DEPTH; t >= 0; t--) {
    roundrect(cr, FX - t, FY + t, FW, FH, FR);
    colour(cr, {1.0, 0.95, 0.75}, 0.35);
    cairo_fill(cr);
  }
  roundrect(cr, FX, FY, FW, FH, FR);
  cairo_clip(cr);
  cairo_save(cr);
  cairo_translate(cr, CX, CY);
  cairo_scale(cr, 1, 1.3);
  glow(cr, 0, 0, 40, {1, 1, 1}, 1);
  cairo_restore(cr);
  cairo_reset_clip(cr);
}

int main(int argc, char** argv) {
  Run run(argc, argv, "tiles");
  R = &run;
  for (int s = 0; s < 3; s++) {
    for (int k = 0; k <= 28; k++) {
      Canvas c(62, 78);
      if (k == 0) {
        flash(c);
      } else {
        body(c.cr, styles[s]);
        cairo_save(c.cr);
        if (k >= 25) powerup(c.cr, k - 24);
        else if (s == 0) classic(c.cr, k);
        else if (s == 1) symbols(c.cr, k);
        else shapes(c.cr, k);
        cairo_restore(c.cr);
      }
      writepng(c, run.out("data/mahjongg/" + std::string(styles[s].prefix) + std::to_string(k) + ".png"));
    }
    // the overlay of a tile with a neighbour half a row up on its left: the soft shadow that
    // neighbour's body casts on the upper part of this tile's side
    Canvas c(62, 78);
    for (int t = 0; t <= DEPTH; t++) roundrect(c.cr, FX - t, FY + t, FW, FH, FR);
    cairo_clip(c.cr);
    cairo_rectangle(c.cr, 0, DEPTH, DEPTH, 34);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, DEPTH, 0, DEPTH + 34);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(c.cr, p);
    cairo_fill(c.cr);
    cairo_pattern_destroy(p);
    writepng(c, run.out("data/mahjongg/corr" + std::to_string(s + 1) + ".png"));
  }
  return run.finish();
}

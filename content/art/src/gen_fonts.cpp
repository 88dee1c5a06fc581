// The bitmap font strips and the digit strip.
// Every cell shows the character the glyph tables give it, drawn from a Debian font, squeezed or
// widened so that its pen step matches the table's advance: the pen stands at x 3 of the cell and
// the next letter begins `advance` pixels further on. Cells nothing reaches stay empty.
// The next letter is drawn over this one, so a letter's bright core ends a little before the
// next pen and its rim begins a little after its own: the neighbour's rim then meets the rim,
// never the core. The drop shadow falls to the lower right, under the letter that follows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "text/glyphtables.h"

using namespace art;

static std::string utf8(int c) {
  std::string s;
  if (c < 0x80) s += char(c);
  else if (c < 0x800) s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 63));
  else s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 63)), s += char(0x80 | (c & 63));
  return s;
}

struct Style {
  const char* path;
  int slot;
  Face face;
  Rgb top, bottom;  // fill gradient over the cap height
  double outline;   // dark rim, pixels
  Rgb rim;
  double shadow;    // shadow offset, pixels
  double shadowa;   // shadow opacity
  double baseline;  // from the cell top
  double capfrac;   // the cap height as a fraction of the cell height
};

static const Style styles[] = {
    // normal: clean condensed sans in ivory with a dark rim and a dense shadow: the floating
    // points and the lines under "Time is up!" stand on the ivory tiles, where the rim alone is
    // too thin to carry a light letter
    {"data/texts/fnormal.png",
     1,
     sanscondbold,
     {1.0, 0.98, 0.92},
     {0.90, 0.87, 0.78},
     2.0,
     pal::ink,
     1.8,
     0.9,
     25,
     0.42},
    // highlight: the same size, warm gold, for captions and the row under the pointer
    {"data/texts/fhighlight.png",
     2,
     freesansbold,
     pal::goldlight,
     {0.95, 0.62, 0.16},
     1.3,
     {0.22, 0.10, 0.02},
     1.0,
     0.5,
     25,
     0.43},
    // body text: a book serif in soft cream, lighter rim
    {"data/texts/ftext.png",
     7,
     serifcondbold,
     {0.96, 0.94, 0.88},
     {0.90, 0.87, 0.80},
     1.0,
     {0.06, 0.06, 0.10},
     1.0,
     0.5,
     24,
     0.38},
    // headline: big bold serif in gold with a dark rim and a deep shadow, for the panels' titles
    // and for "Time is up!" over the board; the narrow capitals (I, L) stay clear of the letter
    // that follows them
    {"data/texts/fhead2.png",
     4,
     serifbold,
     pal::goldlight,
     {0.90, 0.60, 0.18},
     2.4,
     {0.12, 0.05, 0.01},
     2.6,
     0.9,
     33,
     0.52},
};

struct Metrics {
  double adv, x0, x1, y0, y1;  // per unit of font size
};

static Metrics measure(cairo_t* cr, Face f, const std::string& s) {
  cairo_set_font_face(cr, face(f));
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return {e.x_advance / 100, e.x_bearing / 100, (e.x_bearing + e.width) / 100, e.y_bearing / 100,
          (e.y_bearing + e.height) / 100};
}

static bool capital(int code) { return (code >= 'A' && code <= 'Z') || (code >= 192 && code <= 222 && code != 215); }

static void strip(Run& run, const Style& st) {
  const Entry& e = run.entry(st.path);
  Canvas c(e.w, e.h);
  cairo_t* cr = c.cr;
  int cw = e.cellw, ch = e.cellh, cols = e.w / cw;
  int k = st.slot == 4 ? 6 : st.slot == 7 ? 3 : 1;
  // font size from the cap height the cell allows
  Metrics H = measure(cr, st.face, "H");
  double size = ch * st.capfrac / -H.y0;
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  for (int cell = 1; cell <= e.cells; cell++) {
    int code = qm::glyphcellcode(st.slot, cell);
    // only cells the text output can reach: a character shown in several cells takes the last
    if (code <= 32 || !qm::glyphdrawn(st.slot, cell) || qm::glyphcell(st.slot, code) != cell) continue;
    // the headline strip's cells of the three Cyrillic letters that only table A knows stay
    // empty: their advances are too small for a letter
    if (st.slot == 4 && code >= 1040) continue;
    int adv = qm::glyphcellwidth(st.slot, cell) - k;
    if (adv <= 0) continue;
    std::string s = utf8(code);
    // at its 12 pixels the serif capital L of the headline shows no more foot than a small
    // l; the bold sans L, a stem and a long foot, keeps its shape in that width
    Face gf = st.slot == 4 && code == 'L' ? sansbold : st.face;
    Metrics m = measure(cr, gf, s);
    if (m.x1 <= m.x0) continue;
    double cx = (cell - 1) % cols * cw, cy = (cell - 1) / cols * ch;
    // horizontal scale so that the core fills the table's advance less the rim and a pixel
    // of anti-aliasing, which keeps the spacing even whatever the font's own proportions are
    double ol = st.outline, sh = st.shadow, edge = 0.6;
    // the body text's full stop and comma have three pixels: a dot, at the cost of a little
    // of the anti-aliased edge
    double room = std::max(adv - ol - 2 * edge, 1.4);
    // the headlines are set in title case: a capital begins a word, after a space or at
    // the start of the line, so it may reach back into the space before it; the narrow
    // capitals (L above all) need that room to show their shape
    double iw = (m.x1 - m.x0) * size, lean = 0;
    if (st.slot == 4 && capital(code)) lean = std::clamp(iw * 0.8 - room, 0.0, 3.0);
    room += lean;
    double sx = std::min(room / iw, 1.45);
    sx = std::min(sx, (cw - 2 - 2 * ol - sh) / iw);
    double left = 3 + ol + edge - lean + (room - iw * sx) / 2;
    double shift = left - 3 - m.x0 * size * sx;
    // tall glyphs (accents, brackets) shrink towards the baseline to stay within the cell;
    // below a descender the cell's edge may cut the shadow, not the letter
    double sy = 1;
    if (m.y0 < 0 && st.baseline + m.y0 * size - ol < 1) sy = (st.baseline - 1 - ol) / (-m.y0 * size);
    if (m.y1 > 0 && st.baseline + m.y1 * size + ol > ch - 1)
      sy = std::min(sy, (ch - 1 - ol - st.baseline) / (m.y1 * size));
    sy = std::clamp(sy, 0.3, 1.0);
    cairo_save(cr);
    cairo_rectangle(cr, cx, cy, cw, ch);
    cairo_clip(cr);
    cairo_set_font_face(cr, face(gf));
    cairo_set_font_options(cr, o);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto path = [&](double dx, double dy) {
      cairo_new_path(cr);
      cairo_save(cr);
      cairo_translate(cr, cx + 3 + shift + dx, cy + st.baseline + dy);
      cairo_scale(cr, sx, sy);
      cairo_set_font_size(cr, size);
      cairo_move_to(cr, 0, 0);
      cairo_text_path(cr, s.c_str());
      cairo_restore(cr);
    };
    if (st.shadow > 0) {
      path(st.shadow, st.shadow);
      colour(cr, {0, 0, 0}, st.shadowa);
      cairo_set_line_width(cr, st.outline * 2);
      cairo_stroke_preserve(cr);
      cairo_fill(cr);
    }
    path(0, 0);
    colour(cr, st.rim);
    cairo_set_line_width(cr, st.outline * 2);
    cairo_stroke_preserve(cr);
    double capy = cy + st.baseline + H.y0 * size;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, capy, 0, cy + st.baseline);
    cairo_pattern_add_color_stop_rgb(p, 0, st.top.r, st.top.g, st.top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, st.bottom.r, st.bottom.g, st.bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
  }
  cairo_font_options_destroy(o);
  writepng(c, run.out(st.path));
}

// numbers1.png: digits 0..9 (ink within 10 pixels from the cell's left edge), then the thousands
// separator and the colon (ink within x 3..6, between their neighbours' digits).
static void digits(Run& run) {
  const char* path = "data/texts/numbers1.png";
  const Entry& e = run.entry(path);
  Canvas c(e.w, e.h);
  cairo_t* cr = c.cr;
  Metrics zero = measure(cr, sansbold, "0");
  double size = 16 / -zero.y0 * 0.95;  // digit height about 15 pixels
  for (int i = 0; i < 10; i++) {
    std::string s(1, char('0' + i));
    Metrics m = measure(cr, sansbold, s);
    double w = (m.x1 - m.x0) * size, sx = std::min(1.0, 7.0 / w);
    double x = i * 16 + 1.5 - m.x0 * size * sx + (7.0 - w * sx) / 2, base = 17.5;
    cairo_save(cr);
    cairo_rectangle(cr, i * 16, 0, 16, 20);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x, base);
    cairo_scale(cr, sx, 1);
    cairo_set_font_face(cr, face(sansbold));
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, s.c_str());
    cairo_restore(cr);
    colour(cr, pal::ink);
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, 18);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.97, 0.80);
    cairo_pattern_add_color_stop_rgb(p, 1, pal::gold.r, pal::gold.g, pal::gold.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
  }
  for (int f = 10; f <= 11; f++) {
    double x = f * 16 + 4.5;
    std::vector<double> ys = f == 10 ? std::vector<double>{15.5} : std::vector<double>{7.5, 14.5};
    for (double y : ys) {
      cairo_arc(cr, x, y, 1.9, 0, 2 * M_PI);
      colour(cr, pal::goldlight);
      cairo_fill_preserve(cr);
      colour(cr, pal::ink);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
  writepng(c, run.out(path));
}

// A review picture of lines set the way the game sets them (optional third argument).
static void preview(Run& run, const std::string& file) {
  Canvas c(900, 560);
  cairo_t* cr = c.cr;
  panel(cr, 0, 0, 900, 560, 20, 3);
  const char* lines[] = {"Quillmere Mahjong: Match the tiles!", "The quick brown fox jumps over 0123456789",
                         "ÄÖÜ äöü ß é è ñ ç Æ Œ  (Level 12, 95%)  \"Next\" - OK?",
                         "Leaving already? Level complete! Time is up!"};
  double y = 30;
  for (auto& st : styles) {
    std::vector<uint32_t> px;
    int w, h;
    readpng(run.root + "/" + st.path, px, w, h);
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                             CAIRO_FORMAT_ARGB32, w, h, w * 4);
    const Entry& e = run.entry(st.path);
    int cols = e.w / e.cellw;
    for (auto* line : lines) {
      std::u16string u;
      for (const unsigned char* p = (const unsigned char*)line; *p;) {
        int cp = *p++;
        if (cp >= 0xC0) cp = ((cp & 0x1F) << 6) | (*p++ & 0x3F);
        u += char16_t(cp);
      }
      double x = 30;
      for (char16_t ch : u) {
        int cell = qm::glyphcell(st.slot, ch);
        if (cell > 0 && qm::glyphdrawn(st.slot, cell)) {
          int f = cell - 1;
          double sx = x - 3 - (f % cols) * e.cellw, sy = y - 4 - (f / cols) * e.cellh;
          cairo_save(cr);
          cairo_rectangle(cr, x - 3, y - 4, e.cellw, e.cellh);
          cairo_clip(cr);
          cairo_set_source_surface(cr, s, sx, sy);
          cairo_paint(cr);
          cairo_restore(cr);
        }
        x += qm::glyphadvance(st.slot, ch);
      }
      y += st.slot == 4 ? 40 : 28;
    }
    cairo_surface_destroy(s);
    y += 4;
  }
  writepng(c, file);
}

int main(int argc, char** argv) {
  Run run(argc, argv, "fonts");
  for (auto& st : styles) strip(run, st);
  digits(run);
  if (argc > 3) preview(run, argv[3]);
  return run.finish();
}

// The contact sheet: every generated image of the manifest, scaled into a cell of a grid over a
// checkerboard (so transparency shows), with its path underneath. For review only.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "art.h"

using namespace art;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: gen_contact manifest.txt buildfolder sheet.png\n";
    return 2;
  }
  std::vector<Entry> list;
  for (auto& e : readmanifest(argv[1]))
    if ((e.kind == "alpha" || e.kind == "mask" || e.kind == "jpeg") &&
        (argc < 5 || e.path.find(argv[4]) != std::string::npos))
      list.push_back(e);
  const bool full = argc > 5;  // review one picture at its own size
  const int cw = full ? 1034 : 200, ch = full ? 800 : 180, cols = full ? 1 : 12, label = 22;
  int rows = int(list.size() + cols - 1) / cols;
  Canvas sheet(cols * cw, rows * ch);
  cairo_t* cr = sheet.cr;
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_paint(cr);
  int missing = 0;
  for (size_t i = 0; i < list.size(); i++) {
    const Entry& e = list[i];
    double x0 = double(i % cols) * cw, y0 = double(i / cols) * ch;
    double bw = cw - 10, bh = ch - label - 10;
    // checkerboard behind the picture
    for (int yy = 0; yy < bh; yy += 8)
      for (int xx = 0; xx < bw; xx += 8) {
        cairo_rectangle(cr, x0 + 5 + xx, y0 + 5 + yy, std::min(8.0, bw - xx), std::min(8.0, bh - yy));
        double v = ((xx / 8 + yy / 8) % 2) ? 0.38 : 0.30;
        cairo_set_source_rgb(cr, v, v, v);
        cairo_fill(cr);
      }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    std::string file = std::string(argv[2]) + "/" + diskpath(e.path);
    bool ok = e.kind == "jpeg" ? readjpeg(file, px, w, h) : readpng(file, px, w, h);
    if (ok && e.kind == "mask")
      for (auto& v : px)
        if ((v & 0xFFFFFF) == 0xFFFF00) v = 0;
    if (ok) {
      cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                               CAIRO_FORMAT_ARGB32, w, h, w * 4);
      double sc = std::min({bw / w, bh / h, 4.0});
      cairo_save(cr);
      cairo_translate(cr, x0 + 5 + (bw - w * sc) / 2, y0 + 5 + (bh - h * sc) / 2);
      cairo_scale(cr, sc, sc);
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), sc < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(s);
    } else {
      missing++;
      text(cr, "MISSING", sansbold, 20, x0 + cw / 2.0, y0 + bh / 2, {1, 0.3, 0.3});
    }
    std::string name = e.path.substr(5) + "  " + std::to_string(w) + "x" + std::to_string(h);
    double size = 11;
    while (size > 6 && textwidth(cr, name, sanscond, size) > cw - 6) size -= 0.5;
    text(cr, name, sanscond, size, x0 + cw / 2.0, y0 + ch - label / 2.0 - 2, {0.92, 0.92, 0.88});
  }
  writepng(sheet, argv[3]);
  if (missing) std::cerr << "contact sheet: " << missing << " images missing\n";
  return 0;
}

// The handle store: images loaded from their files or taken from the decoding-ahead worker,
// masked and cut into strips of cells, kept in slots whose handles are never given twice; the
// handles' sizes and centres.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"
#include "platform/pfinternal.h"

namespace pf {
namespace detail {
std::vector<ImageRec> images(1);  // slot 0 unused
}  // namespace detail
using namespace detail;  // the image files' shared state, platform/pfimageinternal.h

namespace {
// prepared: the picture comes masked and bled as flags ask already, and in its drawing form:
// ARGB in rgba, packed into rgb, or (uniform) its one colour alone in rgba. Otherwise rgba holds
// R, G, B, A bytes as decoded.
bool decode(const std::string& path, int flags, int& w, int& h, std::vector<uint32_t>& rgba, std::vector<uint8_t>& rgb,
            bool& hasalpha, bool& prepared, bool& uniform) {
  bool ok = false;
  prepared = uniform = false;
  if (fromahead(path, flags, ok, w, h, rgba, rgb, hasalpha, uniform)) return prepared = ok;
  // A picture that does not load is said on the console: a broken font strip would otherwise
  // just blank every text.
  std::string bytes = detail::readwhole(path, ok);
  if (!ok) {
    print("loadimage: " + path + " " + detail::whyunread(path));
    return false;
  }
  const int mask[3] = {st.mr, st.mg, st.mb};
  if (!decodebytes(bytes, flags, mask, w, h, rgba, rgb, hasalpha)) {
    print("loadimage: " + path + " is no picture that can be decoded");
    return false;
  }
  prepared = !rgb.empty();
  return true;
}

Image store(ImageRec&& rec) {
  if (st.autocentre) {
    rec.hx = float(rec.cellw / 2);
    rec.hy = float(rec.cellh / 2);
  }
  return slotstore(images, std::move(rec));
}

// Loads, applies the mask colour and cuts cells; count 0 means the whole picture as one cell.
Image load(const std::string& path, int cellw, int cellh, int first, int count, int flags) {
  int w = 0, h = 0;
  std::vector<uint32_t> picture;  // ARGB once prepared; one copy of it at a time
  std::vector<uint8_t> rgb;
  bool hasalpha = false;
  bool prepared = false, uniform = false;
  if (!decode(path, flags, w, h, picture, rgb, hasalpha, prepared, uniform)) return 0;
  if (!prepared) {
    prepare(reinterpret_cast<uint8_t*>(picture.data()), w, h, hasalpha, flags, st.mr, st.mg, st.mb);
    toargb(picture);
  }
  ImageRec rec;
  rec.filter = flags & imgfilter;
  rec.file = resolvepath(path);
  if (count == 0) {
    rec.cellw = rec.packw = w;
    rec.cellh = rec.packh = h;
    rec.count = 1;
    if (!rgb.empty()) {
      rec.rgb = std::move(rgb);
    } else if (uniform) {
      rec.px = std::move(picture);
      rec.uniform = true;
    } else {
      rec.px = std::move(picture);
      rec.uniform = packuniform(rec.px);
      if (!rec.uniform) packopaque(rec.px, rec.rgb);
    }
    return store(std::move(rec));
  }
  if (uniform) {
    const uint32_t colour = picture[0];     // assign may free what it is handed before it reads it
    picture.assign(size_t(w) * h, colour);  // cells are cut from the whole picture
  }
  if (!rgb.empty()) {
    picture.resize(rgb.size() / 3);
    for (size_t i = 0; i < picture.size(); ++i)
      picture[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    rgb = std::vector<uint8_t>();
  }
  const uint8_t* px = reinterpret_cast<const uint8_t*>(picture.data());
  if (cellw <= 0 || cellh <= 0 || first < 0 || count < 0) return 0;
  int perrow = w / cellw, rows = h / cellh;
  if (int64_t(perrow) * rows < int64_t(first) + count) {
    print("Image " + path + " holds fewer cells than asked for");
    return 0;
  }
  rec.cellw = cellw;
  rec.cellh = cellh;
  rec.count = count;
  rec.cols = std::max(1, std::min(count, 2048 / (cellw + 1)));
  int packrows = (count + rec.cols - 1) / rec.cols;
  rec.packw = rec.cols * (cellw + 1) + 1;
  rec.packh = packrows * (cellh + 1) + 1;
  rec.px.assign(size_t(rec.packw) * rec.packh, 0);
  for (int j = 0; j < count; ++j) {
    int sc = first + j;
    int sx = (sc % perrow) * cellw, sy = (sc / perrow) * cellh;
    int dx = 1 + (j % rec.cols) * (cellw + 1), dy = 1 + (j / rec.cols) * (cellh + 1);
    for (int y = 0; y < cellh; ++y)
      std::memcpy(&rec.px[size_t(dy + y) * rec.packw + dx], &px[(size_t(sy + y) * w + sx) * 4], size_t(cellw) * 4);
  }
  picture = std::vector<uint32_t>();
  return store(std::move(rec));
}
}  // namespace

Image loadimage(const std::string& path, int flags) { return load(path, 0, 0, 0, 0, flags); }

Image loadstrip(const std::string& path, int cellw, int cellh, int first, int count, int flags) {
  if (count < 1) return 0;
  return load(path, cellw, cellh, first, count, flags);
}

void freeimage(Image& img) {
  if (ImageRec* r = image(img)) {
    flush();
    slotfree(*r);
  }
  img = 0;
}

void centrehandle(Image img) {
  if (ImageRec* r = image(img)) {
    flush();
    r->hx = float(r->cellw / 2);
    r->hy = float(r->cellh / 2);
  }
}

void sethandle(Image img, float hx, float hy) {
  if (ImageRec* r = image(img)) {
    flush();
    r->hx = hx;
    r->hy = hy;
  }
}

int imagewidth(Image img) {
  ImageRec* r = image(img);
  return r ? r->cellw : 0;
}
int imageheight(Image img) {
  ImageRec* r = image(img);
  return r ? r->cellh : 0;
}
int imageframes(Image img) {
  ImageRec* r = image(img);
  return r ? r->count : 0;
}
}  // namespace pf

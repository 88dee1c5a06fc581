// Images and drawing: decoding, the mask colour, handles, strips of cells, the sticky drawing
// state and the pixel-exact overlap test on the images' own alpha planes.
#include <SDL.h>
#include <jpeglib.h>
#include <png.h>
#include <setjmp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/pf.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
namespace {
struct ImageRec {
  bool used = false;
  uint16_t gen = 0;
  int cellw = 0, cellh = 0;  // one cell (the whole picture for a plain image)
  int count = 0;             // cells
  int cols = 1;              // cells per row of the packed picture
  int packw = 0, packh = 0;  // the packed picture: cells side by side with 1-pixel gaps
  std::vector<uint8_t> rgba;
  std::vector<uint8_t> solid;  // alpha >= 128, per pixel of the packed picture
  float hx = 0, hy = 0;
  bool filter = true;
  SDL_Texture* tex = nullptr;
  SDL_Texture* masktex = nullptr;  // alpha cut at 128, for the mask blend
};
std::vector<ImageRec> images(1);  // slot 0 unused

struct State {
  int blend = blendalpha;
  float alpha = 1;
  int r = 255, g = 255, b = 255;
  float sx = 1, sy = 1;
  float rot = 0;
  SDL_Rect clip{0, 0, 1024, 768};
  int mr = 0, mg = 0, mb = 0;
  bool autocentre = false;
} st;

ImageRec* image(Image h) {
  int idx = h & 0xFFFF;
  if (h <= 0 || idx < 1 || size_t(idx) >= images.size()) return nullptr;
  ImageRec& r = images[idx];
  return r.used && r.gen == uint16_t(uint32_t(h) >> 16) ? &r : nullptr;
}

int clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// libjpeg ends the process on a damaged file unless its error exit jumps back to us.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
void jpegerrorexit(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }
void jpegsilent(j_common_ptr, int) {}

// Plain C-style: no object with a destructor lives across the setjmp.
bool decodejpeg(const unsigned char* data, size_t size, int* w, int* h, unsigned char** out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  *out = nullptr;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegerrorexit;
  err.mgr.emit_message = jpegsilent;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(*out);
    *out = nullptr;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  *w = int(cinfo.output_width);
  *h = int(cinfo.output_height);
  if (*w <= 0 || *h <= 0 || *w > 16384 || *h > 16384 || cinfo.output_components != 4) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  *out = static_cast<unsigned char*>(std::malloc(size_t(*w) * *h * 4));
  if (!*out) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = *out + size_t(cinfo.output_scanline) * *w * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// The picture of a file as RGBA; alpha tells whether the file itself has transparency.
bool decode(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba, bool& hasalpha) {
  bool ok;
  std::string bytes = detail::readwhole(path, ok);
  if (!ok || bytes.size() < 4) return false;
  if (bytes.compare(0, 4, "\x89PNG", 4) == 0) {
    std::string px;
    if (!detail::decodepng(bytes, w, h, px, hasalpha)) return false;
    rgba.assign(px.begin(), px.end());
    return true;
  }
  if (uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8) {
    unsigned char* px = nullptr;
    if (!decodejpeg(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &w, &h, &px)) return false;
    rgba.assign(px, px + size_t(w) * h * 4);
    std::free(px);
    hasalpha = false;
    return true;
  }
  return false;
}

// Transparent pixels take the colour of an opaque neighbour, so smooth scaling does not pull the
// mask colour into the edges.
void bleed(std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> src = px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      if (p[3] != 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h) {
            const uint8_t* q = &src[(size_t(ny) * w + nx) * 4];
            if (q[3] == 255) {
              std::memcpy(p, q, 3);
              goto done;
            }
          }
        }
    done:;
    }
}

Image store(ImageRec&& rec) {
  size_t idx = 1;
  while (idx < images.size() && images[idx].used) ++idx;
  if (idx >= 0xFFFF) return 0;
  if (idx == images.size()) images.emplace_back();
  uint16_t gen = uint16_t(images[idx].gen + 1);
  if (gen == 0) gen = 1;
  rec.gen = gen;
  rec.used = true;
  rec.solid.resize(rec.rgba.size() / 4);
  for (size_t i = 0; i < rec.solid.size(); ++i) rec.solid[i] = rec.rgba[i * 4 + 3] >= 128;
  if (st.autocentre) {
    rec.hx = float(rec.cellw / 2);
    rec.hy = float(rec.cellh / 2);
  }
  images[idx] = std::move(rec);
  return Image((uint32_t(gen) << 16) | uint32_t(idx));
}

// Loads, applies the mask colour and cuts cells; count 0 means the whole picture as one cell.
Image load(const std::string& path, int cellw, int cellh, int first, int count, int flags) {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  bool hasalpha = false;
  if (!decode(path, w, h, px, hasalpha)) return 0;
  if (!hasalpha) {
    bool mask = flags & imgmask;
    for (size_t i = 0; i < px.size(); i += 4) {
      bool key = mask && px[i] == st.mr && px[i + 1] == st.mg && px[i + 2] == st.mb;
      px[i + 3] = key ? 0 : 255;
    }
  }
  if (flags & imgfilter) bleed(px, w, h);
  ImageRec rec;
  rec.filter = flags & imgfilter;
  if (count == 0) {
    rec.cellw = rec.packw = w;
    rec.cellh = rec.packh = h;
    rec.count = 1;
    rec.rgba = std::move(px);
    return store(std::move(rec));
  }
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
  rec.rgba.assign(size_t(rec.packw) * rec.packh * 4, 0);
  for (int j = 0; j < count; ++j) {
    int sc = first + j;
    int sx = (sc % perrow) * cellw, sy = (sc / perrow) * cellh;
    int dx = 1 + (j % rec.cols) * (cellw + 1), dy = 1 + (j / rec.cols) * (cellh + 1);
    for (int y = 0; y < cellh; ++y)
      std::memcpy(&rec.rgba[(size_t(dy + y) * rec.packw + dx) * 4], &px[(size_t(sy + y) * w + sx) * 4],
                  size_t(cellw) * 4);
  }
  return store(std::move(rec));
}

void cellorigin(const ImageRec& r, int frame, int& x, int& y) {
  if (r.packw == r.cellw && r.count == 1) {
    x = y = 0;
    return;
  }
  x = 1 + (frame % r.cols) * (r.cellw + 1);
  y = 1 + (frame / r.cols) * (r.cellh + 1);
}

SDL_Texture* maketexture(SDL_Renderer* ren, const ImageRec& r, bool cut) {
  SDL_Texture* t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, r.packw, r.packh);
  if (!t) return nullptr;
  if (cut) {
    std::vector<uint8_t> px = r.rgba;
    for (size_t i = 3; i < px.size(); i += 4) px[i] = px[i] >= 128 ? 255 : 0;
    SDL_UpdateTexture(t, nullptr, px.data(), r.packw * 4);
  } else {
    SDL_UpdateTexture(t, nullptr, r.rgba.data(), r.packw * 4);
  }
  SDL_SetTextureScaleMode(t, r.filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return t;
}

void freetextures(ImageRec& r) {
  if (r.tex) SDL_DestroyTexture(r.tex);
  if (r.masktex) SDL_DestroyTexture(r.masktex);
  r.tex = r.masktex = nullptr;
}

// Placement of an image cell under the current scale and rotation.
struct Placement {
  const ImageRec* r;
  int ox, oy;  // cell origin in the packed picture
  double x, y, hx, hy, sx, sy, c, s;
  // canvas point -> cell pixel; false when outside the cell
  bool solidat(double px, double py) const {
    double dx = px - x, dy = py - y;
    double u = (dx * c + dy * s) / sx + hx;
    double v = (-dx * s + dy * c) / sy + hy;
    if (u < 0 || v < 0 || u >= r->cellw || v >= r->cellh) return false;
    int iu = int(u), iv = int(v);
    return r->solid[size_t(oy + iv) * r->packw + ox + iu] != 0;
  }
  void bounds(double& x0, double& y0, double& x1, double& y1) const {
    x0 = y0 = 1e30;
    x1 = y1 = -1e30;
    const double cu[4] = {0, double(r->cellw), 0, double(r->cellw)};
    const double cv[4] = {0, 0, double(r->cellh), double(r->cellh)};
    for (int i = 0; i < 4; ++i) {
      double dx = (cu[i] - hx) * sx, dy = (cv[i] - hy) * sy;
      double px = x + dx * c - dy * s, py = y + dx * s + dy * c;
      x0 = std::min(x0, px), x1 = std::max(x1, px);
      y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
  }
};
}  // namespace

namespace detail {
bool decodepng(const std::string& bytes, int& w, int& h, std::string& rgba, bool& hasalpha) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
  hasalpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_RGBA;
  if (img.width < 1 || img.height < 1 || img.width > 16384 || img.height > 16384) {
    png_image_free(&img);
    return false;
  }
  w = int(img.width);
  h = int(img.height);
  rgba.assign(PNG_IMAGE_SIZE(img), '\0');
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  return true;
}

void droptextures() {
  for (ImageRec& r : images) {
    r.tex = nullptr;  // already gone with the device
    r.masktex = nullptr;
  }
}

void applyclip() {
  if (SDL_Renderer* ren = renderer()) SDL_RenderSetClipRect(ren, &st.clip);
}

void defaultstate() {
  st = State();
  applyclip();
}
}  // namespace detail

Image loadimage(const std::string& path, int flags) { return load(path, 0, 0, 0, 0, flags); }

Image loadstrip(const std::string& path, int cellw, int cellh, int first, int count, int flags) {
  if (count < 1) return 0;
  return load(path, cellw, cellh, first, count, flags);
}

void freeimage(Image& img) {
  if (ImageRec* r = image(img)) {
    freetextures(*r);
    uint16_t gen = r->gen;
    *r = ImageRec();
    r->gen = gen;
  }
  img = 0;
}

void autocentre(bool on) { st.autocentre = on; }

void centrehandle(Image img) {
  if (ImageRec* r = image(img)) {
    r->hx = float(r->cellw / 2);
    r->hy = float(r->cellh / 2);
  }
}

void sethandle(Image img, float hx, float hy) {
  if (ImageRec* r = image(img)) {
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

void setmaskcolour(int r, int g, int b) {
  st.mr = clamp255(r);
  st.mg = clamp255(g);
  st.mb = clamp255(b);
}
void maskcolour(int& r, int& g, int& b) {
  r = st.mr;
  g = st.mg;
  b = st.mb;
}

void setblend(int mode) {
  if (mode >= blendsolid && mode <= blendlight) st.blend = mode;
}
int blend() { return st.blend; }
void setalpha(float a) { st.alpha = a; }
float alpha() { return st.alpha; }
void setcolour(int r, int g, int b) {
  st.r = r;
  st.g = g;
  st.b = b;
}
int colourred() { return st.r; }
int colourgreen() { return st.g; }
int colourblue() { return st.b; }
void setscale(float sx, float sy) {
  st.sx = sx;
  st.sy = sy;
}
void scale(float& sx, float& sy) {
  sx = st.sx;
  sy = st.sy;
}
void setrotation(float degrees) { st.rot = degrees; }
float rotation() { return st.rot; }

void setviewport(int x, int y, int w, int h) {
  st.clip = SDL_Rect{x, y, w < 0 ? 0 : w, h < 0 ? 0 : h};
  detail::applyclip();
}

void drawimage(Image img, float x, float y, int frame) {
  SDL_Renderer* ren = detail::renderer();
  if (!ren) return;
  ImageRec* r = image(img);
  if (!r || frame < 0 || frame >= r->count) return;
  if (st.sx == 0 || st.sy == 0 || !std::isfinite(st.sx) || !std::isfinite(st.sy)) return;
  if ((st.blend == blendalpha || st.blend == blendlight) && !(st.alpha > 0)) return;
  bool cut = st.blend == blendmask;
  SDL_Texture*& tex = cut ? r->masktex : r->tex;
  if (!tex) tex = maketexture(ren, *r, cut);
  if (!tex) return;
  SDL_SetTextureColorMod(tex, Uint8(clamp255(st.r)), Uint8(clamp255(st.g)), Uint8(clamp255(st.b)));
  float a = st.alpha > 1 ? 1 : st.alpha;
  switch (st.blend) {
    case blendsolid:
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
      SDL_SetTextureAlphaMod(tex, 255);
      break;
    case blendmask:
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(tex, 255);
      break;
    case blendlight:
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
      SDL_SetTextureAlphaMod(tex, Uint8(int(a * 255 + 0.5f)));
      break;
    default:
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(tex, Uint8(int(a * 255 + 0.5f)));
      break;
  }
  int ox, oy;
  cellorigin(*r, frame, ox, oy);
  SDL_Rect src{ox, oy, r->cellw, r->cellh};
  float ax = std::fabs(st.sx), ay = std::fabs(st.sy);
  float hx = st.sx < 0 ? r->cellw - r->hx : r->hx;
  float hy = st.sy < 0 ? r->cellh - r->hy : r->hy;
  SDL_FRect dst{x - hx * ax, y - hy * ay, r->cellw * ax, r->cellh * ay};
  int flip = (st.sx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (st.sy < 0 ? SDL_FLIP_VERTICAL : 0);
  if (st.rot == 0 && flip == 0) {
    SDL_RenderCopyF(ren, tex, &src, &dst);
  } else {
    SDL_FPoint centre{hx * ax, hy * ay};
    SDL_RenderCopyExF(ren, tex, &src, &dst, st.rot, &centre, SDL_RendererFlip(flip));
  }
}

bool overlap(Image a, float ax, float ay, int aframe, Image b, float bx, float by, int bframe) {
  ImageRec* ra = image(a);
  ImageRec* rb = image(b);
  if (!ra || !rb || aframe < 0 || aframe >= ra->count || bframe < 0 || bframe >= rb->count) return false;
  if (st.sx == 0 || st.sy == 0) return false;
  int aox, aoy, box, boy;
  cellorigin(*ra, aframe, aox, aoy);
  cellorigin(*rb, bframe, box, boy);
  if (st.sx == 1 && st.sy == 1 && st.rot == 0) {
    // Unscaled and unrotated: the canvas pixel whose centre lies in a cell pixel is that pixel.
    int tax = int(std::ceil(ax - ra->hx - 0.5)), tay = int(std::ceil(ay - ra->hy - 0.5));
    int tbx = int(std::ceil(bx - rb->hx - 0.5)), tby = int(std::ceil(by - rb->hy - 0.5));
    int x0 = std::max(tax, tbx), y0 = std::max(tay, tby);
    int x1 = std::min(tax + ra->cellw, tbx + rb->cellw), y1 = std::min(tay + ra->cellh, tby + rb->cellh);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* pa = &ra->solid[size_t(aoy + y - tay) * ra->packw + aox - tax];
      const uint8_t* pb = &rb->solid[size_t(boy + y - tby) * rb->packw + box - tbx];
      for (int x = x0; x < x1; ++x)
        if (pa[x] & pb[x]) return true;
    }
    return false;
  }
  double rad = double(st.rot) * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
  Placement pa{ra, aox, aoy, ax, ay, ra->hx, ra->hy, st.sx, st.sy, c, s};
  Placement pb{rb, box, boy, bx, by, rb->hx, rb->hy, st.sx, st.sy, c, s};
  double a0, b0, a1, b1, c0, d0, c1, d1;
  pa.bounds(a0, b0, a1, b1);
  pb.bounds(c0, d0, c1, d1);
  int x0 = int(std::floor(std::max(a0, c0))), y0 = int(std::floor(std::max(b0, d0)));
  int x1 = int(std::ceil(std::min(a1, c1))), y1 = int(std::ceil(std::min(b1, d1)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (pa.solidat(x + 0.5, y + 0.5) && pb.solidat(x + 0.5, y + 0.5)) return true;
  return false;
}

namespace test {
void resetdrawstate() { detail::defaultstate(); }
int liveimages() {
  int n = 0;
  for (const ImageRec& r : images) n += r.used;
  return n;
}
}  // namespace test
}  // namespace pf

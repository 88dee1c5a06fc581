// Decoding: PNG and JPEG bytes to pixels, with a damaged file refused rather than filled in; the
// mask colour and the bleeding of transparent pixels as the load flags ask; the drawing forms of a
// picture (ARGB, three bytes a pixel for a large opaque one, one pixel for a large one of one
// colour). Touches no shared state, so the decoding-ahead worker runs all of it too.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <setjmp.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"
#include "platform/pfinternal.h"

namespace pf {
namespace {
constexpr uint64_t maxpixels = 4096 * 4096;  // a picture larger than this is taken for a damaged file

// libjpeg ends the process on a damaged file unless its error exit jumps back to us.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
void jpegerrorexit(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }
// A file whose data ends before its picture does is damaged: libjpeg would fill the rest in grey,
// so a few hundred bytes that declare 4096 x 4096 pixels would take a third of a second and
// 200 MB to become a grey picture.
void jpegsilent(j_common_ptr c, int level) {
  if (level < 0 && (c->err->msg_code == JWRN_JPEG_EOF || c->err->msg_code == JWRN_HIT_MARKER)) jpegerrorexit(c);
}

// Plain C-style: no object with a destructor lives across the setjmp (out lives with the
// caller). R, G, B bytes a pixel, or R, G, B, A with alpha 255 when rgba is set.
bool decodejpeg(const unsigned char* data, size_t size, int* w, int* h, bool rgba, std::vector<uint8_t>* out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegerrorexit;
  err.mgr.emit_message = jpegsilent;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // The size is judged from the header, before libjpeg reserves its buffers for the picture: a
  // damaged progressive file can declare 65000 x 65000 pixels.
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK || cinfo.image_width < 1 ||
      cinfo.image_height < 1 || uint64_t(cinfo.image_width) * cinfo.image_height > maxpixels) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const int n = rgba ? 4 : 3;
  cinfo.out_color_space = rgba ? JCS_EXT_RGBA : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  *w = int(cinfo.output_width);
  *h = int(cinfo.output_height);
  if (*w <= 0 || *h <= 0 || *w > 16384 || *h > 16384 || uint64_t(*w) * uint64_t(*h) > maxpixels ||
      cinfo.output_components != n) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out->resize(size_t(*w) * *h * n);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out->data() + size_t(cinfo.output_scanline) * *w * n;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Transparent pixels take the colour of an opaque neighbour, so smooth scaling does not pull the
// mask colour into the edges. Only fully opaque pixels are read and they never change, so the
// picture is worked on in place.
void bleed(uint8_t* px, int w, int h) {
  const uint8_t* src = px;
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

// Backgrounds and story pages are opaque: three bytes a pixel draw them just as well as four,
// from this size on.
constexpr size_t packfrom = 65536;
}  // namespace

namespace detail {
// A file's bytes as an RGBA picture; alpha tells whether the file itself has transparency. A
// large photograph without a pixel of the mask colour (when flags mask) comes in its final,
// packed form in rgb instead: nothing is left to do to it, and it never takes four bytes a
// pixel. Touches no shared state, so the decoding-ahead worker runs it too.
bool decodebytes(const std::string& bytes, int flags, const int* mask, int& w, int& h, std::vector<uint32_t>& rgba,
                 std::vector<uint8_t>& rgb, bool& hasalpha) {
  if (bytes.size() < 4) return false;
  if (bytes.compare(0, 4, "\x89PNG", 4) == 0) return detail::decodepng(bytes, w, h, rgba, hasalpha);
  if (uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    hasalpha = false;
    std::vector<uint8_t> px;
    if (!decodejpeg(data, bytes.size(), &w, &h, false, &px)) return false;
    bool keyed = false;
    if (flags & imgmask)
      for (size_t i = 0; i < px.size() && !keyed; i += 3)
        keyed = px[i] == mask[0] && px[i + 1] == mask[1] && px[i + 2] == mask[2];
    if (!keyed && size_t(w) * h >= packfrom) {
      rgb = std::move(px);
      return true;
    }
    rgba.resize(size_t(w) * h);
    uint8_t* q = reinterpret_cast<uint8_t*>(rgba.data());
    for (size_t i = 0; i < px.size(); i += 3, q += 4) q[0] = px[i], q[1] = px[i + 1], q[2] = px[i + 2], q[3] = 255;
    return true;
  }
  return false;
}

// The drawing form of a decoded picture: R, G, B, A bytes become ARGB where they lie.
void toargb(std::vector<uint32_t>& px) {
  static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");
  for (uint32_t& v : px) v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
}
// A large picture of a single colour (a screen-sized veil) keeps that one pixel; true when px
// became it.
bool packuniform(std::vector<uint32_t>& px) {
  if (px.size() < packfrom || std::find_if(px.begin(), px.end(), [&](uint32_t v) { return v != px[0]; }) != px.end())
    return false;
  px = std::vector<uint32_t>(1, px[0]);
  return true;
}
// Packs a large ARGB picture without a transparent pixel into rgb and empties px; false otherwise.
bool packopaque(std::vector<uint32_t>& px, std::vector<uint8_t>& rgb) {
  if (px.size() < packfrom) return false;
  uint32_t all = 0xFF000000u;
  for (uint32_t v : px) all &= v;
  if (all < 0xFF000000u) return false;
  rgb.resize(px.size() * 3);
  uint8_t* q = rgb.data();
  for (uint32_t v : px) q[0] = uint8_t(v >> 16), q[1] = uint8_t(v >> 8), q[2] = uint8_t(v), q += 3;
  px = std::vector<uint32_t>();
  return true;
}

// The mask colour and the bleeding, as the load flags ask.
void prepare(uint8_t* px, int w, int h, bool hasalpha, int flags, int mr, int mg, int mb) {
  const size_t bytes = size_t(w) * h * 4;
  if (!hasalpha) {
    bool mask = flags & imgmask;
    for (size_t i = 0; i < bytes; i += 4) {
      bool key = mask && px[i] == mr && px[i + 1] == mg && px[i + 2] == mb;
      px[i + 3] = key ? 0 : 255;
    }
  }
  if (flags & imgfilter) bleed(px, w, h);
}

namespace {
// R, G, B, A bytes into whatever buffer reserve gives for the picture's size.
template <class Reserve>
bool readpng(const std::string& bytes, int& w, int& h, bool& hasalpha, Reserve reserve) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
  hasalpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  img.format = PNG_FORMAT_RGBA;
  if (img.width < 1 || img.height < 1 || img.width > 16384 || img.height > 16384 ||
      uint64_t(img.width) * img.height > maxpixels) {
    png_image_free(&img);
    return false;
  }
  w = int(img.width);
  h = int(img.height);
  if (!png_image_finish_read(&img, nullptr, reserve(size_t(PNG_IMAGE_SIZE(img))), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  return true;
}
}  // namespace

bool decodepng(const std::string& bytes, int& w, int& h, std::string& rgba, bool& hasalpha) {
  return readpng(bytes, w, h, hasalpha, [&rgba](size_t n) {
    rgba.assign(n, '\0');
    return rgba.data();
  });
}
bool decodepng(const std::string& bytes, int& w, int& h, std::vector<uint32_t>& rgba, bool& hasalpha) {
  return readpng(bytes, w, h, hasalpha, [&rgba](size_t n) {
    rgba.assign(n / 4, 0);
    return rgba.data();
  });
}
}  // namespace detail
}  // namespace pf

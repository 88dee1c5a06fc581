// Test hooks of images and drawing: the canvas read back, the drawing state reset, partial redraws
// switched off and counted, the images' count and memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pf.h"
#include "platform/pfimageinternal.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
using namespace detail;  // the image files' shared state, platform/pfimageinternal.h

namespace test {
bool readcanvas(std::vector<uint8_t>& rgba) {
  flush();
  rgba.resize(canvas.size() * 4);
  for (size_t i = 0; i < canvas.size(); ++i) {
    uint32_t v = canvas[i];
    rgba[i * 4] = uint8_t(v >> 16), rgba[i * 4 + 1] = uint8_t(v >> 8), rgba[i * 4 + 2] = uint8_t(v);
    rgba[i * 4 + 3] = 255;
  }
  return true;
}
uint32_t canvaspixel(int x, int y) {
  flush();
  if (x < 0 || y < 0 || x >= canvasw || y >= canvash) return 0;
  return canvas[size_t(y) * canvasw + x] & 0xFFFFFFu;
}
void resetdrawstate() { detail::defaultstate(); }
void setpartialredraws(bool on) { partialredraws = on; }
int partialredrawsdone() { return partials; }
size_t imagememory(Image img) {
  const ImageRec* r = image(img);
  return r ? r->px.size() * 4 + r->rgb.size() : 0;
}
int liveimages() {
  int n = 0;
  for (const ImageRec& r : images) n += r.used;
  return n;
}
}  // namespace test
}  // namespace pf

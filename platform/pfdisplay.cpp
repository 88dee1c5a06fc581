// Display: the 1024x768 canvas shown full screen, letterboxed on the desktop, or scaled into an
// 800x600 window; switching keeps the window and the renderer, and images never live in it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/pf.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
namespace {
constexpr int canvasw = 1024, canvash = 768;
constexpr int windoww = 800, windowh = 600;
SDL_Window* win = nullptr;
SDL_Renderer* ren = nullptr;  // only where a graphics card draws the window
SDL_Texture* canvas = nullptr;
int mode = dspfullscreen;
bool drawing = true;
int framelimit = 0;
int presents = 0;
bool lost = false;
bool wholeframe = true;  // the next present sends the whole canvas (new window, size, exposure)
std::string title;
SDL_Surface* icon = nullptr;
bool pointershown = true;
std::vector<SDL_Rect> changed, sentrects;
int path = test::presentauto;  // how the canvas reaches the screen (QM_PRESENT, or a test's choice)
int sentframes = 0;
int surfacew = -1, surfaceh = -1;  // the window surface's size at the last present

bool makecanvas() {
  if (canvas) SDL_DestroyTexture(canvas);
  canvas = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, canvasw, canvash);
  if (!canvas) return false;
  SDL_SetTextureBlendMode(canvas, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(canvas, SDL_ScaleModeLinear);
  wholeframe = true;
  return true;
}

void droprenderer() {
  if (canvas) SDL_DestroyTexture(canvas);
  if (ren) SDL_DestroyRenderer(ren);
  canvas = nullptr, ren = nullptr;
}

// A software rasteriser behind OpenGL scales the canvas at a far higher cost than our own scaler
// into the window surface: such a renderer counts as none.
bool rasterisedinsoftware() {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(ren, &info) != 0) return true;
  if (!(info.flags & SDL_RENDERER_ACCELERATED) || std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getstring = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* what = getstring ? reinterpret_cast<const char*>(getstring(0x1F01)) : nullptr;  // GL_RENDERER
  if (!what) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
    if (std::strstr(what, soft)) return true;
  return false;
}

// A graphics card is worth asking for only where the system offers direct rendering: a render
// node to open and, on X11, a server that hands buffers to it. Everywhere else (virtual machines,
// remote desktops, a virtual frame buffer) the window surface is the cheapest way to the screen.
bool graphicscard() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  bool x11 = std::strcmp(driver, "x11") == 0, wayland = std::strcmp(driver, "wayland") == 0;
  if (!x11 && !wayland) return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (hint && SDL_strcasecmp(hint, "software") == 0) return false;
  std::string soft = detail::envstr("LIBGL_ALWAYS_SOFTWARE");
  if (!soft.empty() && soft != "0") return false;
  bool node = false;
  for (int i = 128; i < 136 && !node; ++i)
    node = access(("/dev/dri/renderD" + std::to_string(i)).c_str(), R_OK | W_OK) == 0;
  if (!node) return false;
  if (!x11) return true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // libX11 is already loaded by SDL; ask it for the server's direct-rendering extension.
  void* x11lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11lib) return false;
  using Query = int (*)(void*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<Query>(dlsym(x11lib, "XQueryExtension"));
  int op, ev, er;
  bool dri3 = query && query(info.info.x11.display, "DRI3", &op, &ev, &er);
  dlclose(x11lib);
  return dri3;
}

bool makerenderer() {
  detail::audiosettle();  // a renderer reads SDL's hints, which the audio set-up may be adding to
  const Uint32 tries[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_ACCELERATED};
  for (Uint32 flags : tries) {
    ren = SDL_CreateRenderer(win, -1, flags);
    if (ren) break;
  }
  if (!ren) return false;
  if (rasterisedinsoftware() || !makecanvas()) {
    droprenderer();
    return false;
  }
  return true;
}

bool anyrenderer() {
  detail::audiosettle();
  ren = SDL_CreateRenderer(win, -1, 0);
  if (ren && makecanvas()) return true;
  droprenderer();
  return false;
}

// Where the canvas lands in an output of w x h: the whole of it in the window, letterboxed in
// full screen.
SDL_Rect destination(int w, int h) {
  if (mode == dspwindow) return SDL_Rect{0, 0, w, h};
  double s = std::min(double(w) / canvasw, double(h) / canvash);
  int dw = int(canvasw * s + 0.5), dh = int(canvash * s + 0.5);
  return SDL_Rect{(w - dw) / 2, (h - dh) / 2, dw, dh};
}

// The graphics card's way: the changed rectangles go up into the canvas texture, which is drawn
// scaled.
bool showongpu(bool whole, bool fresh, int64_t& pixels) {
  if (!whole && !fresh) return false;  // the very picture of the last present
  detail::statsphase(detail::statscompare);
  if (!detail::changedrects(changed, whole, pixels) && !whole) return false;
  detail::statsphase(detail::statsscale);
  const uint32_t* cv = detail::canvaspixels();
  for (const SDL_Rect& r : changed) SDL_UpdateTexture(canvas, &r, cv + size_t(r.y) * canvasw + r.x, canvasw * 4);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(ren, &ow, &oh);
  SDL_Rect dst = destination(ow, oh);
  if (dst.x > 0 || dst.y > 0 || dst.w < ow || dst.h < oh) {  // the letterbox bars
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
  }
  SDL_RenderCopy(ren, canvas, nullptr, &dst);
  return true;
}

// The window surface's way: the changed rectangles are scaled into the surface here and only
// they are sent to the screen. False when nothing changed or the window has no surface.
bool showonsurface(bool whole, bool fresh, int64_t& pixels, bool& failed) {
  failed = false;
  SDL_Surface* surf = SDL_GetWindowSurface(win);
  if (!surf || surf->format->BytesPerPixel != 4 || surf->format->Rmask != 0x00FF0000u ||
      surf->format->Gmask != 0x0000FF00u || surf->format->Bmask != 0x000000FFu) {
    failed = true;
    return false;
  }
  if (surf->w != surfacew || surf->h != surfaceh) whole = true;
  surfacew = surf->w, surfaceh = surf->h;
  if (!whole && !fresh) return false;  // the very picture of the last present
  detail::statsphase(detail::statscompare);
  if (!detail::changedrects(changed, whole, pixels) && !whole) return false;
  detail::statsphase(detail::statsscale);
  SDL_Rect dst = destination(surf->w, surf->h);
  sentrects.clear();
  if (whole) {
    SDL_FillRect(surf, nullptr, 0);  // the letterbox bars
    sentrects.push_back(SDL_Rect{0, 0, surf->w, surf->h});
  }
  if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
  for (const SDL_Rect& r : changed) {
    SDL_Rect out = detail::scalecanvas(dst, r, static_cast<uint32_t*>(surf->pixels), surf->pitch);
    if (!whole && out.w > 0 && out.h > 0) sentrects.push_back(out);
  }
  if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
  return true;
}

void applyicon() {
  if (win && icon) SDL_SetWindowIcon(win, icon);
}

uint16_t le16(const std::string& b, size_t o) { return uint16_t(uint8_t(b[o]) | (uint8_t(b[o + 1]) << 8)); }
uint32_t le32(const std::string& b, size_t o) { return le16(b, o) | (uint32_t(le16(b, o + 2)) << 16); }

// The first image of an icon file, as RGBA. Every count, offset and size is checked against the
// file; anything that does not add up gives no icon.
bool readicon(const std::string& b, int& w, int& h, std::string& rgba) {
  if (b.size() < 6 + 16 || le16(b, 0) != 0 || le16(b, 2) != 1 || le16(b, 4) < 1) return false;
  if (b.size() < 6 + size_t(le16(b, 4)) * 16) return false;
  uint32_t size = le32(b, 6 + 8), offset = le32(b, 6 + 12);
  if (offset < 6 + 16 || offset > b.size() || size > b.size() - offset || size < 40) return false;
  std::string img = b.substr(offset, size);
  if (img.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0) {
    // An icon is at most 256 x 256: the header's size is checked before a larger picture is
    // decoded only to be thrown away.
    auto be32 = [&img](size_t o) {
      return uint32_t(uint8_t(img[o])) << 24 | uint32_t(uint8_t(img[o + 1])) << 16 |
             uint32_t(uint8_t(img[o + 2])) << 8 | uint8_t(img[o + 3]);
    };
    if (img.compare(12, 4, "IHDR") != 0 || be32(16) > 256 || be32(20) > 256) return false;  // 40 bytes or more
    bool alpha;
    return detail::decodepng(img, w, h, rgba, alpha) && w <= 256 && h <= 256;
  }
  uint32_t hdr = le32(img, 0);
  int32_t bw = int32_t(le32(img, 4)), bh2 = int32_t(le32(img, 8));
  int planes = le16(img, 12), bpp = le16(img, 14);
  uint32_t compression = le32(img, 16), used = le32(img, 32);
  if (hdr < 40 || hdr > size || planes != 1 || compression != 0) return false;
  if (bw < 1 || bw > 256 || bh2 < 2 || bh2 > 512 || bh2 % 2 != 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  int bh = bh2 / 2;
  size_t palette = 0;
  if (bpp <= 8) {
    size_t maxcolours = size_t(1) << bpp;
    palette = used == 0 ? maxcolours : used;
    if (palette > maxcolours) return false;
  }
  size_t xorstride = ((size_t(bw) * bpp + 31) / 32) * 4, andstride = ((size_t(bw) + 31) / 32) * 4;
  size_t paloff = hdr, xoroff = paloff + palette * 4, andoff = xoroff + xorstride * bh;
  bool hasand = andoff + andstride * bh <= size;
  if (andoff > size || (bpp != 32 && !hasand)) return false;
  w = bw;
  h = bh;
  rgba.assign(size_t(w) * h * 4, '\0');
  bool anyalpha = false;
  for (int y = 0; y < h; ++y) {
    const char* row = img.data() + xoroff + xorstride * (h - 1 - y);  // rows stored bottom-up
    for (int x = 0; x < w; ++x) {
      uint8_t r, g, bl, a = 255;
      if (bpp == 32 || bpp == 24) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(row) + x * (bpp / 8);
        bl = p[0], g = p[1], r = p[2];
        if (bpp == 32) a = p[3];
      } else {
        size_t bit = size_t(x) * bpp;
        uint8_t byte = uint8_t(row[bit / 8]);
        int idx = (byte >> (8 - bpp - int(bit % 8))) & ((1 << bpp) - 1);
        if (size_t(idx) >= palette) idx = 0;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(img.data() + paloff + size_t(idx) * 4);
        bl = p[0], g = p[1], r = p[2];
      }
      if (bpp == 32 && a) anyalpha = true;
      uint8_t* o = reinterpret_cast<uint8_t*>(&rgba[(size_t(y) * w + x) * 4]);
      o[0] = r, o[1] = g, o[2] = bl, o[3] = a;
    }
  }
  // Without an alpha channel (or with one left empty) the AND mask says what is transparent.
  if (hasand && (bpp != 32 || !anyalpha)) {
    for (int y = 0; y < h; ++y) {
      const char* row = img.data() + andoff + andstride * (h - 1 - y);
      for (int x = 0; x < w; ++x) {
        bool clear = (uint8_t(row[x / 8]) >> (7 - x % 8)) & 1;
        rgba[(size_t(y) * w + x) * 4 + 3] = clear ? 0 : char(255);
      }
    }
  }
  return true;
}

// The whole desktop: a full-screen window is made that large from the start, so that it covers the
// screen even where no window manager enlarges it.
void desktop(int& x, int& y, int& w, int& h) {
  SDL_Rect r{0, 0, canvasw, canvash};
  if (SDL_GetDisplayBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, canvasw, canvash};
  x = r.x, y = r.y, w = r.w, h = r.h;
}

// Does an X11 window manager run? Without one nobody answers a full-screen request (SDL then
// waits a tenth of a second for the answer), and a borderless window the size of the screen is
// all a full screen is. Other systems always have someone to ask.
bool windowmanager() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* x11lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11lib) return true;
  using Atom = unsigned long;
  auto internatom = reinterpret_cast<Atom (*)(void*, const char*, int)>(dlsym(x11lib, "XInternAtom"));
  auto rootwindow = reinterpret_cast<unsigned long (*)(void*)>(dlsym(x11lib, "XDefaultRootWindow"));
  auto property =
      reinterpret_cast<int (*)(void*, unsigned long, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                               unsigned long*, unsigned char**)>(dlsym(x11lib, "XGetWindowProperty"));
  auto xfree = reinterpret_cast<int (*)(void*)>(dlsym(x11lib, "XFree"));
  bool found = true;
  if (internatom && rootwindow && property && xfree) {
    void* dpy = info.info.x11.display;
    Atom check = internatom(dpy, "_NET_SUPPORTING_WM_CHECK", 1);  // only if some client made it
    found = false;
    if (check != 0) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      const Atom xawindow = 33;
      if (property(dpy, rootwindow(dpy), check, 0, 1, 0, xawindow, &type, &format, &items, &after, &data) == 0)
        found = items == 1;
      if (data) xfree(data);
    }
  }
  dlclose(x11lib);
  return found;
}

// Full screen: the desktop's full-screen state where a window manager gives it, else a
// borderless window over the whole screen.
bool fullscreenwindow() {
  if (windowmanager()) return SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  SDL_SetWindowBordered(win, SDL_FALSE);
  return true;
}

bool makewindow(int m) {
  for (int attempt = 0; attempt < 2 && !win; ++attempt) {
    int tm = attempt == 0 ? m : dspwindow;  // a full screen that cannot open falls back to the window
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = windoww, h = windowh;
    if (tm == dspfullscreen) desktop(x, y, w, h);
    // Made hidden, so that the full-screen way is chosen before the window is seen.
    Uint32 flags = SDL_WINDOW_HIDDEN | (tm == dspfullscreen ? SDL_WINDOW_BORDERLESS : 0);
    win = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!win) continue;
    if (tm == dspfullscreen && !fullscreenwindow()) {
      SDL_DestroyWindow(win);
      win = nullptr;
      continue;
    }
    SDL_ShowWindow(win);
    mode = tm;
  }
  return win != nullptr;
}

bool readback(std::vector<uint8_t>& rgba, int w, int h) {
  rgba.assign(size_t(w) * h * 4, 0);
  if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), w * 4) != 0) return false;
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool writepng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA;
  int ok = png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), w * 4, nullptr);
  png_image_free(&img);
  return ok != 0;
}
}  // namespace

namespace detail {
SDL_Renderer* renderer() { return ren; }
SDL_Window* window() { return win; }
bool renderon() { return drawing; }
bool fullscreen() { return mode == dspfullscreen; }

void windowtocanvas(int wx, int wy, int& cx, int& cy) {
  int w = canvasw, h = canvash;
  if (win) SDL_GetWindowSize(win, &w, &h);
  SDL_Rect d = destination(w, h);
  if (d.w <= 0 || d.h <= 0) {
    cx = wx, cy = wy;
    return;
  }
  cx = int((wx - d.x) * double(canvasw) / d.w);
  cy = int((wy - d.y) * double(canvash) / d.h);
}

void canvastowindow(int cx, int cy, int& wx, int& wy) {
  int w = canvasw, h = canvash;
  if (win) SDL_GetWindowSize(win, &w, &h);
  SDL_Rect d = destination(w, h);
  if (d.w <= 0 || d.h <= 0) {
    wx = cx, wy = cy;
    return;
  }
  // The first window pixel at or right of the canvas point: the one whose scaled position, cut
  // to a whole pixel, is the point wherever the window's coarser grid reaches it.
  wx = d.x + int(std::ceil(double(cx) * d.w / canvasw));
  wy = d.y + int(std::ceil(double(cy) * d.h / canvash));
}

void displayevent(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT) {
    // What the screen shows may be gone or stretched: the next present sends the whole canvas.
    switch (e.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED: wholeframe = true; break;
      default: break;
    }
  }
  if (!ren) return;
  if (e.type == SDL_RENDER_DEVICE_RESET) {
    canvas = nullptr;  // gone with the device
    if (!makecanvas()) lost = true;
  } else if (e.type == SDL_RENDER_TARGETS_RESET) {
    if (!makecanvas()) lost = true;
  }
}

void displayclose() {
  droprenderer();
  if (win) SDL_DestroyWindow(win);
  win = nullptr;
  surfacew = surfaceh = -1;
  detail::forgetshown();
}

void resetpresents() { presents = 0; }
}  // namespace detail

void settitle(const std::string& t) {
  title = t;
  if (win) SDL_SetWindowTitle(win, title.c_str());
}

bool opendisplay(int m) {
  m = m == dspwindow ? dspwindow : dspfullscreen;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // The window surface is fed by our own scaler: SDL must not put an OpenGL renderer of its own
    // under it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    detail::statsinit();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      print(std::string("No display: ") + SDL_GetError());
      return false;
    }
  }
  if (!win) {
    if (!makewindow(m)) {
      print(std::string("No window: ") + SDL_GetError());
      return false;
    }
    std::string force = detail::envstr("QM_PRESENT");
    int how = path != test::presentauto ? path
              : force == "surface"      ? test::presentsurface
              : force == "renderer"     ? test::presentrenderer
                                        : test::presentauto;
    bool card = how == test::presentrenderer ? makerenderer() || anyrenderer()
                : how == test::presentauto   ? graphicscard() && makerenderer()
                                             : false;
    if (!card && (SDL_GetWindowFlags(win) & SDL_WINDOW_OPENGL)) {
      // A renderer that was tried and dropped leaves an OpenGL window behind; the surface wants a
      // plain one.
      SDL_DestroyWindow(win);
      win = nullptr;
      if (!makewindow(m)) {
        print(std::string("No window: ") + SDL_GetError());
        return false;
      }
    }
    if (!card && !SDL_GetWindowSurface(win) && !makerenderer() && !anyrenderer()) {
      print(std::string("No way to draw the window: ") + SDL_GetError());
      SDL_DestroyWindow(win);
      win = nullptr;
      return false;
    }
    wholeframe = true;
    detail::statswindow();
    SDL_StartTextInput();
    SDL_ShowCursor(pointershown ? SDL_ENABLE : SDL_DISABLE);
    applyicon();
    detail::audioahead();
    return true;
  }
  wholeframe = true;
  if (m == dspfullscreen) {
    int x, y, w, h;
    desktop(x, y, w, h);
    SDL_SetWindowPosition(win, x, y);
    SDL_SetWindowSize(win, w, h);
    if (!fullscreenwindow()) return mode == dspfullscreen;
  } else {
    SDL_SetWindowFullscreen(win, 0);
    SDL_SetWindowBordered(win, SDL_TRUE);
    SDL_SetWindowSize(win, windoww, windowh);
    SDL_SetWindowPosition(win, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  mode = m;
  applyicon();
  return true;
}

int displaymode() { return mode; }
bool displayopen() { return win != nullptr; }

int32_t windowhandle() {
  if (!win) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win, &info)) return 0;
  if (info.subsystem == SDL_SYSWM_X11) return int32_t(info.info.x11.window);
  return 0;
}

void minimisewindow() {
  if (win) SDL_MinimizeWindow(win);
}

void enableminimise() {}

bool seticon(const std::string& icofile) {
  bool ok;
  std::string bytes = detail::readwhole(icofile, ok);
  int w = 0, h = 0;
  std::string rgba;
  if (!ok || !readicon(bytes, w, h, rgba)) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch, rgba.data() + size_t(y) * w * 4,
                size_t(w) * 4);
  if (icon) SDL_FreeSurface(icon);
  icon = s;
  applyicon();
  return true;
}

void showpointer(bool on) {
  pointershown = on;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void movepointer(int cx, int cy) {
  int wx, wy;
  if (mode == dspwindow) {
    // The window shows the canvas at 800/1024: a canvas point's window position is it divided by 1.28.
    wx = int(cx / 1.28);
    wy = int(cy / 1.28);
  } else {
    int w = canvasw, h = canvash;
    if (win) SDL_GetWindowSize(win, &w, &h);
    SDL_Rect d = destination(w, h);
    wx = d.x + int(cx * double(d.w) / canvasw);
    wy = d.y + int(cy * double(d.h) / canvash);
  }
  if (win) SDL_WarpMouseInWindow(win, wx, wy);
  detail::setpointer(wx, wy);  // the motion event may come a frame later
}

bool present() {
  ++presents;
  bool fresh = drawing && detail::finishframe();
  if (win && !lost && drawing) {
    int64_t pixels = 0;
    bool sent = false, whole = wholeframe;
    wholeframe = false;
    if (ren) {
      sent = showongpu(whole, fresh, pixels);
      if (sent) {
        detail::statsphase(detail::statspresent);
        SDL_RenderPresent(ren);
      }
    } else {
      bool failed;
      sent = showonsurface(whole, fresh, pixels, failed);
      if (failed) {
        // No surface to draw into after all: any renderer SDL has, or the display is lost.
        if (makerenderer() || anyrenderer()) wholeframe = true;
        else lost = true;
      } else if (sent) {
        detail::statsphase(detail::statspresent);
        if (whole) SDL_UpdateWindowSurface(win);
        else SDL_UpdateWindowSurfaceRects(win, sentrects.data(), int(sentrects.size()));
      }
    }
    sentframes += sent;
    detail::statsframe(sent, pixels);
  }
  detail::audioupdate();
  if (lost) return false;
  if (framelimit > 0 && presents >= framelimit) return false;
  return true;
}

namespace test {
void setpresentpath(int how) {
  path = how;
  detail::displayclose();
}
int presentpath() { return !win ? presentauto : ren ? presentrenderer : presentsurface; }
int framessent() { return sentframes; }

bool readscreen(std::vector<uint8_t>& rgba, int& w, int& h) {
  w = h = 0;
  rgba.clear();
  SDL_Surface* surf = win ? SDL_GetWindowSurface(win) : nullptr;
  if (!surf || surf->format->BytesPerPixel != 4) return false;
  w = surf->w, h = surf->h;
  rgba.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) + size_t(y) * surf->pitch);
    for (int x = 0; x < w; ++x) {
      uint8_t* o = &rgba[(size_t(y) * w + x) * 4];
      o[0] = uint8_t(row[x] >> 16), o[1] = uint8_t(row[x] >> 8), o[2] = uint8_t(row[x]), o[3] = 255;
    }
  }
  return true;
}

void setrender(bool on) { drawing = on; }
void setframelimit(int frames) { framelimit = frames < 0 ? 0 : frames; }
int framesdone() { return presents; }
bool iconsize(int& w, int& h) {
  w = icon ? icon->w : 0;
  h = icon ? icon->h : 0;
  return icon != nullptr;
}

bool readwindow(std::vector<uint8_t>& rgba, int& w, int& h) {
  w = h = 0;
  rgba.clear();
  if (!win) return false;
  if (ren) {
    // The texture is brought up to date as a present would; the next present draws it again.
    int64_t pixels;
    if (!canvas) return false;
    showongpu(true, true, pixels);
    SDL_GetRendererOutputSize(ren, &w, &h);
    return readback(rgba, w, h);
  }
  // Scaled afresh beside the window surface, which keeps what the screen was sent.
  SDL_Surface* surf = SDL_GetWindowSurface(win);
  if (!surf) return false;
  w = surf->w, h = surf->h;
  std::vector<uint32_t> px(size_t(w) * h, 0);
  detail::scalecanvas(destination(w, h), SDL_Rect{0, 0, canvasw, canvash}, px.data(), w * 4);
  rgba.resize(px.size() * 4);
  for (size_t i = 0; i < px.size(); ++i)
    rgba[i * 4] = uint8_t(px[i] >> 16), rgba[i * 4 + 1] = uint8_t(px[i] >> 8), rgba[i * 4 + 2] = uint8_t(px[i]),
             rgba[i * 4 + 3] = 255;
  return true;
}

bool savecanvas(const std::string& path) {
  std::vector<uint8_t> rgba;
  return readcanvas(rgba) && writepng(path, rgba, canvasw, canvash);
}

bool savewindow(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w, h;
  return readwindow(rgba, w, h) && writepng(path, rgba, w, h);
}
}  // namespace test
}  // namespace pf

// Input: one state machine fed by the system's events and by the test feeds alike.
#include <SDL.h>

#include <deque>

#include "platform/pf.h"
#include "platform/pfinternal.h"
#include "platform/pftest.h"

namespace pf {
namespace {
int pointerx = 0, pointery = 0;  // window coordinates
int hits[3] = {0, 0, 0};
bool held[3] = {false, false, false};
bool keys[256] = {};
// A key that goes down and up again between two polls is still a press: it counts as down for
// the one frame after it, and a flush forgets it (a flush never forgets what is held).
bool pressed[256] = {};  // went down since the last poll
bool tapped[256] = {};   // went down before this frame's poll, counted in this frame
std::deque<char16_t> typed;
std::deque<int> appevents;
bool closeflag = false;
bool focusgained = false;  // in this poll: presses after a focus gain belong to the activation
int polls = 0;
std::function<void(int)> pollhook;

void forgetpresses() {
  for (int k = 0; k < 256; ++k) pressed[k] = tapped[k] = false;
  typed.clear();
}

void clearpending() {
  for (int b = 0; b < 3; ++b) {
    hits[b] = 0;
    held[b] = false;
  }
  for (bool& k : keys) k = false;
  forgetpresses();
}

void button(int b, bool down) {
  if (b < 1 || b > 2) return;
  if (down) {
    if (focusgained) return;
    ++hits[b];
    held[b] = true;
  } else {
    held[b] = false;
  }
}

// The codes the game knows: held keys 13, 27, 32, 112..115; typed control codes 8, 9, 13, 27.
void key(int vk, bool down) {
  if (vk == 13 || vk == 27 || vk == 32 || (vk >= 112 && vk <= 115)) {
    keys[vk] = down;
    if (down) pressed[vk] = true;
  }
  if (down && (vk == 8 || vk == 9 || vk == 13 || vk == 27)) typed.push_back(char16_t(vk));
}

int vkof(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_SPACE: return 32;
    case SDL_SCANCODE_F1: return 112;
    case SDL_SCANCODE_F2: return 113;
    case SDL_SCANCODE_F3: return 114;
    case SDL_SCANCODE_F4: return 115;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    default: return 0;
  }
}

void pushcodepoint(uint32_t cp) {
  if (cp < 0x10000) {
    typed.push_back(char16_t(cp));
  } else if (cp <= 0x10FFFF) {
    cp -= 0x10000;
    typed.push_back(char16_t(0xD800 + (cp >> 10)));
    typed.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  }
}

void utf8text(const char* s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    uint32_t cp;
    int extra;
    if (*p < 0x80) {
      cp = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07;
      extra = 3;
    } else {
      ++p;
      continue;
    }
    ++p;
    bool bad = false;
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (!bad && cp >= 32) pushcodepoint(cp);
  }
}

void appevent(int ev) {
  clearpending();
  appevents.push_back(ev);
  if (ev == appresume) focusgained = true;
}
}  // namespace

namespace detail {
void setpointer(int wx, int wy) {
  pointerx = wx;
  pointery = wy;
}

void inputbatchstart() { focusgained = false; }

void inputevent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: closeflag = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeflag = true;
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) appevent(appsuspend);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) appevent(appresume);
      break;
    case SDL_MOUSEMOTION: setpointer(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      setpointer(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) button(1, e.type == SDL_MOUSEBUTTONDOWN);
      else if (e.button.button == SDL_BUTTON_RIGHT) button(2, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (int vk = vkof(e.key.keysym.scancode)) key(vk, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: utf8text(e.text.text); break;
    default: break;
  }
}
}  // namespace detail

void pollinput() {
  ++polls;
  detail::inputbatchstart();
  if (pollhook) pollhook(polls);
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      detail::displayevent(e);
      detail::audioevent(e);
      detail::inputevent(e);
    }
  }
  for (int k = 0; k < 256; ++k) {
    tapped[k] = pressed[k];
    pressed[k] = false;
  }
}

void mouseclient(int& x, int& y) {
  if (detail::fullscreen()) detail::windowtocanvas(pointerx, pointery, x, y);
  else {
    x = pointerx;
    y = pointery;
  }
}

int mousehits(int b) {
  if (b < 1 || b > 2) return 0;
  int n = hits[b];
  hits[b] = 0;
  return n;
}

bool mousedown(int b) { return b >= 1 && b <= 2 && held[b]; }
bool keydown(int vk) { return vk >= 0 && vk < 256 && (keys[vk] || tapped[vk]); }

int nextchar() {
  if (typed.empty()) return 0;
  int c = typed.front();
  typed.pop_front();
  return c;
}

void flushkeys() { forgetpresses(); }

bool closerequested() {
  bool c = closeflag;
  closeflag = false;
  return c;
}

int nextappevent() {
  if (appevents.empty()) return appnone;
  int e = appevents.front();
  appevents.pop_front();
  return e;
}

namespace test {
void feedmousemove(int x, int y) { detail::setpointer(x, y); }
void feedbutton(int b, bool down) { button(b, down); }
void feedkey(int vk, bool down) { key(vk, down); }
void feedtext(const std::u16string& text) {
  for (char16_t c : text) typed.push_back(c);
}
void feedutf8(const std::string& text) { utf8text(text.c_str()); }
void feedappevent(int ev) {
  if (ev == appsuspend || ev == appresume) appevent(ev);
}
void feedclose() { closeflag = true; }
void sendkey(int vk, bool down) {
  SDL_Scancode sc = SDL_SCANCODE_UNKNOWN;
  switch (vk) {
    case 8: sc = SDL_SCANCODE_BACKSPACE; break;
    case 9: sc = SDL_SCANCODE_TAB; break;
    case 13: sc = SDL_SCANCODE_RETURN; break;
    case 27: sc = SDL_SCANCODE_ESCAPE; break;
    case 32: sc = SDL_SCANCODE_SPACE; break;
    case 112:
    case 113:
    case 114:
    case 115: sc = SDL_Scancode(SDL_SCANCODE_F1 + (vk - 112)); break;
    default: sc = SDL_SCANCODE_A; break;
  }
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  SDL_PushEvent(&e);
}
void sendtext(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
  SDL_PushEvent(&e);
}
void sendmouse(int x, int y, int button, bool down) {
  SDL_Event e{};
  if (button == 0) {
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y;
  } else {
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = Uint8(button == 2 ? SDL_BUTTON_RIGHT : button == 1 ? SDL_BUTTON_LEFT : SDL_BUTTON_MIDDLE);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x, e.button.y = y;
  }
  SDL_PushEvent(&e);
}
void sendwindow(int what) {
  SDL_Event e{};
  if (what == sendquit) {
    e.type = SDL_QUIT;
  } else {
    e.type = SDL_WINDOWEVENT;
    e.window.event = Uint8(what == sendfocuslost     ? SDL_WINDOWEVENT_FOCUS_LOST
                           : what == sendfocusgained ? SDL_WINDOWEVENT_FOCUS_GAINED
                           : what == sendexposed     ? SDL_WINDOWEVENT_EXPOSED
                                                     : SDL_WINDOWEVENT_CLOSE);
  }
  SDL_PushEvent(&e);
}
void setpollhook(std::function<void(int)> hook) { pollhook = std::move(hook); }
int pollcount() { return polls; }
void resetinput() {
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  clearpending();
  appevents.clear();
  closeflag = false;
  focusgained = false;
  pointerx = pointery = 0;
}
}  // namespace test
}  // namespace pf

namespace pf::test {
void resetframes() {
  polls = 0;
  detail::resetpresents();
}
}  // namespace pf::test

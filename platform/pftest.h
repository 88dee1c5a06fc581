#pragma once
// Test hooks of the platform layer: virtual clock, injected input, canvas read-back, sound log.
// Also driven by QM_* environment variables for whole-program runs.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pf.h"

namespace pf::test {
void setvirtualclock(bool on, int64_t startms = 0);
void setframecost(int64_t microseconds);
void advance(int64_t ms);
void setrender(bool on);                          // off: draws only update state
void setframelimit(int frames);                   // present() returns false after it
int framesdone();
void feedmousemove(int clientx, int clienty);
void feedbutton(int button, bool down);
void feedkey(int vk, bool down);
void feedtext(const std::u16string& text);
void feedappevent(int ev);                        // appsuspend / appresume
void feedclose();
void setpowervalue(int value);                    // stands in for the power library's poll
bool savecanvas(const std::string& pngpath);      // the 1024x768 canvas as drawn so far
bool savewindow(const std::string& pngpath);      // the scaled window picture
void setaudiomanual(bool on);
struct SoundEvent {
  int frame;
  int op;
  std::string file;
  float volume, pan;
};
const std::vector<SoundEvent>& soundlog();
void clearsoundlog();
}  // namespace pf::test

#pragma once
// The screen fader: every change of screen darkens the picture, runs the target's set-up and
// brightens again; a fade-out to exxx ends the program.
namespace qm {
constexpr int in = 1;         // fade: fading in or idle
constexpr int out = 2;        // fade: fading out
constexpr int fadestep = 16;  // brightness step per frame

extern int fade;        // 0 before the first fade-in, 1 in or idle, 2 out
extern int fadecolor;   // brightness -16..256, the drawing colour clamped to 0..255
extern int fadeshow;    // target of the last fade-out; kept after the fade ends
extern int fadeparam1;  // splash page or story chapter for the target's set-up
extern int fadeparam2;  // stored, read by nothing

void fadeout(int sh, int param1, int param2);  // starts darkening toward screen sh
void fadein();                                 // starts brightening; every set-up ends with it
void fading();                                 // one fader step, every frame before the screen

// The state of fader.cpp back to what it is when the program starts (its images and sounds freed).
void resetfaderstate();
}  // namespace qm

#pragma once
// The two button widgets. Called once per frame while the screen draws; they keep no state.
// Results: 0 idle, 2 pointer over the button, 3 clicked this frame (the click is taken and the
// button sound plays), and for butt only 4 while the slider knob is held.
// A button reacts only while `layer` is its layer l, no fade-out runs and the game is not
// paused; on another layer it is drawn dimmed.
#include <string>

#include "platform/pf.h"

namespace qm {

// Input layer: the host screens set `layer` to layer2 while a pop-up shows and to layer1 otherwise;
// a widget reacts only on its own layer.
inline constexpr int layer1 = 1;
inline constexpr int layer2 = 2;
extern int layer;

// Whether the open pop-up shows volume sliders, so that a held knob button can be a slider's
// knob. The pop-up layer answers it (screens/ingamemenu.cpp): the widgets know no pop-up.
bool popupshowssliders();

// Button images, loaded with the shared interface images, centred handles.
extern pf::Image ddbutt3[11];  // captioned buttons 1..3
extern pf::Image ddbutt[50];   // image buttons; only the slider knob bnmove2
inline constexpr int bnmove2 = 25;
extern pf::Image ddcoll3;  // pointer probe of the pixel-exact hit test, never drawn

// Captioned button: image ddbutt3[a] (1..3) centred at (x, y), caption s in the highlight font.
int butt3(int x, int y, int a, int l, const std::u16string& s);
// Image button ddbutt[a] centred at (x, y), hit pixel-exactly by the pointer probe.
int butt(int x, int y, int a, int l);

// The state of buttons.cpp back to what it is when the program starts (its images and sounds freed).
void resetbuttonsstate();
}  // namespace qm

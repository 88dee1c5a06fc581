#pragma once
// The level screen as the game runs it: the data folder's images, fonts, texts and sounds loaded
// once, a player in the session's own save folder, a level entered through the fader, and frames
// of the real frame loop (input poll and dispatcher) with injected input.
#include <string>
#include <utility>

#include "harness/harness.h"

namespace lvt {

// Loads what the level screen draws and plays (once per test program).
void loadassets();

// Player slot 1 ("Ann") at `level` as her furthest level, playing against the clock, on a second
// try (so the instructions pop-up stays shut), in the session's save folder; then a fade to the
// level screen and the frames until it is set up, with the random numbers seeded by the level.
// Returns false when the level did not start.
bool enterlevel(int level, int trial = 2);

// Frames of the frame loop: input poll and dispatcher.
void frames(int n);
// Runs frames until the level's own frame count reaches g (at most 400 frames).
void untilgamerun(int g);
// Runs frames until cond() holds, at most `limit` frames; returns whether it held.
bool until(bool (*cond)(), int limit);

// A point on the canvas at which the board's hover picks slot i, found by trying points of its
// picture for one frame each; false when there is none.
bool hoverpoint(int i, int& x, int& y);
// Clicks canvas (x, y) on the next frame and runs that frame and the one after (release).
void clickat(int x, int y);
// Takes a pair as a player does: each tile hovered, then clicked. False when a tile offers no
// point that picks it (the tiles before it are clicked already).
bool clickpair(std::pair<int, int> p);

// Free tiles in play of one kind, first pair found in slot order; {0, 0} when none.
std::pair<int, int> freepair(bool ordinaryonly = true);

// How often the sound file (as in "data/sound/<file>") was started since the sound log was
// cleared.
int plays(const std::string& file);

}  // namespace lvt

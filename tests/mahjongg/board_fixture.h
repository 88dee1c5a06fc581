#pragma once
// Small boards written straight into the board arrays, layout files written into a scratch data
// folder, and a reference free-tile rule for checking the board after every recount.
#include <string>
#include <vector>

namespace mjt {

// Empties the board and the level state around it: a running level past its opening, nothing
// selected or moving, player slot 1 on tile set 1, the game not paused, no pop-up.
void resetboard();

// Adds a tile at canvas position (x, y) on layer e with the given kind; returns its slot.
int addpx(int x, int y, int e, int kind);
// Adds a tile at grid position (gx, gy) on layer e (its home position on the canvas).
int addgrid(int gx, int gy, int e, int kind);

// Loads opaque 62 x 78 tile images for every kind of the three sets and a 3 x 3 pointer probe (needs a
// harness Session: the files go to its folder).
void loadtestimages();

// Points at canvas (x, y) and runs one frame of the board with a click when `click`.
void frameat(int x, int y, bool click);
// Runs n frames of the board with the pointer off the board and no click.
void idle(int n);

// The bytes of a layout file: tiles (file x, y, layer) in records 1..n, the rest empty.
struct filetile {
  int x, y, e;
};
std::string layoutbytes(const std::vector<filetile>& tiles);
// A layout of n tiles on one to three layers, as regular as the count allows.
std::vector<filetile> stackedlayout(int n);

// Writes layout file nr into the scratch data folder "<dir>/data/levelz/" and makes <dir> the
// current folder for the test (restored by leavescratch).
void enterscratch(const std::string& dir);
void writelayout(int nr, const std::string& bytes);
void leavescratch();

// The free-tile rule computed from scratch for slot i (present tiles only).
bool referencefree(int i);
bool referencecovered(int i);

}  // namespace mjt

#pragma once
// Small match-3 boards written as board files into a scratch data folder, item kinds set
// straight into the pool, and a stand-in for the level screen's frame around the mini game.
#include <string>
#include <vector>

namespace m3t {

// Needs a harness Session. Loads the game's match-3 images and the pointer probe from the
// data folder, tiny sounds into the slots the mini game plays (the log names them "sN.wav"),
// then makes a scratch folder with data/levelzmatch3/ the current folder.
void begin();
// Back to the build folder.
void end();

// Level state around a running mini game: past the level's opening, not paused, no pop-up,
// no power-up aimed, player 1 with empty counters, mouse read in full-screen coordinates.
void resetlevel();

// A board file from rows of '.' (no cell), '#' (cell) and 'M' (cell with moss), placed with
// its first row on grid row `row` and its first character on grid column `col`.
std::string boardbytes(const std::vector<std::string>& rows, int row = 7, int col = 7);
void writeboard(int n, const std::string& bytes);
// Writes the rows as every one of the five board files and loads board 1.
void useboard(const std::vector<std::string>& rows, int row = 7, int col = 7);

// Centre of grid place (c, r).
int cx(int c);
int cy(int r);
// The item slot resting at grid place (c, r) (0 none); items at a cell centre count.
int itemon(int c, int r);
// Sets the kinds of the items at the places of the rows: '1'..'5' normal, 'B' bomb, anything
// else leaves the place alone. Same placement as boardbytes.
void kinds(const std::vector<std::string>& rows, int row = 7, int col = 7);
// The kinds on the board in the same layout ('.' for a place without an item).
std::vector<std::string> kindsnow(int rows, int cols, int row = 7, int col = 7);

// One frame of the level screen as far as the mini game sees it: frame counters, the glow
// sweep, the mini game's pop-up and the moss sound at the end. poll: read input first.
void levelframe(bool poll = true);
// Runs n level frames through the harness (input scheduled with qmh::click etc. reaches them).
void frames(int n);

// A click (button 1 left, 2 right) on the item place (c, r): pressed for the next frame and
// released for the one after; both frames are run.
void clickat(int c, int r, int button = 1);

// A player who wants the moss gone: once nothing falls, right-clicks the group of three or more
// that covers the most moss, else a bomb, else any group, else swaps two items into a row.
// Schedules its clicks from the next frame on and returns the frames they need (0: it waits).
int botmove();

// Slots of the sounds played since the log was last cleared, in order.
std::vector<int> soundsplayed();

// Items and blockers counted by kind class.
int countkind(int lo, int hi);

}  // namespace m3t

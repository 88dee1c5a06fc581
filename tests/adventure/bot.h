#pragma once
// A player that reads the screen's state to decide where to click and acts only through injected
// input: skips the splash pages, makes a player, turns the story, plays every level by clicking
// free pairs, uses the power-ups as they come ready, clears the mini game, presses continue.
// Its plan can also lose one level on time and quit in the middle of another.
#include <set>
#include <string>
#include <vector>

#include "wholegame.h"

namespace whole {
struct Bot {
  explicit Bot(Recorder& r) : rec(r) {}
  Recorder& rec;

  // The plan.
  std::string name = "Quill";
  int loselevel = 0;        // let this level's clock run out once
  int quitlevel = 0;        // quit through the quit pop-up half-way through this level, once
  bool endatmap = true;     // after the closing story: the champions list, then quit
  bool quithalfway = true;  // false: quit as soon as the quit level plays
  bool testkeys = false;    // switch the test mode on at the splash page and win levels with F3
  int suspendlevel = 0;     // the window loses the focus once in this level and gets it back

  // What happened.
  bool lost = false;
  bool quitasked = false;
  bool suspended = false;
  int quitremain = -1;     // tiles in play when the quit pop-up was asked for
  std::set<int> powerups;  // used
  int minigames = 0;       // won
  int stuck = 0;           // frames no decision could be made

  // One frame: sends the input for the next poll.
  void frame();

 private:
  struct Timed {
    int frame;
    pf::test::ScriptEvent e;
  };
  std::vector<Timed> later;
  int waitfor = 0;  // no decision before this frame
  // Tile picking: the pair, the tile being pointed at, the candidate point tried.
  int pick[2] = {0, 0};
  int picking = 0;  // 0 idle, 1 pointing at pick[k], 2 pressed
  int k = 0, cand = 0;
  int armed = 0;  // power-up whose target is being pointed at
  int target = 0;
  bool minigame = false;  // the running mini game is counted as won
  int champshown = 0;

  void at(int delay, pf::test::ScriptEvent e);
  void tap(int x, int y, int button = 1, int pause = 3);
  void wait(int n);
  void playlevel();
  void playminigame();
  bool pointat(int slot);
  bool poweruptoggle();
};
}  // namespace whole

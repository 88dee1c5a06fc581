#pragma once
// The whole game run in this process the way the program runs it, with injected input: start-up,
// one frame at a time, a check of the game's own bookkeeping after every frame, and the player's
// input kept as a script that the shipped program can play back (QM_INPUT).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pftest.h"

namespace whole {
// One pass of the main loop; false once the game has ended.
bool step();
// What is wrong with the game's state after a frame, "" when nothing; names the global.
std::string checkstate();

// Input sent to the game and recorded for the next poll; frame() is that poll's number.
struct Recorder {
  std::vector<pf::test::ScriptEvent> events;
  int frame() const;
  void move(int x, int y);
  void press(int b);
  void release(int b);
  void keydown(int vk);
  void keyup(int vk);
  void text(const std::string& utf8);
  void focuslost();
  void focusgained();
  void close();
  void send(pf::test::ScriptEvent e);
  std::string script() const { return pf::test::formatinputscript(events); }
};

// The save folder's files (name -> bytes), temporary files included.
std::vector<std::pair<std::string, std::string>> savefiles(const std::string& folder);
std::string savefolder(const std::string& datahome);  // below an XDG_DATA_HOME
std::string readall(const std::string& file);
bool writeall(const std::string& file, const std::string& bytes);
}  // namespace whole

namespace whole {
// Runs fn in a child process (a fresh start of the game's globals, as a new program would have)
// and returns what it returned; a child that dies gives "died: <why>".
std::string inchild(const std::function<std::string()>& fn);
// Little-endian 32-bit value at a byte offset, 0 past the end.
int32_t intat(const std::string& bytes, size_t at);
}  // namespace whole

namespace whole {
// The front end answers a player: the menu's play button opens the new-player pop-up. On a game
// without its screens the whole-game runs cannot run.
bool frontendanswers();
// The input of a short adventure from a fresh save folder that makes every kind of save: the
// first run's files, a new player, a level won in the test mode, a suspend and the quit pop-up
// in the middle of the next level. "" when the bot could not play it.
std::string shortadventure(int& frames);
}  // namespace whole

namespace whole {
struct Run {
  int status = -1;  // exit code, or 128 + signal
  std::string out;  // console output
};
// The shipped program in the build folder, headless and drawing nothing, on the folders below
// `home` (home/home, home/data, home/run), with extra environment settings.
Run runprogram(const std::string& home, const std::vector<std::string>& extra);
}  // namespace whole

namespace whole {
// A temporary folder for a test whose game runs in child processes. The test process itself never
// starts the platform: a child forked from a process whose platform threads run could inherit a
// lock one of them held and hang.
class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& dir() const { return root_; }

 private:
  std::string root_;
};
}  // namespace whole

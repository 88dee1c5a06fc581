// Kill safety: the shipped program is started on a save folder, made to save, and killed at a
// random step of its file writes. Every file of the save folder is then what it was before or one
// of the versions an uncut run writes, never torn, and the next start plays on from it.
//
// QM_KILL_RUNS sets the kills per case (a few here; bench/killsafety.sh runs a thousand).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "frame/QuillmereMahJongg.h"
#include "harness/harness.h"
#include "records/playerstuff.h"
#include "wholegame.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

Files snapshot(const std::string& home) {
  Files f;
  for (auto& [name, bytes] : whole::savefiles(whole::savefolder(home + "/data"))) f[name] = bytes;
  return f;
}

void restore(const std::string& home, const Files& files, bool folder) {
  std::string dir = whole::savefolder(home + "/data");
  fs::remove_all(home + "/data");
  if (!folder) return;
  fs::create_directories(dir);
  for (auto& [name, bytes] : files) ASSERT_TRUE(whole::writeall(dir + name, bytes));
}

bool istemp(const std::string& name) { return name.find(".tmp-") != std::string::npos; }

int writesteps(const std::string& out) {
  size_t at = out.rfind("write steps: ");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 13);
}

// A way of making the program save: what the folder holds before, and the input that saves.
struct Case {
  const char* name;
  bool folder;  // false: no save folder yet (a first run)
  std::string script;
  int frames;  // frames of an uncut run
};

// The run without a kill, counting its write steps and keeping every version each save writes
// in the folder log.
whole::Run uncut(const std::string& home, std::vector<std::string> env, const std::string& log) {
  fs::remove_all(log);
  fs::create_directories(log);
  env.push_back("QM_KILL_AT_WRITE=0");
  env.push_back("QM_SAVE_LOG=" + log);
  return whole::runprogram(home, env);
}

void killruns(const Case& k, const Files& old, const std::string& home) {
  int runs = 8;
  if (const char* v = getenv("QM_KILL_RUNS")) runs = std::max(1, std::atoi(v));
  std::string scriptfile = home + "/input.txt";
  ASSERT_TRUE(whole::writeall(scriptfile, k.script));
  std::vector<std::string> env = {"QM_INPUT=" + scriptfile, "QM_FRAME_LIMIT=" + std::to_string(k.frames)};

  // The uncut run gives the new version of every file, every version a file passes through on
  // the way, and the number of write steps.
  restore(home, old, k.folder);
  std::string log = home + "/versions";
  whole::Run clean = uncut(home, env, log);
  ASSERT_EQ(clean.status, 0) << clean.out;
  int steps = writesteps(clean.out);
  ASSERT_GT(steps, 0) << "the run saved nothing: " << clean.out;
  Files fresh = snapshot(home);
  for (auto& [name, bytes] : fresh) EXPECT_FALSE(istemp(name)) << name;
  ASSERT_NE(fresh, old) << k.name << ": the uncut run changed no file";
  std::map<std::string, std::set<std::string>> versions;
  for (auto& [name, bytes] : old) versions[name].insert(bytes);
  int saves = 0;
  for (const auto& e : fs::directory_iterator(log)) {
    std::string n = e.path().filename().string();
    versions[n.substr(n.find('-') + 1)].insert(whole::readall(e.path().string()));
    ++saves;
  }

  std::mt19937 rng(1700 + steps);
  int killed = 0;
  for (int i = 0; i < runs; ++i) {
    int at = std::uniform_int_distribution<int>(1, steps)(rng);
    restore(home, old, k.folder);
    std::vector<std::string> cut = env;
    cut.push_back("QM_KILL_AT_WRITE=" + std::to_string(at));
    whole::Run r = whole::runprogram(home, cut);
    ASSERT_EQ(r.status, 128 + SIGKILL) << "step " << at << ": " << r.out;
    ++killed;
    auto whole = [&](const char* when) {
      for (auto& [name, bytes] : snapshot(home)) {
        if (istemp(name)) continue;
        EXPECT_TRUE(versions.count(name) && versions[name].count(bytes))
            << k.name << ", killed at step " << at << " of " << steps << ", " << when << ": " << name << " is torn ("
            << bytes.size() << " bytes)";
      }
    };
    whole("after the kill");
    // The next start clears what the cut-off save left and plays on from the files.
    whole::Run next = whole::runprogram(home, {"QM_FRAME_LIMIT=30"});
    EXPECT_EQ(next.status, 0) << next.out;
    whole("after the next start");
    Files after = snapshot(home);
    for (auto& [name, bytes] : after) EXPECT_FALSE(istemp(name)) << name << " left after the next start";
    for (auto& [name, bytes] : fresh)
      EXPECT_TRUE(after.count(name)) << k.name << ", killed at step " << at << ": " << name << " is missing";
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("%s: %d kills over %d write steps of %d saves\n", k.name, killed, steps, saves);
}

// A save folder as the game leaves it with one named player in slot 1, chosen in the settings.
Files playerfolder(const std::string& home) {
  using namespace qm;
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  programmname = u"Quillmere Mahjong";
  makepath();
  aktplayer = -1;
  loadplayers(def);
  player[1] = u"Anna";
  playerpoints[1] = 1234;
  adlevel[1] = 3;
  playernextlevel[1] = 4;
  saveplayer(1);
  Files f = snapshot(home);
  // A settings file the game reads but corrects, so the save it makes differs from it.
  f["settings.txt"] = "1\n300\n280\n1\n0\n1\n";
  return f;
}
}  // namespace

TEST(KillSafety, TheFirstRunsFilesAreWholeOrMissingAndTheNextStartCompletesThem) {
  whole::Folder session;
  killruns({"first run", false, "", 3}, {}, session.dir());
}

TEST(KillSafety, ASuspendsSavesAreOldOrNew) {
  whole::Folder session;
  Files old = playerfolder(session.dir());
  killruns({"suspend", true, "10 focuslost\n20 focusgained\n", 40}, old, session.dir());
}

TEST(KillSafety, EverySaveOfAShortAdventureIsOldOrNew) {
  ASSERT_TRUE(whole::frontendanswers()) << "a first run never reaches the new-player pop-up";
  int frames = 0;
  std::string script = whole::shortadventure(frames);
  ASSERT_FALSE(script.empty()) << "the bot could not play the short adventure";
  whole::Folder session;
  killruns({"short adventure", false, script, frames + 50}, {}, session.dir());
}

// A new player is two saves, the profile and the settings that make it current. Killed at any
// step of the two, the next start finds the settings as they were (no current player) or both
// saved: never settings that point at a slot without the name just typed.
TEST(KillSafety, ANewPlayersNameOutlivesAKillBetweenItsTwoSaves) {
  // The recorded playthrough's first start up to the Enter that accepts the name.
  std::string recorded = whole::readall(fs::path(__FILE__).parent_path().string() + "/playthrough/input1.txt");
  std::string script;
  bool named = false;
  for (size_t at = 0; at < recorded.size();) {
    size_t eol = recorded.find('\n', at);
    std::string line = recorded.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
    at = eol == std::string::npos ? recorded.size() : eol + 1;
    script += line + "\n";
    named = named || line.find(" text ") != std::string::npos;
    if (named && line.find(" keyup 13") != std::string::npos) break;
  }
  ASSERT_TRUE(named) << "the recording types no name";
  std::string name = script.substr(script.find(" text ") + 6);
  name = name.substr(0, name.find('\n'));
  whole::Folder session;
  const std::string home = session.dir();
  ASSERT_TRUE(whole::writeall(home + "/input.txt", script));
  const int frames = std::atoi(script.substr(script.rfind('\n', script.size() - 2) + 1).c_str()) + 20;
  std::vector<std::string> env = {"QM_INPUT=" + home + "/input.txt", "QM_FRAME_LIMIT=" + std::to_string(frames)};

  // The uncut run: which saves make the player current, and over which write steps.
  std::string log = home + "/versions";
  whole::Run clean = uncut(home, env, log);
  ASSERT_EQ(clean.status, 0) << clean.out;
  std::map<int, std::string> saves;  // number -> file
  for (const auto& e : fs::directory_iterator(log)) {
    std::string n = e.path().filename().string();
    saves[std::atoi(n.c_str())] = n.substr(n.find('-') + 1);
  }
  int last = 0;
  for (auto& [n, file] : saves) last = std::max(last, n);
  ASSERT_GE(last, 2);
  ASSERT_EQ(writesteps(clean.out) % last, 0) << clean.out;
  const int per = writesteps(clean.out) / last;  // every save takes the same steps
  // The accept's two saves are the last two; the first run's come before them.
  ASSERT_EQ(std::set<std::string>({saves[last - 1], saves[last]}),
            std::set<std::string>({"settings.txt", "players1.ppp"}));

  int kills = 0;
  for (int at = per * (last - 2) + 1; at <= per * last; ++at) {
    SCOPED_TRACE("killed at step " + std::to_string(at));
    fs::remove_all(home + "/data");
    std::vector<std::string> cut = env;
    cut.push_back("QM_KILL_AT_WRITE=" + std::to_string(at));
    whole::Run r = whole::runprogram(home, cut);
    ASSERT_EQ(r.status, 128 + SIGKILL) << r.out;
    ++kills;
    whole::Run next = whole::runprogram(home, {"QM_FRAME_LIMIT=30"});
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(next.out.find("has no profile"), std::string::npos) << next.out;
    const std::string dir = whole::savefolder(home + "/data");
    std::string settings = whole::readall(dir + "settings.txt");
    std::vector<std::string> lines;
    for (size_t a = 0, e; (e = settings.find("\r\n", a)) != std::string::npos; a = e + 2)
      lines.push_back(settings.substr(a, e - a));
    ASSERT_EQ(lines.size(), 6u) << settings;
    std::string profile = whole::readall(dir + "players1.ppp");
    if (lines[3] == "-1") continue;  // the old state: no player yet
    EXPECT_EQ(lines[3], "1");
    EXPECT_EQ(profile.substr(3224), name);  // the new state: the player and the name
  }
  std::printf("new player: %d kills over the write steps of its two saves\n", kills);
}

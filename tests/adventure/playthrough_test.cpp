// The whole adventure played through the way a player meets it, with injected input only: the
// splash pages and loading screen, the menu, a new player, story 1, all sixty levels by clicking
// free pairs (the power-ups, a stuck board won back in the mini game, one level lost on time and
// played again, one level left through the quit pop-up and resumed after a new start), story 6,
// the champions and the quit pop-up. After every won level the profile and "besttimes.ppp" on
// disk must hold what the game holds; at the quit the saved board must be the board.
//
// Every start of the program runs in its own process and its input is recorded. The recording
// lives beside this file (playthrough/), with the profile each start leaves; the replay test
// plays it into the shipped program (QM_INPUT) and expects the same bytes, so a change of
// behaviour shows as a diff. QM_PLAYTHROUGH_RECORD=1 writes a new recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "bot.h"
#include "frame/QuillmereMahJongg.h"
#include "frame/eigener_commoncode.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/story.h"
#include "wholegame.h"

using namespace qm;

namespace {
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;  // the sanitizer build plays the first start only
#else
constexpr bool sanitized = false;
#endif

std::string recording() { return fs::path(__FILE__).parent_path().string() + "/playthrough/"; }

// Profile offsets: the scalar fields in file order, then 30 trophies, then the board.
constexpr size_t offadlevel = 5 * 4, offadload = 8 * 4, offpoints = 15 * 4, offnextlevel = 16 * 4;
constexpr size_t offboard = 32 * 4 + 30 * 4;

std::string profilefile(int slot) { return userpath + "players" + std::to_string(slot) + ".ppp"; }

// What the files on disk say against what the game holds; "" when they agree.
std::string checkfiles(int lvl) {
  std::ostringstream why;
  int a = aktplayer;
  std::string p = whole::readall(profilefile(a));
  if (whole::intat(p, offpoints) != playerpoints[a])
    why << "points on disk " << whole::intat(p, offpoints) << ", in the game " << playerpoints[a] << "; ";
  if (whole::intat(p, offnextlevel) != playernextlevel[a])
    why << "next level on disk " << whole::intat(p, offnextlevel) << ", in the game " << playernextlevel[a] << "; ";
  if (whole::intat(p, offadlevel) != adlevel[a])
    why << "level on disk " << whole::intat(p, offadlevel) << ", in the game " << adlevel[a] << "; ";
  std::string b = whole::readall(userpath + "besttimes.ppp");
  if (b.size() != 3200) why << "besttimes.ppp holds " << b.size() << " bytes; ";
  size_t row = size_t(lvl - 1) * 16;
  if (whole::intat(b, row) != besttime[lvl])
    why << "best time of level " << lvl << " on disk " << whole::intat(b, row) << ", in the game " << besttime[lvl]
        << "; ";
  std::string name = b.size() >= row + 16 ? b.substr(row + 4, 12) : "";
  std::string shown = tolatin1(besttimename[lvl]);
  shown.resize(12, ' ');
  if (name != shown) why << "best time name of level " << lvl << " on disk \"" << name << "\"; ";
  return why.str();
}

std::string checkboard() {
  std::ostringstream why;
  std::string p = whole::readall(profilefile(aktplayer));
  if (whole::intat(p, offadload) != 1) why << "the saved profile has no board; ";
  for (int j = 1; j <= stoneanz; ++j) {
    size_t at = offboard + size_t(j - 1) * 12;
    if (whole::intat(p, at) != mja[j] || whole::intat(p, at + 4) != mjx[j] || whole::intat(p, at + 8) != mjy[j]) {
      why << "board slot " << j << " on disk differs; ";
      break;
    }
  }
  return why.str();
}

struct Carry {  // what the bot knows from the starts before
  bool lost = false, quitasked = false;
  int quitremain = -1;
  std::set<int> powerups;
  int minigames = 0;
};

struct Start {
  std::string fault;
  std::string script;
  std::string profile;  // the player's file when the start ended
  Carry carry;
  int frames = 0;
  int won = 0;           // levels won
  int resumedwith = -1;  // tiles in play when the quit level came back
  bool story6 = false, champions = false;
};

std::string encode(const Start& s) {
  std::ostringstream o;
  o << s.frames << " " << s.won << " " << s.resumedwith << " " << s.story6 << " " << s.champions << " " << s.carry.lost
    << " " << s.carry.quitasked << " " << s.carry.quitremain << " " << s.carry.minigames << " "
    << s.carry.powerups.size();
  for (int n : s.carry.powerups) o << " " << n;
  o << "\n" << s.fault << "\n" << s.profile.size() << "\n" << s.profile << s.script;
  return o.str();
}

Start decode(const std::string& r) {
  Start s;
  if (r.rfind("died", 0) == 0) {
    s.fault = r;
    return s;
  }
  std::istringstream in(r);
  size_t np = 0;
  int lost = 0, quit = 0, story6 = 0, champions = 0;
  in >> s.frames >> s.won >> s.resumedwith >> story6 >> champions >> lost >> quit >> s.carry.quitremain >>
      s.carry.minigames >> np;
  s.carry.lost = lost, s.carry.quitasked = quit;
  s.story6 = story6, s.champions = champions;
  for (size_t i = 0; i < np; ++i) {
    int n = 0;
    in >> n;
    s.carry.powerups.insert(n);
  }
  in.ignore(1);
  std::getline(in, s.fault);
  size_t size = 0;
  in >> size;
  in.ignore(1);
  s.profile.resize(size);
  in.read(s.profile.data(), std::streamsize(size));
  std::ostringstream rest;
  rest << in.rdbuf();
  s.script = rest.str();
  return s;
}

constexpr int quitlevel = 3, loselevel = 2;

// One start of the game driven by the bot.
Start playstart(const std::string& datahome, const Carry& carry, int limit) {
  return decode(whole::inchild([&] {
    qmh::Session session;
    setenv("XDG_DATA_HOME", datahome.c_str(), 1);
    pf::test::setrender(false);
    Start s;
    s.carry = carry;
    whole::Recorder rec;
    whole::Bot bot(rec);
    bot.loselevel = loselevel;
    bot.quitlevel = quitlevel;
    bot.lost = carry.lost;
    bot.quitasked = carry.quitasked;
    bot.powerups = carry.powerups;
    bot.minigames = carry.minigames;
    qm::startmain();
    int lastwon = -1, lastprogress = 0, progress = -1;
    bool boardchecked = false;
    while (s.frames < limit) {
      bot.frame();
      bool running = whole::step();
      ++s.frames;
      std::string bad = whole::checkstate();
      if (bad.empty() && show == game && winrun == 271 && showlevel != lastwon) {
        lastwon = showlevel;
        ++s.won;
        bad = checkfiles(showlevel);
        if (!bad.empty()) bad = "after level " + std::to_string(showlevel) + ": " + bad;
      }
      if (bad.empty() && ingameshow == popquit && ingame == 1 && show == game && !boardchecked) {
        boardchecked = true;
        bad = checkboard();
      }
      s.story6 = s.story6 || (show == story && storynumber == 6);
      s.champions = s.champions || (ingameshow == popchamp && ingame == 16);
      if (show == game && gamerun == 1 && level == quitlevel && carry.quitasked && s.resumedwith < 0)
        s.resumedwith = remainanz;
      if (!bad.empty()) {
        s.fault = "frame " + std::to_string(s.frames) + ": " + bad;
        break;
      }
      int now = show * 1000 + level * 10 + (winrun > 0) + 2 * (ingame > 0);
      if (now != progress) progress = now, lastprogress = s.frames;
      if (s.frames - lastprogress > 40000) {
        s.fault = "no progress for 40000 frames on screen " + std::to_string(show) + ", level " +
                  std::to_string(level) + ", " + std::to_string(remainanz) + " tiles in play, " +
                  std::to_string(freeanz) + " free, " + std::to_string(matchanz) + " pairs, no-move " +
                  std::to_string(nomorerun) + ", mini game " + std::to_string(swapmatch3run) + "/" +
                  std::to_string(swapmatch3win) + ", selected " + std::to_string(mjmark) + ", moving " +
                  std::to_string(mjmoving) + ", re-deal " + std::to_string(shuffling) + ", bot stuck " +
                  std::to_string(bot.stuck) + ", power-ups running " + std::to_string(purunning) + ", swap " +
                  std::to_string(gt3swap) + ", partner " + std::to_string(gt3partner1) + ", unsettled " +
                  std::to_string([] {
                    int n = 0;
                    for (int i = 1; i <= 150; ++i)
                      n += itema[i] >= 1 && itema[i] <= 10 && (itemf[i] != 0 || itemcell[i] == 0);
                    return n;
                  }()) +
                  ", moss " + std::to_string(mosscount);
        break;
      }
      if (!running) break;
    }
    if (s.fault.empty() && qm::close != 1) s.fault = "the start did not end within its frames";
    s.carry.lost = bot.lost;
    s.carry.quitasked = bot.quitasked;
    if (bot.quitremain >= 0) s.carry.quitremain = bot.quitremain;
    s.carry.powerups = bot.powerups;
    s.carry.minigames = bot.minigames;
    s.script = rec.script();
    s.profile = whole::readall(profilefile(1));
    return encode(s);
  }));
}

}  // namespace

TEST(Playthrough, ABotPlaysTheWholeAdventureAndTheFilesFollowIt) {
  ASSERT_TRUE(whole::frontendanswers()) << "a first run never reaches the new-player pop-up";
  whole::Folder session;
  std::string datahome = session.dir() + "/data";
  Carry carry;
  std::vector<Start> starts;
  const int maxstarts = sanitized ? 1 : 3;
  for (int n = 1; n <= maxstarts; ++n) {
    Start s = playstart(datahome, carry, sanitized ? 60000 : 1500000);
    ASSERT_EQ(s.fault, "") << "start " << n << " after " << s.frames << " frames";
    carry = s.carry;
    starts.push_back(s);
    std::printf("start %d: %d frames, %d levels won\n", n, s.frames, s.won);
    if (n == 1 && sanitized) return;
  }
  ASSERT_EQ(starts.size(), 3u);
  std::printf("mini games won %d, power-ups used %zu, lost on time %d, resumed with %d tiles\n", carry.minigames,
              carry.powerups.size(), int(carry.lost), starts[1].resumedwith);
  EXPECT_TRUE(carry.lost) << "level " << loselevel << " was never lost on time";
  EXPECT_TRUE(carry.quitasked);
  EXPECT_EQ(starts[1].resumedwith, carry.quitremain) << "the quit level came back with its board";
  EXPECT_GE(carry.minigames, 1) << "no stuck board was won back in the mini game";
  EXPECT_EQ(carry.powerups, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(whole::intat(starts.back().profile, offnextlevel), 61) << "the adventure is complete";
  EXPECT_TRUE(starts[1].story6) << "the closing story was not shown";
  EXPECT_TRUE(starts[1].champions) << "the champions list was not shown";
  if (getenv("QM_PLAYTHROUGH_RECORD")) {
    fs::create_directories(recording());
    for (size_t i = 0; i < starts.size(); ++i) {
      std::string n = std::to_string(i + 1);
      ASSERT_TRUE(whole::writeall(recording() + "input" + n + ".txt", starts[i].script));
      ASSERT_TRUE(whole::writeall(recording() + "profile" + n + ".ppp", starts[i].profile));
    }
  }
}

TEST(Playthrough, TheShippedProgramPlaysTheRecordingBackToTheSameProfile) {
  ASSERT_TRUE(fs::exists(recording() + "input1.txt")) << "the recording is missing from " << recording();
  ASSERT_TRUE(whole::frontendanswers()) << "a first run never reaches the new-player pop-up";
  whole::Folder session;
  // Each recorded start is a start of the program: its input played from the file, on the save
  // folder the start before left.
  for (int n = 1; fs::exists(recording() + "input" + std::to_string(n) + ".txt"); ++n) {
    std::string input = recording() + "input" + std::to_string(n) + ".txt";
    std::string expected = whole::readall(recording() + "profile" + std::to_string(n) + ".ppp");
    whole::Run r = whole::runprogram(session.dir(), {"QM_INPUT=" + input, "QM_FRAME_LIMIT=1500000"});
    ASSERT_EQ(r.status, 0) << "start " << n << ": " << r.out;
    std::string got = whole::readall(whole::savefolder(session.dir() + "/data") + "players1.ppp");
    EXPECT_TRUE(got == expected) << "start " << n << ": the profile differs from the recording, first at byte "
                                 << std::distance(
                                        got.begin(),
                                        std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first);
    if (sanitized) break;
  }
}

// The player manager, the new-player and delete-player pop-ups and the champions list, run frame
// by frame by a small stand-in for the pop-up layer.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "fixture.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/fonter.h"

namespace {
// What the pop-up layer does each frame for these four pop-ups: fade step, then the screen.
void layerframe() {
  qm::frame += 1;
  qm::layer = qm::ingame > 0 ? 2 : 1;
  if (qm::ingame == 0) qm::ingameshow = 0;
  if (qm::ingame > 0) {
    if (qm::ingamedir == 1) qm::ingame = std::min(16, qm::ingame + 1);
    else if (qm::ingamedir == 2) qm::ingame -= 1;
    if (qm::ingameshow == qm::popnewplayer) qm::newplayer();
    if (qm::ingameshow == qm::popdeleteplayer) qm::delplayer();
    if (qm::ingameshow == qm::popmanager) qm::manager();
    if (qm::ingameshow == qm::popchamp) qm::champions();
  }
}

// n frames with the pointer at rest and no click.
void frames(int n) {
  qmh::run(n, [](int) {
    qm::fireleft = 0;
    layerframe();
  });
}

// One frame with a click at (x, y); the pointer stays there.
void clickat(int x, int y) {
  qmh::run(1, [x, y](int) {
    qm::mx = x;
    qm::my = y;
    qm::fireleft = 1;
    layerframe();
  });
  qm::fireleft = 0;
}

void typed(const std::u16string& text, int extra = 2) {
  pf::test::feedtext(text);
  frames(int(text.size()) + extra);
}

int settingsplayer() {
  std::string f = rt::bytes("settings.txt");
  size_t at = 0;
  for (int line = 1; line < 4; ++line) at = f.find('\n', at) + 1;
  return qm::texttoint(f.substr(at));
}

// Fixture: button images with a known hit box, fixed glyph widths, the texts the pop-ups show.
class Popups : public testing::Test {
 protected:
  void SetUp() override {
    qm::userpath = s.dir() + "/";
    rt::resetrecords(s);
    qm::loadplayers(9999);
    qm::savesettings(1);
    std::vector<uint8_t> rgba(160 * 60 * 4, 255);
    ASSERT_TRUE(qmh::writepng(qmh::path("button.png"), 160, 60, rgba, true));
    qm::ddbutt3[3] = pf::loadimage(qmh::path("button.png"));
    pf::centrehandle(qm::ddbutt3[3]);
    ASSERT_EQ(pf::imagewidth(qm::ddbutt3[3]), 160);
    for (int c = 0; c <= 1500; ++c) qm::letterw2[1][c] = 10;
    qm::letterw2[1]['W'] = 14;
    qm::letterw2[1]['@'] = 29;
    qm::letterw2[1]['i'] = 5;
    for (int n = 1; n <= 400; ++n) qm::tt_text[n] = u"";
    qm::tt_text[111] = u" Player ";
    qm::fade = 1;
    qm::pause = -1;
    qm::show = 0;
    qm::mx = qm::my = 0;
    qm::frame += 100;  // a gap: nothing was open just before
  }
  void TearDown() override { qm::ddbutt3[3] = 0; }

  // The menu's way in: slot 1 current with no name, then the pop-up.
  void openfirst() {
    qm::aktplayer = 1;
    qm::player[1] = u"";
    qm::eingabe = 0;
    qm::first = 1;
    qm::pop(qm::popnewplayer);
    frames(1);
  }
  void name(int n, const std::u16string& nm, int pts = 0) {
    qm::player[n] = nm;
    qm::playerpoints[n] = pts;
    qm::gaty[n] = 2;
    qm::saveplayer(n);
  }
  void openmanager(int current) {
    qm::aktplayer = current;
    qm::managerentries();
    qm::pop(qm::popmanager);
    frames(20);
  }

  qmh::Session s;
};

TEST_F(Popups, TypingAName) {
  struct Case {
    const char* what;
    std::u16string keys;
    std::u16string name;
    int eingabe;
  };
  const Case cases[] = {
      {"backspace on nothing", u"\b\b", u"", 0},
      {"letters and backspace", u"Ab\bc", u"Ac", 2},
      {"twelve characters at most", std::u16string(15, u'i'), std::u16string(12, u'i'), 12},
      {"140 pixels stop the name", std::u16string(12, u'W'), std::u16string(10, u'W'), 10},
      {"the width is measured before", u"WWWWWWWWW@i", u"WWWWWWWWW@", 10},
      {"control codes are not letters",
       u"a\tb\x1b"
       u"c\x01",
       u"abc", 3},
      {"codes above 255 do not fit the file", u"a\u0410b\u20ac", u"ab", 2},
      {"Latin-1 letters do", u"J\u00f6rg\u00ff", u"J\u00f6rg\u00ff", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qm::frame += 100;
    openfirst();
    typed(c.keys);
    EXPECT_EQ(qm::player[1], c.name);
    EXPECT_EQ(qm::eingabe, c.eingabe);
    EXPECT_EQ(qm::ingameshow, qm::popnewplayer);
    EXPECT_EQ(qm::ingamedir, 1);
  }
}

TEST_F(Popups, KeysTypedBeforeTheNewPlayerPopupAreDropped) {
  pf::test::feedtext(u"xy\r");  // typed on the menu, Enter included
  pf::pollinput();
  openfirst();
  frames(5);
  EXPECT_EQ(qm::player[1], u"");
  EXPECT_EQ(qm::ingamedir, 1);  // still open: the old Enter did not accept
  typed(u"Al");
  EXPECT_EQ(qm::player[1], u"Al");
}

TEST_F(Popups, EnterAcceptsAndNothingChangesWhileClosing) {
  openfirst();
  typed(u"Ann\rzz\b\b\b");
  EXPECT_EQ(qm::player[1], u"Ann");
  EXPECT_EQ(qm::ingamedir, 2);
  EXPECT_EQ(qm::aktplayer, 1);
  EXPECT_EQ(qm::first, 0);
  EXPECT_EQ(qm::adventure, 1);
  EXPECT_EQ(qm::gaty[1], 2);
  EXPECT_EQ(qm::adlevel[1], 0);
  EXPECT_EQ(settingsplayer(), 1);
  std::string b = rt::bytes("players1.ppp");
  EXPECT_EQ(rt::intat(b, 3220), 3);
  EXPECT_EQ(b.substr(3224), "Ann");
  EXPECT_EQ(rt::intat(b, 72), 0);  // the clock mode reaches the file with the next save

  // The cancel button during the closing fade does nothing.
  clickat(422, 544);
  EXPECT_EQ(qm::player[1], u"Ann");
  EXPECT_EQ(qm::aktplayer, 1);
  frames(20);
  EXPECT_EQ(qm::ingame, 0);
  EXPECT_EQ(qm::ingameshow, 0);
}

TEST_F(Popups, OkWithoutANameUsesTheDefaultName) {
  for (std::u16string keys : {u"", u"   "}) {
    qm::frame += 100;
    openfirst();
    typed(keys);
    clickat(602, 544);
    EXPECT_EQ(qm::player[1], u"Player");
    EXPECT_EQ(rt::bytes("players1.ppp").substr(3224), "Player");
    EXPECT_EQ(qm::ingamedir, 2);
    frames(20);
  }
}

TEST_F(Popups, CancelOfTheFirstProfileLeavesNoPlayer) {
  openfirst();
  typed(u"Bo");
  clickat(422, 544);
  EXPECT_EQ(qm::aktplayer, -1);
  EXPECT_EQ(qm::player[1], u"");
  EXPECT_EQ(qm::first, 0);
  EXPECT_EQ(qm::ingamedir, 2);
  // The closing frames take no typing and write no file for a slot that is not there.
  pf::test::feedtext(u"abc\r");
  clickat(602, 544);
  frames(20);
  EXPECT_EQ(qm::aktplayer, -1);
  EXPECT_EQ(qmh::readfile(qmh::path("players-1.ppp")), "");
  EXPECT_EQ(qmh::readfile(qmh::path("players0.ppp")), "");
  EXPECT_EQ(rt::intat(rt::bytes("players1.ppp"), 3220), 0);
}

TEST_F(Popups, ManagerNewButtonTakesTheLowestFreeSlotAndCancelReturns) {
  name(1, u"A", 10);
  name(2, u"B", 20);
  name(4, u"D", 5);
  qm::playerpoints[3] = 77;  // a slot whose file holds progress but no name is not free
  qm::playerlocked[6] = 1;   // nor one whose file could not be read
  qm::playerid[5] = 4242;    // an identity alone is no progress
  openmanager(2);
  clickat(362, 558);
  EXPECT_EQ(qm::aktplayer, 5);
  EXPECT_EQ(qm::oldplayer, 2);
  EXPECT_EQ(qm::ingameshow, qm::popnewplayer);
  EXPECT_EQ(qm::ingame, 16);
  EXPECT_EQ(qm::playerpoints[3], 77);
  EXPECT_GE(qm::playerid[5], 0);
  EXPECT_LE(qm::playerid[5], 100000);
  frames(2);
  typed(u"Cy");
  EXPECT_EQ(qm::player[5], u"Cy");
  clickat(422, 544);
  EXPECT_EQ(qm::aktplayer, 2);
  EXPECT_EQ(qm::player[5], u"");
  EXPECT_EQ(qm::ingameshow, qm::popmanager);
  EXPECT_EQ(settingsplayer(), 2);
}

TEST_F(Popups, ManagerAllowsNinePlayers) {
  for (int n = 1; n <= 8; ++n) name(n, u"P" + qm::u16(std::to_string(n).c_str()), 100 - n);
  openmanager(1);
  clickat(362, 558);
  ASSERT_EQ(qm::ingameshow, qm::popnewplayer);
  EXPECT_EQ(qm::aktplayer, 9);
  frames(1);
  typed(u"Ninth\r");
  frames(20);
  ASSERT_EQ(qm::player[9], u"Ninth");

  openmanager(9);
  clickat(362, 558);  // nine rows listed: the button is dimmed and takes no click
  EXPECT_EQ(qm::ingameshow, qm::popmanager);
  EXPECT_EQ(qm::aktplayer, 9);
}

TEST_F(Popups, ManagerListsTwelveRowsByPoints) {
  for (int n = 1; n <= 15; ++n) name(n, u"P", n == 15 ? 1000 : 100 - n);  // slot 15 leads
  qm::playerpoints[7] = qm::playerpoints[8] = 50;                         // equal: slot order
  openmanager(1);
  EXPECT_EQ(qm::entry[1], 15);
  EXPECT_EQ(std::find(qm::entry + 1, qm::entry + 16, 7) < std::find(qm::entry + 1, qm::entry + 16, 8), true);
  for (int co = 1; co <= 12; ++co) {
    int y = 219 + 30 * co;
    clickat(450, y + 10);
    EXPECT_EQ(qm::aktplayer, qm::entry[co]) << co;
  }
  int before = qm::aktplayer;
  clickat(450, 219 + 30 * 13 + 10);  // a thirteenth row is not listed
  EXPECT_EQ(qm::aktplayer, before);
  for (int x : {300, 600}) {  // the row's edges do not count
    clickat(x, 219 + 30 + 10);
    EXPECT_EQ(qm::aktplayer, before) << x;
  }
  clickat(301, 219 + 30 + 10);
  EXPECT_EQ(qm::aktplayer, qm::entry[1]);
  // A row click changes the player at once; only OK writes the settings.
  EXPECT_EQ(settingsplayer(), -1);
  // With eleven rows and more the lower rows lie over the buttons and take their clicks first.
  clickat(512, 558);
  EXPECT_EQ(qm::aktplayer, qm::entry[11]);
  EXPECT_EQ(qm::ingamedir, 1);
  clickat(512, 575);  // the OK button's strip below row 11
  EXPECT_EQ(settingsplayer(), qm::entry[11]);
  EXPECT_EQ(qm::ingamedir, 2);
}

TEST_F(Popups, DeletingPlayers) {
  name(2, u"Bea", 5);
  name(5, u"Eve", 9);
  openmanager(5);
  clickat(662, 558);
  ASSERT_EQ(qm::ingameshow, qm::popdeleteplayer);
  clickat(422, 544);  // no
  EXPECT_EQ(qm::ingameshow, qm::popmanager);
  EXPECT_EQ(qm::player[5], u"Eve");

  frames(2);
  clickat(662, 558);
  frames(2);
  clickat(602, 544);  // yes
  EXPECT_EQ(qm::player[5], u"");
  EXPECT_EQ(rt::intat(rt::bytes("players5.ppp"), 3220), 0);
  EXPECT_EQ(rt::intat(rt::bytes("players5.ppp"), 60), 0);
  EXPECT_EQ(qm::aktplayer, 2);
  EXPECT_EQ(qm::ingameshow, qm::popmanager);
  EXPECT_EQ(settingsplayer(), 2);

  frames(2);
  clickat(662, 558);
  frames(2);
  clickat(602, 544);  // the last one
  EXPECT_EQ(qm::aktplayer, -1);
  EXPECT_EQ(qm::ingamedir, 2);
  EXPECT_EQ(settingsplayer(), -1);
  clickat(602, 544);  // again during the closing fade: nothing
  frames(20);
  EXPECT_EQ(qmh::readfile(qmh::path("players-1.ppp")), "");
  EXPECT_EQ(qm::ingame, 0);
}

// Deleting the current player is two saves: the settings, and the emptied profile. Cut off at
// any step of the two (the process killed, as a power cut would), the settings on disk name a
// profile that is there with its name: the one deleted, or the one that follows it.
TEST_F(Popups, ADeleteCutOffBetweenItsSavesLeavesTheSettingsOnANamedProfile) {
  name(2, u"Bea", 5);
  name(5, u"Eve", 9);
  qm::aktplayer = 5;
  qm::savesettings(0);
  const char* files[] = {"settings.txt", "players2.ppp", "players5.ppp"};
  std::map<std::string, std::string> before;
  for (const char* f : files) before[f] = rt::bytes(f);
  for (int step = 1; step <= 14; ++step) {  // seven steps a save
    SCOPED_TRACE("cut off at step " + std::to_string(step));
    for (const auto& [f, bytes] : before) ASSERT_TRUE(qmh::writefile(qmh::path(f), bytes));
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
      openmanager(5);
      clickat(662, 558);
      frames(2);
      pf::test::killatwrite(step);
      clickat(602, 544);  // yes
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    int akt = settingsplayer();
    EXPECT_TRUE(akt == 5 || akt == 2) << akt;
    if (akt == 5 || akt == 2) EXPECT_GT(rt::intat(rt::bytes("players" + std::to_string(akt) + ".ppp"), 3220), 0);
  }
}

TEST(Champions, RankedByLevelThenSlot) {
  for (int n = 1; n <= 15; ++n) {
    qm::player[n] = u"";
    qm::playernextlevel[n] = 1;
    qm::gaty[n] = 0;
    qm::playerpoints[n] = 0;
  }
  struct P {
    int slot, next, gaty, points;
  };
  const P ps[] = {{1, 5, 2, 10}, {2, 9, 2, 1},   {3, 5, 2, 999}, {4, 61, 2, 3}, {5, 1, 2, 50},
                  {6, 30, 1, 7}, {11, 40, 2, 8}, {8, 12, 2, 0},  {9, 2, 2, 0}};
  for (const P& p : ps) {
    qm::player[p.slot] = u"S" + qm::u16(std::to_string(p.slot).c_str());
    qm::playernextlevel[p.slot] = p.next;
    qm::gaty[p.slot] = p.gaty;
    qm::playerpoints[p.slot] = p.points;
  }
  qm::page = 2;
  qm::sortchamps();
  // Slot 6 plays untimed and slot 11 lies beyond the ten ranked slots; empty slots have no clock.
  const std::u16string names[] = {u"S4", u"S8", u"S2", u"S1", u"S3", u"S9", u"S5", u"", u"", u""};
  const int levels[] = {60, 11, 8, 4, 4, 1, 0, -1, -1, -1};
  for (int r = 1; r <= 10; ++r) {
    EXPECT_EQ(qm::champ[r], names[r - 1]) << r;
    EXPECT_EQ(qm::champl[r], levels[r - 1]) << r;
  }
  EXPECT_EQ(qm::champp[5], 999);
  EXPECT_EQ(qm::champp[8], 0);
}

// The champions pop-up with the fonts, texts and pictures of the data folder; the table picture
// is the test's to draw or leave out.
class ChampionsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    qm::loadfonts();
    qm::loadcodetexts();
    ASSERT_NE(qm::ddfont[7], 0) << "the font strips are missing from the data folder";
    qm::ddpopupmedium = pf::loadimage("data/UI/popupmedium.png");
    table = pf::loadimage("data/UI/scores.png");
    ASSERT_NE(table, 0);
    pf::centrehandle(qm::ddpopupmedium);
    pf::centrehandle(table);
  }
  void TearDown() override {
    qm::ddscores = 0;
    pf::freeimage(table);
    pf::freeimage(qm::ddpopupmedium);
  }
  qmh::Session s;
  pf::Image table = 0;
};

// Drawn from the data folder, the table picture leaves the column heads above it whole: it
// changes none of their letters' pixels.
TEST_F(ChampionsTable, LeavesTheColumnHeadsWhole) {
  const int heads[] = {387, 388, 389, 390};  // rank, name, levels, points
  std::u16string words[4];
  for (int k = 0; k < 4; ++k) words[k] = qm::tt_text[heads[k]];
  auto shot = [&](bool withtable, bool withheads) {
    qm::ddscores = withtable ? table : 0;
    for (int k = 0; k < 4; ++k) qm::tt_text[heads[k]] = withheads ? words[k] : u"";
    pf::clear();
    qm::champions();
    return qmh::canvas();
  };
  const auto full = shot(true, true), bare = shot(false, true), noheads = shot(false, false);
  int letters = 0, covered = 0;
  for (size_t i = 0; i < bare.size(); i += 4) {
    if (std::equal(&bare[i], &bare[i] + 3, &noheads[i])) continue;  // no letter of a head here
    ++letters;
    if (!std::equal(&bare[i], &bare[i] + 3, &full[i])) ++covered;
  }
  EXPECT_GT(letters, 200);
  EXPECT_EQ(covered, 0) << "of " << letters << " letter pixels of the heads";
}

// Each row of the champions table stands on a stripe of its own: the picture's stripes take
// turns a row at a time, each row's letters (capitals, accents and descenders) lie wholly on
// one, and the edge between two stripes runs in the gap between two rows' letters.
TEST_F(ChampionsTable, StandsEachRowOnAStripeOfItsOwn) {
  for (int n = 1; n <= 15; ++n) {
    qm::player[n] = n <= 7 ? u"\u00c4gypj\u00e9 Qy" + qm::u16(std::to_string(n).c_str()) : u"";
    qm::playernextlevel[n] = 20 - n;
    qm::gaty[n] = 2;
    qm::playerpoints[n] = 9000 + n;
  }
  for (int k = 387; k <= 392; ++k) qm::tt_text[k] = u"";  // the title and column heads
  // The rows' letters: what the rows draw over the bare pop-up.
  qm::ddscores = 0;
  pf::clear();
  qm::champions();
  const auto rows = qmh::canvas();
  pf::clear();
  pf::drawimage(qm::ddpopupmedium, 515, 387);
  const auto bare = qmh::canvas();
  pf::clear();
  pf::drawimage(table, 512, 399);
  const auto alone = qmh::canvas();  // the picture over black: its own shades, no texture below
  const int w = 1024, top = 399 - pf::imageheight(table) / 2, bottom = top + pf::imageheight(table);
  auto at = [&](const std::vector<uint8_t>& c, int x, int y) { return c.data() + (size_t(y) * w + x) * 4; };
  std::vector<int> inktop, inkbottom;
  for (int y = top; y < bottom; ++y) {
    bool ink = false;
    for (int x = 292; x < 732 && !ink; ++x) ink = !std::equal(at(rows, x, y), at(rows, x, y) + 3, at(bare, x, y));
    bool inrow = inktop.size() > inkbottom.size();
    if (ink && !inrow) inktop.push_back(y);
    if (!ink && inrow) inkbottom.push_back(y - 1);
  }
  ASSERT_EQ(inktop.size(), 7u) << "rows of letters on the table";
  ASSERT_EQ(inkbottom.size(), 7u);
  // The picture's shade down a column between the names and the points; the stripes of the odd
  // rows are lighter than those of the even ones.
  const int probe = 545;
  auto shade = [&](int y) { return at(alone, probe, y)[0] + at(alone, probe, y)[1] + at(alone, probe, y)[2]; };
  double level[2] = {0, 0};
  for (int i = 0; i < 7; ++i) level[i % 2] += shade((inktop[i] + inkbottom[i]) / 2) / (i % 2 ? 3.0 : 4.0);
  ASSERT_GE(level[0] - level[1], 20) << "the stripes of odd and even rows look alike";
  for (int i = 0; i < 7; ++i)
    for (int y = inktop[i]; y <= inkbottom[i]; ++y) {
      bool lit = std::abs(shade(y) - level[0]) < std::abs(shade(y) - level[1]);
      EXPECT_EQ(lit, i % 2 == 0) << "row " << i + 1 << " (letters " << inktop[i] << ".." << inkbottom[i]
                                 << ") crosses a stripe's edge at y " << y;
    }
}

TEST_F(Popups, ChampionsOkClosesAndEndsTheLoseSequence) {
  qm::loserun = 40;
  qm::pop(qm::popchamp);
  EXPECT_EQ(qm::page, 1);
  frames(3);
  EXPECT_EQ(qm::page, 2);
  clickat(512, 560);
  EXPECT_EQ(qm::loserun, 0);
  EXPECT_EQ(qm::ingamedir, 2);
}
}  // namespace

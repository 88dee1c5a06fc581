#include "records/playerstuff.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "platform/pf.h"
#include "records/gamestuff.h"
#include "screens/ingamemenu.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/fonter.h"

namespace qm {
std::u16string player[17];
int sudokuset[17];
int mahjonggset[17];
int match3set[17];
int playersutip[17];
int playersufail[17];
int adlevel[17];
int miniload[17];
int sigametype[17];
int adload[17];
int playertrials[17];
int playertrialsad[17];
int playerid[17];
int playertimesoll[17];
int playertime[17];
int playerhelp[17];
int playerpoints[17];
int playernextlevel[17];
int playerset[17];
int gaty[17];
int playerendlessrun[17];
int playersinglepoints[17];
int adloadpoints[17];
int siloadpoints[17];
int adscroll[17];
int playerrealoffsety[17];
int playerfinished[17];
int anzitems[17];
int anzmoss[17];
int anzkaefer[17];
int tessaset[17];
int playermoneyaktlevel[17];
int playerskipfill[17];
int playertrophyrun[17][31];
int playermja[17][245];
int playermjx[17][245];
int playermjy[17][245];
int playermover1[17];
int playermover2[17];
int playeraltmover1[17];
int playeraltmover2[17];
int playerpusoll[17][8];
int playerlocked[17];

int adventure = 0;
int entry[16];
int oldplayer = 0;
int first = 0;
int eingabe = 0;
int nameerror = 0;

bool validslot(int i) { return i >= 1 && i <= playerslots; }
bool playerchosen() { return validslot(aktplayer) && !player[aktplayer].empty(); }

namespace {
constexpr int keep = INT_MIN;  // the reset leaves the field as it is
constexpr int trophies = 30;
constexpr int pusollstored = 7;
constexpr int fixedbytes = 806 * 4;  // every field up to and with the name length
constexpr int longestname = 1000;    // a longer stored name means the file is damaged
constexpr int maxnamelength = 12;
constexpr int namewidth = 140;  // pixels of a name in the normal font

// The scalar fields in file order with the empty profile, the reset of a new adventure and the
// range a value read from a file is held to.
struct Field {
  int* v;
  const char* name;
  int empty;
  int newadventure;
  int lo, hi;
};
const Field fields[32] = {
    {sudokuset, "sudokuset", 1, keep, INT_MIN, INT_MAX},
    {mahjonggset, "mahjonggset", 1, keep, 1, 3},
    {match3set, "match3set", 1, keep, INT_MIN, INT_MAX},
    {playersutip, "playersutip", 1, keep, INT_MIN, INT_MAX},
    {playersufail, "playersufail", 1, keep, INT_MIN, INT_MAX},
    {adlevel, "adlevel", 0, 0, 0, 61},
    {miniload, "miniload", 0, 0, 0, 1},
    {sigametype, "sigametype", 0, keep, INT_MIN, INT_MAX},
    {adload, "adload", 0, 0, 0, 1},
    {playertrials, "playertrials", 1, keep, INT_MIN, INT_MAX},
    {playertrialsad, "playertrialsad", 1, 1, 1, 1000000},
    {playerid, "playerid", -9999, keep, INT_MIN, INT_MAX},
    {playertimesoll, "playertimesoll", 0, 0, INT_MIN, INT_MAX},
    {playertime, "playertime", 0, 0, 0, 1000000},
    {playerhelp, "playerhelp", 1, keep, INT_MIN, INT_MAX},
    {playerpoints, "playerpoints", 0, 0, 0, 1000000000},
    {playernextlevel, "playernextlevel", 1, 1, 1, 61},
    {playerset, "playerset", 1, 1, INT_MIN, INT_MAX},
    {gaty, "gaty", 0, 0, 0, 2},
    {playerendlessrun, "playerendlessrun", 0, keep, INT_MIN, INT_MAX},
    {playersinglepoints, "playersinglepoints", 0, keep, INT_MIN, INT_MAX},
    {adloadpoints, "adloadpoints", 0, 0, 0, 1000000000},
    {siloadpoints, "siloadpoints", 0, keep, INT_MIN, INT_MAX},
    {adscroll, "adscroll", 0, 0, INT_MIN, INT_MAX},
    {playerrealoffsety, "playerrealoffsety", keep, keep, INT_MIN, INT_MAX},
    {playerfinished, "playerfinished", 0, keep, INT_MIN, INT_MAX},
    {anzitems, "anzitems", 0, 0, 0, 1000000},
    {anzmoss, "anzmoss", 0, 0, 0, 1000000},
    {anzkaefer, "anzkaefer", 0, 0, 0, 1000000},
    {tessaset, "tessaset", 1, keep, INT_MIN, INT_MAX},
    {playermoneyaktlevel, "playermoneyaktlevel", 0, 0, INT_MIN, INT_MAX},
    {playerskipfill, "playerskipfill", 2, 2, INT_MIN, INT_MAX},
};

std::string profilefile(int i) { return userpath + "players" + std::to_string(i) + ".ppp"; }

std::u16string num(int v) { return u16(std::to_string(v).c_str()); }

// The board, the pairs, the trophies and the power-up targets: the same in both resets.
void clearsaved(int i) {
  for (int t = 1; t <= trophies; ++t) playertrophyrun[i][t] = 0;
  for (int j = 1; j <= boardslots; ++j) {
    playermja[i][j] = 0;
    playermjx[i][j] = -1;
    playermjy[i][j] = 0;
  }
  playermover1[i] = playermover2[i] = playeraltmover1[i] = playeraltmover2[i] = 0;
  for (int p = 1; p <= pusollstored; ++p) playerpusoll[i][p] = 0;
}

std::string profilebytes(int i) {
  std::string b;
  b.reserve(fixedbytes + 16);
  for (const Field& fd : fields) putint(b, fd.v[i]);
  for (int t = 1; t <= trophies; ++t) putint(b, playertrophyrun[i][t]);
  for (int j = 1; j <= boardslots; ++j) {
    putint(b, playermja[i][j]);
    putint(b, playermjx[i][j]);
    putint(b, playermjy[i][j]);
  }
  putint(b, playermover1[i]);
  putint(b, playermover2[i]);
  putint(b, playeraltmover1[i]);
  putint(b, playeraltmover2[i]);
  for (int p = 1; p <= pusollstored; ++p) putint(b, playerpusoll[i][p]);
  std::string name = tolatin1(trimtext(player[i]));
  putint(b, int32_t(name.size()));
  b += name;
  return b;
}

void writeprofile(int i) {
  if (savingoff == 1) return;
  const std::string file = profilefile(i);
  if (playerlocked[i] == 1) {
    pf::notsaved(file, "saveplayer: " + file + " is not saved: it could not be read at start");
    return;
  }
  pf::File f = pf::openwrite(file);
  if (f == 0) return;  // the platform says why, once a file
  pf::writebytes(f, profilebytes(i));
  pf::closefile(f);  // a failure is reported by the platform, with its reason
}

// Takes what a profile file holds into slot i, which starts as the empty profile: every whole
// field present is kept (held to its range, each value that had to be held named in fixes), and
// the name is as long as its bytes reach.
void takeprofile(int i, const std::string& b, std::vector<std::string>& fixes) {
  size_t at = 0;
  auto next = [&](int* v, int lo, int hi, const std::string& name) {
    if (at + 4 > b.size()) return;
    int32_t read = getint(b, at);
    *v = std::clamp<int32_t>(read, lo, hi);
    if (*v != read) fixes.push_back(name + " " + std::to_string(read) + " corrected to " + std::to_string(*v));
    at += 4;
  };
  for (const Field& fd : fields) next(&fd.v[i], fd.lo, fd.hi, fd.name);
  for (int t = 1; t <= trophies; ++t) next(&playertrophyrun[i][t], INT_MIN, INT_MAX, "");
  // The saved board is taken as it stands: the resume checks it against the level's layout and
  // deals fresh when a value is out of place, which a clamp would hide.
  for (int j = 1; j <= boardslots; ++j) {
    next(&playermja[i][j], INT_MIN, INT_MAX, "");
    next(&playermjx[i][j], INT_MIN, INT_MAX, "");
    next(&playermjy[i][j], INT_MIN, INT_MAX, "");
  }
  next(&playermover1[i], INT_MIN, INT_MAX, "");
  next(&playermover2[i], INT_MIN, INT_MAX, "");
  next(&playeraltmover1[i], INT_MIN, INT_MAX, "");
  next(&playeraltmover2[i], INT_MIN, INT_MAX, "");
  for (int p = 1; p <= pusollstored; ++p) next(&playerpusoll[i][p], 0, 90, "playerpusoll " + std::to_string(p));
  if (b.size() < size_t(fixedbytes)) return;
  int32_t len = getint(b, fixedbytes - 4);
  size_t namebytes = len > 0 ? std::min(size_t(len), b.size() - fixedbytes) : 0;
  player[i] = trimtext(fromlatin1(b.substr(fixedbytes, namebytes)));
}

// True when its console line said that the slot, current in the settings, is not current now.
bool readprofile(int i) {
  const std::string file = profilefile(i);
  playerlocked[i] = 0;
  if (savingoff == 1) {
    deleteplayer(i);
    return false;
  }
  // The file of the current player is one line whatever is wrong with it, and says that the
  // game goes on without a current player when it holds none.
  const bool current = validslot(i) && i == aktplayer;
  const std::string nocurrent = "; there is no current player";
  pf::File f = pf::openread(file, fixedbytes + longestname);
  if (f == 0 && pf::openstatus() == pf::opennofile) {
    pf::print("loadplayers: " + file + " is missing, written fresh" + (current ? nocurrent : ""));
    deleteplayer(i);
    writeprofile(i);
    return current;
  }
  deleteplayer(i);
  if (f == 0) {
    pf::print("loadplayers: " + file + " cannot be read (" + pf::openerror() +
              "): the slot stays empty and the file is left as it is" + (current ? nocurrent : ""));
    playerlocked[i] = 1;
    return current;
  }
  const int64_t size = pf::filesize(f);
  std::string b = readupto(f, fixedbytes + longestname);
  pf::closefile(f);
  std::vector<std::string> fixes;
  takeprofile(i, b, fixes);
  // Whichever profile it is, current or not, a damaged file is said once. A name length out of
  // its range tells nothing of the size the file should have: that length is what is said. (A
  // negative one with nothing after it is an empty name, as the length 0 is.)
  const int32_t len = b.size() >= size_t(fixedbytes) ? getint(b, fixedbytes - 4) : 0;
  const std::string kept = "what it holds is kept, the file is left as it is until the slot is saved";
  std::string damage;
  if (len > longestname || (len < 0 && size > fixedbytes))
    damage = " is damaged: its name length " + std::to_string(len) + " is outside 0.." + std::to_string(longestname) +
             (len < 0 ? ", the name is empty; "
                      : ", the name is the " + std::to_string(b.size() - fixedbytes) + " bytes after it; ") +
             kept;
  else if (len >= 0 && size != fixedbytes + len)
    damage = " holds " + std::to_string(size) + " bytes instead of " + std::to_string(fixedbytes + len) + ": " + kept;
  if (!fixes.empty()) damage += (damage.empty() ? " is damaged: " : "; ") + listtext(fixes);
  if (damage.empty()) return false;
  const bool unnamed = current && player[i].empty();
  pf::print("loadplayers: " + file + damage + (unnamed ? nocurrent : ""));
  return unnamed;
}

// Anything stored that a new profile in the slot would write over; the identity and the
// untouched offset are no progress.
bool holdsprogress(int i) {
  for (const Field& fd : fields)
    if (fd.empty != keep && fd.v != playerid && fd.v[i] != fd.empty) return true;
  for (int t = 1; t <= trophies; ++t)
    if (playertrophyrun[i][t] != 0) return true;
  for (int j = 1; j <= boardslots; ++j)
    if (playermja[i][j] != 0 || playermjx[i][j] != -1 || playermjy[i][j] != 0) return true;
  if (playermover1[i] || playermover2[i] || playeraltmover1[i] || playeraltmover2[i]) return true;
  for (int p = 1; p <= pusollstored; ++p)
    if (playerpusoll[i][p] != 0) return true;
  return false;
}

// Whether a pop-up may act this frame: while it closes it only draws.
bool acting() { return ingamedir != 2; }

// While a pop-up closes its buttons still draw and light up but take no click.
struct Inert {
  int kept;
  bool on;
  explicit Inert(bool inert) : kept(fireleft), on(inert) {
    if (on) fireleft = 0;
  }
  ~Inert() {
    if (on) fireleft = kept;
  }
};

void closepopup() { ingamedir = 2; }

std::u16string leveltext(int n) {
  int l = playernextlevel[n] == 101 ? 100 : playernextlevel[n];
  std::u16string s = tt_text[106] + u" " + num(l);
  if (playerfinished[n] != 0) s += u"+";
  return s;
}

void drawrow(int n, float y, int size) {
  textout(player[n], 313, y, 1, size);
  textout(leveltext(n), 475, y, 1, size);
  textout(num(playerpoints[n]) + u" " + tt_text[107], 710, y, 2, size);
}

constexpr int notrunyet = INT_MIN;
int newplayerframe = notrunyet;  // frame of the new-player pop-up's last run
}  // namespace

// ---- profile store ---------------------------------------------------------------------------

bool slotfree(int i) { return validslot(i) && player[i].empty() && playerlocked[i] == 0 && !holdsprogress(i); }

void loadplayers(int how) {
  for (int n = 1; n <= playerslots; ++n) playerlocked[n] = 0;
  if (how == def) {
    for (int n = 1; n <= playerslots; ++n) {
      deleteplayer(n);
      saveplayer(n);
    }
  }
  bool said = false;
  for (int n = 1; n <= playerslots; ++n) said = readprofile(n) || said;
  // The current slot from the settings must name a profile.
  if (aktplayer != -1 && !playerchosen()) {
    if (!said) pf::print("loadplayers: the current player " + std::to_string(aktplayer) + " has no profile");
    aktplayer = -1;
  }
}

void saveplayer(int i) {
  if (!validslot(i)) {
    pf::print("saveplayer: no profile slot " + std::to_string(i));
    return;
  }
  if (show == game && winrun == 0 && loserun == 0 && aktplayer == i && adventure == 1) {
    adload[i] = 1;
    adloadpoints[i] = points;
  }
  if (show == game && level >= 1 && level <= 200 && leveltype[level] == mahjongg && winrun == 0 && loserun == 0) {
    // Stored as if the running flight, undo or re-deal had finished.
    mjsaveboard(playermja[i], playermjx[i], playermjy[i], playermover1[i], playermover2[i], playeraltmover1[i],
                playeraltmover2[i]);
  }
  writeprofile(i);
}

void deleteplayer(int i) {
  if (!validslot(i)) return;
  player[i] = u"";
  for (const Field& fd : fields)
    if (fd.empty != keep) fd.v[i] = fd.empty;
  clearsaved(i);
}

void deleteplayerfornewadventure(int i) {
  if (!validslot(i)) return;
  if (adlevel[i] < 100) playerpoints[i] = 0;
  for (const Field& fd : fields)
    if (fd.newadventure != keep && fd.v != playerpoints) fd.v[i] = fd.newadventure;
  clearsaved(i);
}

// ---- player pop-ups --------------------------------------------------------------------------

void managerentries() {
  int pts[17];
  for (int i = 1; i <= playerslots; ++i) {
    pts[i] = playerpoints[i];
    entry[i] = i;
  }
  for (int pass = 0; pass < 15; ++pass)
    for (int i = 1; i <= 14; ++i)
      if (pts[entry[i]] < pts[entry[i + 1]]) std::swap(entry[i], entry[i + 1]);
}

void manager() {
  const bool act = acting();
  pf::setscale(1, 1);
  pf::drawimage(ddpopupmedium, 515, 387);
  pf::drawimage(ddplayermenu, 512, 384);
  textout(tt_text[23], 512, 194, 3, 6);

  int co = 0;
  for (int k = 1; k <= 12; ++k) {
    int n = entry[k];
    if (!validslot(n) || player[n].empty()) continue;
    co += 1;
    int y = 219 + 30 * co;
    if (n == aktplayer) {
      pf::drawimage(ddbar, 512, float(y + 14));
      drawrow(n, float(y), 2);
    }
    bool hover = mx > 300 && mx < 600 && my > y && my < y + 23;
    if (hover && act && fireleft == 1) {
      fireleft = 0;
      aktplayer = n;
    }
    if (n != aktplayer) drawrow(n, float(y), 1);
    if (hover) drawrow(n, float(y), 2);
  }

  Inert inert(!act);
  if (butt3(512, 558, 3, 2, tt_text[5]) == 3) {
    savesettings(0);
    closepopup();
  }
  if (butt3(362, 558, 3, co < 9 ? 2 : -1, tt_text[21]) == 3) {
    int h = 0;
    for (int s = 1; s <= 12 && h == 0; ++s)
      if (slotfree(s)) h = s;
    if (h == 0) {
      ingame = 16;
    } else {
      oldplayer = aktplayer;
      aktplayer = h;
      // A slot left with progress but no name must not pass it on to the new player.
      deleteplayer(h);
      player[h] = u"";
      eingabe = 0;
      playerid[h] = Rand(0, 100000);
      pop(popnewplayer);
      ingame = 16;
    }
  }
  if (butt3(662, 558, 3, 2, tt_text[25]) == 3) {
    pop(popdeleteplayer);
    ingame = 16;
  }
}

void newplayer() {
  bool act = acting();
  const bool named = validslot(aktplayer);
  // Keys typed before the pop-up opened belong to the screen below it: the queue is emptied on
  // the pop-up's first frame, whether it fades in or was switched to from another pop-up.
  bool opening = ingamedir == 1 && ingame <= 2;
  if (opening || (frame != newplayerframe + 1 && frame != newplayerframe))
    while (pf::nextchar() != 0) {
    }
  newplayerframe = frame;

  auto acceptname = [&] {
    if (!named || playerok() != 1) return;
    eingabe = 0;
    // The profile is on disk before the settings point at it: a save cut off between the two
    // leaves the settings as they were, never pointing at a slot without its name.
    saveplayer(aktplayer);
    savesettings(0);
    first = 0;
    PlayS(soundenterping, 512);
    adventure = 1;
    gaty[aktplayer] = 2;
    adlevel[aktplayer] = 0;
    level = 0;
    closepopup();
    act = false;
  };

  pf::setscale(1, 1);
  pf::drawimage(ddminipopup, 515, 387);
  textout(tt_text[21], 512, 204, 3, 6);
  textout(tt_text[22], 512, 299, 3, 7);

  int c = act && named ? pf::nextchar() : 0;
  if (c > 0) {
    std::u16string& name = player[aktplayer];
    if (c == 8) {
      if (!name.empty()) {
        name.pop_back();
        eingabe -= 1;
      }
    } else if (c == 13) {
      acceptname();
    } else if (c >= 32 && c <= 255) {
      // Control codes have no glyph and codes above 255 do not survive the profile file.
      if (eingabe >= maxnamelength) name = name.substr(0, maxnamelength);
      if (textbreite(name, 1) < namewidth && eingabe < maxnamelength) {
        name.push_back(char16_t(c));
        eingabe += 1;
      }
    }
  }

  pf::drawimage(ddcreateplayer, 512, 384);
  if (named) {
    std::u16string shown = player[aktplayer];
    if (fade == 1 && frame % 12 < 6) shown += u"_";
    textout(shown, 392, 369, 1, 1);
  }

  Inert inert(!act);
  if (butt3(422, 544, 3, 2, tt_text[4]) == 3) {
    if (named) player[aktplayer] = u"";
    if (first == 1) {
      aktplayer = -1;
      oldplayer = -1;
      first = 0;
      closepopup();
    } else {
      aktplayer = validslot(oldplayer) && !player[oldplayer].empty() ? oldplayer : -1;
      savesettings(0);
      pop(popmanager);
      ingame = 16;
    }
  }
  if (butt3(602, 544, 3, 2, tt_text[5]) == 3) acceptname();
}

int playerok() {
  if (!validslot(aktplayer)) return 0;
  // A name of blanks would be stored as no name at all and the profile lost.
  player[aktplayer] = trimtext(player[aktplayer]);
  if (player[aktplayer].empty()) player[aktplayer] = trimtext(tt_text[111]);
  return 1;
}

void delplayer() {
  const bool act = acting();
  const bool named = validslot(aktplayer);
  pf::setscale(1, 1);
  pf::drawimage(ddminipopup, 515, 387);
  textout(tt_text[25], 512, 204, 3, 6);
  textout(tt_text[31], 512, 299, 3, 7);
  textout(tt_text[32], 512, 339, 3, 7);
  if (named) textout(player[aktplayer], 512, 389, 3, 1);

  Inert inert(!act);
  if (butt3(422, 544, 3, 2, tt_text[4]) == 3) {
    pop(popmanager);
    ingame = 16;
  }
  if (butt3(602, 544, 3, 2, tt_text[5]) == 3 && named) {
    const int gone = aktplayer;
    int h = 0;
    for (int s = 1; s <= playerslots && h == 0; ++s)
      if (s != gone && !player[s].empty()) h = s;
    // The settings leave the profile before it is emptied: a save cut off between the two
    // keeps the profile, never leaves the settings pointing at an empty slot.
    aktplayer = h == 0 ? -1 : h;
    savesettings(0);
    deleteplayer(gone);
    saveplayer(gone);
    if (h == 0) {
      closepopup();
    } else {
      pop(popmanager);
      ingame = 16;
    }
  }
}

void resetplayerstate() {
  clearall(player, sudokuset, mahjonggset, match3set, playersutip, playersufail, adlevel, miniload, sigametype, adload,
           playertrials, playertrialsad, playerid, playertimesoll, playertime, playerhelp, playerpoints,
           playernextlevel, playerset, gaty, playerendlessrun, playersinglepoints, adloadpoints, siloadpoints, adscroll,
           playerrealoffsety, playerfinished, anzitems, anzmoss, anzkaefer, tessaset, playermoneyaktlevel,
           playerskipfill, playertrophyrun, playermja, playermjx, playermjy, playermover1, playermover2,
           playeraltmover1, playeraltmover2, playerpusoll, playerlocked, entry);
  adventure = 0;
  oldplayer = 0;
  first = 0;
  eingabe = 0;
  nameerror = 0;
  newplayerframe = notrunyet;
}
}  // namespace qm

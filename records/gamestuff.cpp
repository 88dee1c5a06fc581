#include "records/gamestuff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "mahjongg/game.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/menu.h"
#include "text/buttons.h"
#include "text/fonter.h"

namespace qm {
std::u16string tt_text[401];
int maxlevels = 0;
int stagecount[33];
int stagefinish[33];
int leveltype[201];
int levelzeiger[201];
int actiontime[121];
constexpr int firstofkind = 1;  // the kind counters' start: the levels of each kind are numbered from 1
int zm3 = firstofkind, zmj = firstofkind, zsu = firstofkind, zsp = firstofkind, ksp = firstofkind;
int oldticks = 0;

pf::Image ddleinwand = 0;
pf::Image ddminipopup = 0;
pf::Image ddplaysign = 0;
pf::Image ddpuholder[5];
pf::Image ddpuholderoff[5];
pf::Image ddpuholderglow[5];

int besttime[201];
std::u16string besttimename[201];
int besttimeslocked = 0;

std::u16string champ[17];
int champl[17];
int champp[17];

namespace {
constexpr int textcount = 394;
constexpr int textlabel = 17;  // every line of the text table starts with a label of this length
constexpr int timeslabel = 3;
// Far more than the shipped tables hold (9 KB of texts, 480 bytes of times): a larger file is no
// table of ours, and is not read.
constexpr int64_t codetextsbytes = 64 * 1024;
constexpr int64_t timesbytes = 4 * 1024;
constexpr int besttimelevels = 200;
constexpr int besttimerecord = 16;  // a 32-bit time and a 12-byte name
constexpr int besttimenamelen = 12;
constexpr int longestbesttime = 1000000;  // seconds; the level clock's own range

std::u16string num(int v) { return u16(std::to_string(v).c_str()); }

pf::Image loadcentred(const std::string& path) {
  pf::Image img = pf::loadimage(path);
  pf::centrehandle(img);
  return img;
}

void emptybesttimes() {
  for (int k = 1; k <= besttimelevels; ++k) {
    besttime[k] = -1;
    besttimename[k] = u"";
  }
}
// What a data table that could not be opened says: missing, or why it is not read.
void saytable(const std::string& who, const std::string& file) {
  if (pf::openstatus() == pf::opennofile) pf::print(who + ": " + file + " is missing");
  else pf::print(who + ": " + file + " cannot be read (" + pf::openerror() + ")");
}
}  // namespace

// Reads at most limit bytes of a file; the caller learns the length from the result.
std::string readupto(pf::File f, int limit) {
  std::string all;
  while (int(all.size()) < limit) {
    std::string part = pf::readbytes(f, std::min(4096, limit - int(all.size())));
    if (part.empty()) break;
    all += part;
  }
  return all;
}

int32_t getint(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
  return static_cast<int32_t>(v);
}

void putint(std::string& b, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) b.push_back(char((u >> (8 * k)) & 0xFF));
}

void loadcodetexts() {
  const std::string file = "data/texts/codetexts.txt";
  pf::File f = pf::opendata(file, codetextsbytes);
  if (f == 0) saytable("loadcodetexts", file);
  int lines = 0;
  for (int n = 1; n <= textcount; ++n) {
    if (f && !pf::endoffile(f)) ++lines;
    std::string line = f ? pf::readline(f) : std::string();
    tt_text[n] = line.size() > textlabel ? trimtext(fromlatin1(line.substr(textlabel))) : u"";
  }
  // A short table leaves whole screens without words; say so rather than show blanks.
  if (f && lines < textcount)
    pf::print("loadcodetexts: data/texts/codetexts.txt holds " + std::to_string(lines) + " of its " +
              std::to_string(textcount) + " lines; the texts after them are empty");
  if (f) pf::closefile(f);
  for (int n = textcount + 1; n <= 400; ++n) tt_text[n] = u"";
}

void loadtimes() {
  const std::string file = "data/levelz/times.txt";
  pf::File f = pf::opendata(file, timesbytes);
  if (f == 0) saytable("loadtimes", file);
  std::vector<std::string> unplayable, damaged;
  for (int n = 1; n <= 60; ++n) {
    std::string line = f ? pf::readline(f) : std::string();
    std::string limit = line.size() > timeslabel ? line.substr(timeslabel) : std::string();
    actiontime[n] = texttoint(limit);
    // A limit of 0 or below loses the level on its first frame, and a line with more than its
    // number on it was damaged; the data should never hold either.
    if (actiontime[n] <= 0) unplayable.push_back(std::to_string(n));
    else if (textisonlynumber(limit) == 0) damaged.push_back(std::to_string(n));
  }
  if (f) pf::closefile(f);
  if (f == 0 || (unplayable.empty() && damaged.empty())) return;
  std::string line;
  if (!unplayable.empty()) line = "a time limit of 0 or below for levels " + listtext(unplayable, 60);
  if (!damaged.empty())
    line +=
        (line.empty() ? "" : "; ") + std::string("more than a number on the lines of levels ") + listtext(damaged, 60);
  pf::print("loadtimes: data/levelz/times.txt is damaged: " + line);
}

void instleveltypes() {
  // The kind counters start afresh, so building the table twice numbers the same way.
  zm3 = zmj = zsu = zsp = ksp = firstofkind;
  maxlevels = 60;
  stagecount[0] = 0;
  for (int k = 1; k <= 13; ++k) stagecount[k] = 10;
  stagefinish[0] = 0;
  stagefinish[1] = stagecount[1];
  for (int k = 2; k <= 13; ++k) stagefinish[k] = stagecount[k] + stagefinish[k - 1];
  for (int i = 1; i <= 60; ++i) leveltype[i] = mahjongg;
  for (int i = 1; i <= 60; ++i) {
    switch (leveltype[i]) {
      case match3: levelzeiger[i] = zm3++; break;
      case mahjongg: levelzeiger[i] = zmj++; break;
      case sudoku: levelzeiger[i] = zsu++; break;
      case swappuzzle: levelzeiger[i] = zsp++; break;
      case bug: levelzeiger[i] = ksp++; break;
      default: levelzeiger[i] = 0; break;
    }
  }
}

void loadgamestuff() {
  ddleinwand = loadcentred("data/ui/popupbig.png");
  for (int i = 1; i <= 4; ++i) {
    std::string n = std::to_string(i);
    ddpuholder[i] = loadcentred("data/pu/puholder" + n + ".png");
    ddpuholderoff[i] = loadcentred("data/pu/puholder" + n + "off.png");
    ddpuholderglow[i] = loadcentred("data/pu/puholder" + n + "glow.png");
  }
  ddminipopup = loadcentred("data/ui/popupsmall.png");
  ddplaysign = loadcentred("data/texts/gameon.png");
}

void inctime() {
  int h = pf::timerticks(timetimer);
  if (h <= oldticks) return;
  oldticks = h;
  if (!validslot(aktplayer)) return;
  if (gaty[aktplayer] == 1 && winrun == 0) playertime[aktplayer] += 1;
  if (gaty[aktplayer] == 2 && loserun == 0) playertime[aktplayer] -= 1;
}

// ---- best times ------------------------------------------------------------------------------

void loadbesttimes(int how) {
  besttimeslocked = 0;
  if (how == def || savingoff == 1) {
    emptybesttimes();
    savebesttimes();
    return;
  }
  const std::string file = userpath + "besttimes.ppp";
  const int size = besttimelevels * besttimerecord;
  pf::File f = pf::openread(file, size);
  emptybesttimes();
  if (f == 0 && pf::openstatus() == pf::opennofile) {
    pf::print("loadbesttimes: " + file + " is missing, written fresh");
    savebesttimes();
    return;
  }
  if (f == 0) {
    pf::print("loadbesttimes: " + file + " cannot be read (" + pf::openerror() +
              "): no best times are shown and the file is left as it is");
    besttimeslocked = 1;
    return;
  }
  const int64_t held = pf::filesize(f);
  std::string b = readupto(f, size);
  pf::closefile(f);
  std::vector<std::string> damage;
  if (held != size)
    damage.push_back("holds " + std::to_string(held) + " bytes instead of " + std::to_string(size) +
                     (held > size ? "; only the first " + std::to_string(size) + " are read"
                                  : "; the records it does not hold are empty"));
  // A record cut short keeps its time and as much of its name as is there. The game writes a
  // time of seconds used or -1 with a blank name; anything else is damage, and the record keeps
  // only what can be true of it.
  std::vector<std::string> badtimes, badnames;
  for (int k = 1; k <= besttimelevels; ++k) {
    size_t at = size_t(k - 1) * besttimerecord;
    if (at + 4 > b.size()) break;
    int32_t t = getint(b, at);
    std::string name = b.substr(at + 4, besttimenamelen);
    if (t < -1 || t > longestbesttime) {
      badtimes.push_back(std::to_string(k));
      continue;
    }
    besttime[k] = t;
    besttimename[k] = trimtext(fromlatin1(name));
    if (t == -1 && !besttimename[k].empty()) {
      besttimename[k] = u"";
      badnames.push_back(std::to_string(k));
    }
  }
  if (!badtimes.empty())
    damage.push_back(badtimes.size() == 1
                         ? "the time of level " + badtimes[0] + " is out of range and emptied"
                         : "the times of levels " + listtext(badtimes) + " are out of range and emptied");
  if (!badnames.empty())
    damage.push_back(badnames.size() == 1
                         ? "the name of level " + badnames[0] + " stands without a time and is emptied"
                         : "the names of levels " + listtext(badnames) + " stand without a time and are emptied");
  std::string line;
  for (const std::string& d : damage) line += (line.empty() ? (held != size ? " " : " is damaged: ") : "; ") + d;
  if (!line.empty()) pf::print("loadbesttimes: " + file + line);
}

void savebesttimes() {
  std::string b;
  b.reserve(besttimelevels * besttimerecord);
  for (int k = 1; k <= besttimelevels; ++k) {
    putint(b, besttime[k]);
    // Exactly twelve bytes whatever the name, so no record can shift the ones after it; the
    // padding goes only into the file.
    std::string name = tolatin1(besttimename[k]).substr(0, besttimenamelen);
    name.resize(besttimenamelen, ' ');
    b += name;
  }
  const std::string file = userpath + "besttimes.ppp";
  if (savingoff == 1) return;
  if (besttimeslocked == 1) {
    pf::notsaved(file, "savebesttimes: " + file + " is not saved: it could not be read at start");
    return;
  }
  pf::File f = pf::openwrite(file);
  if (f == 0) return;  // the platform says why, once a file
  pf::writebytes(f, b);
  pf::closefile(f);  // a failure is reported by the platform, with its reason
}

// ---- champions -------------------------------------------------------------------------------

void sortchamps() {
  for (int r = 1; r <= 10; ++r) {
    champ[r] = u"";
    champl[r] = -1;
    champp[r] = 0;
  }
  int r = 0;
  for (int l = 121; l >= 0; --l) {
    for (int n = 1; n <= 10; ++n) {
      if (playernextlevel[n] == l && gaty[n] == page) {
        r += 1;
        champ[r] = player[n];
        champl[r] = playernextlevel[n] - 1;
        champp[r] = playerpoints[n];
      }
    }
  }
}

void champions() {
  page = 2;
  sortchamps();
  pf::setscale(1, 1);
  pf::drawimage(ddpopupmedium, 515, 387);
  textout(tt_text[392], 512, 194, 3, 6);
  textout(tt_text[387], 319, 246, 3, 7);
  textout(tt_text[388], 451, 246, 3, 7);
  textout(tt_text[390], 612, 246, 3, 7);
  textout(tt_text[389], 695, 246, 3, 7);
  pf::drawimage(ddscores, 512, 399);
  for (int i = 1; i <= 7; ++i) {
    float y = float(280 + 35 * (i - 1));
    textout(num(i), 322, y, 3, 1);
    if (champl[i] > 0) {
      textout(champ[i], 363, y, 1, 1);
      textout(num(champp[i]), 656, y, 2, 1);
      textout(num(champl[i]), 718, y, 2, 1);
    } else {
      textout(u"---", 363, y, 1, 1);
      textout(u"---", 653, y, 2, 1);
      textout(u"---", 718, y, 2, 1);
    }
  }
  if (butt3(512, 560, 3, 2, tt_text[5]) == 3) {
    loserun = 0;
    ingamedir = 2;
  }
}

void resetgamestuffstate() {
  freeimages(ddleinwand, ddminipopup, ddplaysign, ddpuholder, ddpuholderoff, ddpuholderglow);
  clearall(tt_text, stagecount, stagefinish, leveltype, levelzeiger, actiontime, besttime, besttimename, champ, champl,
           champp);
  maxlevels = 0;
  zm3 = zmj = zsu = zsp = ksp = firstofkind;
  oldticks = 0;
  besttimeslocked = 0;
}
}  // namespace qm

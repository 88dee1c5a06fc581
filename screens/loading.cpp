#include "screens/loading.h"

#include <algorithm>
#include <vector>

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "screens/menu.h"
#include "text/effects.h"
#include "text/fonter.h"

namespace qm {
std::u16string logopath[7];
int introframes[7] = {};
int introskip[7] = {};
pf::Image introimage[7] = {};
int intropages = 0;
int intropage = 0;
int introrun = 0;
int cheatenabled = 0;

// An image into a handle that may still hold one, so loading twice never leaks the first.
void loadinto(pf::Image& h, const std::string& file, bool centred) {
  pf::freeimage(h);
  h = pf::loadimage(file);
  if (h == 0) return;
  if (centred) pf::centrehandle(h);
  else pf::sethandle(h, 0, 0);
}

namespace {
constexpr int introslots = 6;
constexpr int introlines = 29;
// Twenty-nine lines of page settings; what lies past this is no configuration the game wrote.
constexpr int64_t splashbytes = 64 * 1024;

// The file name as the system would open it: trailing blanks and dots are not part of a name.
std::string brandingfile(const std::u16string& name) {
  std::string n = tolatin1(name);
  while (!n.empty() && (n.back() == ' ' || n.back() == '.')) n.pop_back();
  return "data/branding/" + n;
}

bool picturepage(int i) { return !logopath[i].empty() && logopath[i] != u"none"; }
}  // namespace

void readintrosettings(int report) {
  for (int i = 0; i <= introslots; ++i) {
    logopath[i] = u"";
    introframes[i] = 0;
    introskip[i] = 0;
  }
  intropages = 0;
  pf::File f = pf::openread("data/branding/splashconfig.txt", splashbytes);
  if (f == 0) {
    if (pf::openstatus() == pf::opennofile) pf::print("splashconfig.txt is missing: no splash pages");
    else pf::print("splashconfig.txt cannot be read (" + pf::openerror() + "): no splash pages");
    return;
  }
  const int64_t size = pf::filesize(f);
  if (size == 0) {
    pf::closefile(f);
    if (report == 1) pf::print("splashconfig.txt is empty: no splash pages");
    return;
  }
  int slot = 1;
  int lines = 0;
  size_t firstline = 0;
  bool named = false;  // a line names a page's picture, or "none"
  std::vector<std::string> damage;
  if (size > splashbytes)
    damage.push_back("only its first " + std::to_string(splashbytes) + " of " + std::to_string(size) +
                     " bytes are read");
  while (!pf::endoffile(f) && lines < introlines && slot <= introslots) {
    std::u16string line = fromlatin1(pf::readline(f));
    lines += 1;
    if (lines == 1) firstline = line.size();
    std::u16string key = line.substr(0, 4);
    std::u16string value = line.size() > 5 ? line.substr(5) : u"";
    std::string page = "page " + std::to_string(slot);
    if (key == u"file") {
      logopath[slot] = value;
      named = true;
    } else if (key == u"time") {
      introframes[slot] = texttoint(value);
      if (textisonlynumber(tolatin1(value)) == 0)
        damage.push_back(page + " has the time " + std::to_string(introframes[slot]) + " from a damaged line");
    } else if (key == u"skip") {
      introskip[slot] = value == u"true" ? 1 : 0;
      if (value != u"true" && value != u"false") damage.push_back(page + " is not skippable: its skip line is damaged");
    } else if (key == u";---") {
      slot += 1;
    } else if (key != u"page" && !trimtext(line).empty()) {
      damage.push_back("line " + std::to_string(lines) + " is no setting");
    }
  }
  const bool breakless = lines == 1 && pf::endoffile(f) && int64_t(firstline) == std::min(size, splashbytes);
  pf::closefile(f);
  // A file of which no page can be made says why, and that the loading screen follows at once.
  std::string outcome;
  if (!named) {
    damage.push_back(breakless ? "it has no line breaks" : "no line names a page's picture");
    outcome = ": no splash pages";
  }
  // The shipped file is whole; a damaged one still shows what can be read of it, and says so.
  if (report == 1 && !damage.empty()) pf::print("splashconfig.txt is damaged: " + listtext(damage) + outcome);
  // Only slots with a picture are pages; they are shown in slot order with no gaps, so a "none"
  // or a slot that never got a file line cannot become a page of its own.
  for (int i = 1; i <= introslots; ++i) {
    if (!picturepage(i)) continue;
    intropages += 1;
    if (intropages != i) {
      logopath[intropages] = logopath[i];
      introframes[intropages] = introframes[i];
      introskip[intropages] = introskip[i];
    }
  }
  for (int i = intropages + 1; i <= introslots; ++i) {
    logopath[i] = u"";
    introframes[i] = 0;
    introskip[i] = 0;
  }
}

void instzuvo(int w) {
  readintrosettings(w == 1 ? 1 : 0);
  pf::showpointer(false);
  if (w == 1) {
    for (int i = 1; i <= introslots; ++i) pf::freeimage(introimage[i]);
    for (int i = 1; i <= intropages; ++i) loadinto(introimage[i], brandingfile(logopath[i]), true);
  }
  show = zuvo;
  intropage = w;
  introrun = 0;
  fadein();
}

void showzuvo() {
  introrun += 1;
  const bool known = intropage >= 1 && intropage <= intropages;
  if (fade != out) {
    // Without a page to show (no picture in the configuration) the loading screen follows at
    // once; a page whose time is zero or less ends on its first frame instead of never.
    bool ends = !known || introrun >= introframes[intropage] ||
                (introskip[intropage] == 1 && (fireleft == 1 || esc == 1 || enter == 1 || space == 1));
    if (ends) {
      if (known && intropage < intropages) fadeout(zuvo, intropage + 1, 0);
      else fadeout(loadd, 0, 0);
    }
  }
  if (f3 == 1) cheatenabled = 1;
  if (known && introimage[intropage] != 0) pf::drawimage(introimage[intropage], 512, 384);
}

int loadrun = 0;
// Where the bar and the figure start, below and right of their resting places, to glide in.
constexpr int loadbarstart = 1068;
constexpr float loadmadamstart = 824.0f;
int loadbary = loadbarstart;
float loadmadamx = loadmadamstart;

pf::Image ddcursor = 0;
pf::Image ddloadbg1 = 0;
pf::Image ddloadbar = 0;
pf::Image ddloadmadam = 0;
pf::Image ddloadfill = 0;
pf::Image ddloadglow = 0;
pf::Image ddlogoglow = 0;

void loadload() {
  cheatenabled = 0;
  loadinto(ddcursor, "data/UI/cursor.png", true);
  loadinto(ddloadbg1, "data/bg/loadbg.png", false);
  loadinto(ddloadbar, "data/UI/loadbar.png", true);
  loadinto(ddloadmadam, "data/UI/loadmadam.png", true);
  loadinto(ddloadfill, "data/UI/loadfill.png", false);
  loadinto(ddloadglow, "data/UI/loadglow.png", false);
  loadinto(ddlogoglow, "data/effects/logoglow.png", true);
  loadcodetexts();
  loadfonts();
  // The loading screen's loaders ask for these sounds and pictures, in this order; read and
  // decoded ahead while the splash pages and the bar run, they cost those frames almost nothing.
  // The first ones are asked for as the loading screen opens; the pictures of its later frames
  // are decoded once the splash pictures are gone, so that the two are never held together.
  pf::prefetch({"data/sound", "data/music/titel.ogg", "data/bg/menubg.jpg"});
}

void instload() {
  pf::showpointer(false);
  loadmenustuff_dynamic();
  loadbary = loadbarstart;
  loadrun = 0;
  loadmadamx = loadmadamstart;
  initsound();
  playmusic("titel.ogg");
  show = loadd;
  fadein();
}

void showload() {
  pf::setblend(pf::blendalpha);
  pf::setalpha(loadrun > 260 ? float(280 - loadrun) * 0.05f : 1.0f);
  pf::drawimage(ddloadbg1, 0, 0);
  pf::setalpha(1);

  loadrun += 1;

  if (loadrun > 30) loadmadamx = loadmadamx - (loadmadamx - 774.0f) * 0.1f;
  pf::setalpha(loadrun > 260 ? float(280 - loadrun) * 0.05f : float(loadrun - 30) * 0.025f);
  pf::drawimage(ddloadmadam, loadmadamx, 395);
  pf::setalpha(1);

  if (loadrun > 50 && loadrun <= 220) loadbary = int(float(loadbary) - float(loadbary - 708) * 0.1f);
  if (loadrun > 220) loadbary += 5;

  float sc = std::clamp(float(loadrun - 50) * 0.008f, 0.0f, 1.0f);
  pf::setscale(sc, 1);
  pf::drawimage(ddloadfill, 336, float(loadbary - 33));
  pf::setscale(1, 1);
  pf::setblend(pf::blendlight);
  pf::drawimage(ddloadglow, 336 + 352 * sc - 5, float(loadbary - 33));
  pf::setblend(pf::blendalpha);

  pf::drawimage(ddloadbar, 512, float(loadbary));
  textout(tt_text[26], 512, float(loadbary - 14), 3, 3);

  switch (loadrun) {
    case 10:
      for (int i = 1; i <= 6; ++i) pf::freeimage(introimage[i]);
      pf::prefetch({"data/UI", "data/mahjongg", "data/match3", "data/effects", "data/pu", "data/texts/gameon.png"});
      break;
    case 100:
      loadmenustuff();
      loadmahjonggstuff();
      break;
    case 105:
      loadtimes();
      loadswapmatch3stuff();
      instleveltypes();
      break;
    case 110:
      loadgamestuff();
      loadeffects();
      break;
    case 115:
      load_for_preview_mahjongg();
      pf::endprefetch();  // the last loader is done: drop the pictures nobody asked for
      break;
    case 280: fadeout(menu, 0, 0); break;
    default: break;
  }

  if (f3 == 1) cheatenabled = 1;
}

void deleteloadstuff_dynamic() {
  pf::freeimage(ddloadbg1);
  pf::freeimage(ddloadmadam);
  pf::freeimage(ddloadbar);
  pf::freeimage(ddloadfill);
  pf::freeimage(ddloadglow);
}

void resetloadingstate() {
  freeimages(introimage, ddcursor, ddloadbg1, ddloadbar, ddloadmadam, ddloadfill, ddloadglow, ddlogoglow);
  clearall(logopath, introframes, introskip);
  intropages = 0;
  intropage = 0;
  introrun = 0;
  cheatenabled = 0;
  loadrun = 0;
  loadbary = loadbarstart;
  loadmadamx = loadmadamstart;
}
}  // namespace qm

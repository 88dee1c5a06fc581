#include "frame/QuillmereMahJongg.h"

#include <vector>

#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "frame/powerdllloader.h"
#include "mahjongg/game.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/map.h"
#include "screens/menu.h"
#include "screens/story.h"
#include "text/fonter.h"

namespace qm {
// ---- start-up, main loop, frame dispatcher --------------------------------------------------
std::u16string programmname;
const std::u16string version = u"mj1";
int close = 0;
pf::Timer frametimer = 0;
pf::Timer timetimer = 0;
pf::Timer fpstimer = 0;
int virginizer = 0;
int frame = 0;
int fpsframes = 0;
int fpsoldticks = 0;
int fps = 0;
int show = 0;
int showalt = 0;
int stage = 0;
int level = 0;
int pause = 0;
int mo = 0;
int moalt = 0;

// ---- input ------------------------------------------------------------------------------------
int mx = 0, my = 0;
int fireleft = 0, fireright = 0;
int leftdown = 0, rightdown = 0;
int leftdowncount = 0, rightdowncount = 0;
int enter = 0, esc = 0, space = 0, f1 = 0, f2 = 0, f3 = 0, f4 = 0;
int mouseok = 0;
int SuspendedEvent = 0;

// ---- settings and display ---------------------------------------------------------------------
std::string userpath;
int fullscreen = 0;
int aktplayer = 0;
int sprache = 0;
int playercursor = 0;
int settingslocked = 0;
int savingoff = 0;
int savefoldermade = 0;
int32_t WindowHandle = 0;

int quillmeremain() {
  if (!pf::startup()) return 1;
  startmain();
  while (close != 1) mainpass();
  pf::shutdown();
  return 0;
}

void startmain() {
  programmname = u"Quillmere Mahjong";
  pf::settitle(tolatin1(programmname));
  ccCreateMutex(version);
  // Without its data folder the game runs on, blank and silent: the console says why.
  if (!pf::direxists("data"))
    pf::print("the data folder data/ beside the program is missing: no pictures, sounds or texts");
  frametimer = pf::createtimer(50);
  timetimer = pf::createtimer(1);
  fpstimer = pf::createtimer(1);
  loadpowerdll();
  // Every global array of the game is a static array, zero from the start.
  virginizer = 0;
  makepath();
  instmain();
  sprache = 0;
}

void instmain() {
  testpowerdll();
  if (virginizer == 1) savesettings(1);
  loadsettings();
  if (virginizer == 1) {
    loadplayers(def);
    loadbesttimes(def);
  } else {
    loadplayers(0);
    loadbesttimes(0);
  }
  pause = -1;
  frame = 0;
  mouseok = 0;
  pf::seedrand(pf::millisecs());
  instgraphic();
  fadecolor = 0;
  fpsoldticks = pf::timerticks(fpstimer);
  loadload();
  instzuvo(1);
}

void mainpass() {
  pf::clear();
  inputter();
  doall();
  // The platform reports a display it cannot restore (or a test's frame limit) this way; the
  // loop then ends in order after this frame.
  if (!pf::present()) close = 1;
  pf::waittimer(frametimer);
}

void fpstime() {
  fpsframes += 1;
  int t = pf::timerticks(fpstimer);
  if (t > fpsoldticks) {
    fpsoldticks = t;
    fps = fpsframes;
    fpsframes = 0;
  }
}

void doall() {
  pf::setviewport(0, 0, 1024, 768);
  fpstime();
  frame += 1;
  fading();
  stage = 1;
  if (validslot(aktplayer)) stage = whatstage();
  switch (show) {
    case loadd: showload(); break;
    case zuvo: showzuvo(); break;
    case menu: showmenu(); break;
    case story: showstory(); break;
    case game: showgame(); break;
    case adventuremap: showadventuremap(); break;
    default: break;
  }
  // While the window is minimised after a suspend no set-up may resume the game behind the
  // player's back.
  if (SuspendedEvent == 2) pause = 1;
  if (frame > 30) sounds();
  if (SuspendedEvent == 0 && pause == 1 && show != loadd && show != zuvo) {
    if (ddblack != 0) pf::drawimage(ddblack, 512, 384);
    textout(tt_text[92], 512, 353, 3, 4);
    textout(tt_text[93], 512, 403, 3, 2);
    // The overlay acts on one single click only; the click is left for whoever reads it next.
    if (fireleft == 1) pause = -1;
  }
  if (ddcursor != 0) {
    bool owncursor = !(playercursor == -1 || show == loadd || show == zuvo);
    moalt = mo;
    if (mo == 0 && ingame > 0) mo = 1;
    if (mo == 0 && winrun > 290) mo = 1;
    if (moalt == 0 && mo == 1 && playercursor == -1) pf::showpointer(true);
    pf::setalpha(1);
    if (showalt == loadd && show == menu && menurun < 20) {
      // Coming from the loading screen the cursor fades in, held where the menu expects it.
      pf::setalpha(float(menurun) * 0.05f);
      mx = 512;
      my = 668;
      pf::movepointer(512, 668);
    }
    if (owncursor) pf::drawimage(ddcursor, float(mx + 22), float(my + 33), 0);
  }
  if (show != loadd && show != zuvo && f1 == 1 && cheatenabled == 1)
    textout(u16(std::to_string(fps).c_str()) + u" FPS", 50, 70, 1, 1);
}

// ---- input polling and suspend ----------------------------------------------------------------
void inputter() {
  fireleft = 0;
  fireright = 0;
  leftdown = 0;
  rightdown = 0;
  pf::pollinput();
  if (mouseok == 1) {
    pf::mouseclient(mx, my);
    fireleft = pf::mousehits(1);
    fireright = pf::mousehits(2);
    leftdown = pf::mousedown(1) ? 1 : 0;
    rightdown = pf::mousedown(2) ? 1 : 0;
    leftdowncount = leftdown == 1 ? leftdowncount + 1 : 0;
    rightdowncount = rightdown == 1 ? rightdowncount + 1 : 0;
    if (fullscreen == 0) {
      // The single-precision factor lies just below 1.28; the product is taken in double
      // precision, so the client point (400, 300) gives (511, 383).
      mx = int(double(mx) * double(1.28f));
      my = int(double(my) * double(1.28f));
    }
  }
  enter = esc = space = f3 = f2 = f1 = f4 = 0;
  if (pf::keydown(13)) enter = 1;
  if (pf::keydown(27)) esc = 1;
  if (pf::keydown(32)) space = 1;
  if (pf::keydown(114)) f3 = 1;
  if (pf::keydown(113)) f2 = 1;
  if (pf::keydown(112)) f1 = 1;
  if (pf::keydown(115)) f4 = 1;
  if (pf::closerequested()) pop(99);
  for (int e = pf::nextappevent(); e != pf::appnone; e = pf::nextappevent()) {
    if (e == pf::appsuspend) SuspendedEvent = 1;
    else if (e == pf::appresume) SuspendedEvent = 0;
  }
  if (DllHandle != 0 && GetPowerChangeIdentifier != nullptr) {
    // Only a new report suspends: a library that keeps returning the same non-zero value would
    // otherwise minimise the game again on every return.
    int v = GetPowerChangeIdentifier();
    if (v != 0 && v != PowerState) SuspendedEvent = 1;
    PowerState = v;
  }
  if (SuspendedEvent == 1 && pause == -1) {
    SuspendedEvent = 2;
    pause = 1;
    if (validslot(aktplayer) && (show == game || show <= 0)) saveplayer(aktplayer);
    savesettings(0);
    ccMinimiseWindow(WindowHandle);
    if (musicchannel != 0) pf::pausechannel(musicchannel);
  }
  if (SuspendedEvent == 2) pause = 1;
}

// ---- save folder and settings -----------------------------------------------------------------
namespace {
struct Setting {
  const char* name;
  int* value;
  int standard;
};
const Setting settings[6] = {
    {"fullscreen", &fullscreen, 1}, {"musiklautsoll", &musiklautsoll, 280},
    {"soundlaut", &soundlaut, 280}, {"aktplayer", &aktplayer, -1},
    {"sprache", &sprache, 0},       {"playercursor", &playercursor, 1},
};

// Six short lines; more than this is not a settings file the game wrote.
constexpr int settingsbytes = 4096;

void correct(const Setting& s, int to, std::vector<std::string>& fixes) {
  fixes.push_back(std::string(s.name) + " " + std::to_string(*s.value) + " corrected to " + std::to_string(to));
  *s.value = to;
}

// lead: what is wrong with the file as a whole, said first on the same line.
void checkinto(std::vector<std::string>& fixes, const std::string& lead = "") {
  const Setting& full = settings[0];
  if (*full.value != 0 && *full.value != 1) correct(full, 1, fixes);
  for (int i = 1; i <= 2; ++i) {
    const Setting& v = settings[i];
    if (*v.value < 0) correct(v, 0, fixes);
    if (*v.value > 280) correct(v, 280, fixes);
  }
  const Setting& akt = settings[3];
  if (*akt.value != -1 && !validslot(*akt.value)) correct(akt, -1, fixes);
  const Setting& spr = settings[4];
  if (*spr.value != english && *spr.value != deutsch) correct(spr, english, fixes);
  const Setting& cur = settings[5];
  if (*cur.value != 1 && *cur.value != -1) correct(cur, 1, fixes);
  // A damaged file is one console line, not one a field.
  if (!lead.empty()) pf::print("settings.txt " + lead + (fixes.empty() ? "" : "; " + listtext(fixes, 6)));
  else if (!fixes.empty()) pf::print("settings.txt: " + listtext(fixes, 6));
}
}  // namespace

std::string savefolderpath() {
  std::string base = ccGetSpecialFolder(35);
  // Saves never go beside the program or into the current folder: a player who shares the
  // machine's program folder would share the profiles too.
  if (base.empty()) return "";
  return base + "dovevevozad/" + tolatin1(programmname) + "-v-0-0-2/";
}

void makepath() {
  virginizer = 0;
  savingoff = 0;
  userpath = savefolderpath();
  std::string off;
  const std::string folder = userpath.empty() ? "" : userpath.substr(0, userpath.size() - 1);
  if (userpath.empty()) {
    off = "no home folder (HOME is not set and the password database names none)";
  } else if (pf::notfolder(folder)) {
    off = "the save folder " + userpath + " is not a folder";
  } else if (pf::pathmissing(folder)) {
    // Only a folder that is not there at all makes a first run: one that cannot be listed still
    // holds the player's files.
    if (pf::makedirs(userpath)) {
      virginizer = 1;
      return;
    }
    off = "could not create the save folder " + userpath;
  }
  if (!off.empty()) {
    pf::print(off + ": the game runs without saving");
    savingoff = 1;
    userpath = "";
    return;
  }
  // The single-instance guard holds the folder and found it empty: a first run, whether this
  // copy made it or another one that started at the same instant and lost the lock.
  if (savefoldermade == 1) {
    virginizer = 1;
    return;
  }
  // Temporary files of saves that were cut off; the files they were meant to replace are whole.
  std::vector<std::string> names = {"settings.txt", "besttimes.ppp"};
  for (int n = 1; n <= playerslots; ++n) names.push_back("players" + std::to_string(n) + ".ppp");
  int removed = 0;
  for (const std::string& n : names) removed += pf::removetemps(userpath, n);
  if (removed > 0)
    pf::print("removed " + std::to_string(removed) + " unfinished save file" + (removed == 1 ? "" : "s") + " from " +
              userpath);
}

void loadsettings() {
  std::string path = userpath + "settings.txt";
  settingslocked = 0;
  if (savingoff == 1) {
    for (const Setting& s : settings) *s.value = s.standard;
    musiklaut = musiklautsoll;
    return;
  }
  pf::File f = pf::openread(path, settingsbytes);
  if (f == 0 && pf::openstatus() == pf::opennofile) {
    // A save folder without its settings (an interrupted first run, a deleted file) starts from
    // the defaults and writes them at once.
    pf::print("settings.txt missing: the default settings are written");
    savesettings(1);
    f = pf::openread(path, settingsbytes);
  } else if (f == 0) {
    // The player's settings are still in the file: play with the defaults and leave it alone.
    pf::print("settings.txt cannot be read (" + pf::openerror() +
              "): the default settings are used and the file is left as it is");
    for (const Setting& s : settings) *s.value = s.standard;
    settingslocked = 1;
  }
  if (f == 0) {
    musiklaut = musiklautsoll;
    return;
  }
  std::string oversize;
  if (pf::filesize(f) > settingsbytes)
    oversize = "holds " + std::to_string(pf::filesize(f)) + " bytes: only the first " + std::to_string(settingsbytes) +
               " are read";
  std::vector<std::string> fixes;
  for (const Setting& s : settings) {
    std::string line = pf::readline(f);
    if (textisnumber(line) == 1) {
      *s.value = texttoint(line);
    } else {
      fixes.push_back("no value for " + std::string(s.name) + ", using " + std::to_string(s.standard));
      *s.value = s.standard;
    }
  }
  pf::closefile(f);
  checkinto(fixes, oversize);
  musiklaut = musiklautsoll;
}

void savesettings(int how) {
  if (how == 1) {
    for (const Setting& s : settings) *s.value = s.standard;
  }
  if (savingoff == 1) return;
  if (settingslocked == 1) {
    pf::notsaved(userpath + "settings.txt", "settings.txt is not saved: it could not be read at start");
    return;
  }
  pf::File f = pf::openwrite(userpath + "settings.txt");
  if (f == 0) return;  // the platform says why, once a file
  for (const Setting& s : settings) pf::writeline(f, std::to_string(*s.value));
  pf::closefile(f);  // a failure is reported by the platform, with its reason
}

// ---- display ----------------------------------------------------------------------------------
namespace {
// Opens the given mode; when it cannot be opened the other one is tried, so the game never draws
// to a display that does not exist. Returns the mode that opened, or -1.
int opendisplaymode(int full) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int want = attempt == 0 ? full : 1 - full;
    if (pf::opendisplay(want == 1 ? pf::dspfullscreen : pf::dspwindow)) {
      if (want == 0) ccEnableMinimize(pf::windowhandle());
      if (attempt == 1)
        pf::print(want == 1 ? "the window did not open: full screen instead"
                            : "full screen did not open: the window instead");
      return want;
    }
  }
  pf::print("no display could be opened");
  return -1;
}
}  // namespace

void instgraphic() {
  int m = opendisplaymode(fullscreen == 0 ? 0 : 1);
  if (m < 0) {
    close = 1;
    return;
  }
  fullscreen = m;
  WindowHandle = pf::windowhandle();
  if (DllHandle != 0 && InstallWndProc != nullptr) InstallWndProc(WindowHandle);
  ccSetIcon("icon32.ico", WindowHandle);
}

void togglefullscreen() {
  pause = 1;
  // The other mode goes through the same set-up as at start-up: window handle, power library,
  // icon. Every image stays loaded across the switch.
  fullscreen = fullscreen == 1 ? 0 : 1;
  instgraphic();
}

void resetmainstate() {
  programmname = {};
  close = 0;
  frametimer = 0;
  timetimer = 0;
  fpstimer = 0;
  virginizer = 0;
  savingoff = 0;
  savefoldermade = 0;
  frame = 0;
  fpsframes = 0;
  fpsoldticks = 0;
  fps = 0;
  show = 0;
  showalt = 0;
  stage = 0;
  level = 0;
  pause = 0;
  mo = 0;
  moalt = 0;
  mx = 0;
  my = 0;
  fireleft = 0;
  fireright = 0;
  leftdown = 0;
  rightdown = 0;
  leftdowncount = 0;
  rightdowncount = 0;
  enter = 0;
  esc = 0;
  space = 0;
  f1 = 0;
  f2 = 0;
  f3 = 0;
  f4 = 0;
  mouseok = 0;
  SuspendedEvent = 0;
  userpath = {};
  fullscreen = 0;
  aktplayer = 0;
  sprache = 0;
  playercursor = 0;
  settingslocked = 0;
  WindowHandle = 0;
}
}  // namespace qm

#include "screens/map.h"

#include <cmath>
#include <string>

#include "frame/QuillmereMahJongg.h"
#include "frame/eigener_commoncode.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "screens/story.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"
#include "text/numbers.h"

namespace qm {
int maprun = 0;
float mapsigny = 0.0f;
int seite = 0;
int leveltouch[61] = {};

pf::Image ddmapframe = 0;
pf::Image ddmapfull[7] = {};
pf::Image ddmapblend = 0;
pf::Image ddmappopup2 = 0;
pf::Image ddstagemap = 0;
pf::Image ddmjsymbol = 0;
pf::Image ddstagesign = 0;

namespace {

// The current player's slot, or the unused slot 0 when no valid player is chosen, so that a
// damaged setting never indexes outside the profile arrays.
int me() { return validslot(aktplayer) ? aktplayer : 0; }

// The furthest level as the screens show it: a damaged profile still reads as a level 1..61.
int nextlevel() {
  int p = playernextlevel[me()];
  return p < 1 ? 1 : p > 61 ? 61 : p;
}

int stagebegin(int s) { return stagefinish[s - 1] + 1; }

void loadstagesign(int i) {
  int r = 0, g = 0, b = 0;
  pf::maskcolour(r, g, b);
  pf::setmaskcolour(255, 255, 0);
  loadinto(ddstagesign, "data/map/stagesign" + std::to_string(i) + ".png", false);
  pf::setmaskcolour(r, g, b);
}

void drawstagesigns() {
  const int p = nextlevel();
  for (int i = 1; i <= 6; ++i) {
    const bool locked = p <= stagefinish[i - 1];
    const bool done = p > stagefinish[i];
    if (!locked && !done && p < 61 && maprun > 30) {
      // Starts from almost nothing on frame 31 and pulses every 90 frames.
      pf::setblend(pf::blendlight);
      pf::setalpha(float(0.5 - 0.5 * cosdeg(maprun * 4 - 120)));
      pf::drawimage(ddmapblend, float(mapx[i]), float(mapy[i] - 8));
      pf::setblend(pf::blendalpha);
      pf::setalpha(1);
    }
    // `layer` is still what the previous frame left, so a pop-up that just closed keeps the
    // signs inert for one more frame.
    pf::setscale(1, 1);
    bool hovered = layer == layer1 && ingame == 0 && pause == -1 && fade == in && ddmapfull[i] != 0 &&
                   pf::overlap(ddcoll3, float(mx), float(my), 0, ddmapfull[i], float(mapx[i]), float(mapy[i]), 0);
    if (hovered && fireleft == 1) {
      seite = i;
      loadstagesign(i);
      PlayS(soundbutton1, mx);
      pop(popstage);
    }
    if (hovered) pf::setscale(1.02f, 1.02f);
    pf::setalpha(locked ? 0.5f : 1.0f);
    pf::drawimage(ddmapfull[i], float(mapx[i]), float(mapy[i]));
    pf::setscale(1, 1);
  }
}

void continueadventure() {
  const int i = me();
  const int p = nextlevel();
  // A board saved on a lower level is given up for the furthest one, with a fresh clock.
  if (adload[i] > 0 && adlevel[i] < p) {
    adload[i] = 0;
    playertime[i] = 0;
    playertrialsad[i] = 1;
  }
  if (miniload[i] > 0 && adlevel[i] < p) {
    miniload[i] = 0;
    playertime[i] = 0;
  }
  adlevel[i] = p;
  level = p;
  fadeout(game, 0, 0);
}

std::u16string besttimeline(int i) {
  if (besttime[i] < 0) return tt_text[345];
  return tt_text[343] + u"  " + timetostr(besttime[i]) + u" " + tt_text[344] + u" " + besttimename[i];
}

}  // namespace

void instadventuremap() {
  deletestorystuff_dynamic();
  deletegamestuff_dynamic();
  deletemenustuff_dynamic();
  loadmapstuff_dynamic();
  mouseok = 1;
  showalt = show;
  ingame = 0;
  pause = -1;
  maprun = 0;
  mapsigny = -70;
  stage = whatstage();
  // From the menu the title music is already playing; after a win the win or story music goes on.
  if (show != menu && winrun <= 0) playmusic("titel.ogg");
  for (int i = 1; i <= 60; ++i) leveltouch[i] = 0;
  show = adventuremap;
  fadein();
}

void showadventuremap() {
  pf::setcolour(fadecolor, fadecolor, fadecolor);
  pf::setblend(pf::blendalpha);
  pf::drawimage(ddmapframe, 512, 384);
  maprun += 1;
  if (maprun >= 51) mapsigny += (50.0f - mapsigny) * 0.2f;
  const int y = int(mapsigny);
  pf::drawimage(ddtextfield2, 512, float(y));
  stage = whatstage();
  pf::setalpha(1);
  const int p = nextlevel();
  textout(player[me()], 512, float(y - 40), 3, 2);
  if (p < 61)
    textout(tt_text[(p - 1) / 10 + 68] + u" - " + u16(std::to_string((p - 1) % 10 + 1).c_str()), 512, float(y - 5), 3,
            1);
  else textout(tt_text[105], 512, float(y - 5), 3, 1);
  drawstagesigns();
  pf::setalpha(1);
  layer = ingame > 0 ? layer2 : layer1;
  if (ingame > 0) pf::setalpha(1 - float(ingame) * 0.0625f);
  if (butt3(392, 737, 2, layer1, tt_text[96]) == 3) fadeout(menu, 0, 0);
  if (butt3(632, 737, 2, p < 61 ? layer1 : 0, tt_text[97]) == 3) continueadventure();
  pf::setalpha(1);
  pf::setrotation(0);
  draweff();
  pf::setalpha(1);
  showingamemenu();
}

int whatstage() {
  if (!validslot(aktplayer)) return 1;
  int r = 1;
  for (int i = 1; i <= 12; ++i)
    if (adlevel[aktplayer] > stagefinish[i]) r = i + 1;
  return r < 1 ? 1 : r > 12 ? 12 : r;
}

int whatlevel() {
  int s = stage < 1 ? 1 : stage > 32 ? 32 : stage;
  return adlevel[me()] - stagefinish[s - 1];
}

void loadmapstuff_dynamic() {
  loadinto(ddmapframe, "data/map/mapframe.png", true);
  for (int i = 1; i <= 6; ++i) loadinto(ddmapfull[i], "data/map/mapsign" + std::to_string(i) + ".png", true);
  loadinto(ddmapblend, "data/map/mapblend.png", true);
  loadinto(ddmappopup2, "data/map/mappopup3.png", true);
  loadinto(ddstagemap, "data/map/stagemap.png", true);
  loadinto(ddmjsymbol, "data/map/mjsymbol.png", true);
}

void deletemapstuff_dynamic() {
  pf::freeimage(ddmappopup2);
  pf::freeimage(ddstagemap);
  pf::freeimage(ddstagesign);
  pf::freeimage(ddmjsymbol);
  for (int i = 1; i <= 6; ++i) pf::freeimage(ddmapfull[i]);
  // The map picture and the glow are loaded again on every visit.
  pf::freeimage(ddmapframe);
  pf::freeimage(ddmapblend);
}

void showmapstage() {
  const float a0 = pf::alpha();
  const int s = seite < 1 ? 1 : seite > 6 ? 6 : seite;
  const int pl = me();
  const int p = nextlevel();
  pf::setscale(1, 1);
  pf::drawimage(ddmappopup2, 515, 407);
  pf::drawimage(ddstagemap, 512, 560);
  pf::drawimage(ddstagesign, 208, 257);
  textout(tt_text[s + 67], 512, float(404 - pf::imageheight(ddmappopup2) / 2 + 30), 3, 6);
  for (int i = stagebegin(s), k = 1; i <= stagefinish[s]; ++i, ++k) {
    const int x = 275 + 53 * (k - 1);
    const int y = 567;
    const bool unlocked = p >= i;
    const float a = unlocked ? a0 : a0 * 0.3f;
    const bool hovered = unlocked && x - 25 < mx && mx < x + 25 && y - 25 < my && my < y + 25;
    if (hovered) {
      if (leveltouch[i] < 10) leveltouch[i] += 2;
    } else if (leveltouch[i] > 0) {
      leveltouch[i] -= 2;
    }
    // Only a fully open pop-up takes the click.
    if (hovered && fireleft == 1 && a0 > 0.95f) {
      PlayS(soundlaypart, 512);
      if (adload[pl] > 0 && adlevel[pl] != i) {
        adload[pl] = 0;
        playertime[pl] = 0;
        playertrialsad[pl] = 1;
      }
      adlevel[pl] = i;
      level = i;
      fadeout(game, 0, 0);
    }
    if (hovered) {
      pf::setalpha(a);
      pf::setscale(1, 1);
      if (leveltype[i] == mahjongg) draw_preview_mahjongg(levelzeiger[i]);
      textout(besttimeline(i), 512, 485, 3, 7);
    }
    const float sc = 0.8f + float(leveltouch[i]) * 0.02f;
    pf::setscale(sc, sc);
    pf::setalpha(a);
    pf::drawimage(ddmjsymbol, float(x), float(y));
  }
  pf::setscale(1, 1);
  pf::setalpha(a0);
  if (butt3(512, 644, 3, layer2, tt_text[4]) == 3) ingamedir = 2;
}

void resetmapstate() {
  freeimages(ddmapframe, ddmapfull, ddmapblend, ddmappopup2, ddstagemap, ddmjsymbol, ddstagesign);
  clearall(leveltouch);
  maprun = 0;
  mapsigny = 0.0f;
  seite = 0;
}
}  // namespace qm

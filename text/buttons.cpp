#include "text/buttons.h"

#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/eigener_commoncode.h"
#include "frame/fader.h"
#include "text/fonter.h"

namespace qm {
int layer = 0;

pf::Image ddbutt3[11] = {};
pf::Image ddbutt[50] = {};
pf::Image ddcoll3 = 0;

namespace {

bool active(int l) { return layer == l && fade == 1 && pause == -1; }

// The dimmed colour of a button on another layer.
int dim(int hc) { return int(hc * 0.5); }

}  // namespace

int butt3(int x, int y, int a, int l, const std::u16string& s) {
  int hc = pf::colourred();
  float al = pf::alpha();
  pf::Image img = (a >= 0 && a <= 10) ? ddbutt3[a] : 0;
  int result = 0;
  // A button image that is not there gives no hit box; the caption is still drawn.
  if (img != 0) {
    int w = pf::imagewidth(img) / 2 - 30;
    int h1 = pf::imageheight(img) / 2;
    int h2 = pf::imageheight(img) / 2 - 10;
    if (x - w < mx && mx < x + w && y - h1 < my && my < y + h2 && active(l)) {
      result = 2;
      if (fireleft == 1) {
        result = 3;
        fireleft = 0;
        PlayS(soundbutton1, x);
      }
    }
  }
  pf::setscale(1, 1);
  if (layer == l) pf::setcolour(hc, hc, hc);
  else pf::setcolour(dim(hc), dim(hc), dim(hc));
  float capy = float(a == 1 ? y - 17 : y - 19);
  if (img != 0) pf::drawimage(img, float(x), float(y));
  if (!s.empty()) textout(s, x, capy, 3, 2);
  if (result == 2 || result == 3) {
    pf::setblend(pf::blendlight);
    pf::setalpha(al * 0.15f);
    if (img != 0) pf::drawimage(img, float(x), float(y));
    if (!s.empty()) textout(s, x, capy, 3, 2);
    pf::setblend(pf::blendalpha);
  }
  pf::setcolour(hc, hc, hc);
  pf::setalpha(al);
  return result;
}

int butt(int x, int y, int a, int l) {
  int hc = pf::colourred();
  float al = pf::alpha();
  pf::Image img = (a >= 0 && a <= 49) ? ddbutt[a] : 0;
  int result = 0;
  bool over = img != 0 && ddcoll3 != 0 && pf::overlap(img, float(x), float(y), 0, ddcoll3, float(mx), float(my), 0);
  if (over && active(l)) {
    result = 2;
    if (fireleft == 1) {
      result = 3;
      fireleft = 0;
      PlayS(soundbutton1, x);
    }
    // Pop-ups that show no sliders leave the knob un-held.
    if (popupshowssliders() && leftdown == 1 && a == bnmove2) result = 4;
  }
  if (layer == l) {
    pf::setcolour(hc, hc, hc);
    if (result == 0) {
      pf::setscale(1, 1);
      if (img != 0) pf::drawimage(img, float(x), float(y));
    } else {
      pf::setscale(1.025f, 1.025f);
      if (img != 0) pf::drawimage(img, float(x), float(y));
      pf::setscale(1, 1);
    }
  } else {
    pf::setcolour(dim(hc), dim(hc), dim(hc));
    if (img != 0) pf::drawimage(img, float(x), float(y));
  }
  pf::setcolour(hc, hc, hc);
  pf::setalpha(al);
  return result;
}

void resetbuttonsstate() {
  freeimages(ddbutt3, ddbutt, ddcoll3);
  layer = 0;
}
}  // namespace qm

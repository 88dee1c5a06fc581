#include "frame/QuillmereMahJongg.h"
#include "frame/easysound.h"
#include "frame/fader.h"
#include "frame/powerdllloader.h"
#include "harness/harness.h"
#include "mahjongg/game.h"
#include "mahjongg/mahjongg.h"
#include "match3/swapmatch3.h"
#include "records/gamestuff.h"
#include "records/playerstuff.h"
#include "screens/ingamemenu.h"
#include "screens/loading.h"
#include "screens/map.h"
#include "screens/menu.h"
#include "screens/story.h"
#include "text/buttons.h"
#include "text/effects.h"
#include "text/fonter.h"
#include "text/meldungen.h"

namespace qmh {
void resetgamestate() {
  using namespace qm;
  resetmainstate();
  resetsoundstate();
  resetfaderstate();
  resetpowerstate();
  resetbuttonsstate();
  reseteffectsstate();
  resetfontstate();
  resetmeldungenstate();
  resetgamestuffstate();
  resetplayerstate();
  resetlevelstate();
  resetboardstate();
  resetpopupstate();
  resetloadingstate();
  resetmapstate();
  resetmenustate();
  resetstorystate();
  resetmatch3state();
}
}  // namespace qmh

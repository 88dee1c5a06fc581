#include "screens/ingamemenu.h"

#include "screens/instructions.h"

namespace qm {
int layer = 0;
int ingame = 0;
int ingamedir = 0;
int ingameshow = 0;
int soundbuttonhold = 0;
int musikbuttonhold = 0;
int page = 0;

// Opening a pop-up replaces whatever is open and starts its fade from the first step.
void pop(int w) {
  soundbuttonhold = 0;
  musikbuttonhold = 0;
  if (w == popchamp) page = 1;
  ingame = 1;
  ingamedir = 1;
  ingameshow = w;
}

void showingamemenu() {}

void showquit() {}
void resumegame() {}
void showingamem() {}
void credits() {}

void ingameoptions() {}
}  // namespace qm

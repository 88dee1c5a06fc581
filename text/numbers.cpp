#include "text/numbers.h"

#include "frame/QuillmereMahJongg.h"
#include "records/playerstuff.h"
#include "text/fonter.h"

namespace qm {

namespace {

constexpr int separatorframe = 10;
constexpr int colonframe = 11;
constexpr int longestclock = 99 * 3600 + 59 * 60 + 59;  // two hour digits

// Frames outside the strip's 12 cells and strips that are not there draw nothing.
void drawdigit(int g, int frame, int x, int y) {
  if (g < 0 || g > 2 || ddnumbers[g] == 0 || frame < 0 || frame > 11) return;
  pf::drawimage(ddnumbers[g], float(x), float(y), frame);
}

void drawclock(int t, int x, int y, int g) {
  if (t < 0) t = 0;
  if (t > longestclock) t = longestclock;
  int hours = t / 3600, minutes = (t / 60) % 60, seconds = t % 60;
  const int frames[9] = {0,          seconds % 10, seconds / 10, colonframe, minutes % 10, minutes / 10,
                         colonframe, hours % 10,   hours / 10};
  int px = x + 22;
  for (int i = 1; i <= 8; i++) {
    drawdigit(g, frames[i], px, y);
    px -= (i == 2 || i == 3 || i == 5 || i == 6) ? 8 : 10;
  }
}

}  // namespace

void numbersout(int n, int x, int y, int a, int g, int eng) {
  if (n < 0) n = 0;  // no frame below 0: a negative value shows as 0
  int l = n <= 9          ? 1
          : n <= 99       ? 2
          : n <= 999      ? 3
          : n <= 9999     ? 5
          : n <= 99999    ? 6
          : n <= 999999   ? 7
          : n <= 9999999  ? 9
          : n <= 99999999 ? 10
                          : 11;
  int step = eng == 0 ? 10 : 8;
  int px = x - 14;
  if (a == 1) px += step * l;
  if (a == 3) px += (eng == 0 ? 5 : 4) * l;
  for (int i = 1; i <= l; i++) {
    int f;
    switch (i) {
      case 1: f = n % 10; break;
      case 2: f = (n / 10) % 10; break;
      case 3: f = (n / 100) % 10; break;
      case 5: f = (n / 1000) % 10; break;
      case 6: f = (n / 10000) % 10; break;
      case 7: f = (n / 100000) % 10; break;
      case 9: f = (n / 1000000) % 10; break;
      case 10: f = (n / 10000000) % 10; break;
      case 11: f = (n / 100000000) % 10; break;
      default: f = separatorframe; break;
    }
    drawdigit(g, f, px, y);
    px -= step;
    if (i == 3 || i == 4 || i == 7 || i == 8) px += 2;
  }
}

void drawtime(int x, int y, int g) {
  if (!validslot(aktplayer)) return;
  drawclock(playertime[aktplayer], x, y, g);
}

std::u16string timetostr(int t) {
  if (t < 0) t = 0;
  int hours = t / 3600, minutes = (t / 60) % 60, seconds = t % 60;
  std::string s = std::to_string(hours / 10) + std::to_string(hours % 10) + ":" + std::to_string(minutes / 10) +
                  std::to_string(minutes % 10) + ":" + std::to_string(seconds / 10) + std::to_string(seconds % 10);
  return std::u16string(s.begin(), s.end());
}

}  // namespace qm

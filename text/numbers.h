#pragma once
// Numbers and play times in the digit strip, and play times as text.
#include <string>

namespace qm {

// n from its units digit leftwards with thousands separators; a 1 begins near x, 2 puts the
// units digit at x - 14, 3 centres near x; eng != 0 narrows the pitch from 10 to 8 pixels.
// g is the digit strip slot (1).
void numbersout(int n, int x, int y, int a, int g, int eng);
// The current player's play clock as HH:MM:SS around x.
void drawtime(int x, int y, int g);
// t seconds as "HH:MM:SS".
std::u16string timetostr(int t);

}  // namespace qm

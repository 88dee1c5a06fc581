#pragma once
// Floating messages: short texts that rise and fade where something scored.
#include <string>

namespace qm {

constexpr int maxmeld = 20;

extern int mex[21];             // x of the message centre
extern int mey[21];             // y of the text line
extern std::u16string mes[21];  // the message
extern int mer[21];             // age in frames, 0 = slot free

void killmeldungen();
void instmeldung(int x, int y, const std::u16string& s);
void showmeldungen();

// The state of meldungen.cpp back to what it is when the program starts (its images and sounds freed).
void resetmeldungenstate();
}  // namespace qm

#pragma once
// The optional power-notification library "power2.dll": its binding at start-up and the console
// report on its two entry points.
#include <cstdint>
#include <string>

#include "platform/pf.h"

namespace qm {
using PowerChangeFunc = int32_t (*)();
using WndProcFunc = int32_t (*)(int32_t);

extern const std::string DllName;                 // "power2.dll"
extern pf::Lib DllHandle;                         // 0 when the library did not load
extern PowerChangeFunc GetPowerChangeIdentifier;  // non-zero after a power-state change
extern WndProcFunc InstallWndProc;                // takes the game window after every display set-up
extern int PowerState;                            // last value of GetPowerChangeIdentifier

// Loads the library and looks up both entry points; without it prints one console line.
void loadpowerdll();
// One console line per entry point of the loaded library; nothing without the library.
void testpowerdll();

template <class F>
int FunctionExists(F func) {
  return func != nullptr ? 1 : 0;
}

// The state of powerdllloader.cpp back to what it is when the program starts (its images and sounds freed).
void resetpowerstate();
}  // namespace qm

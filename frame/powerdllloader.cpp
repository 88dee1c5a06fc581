#include "frame/powerdllloader.h"

#include "frame/eigener_commoncode.h"

namespace qm {
const std::string DllName = "power2.dll";
pf::Lib DllHandle = 0;
PowerChangeFunc GetPowerChangeIdentifier = nullptr;
WndProcFunc InstallWndProc = nullptr;
int PowerState = 0;

void loadpowerdll() {
  DllHandle = pf::libopen(DllName);
  PowerState = 0;
  GetPowerChangeIdentifier = nullptr;
  InstallWndProc = nullptr;
  if (DllHandle == 0) {
    pf::print("Dll konnte nicht geladen werden");
    return;
  }
  GetPowerChangeIdentifier = reinterpret_cast<PowerChangeFunc>(pf::libsymbol(DllHandle, "_GetPowerChangeIdentifier@0"));
  InstallWndProc = reinterpret_cast<WndProcFunc>(pf::libsymbol(DllHandle, "_InstallWndProc@4"));
}

void testpowerdll() {
  if (DllHandle == 0) return;
  if (FunctionExists(GetPowerChangeIdentifier) == 1) pf::print("Funktion GetPowerChangeIdentifier existiert");
  else pf::print("Funktion GetPowerChangeIdentifier konnte nicht aufgerufen werden");
  if (FunctionExists(InstallWndProc) == 1) pf::print("Funktion InstallWndProc existiert");
  else pf::print("Funktion InstallWndProc konnte nicht aufgerufen werden");
}

void resetpowerstate() {
  DllHandle = 0;
  GetPowerChangeIdentifier = nullptr;
  InstallWndProc = nullptr;
  PowerState = 0;
}
}  // namespace qm

// Painting and waiting. The stand-in windows paint nothing, so an
// invalidated window only has to exist; the simulated world has no clock to
// wait for, so a sleep returns at once.
#include "platform/win32.h"

extern "C" {

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL) { return IsWindow(window); }

void WINAPI Sleep(DWORD) {}

}  // extern "C"

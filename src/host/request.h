// The one road to the host: a window message to the host window that the
// run frame keeps.
#pragma once

#include <cstdint>

#include "platform/win32.h"

static_assert(sizeof(void*) == 4, "host records hold 32-bit addresses: build with -m32");

namespace kovren::host {

HWND HostWindow();
void SetHostWindow(HWND window);

inline LRESULT SendHost(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(HostWindow(), message, wParam, lParam);
}

inline LRESULT PostHost(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return PostMessageA(HostWindow(), message, wParam, lParam);
}

template <class T>
inline LPARAM AddressOf(T* p) {
    return reinterpret_cast<LPARAM>(p);
}

template <class T>
inline T* FromAddress(LRESULT value) {
    return reinterpret_cast<T*>(value);
}

}  // namespace kovren::host

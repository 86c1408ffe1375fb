// SetWindowPos over the stand-in windows; they have no z-order to change.
#include "platform/win32.h"

extern "C" BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    if (!IsWindow(window)) return FALSE;
    RECT r{};
    GetWindowRect(window, &r);
    POINT corner{r.left, r.top};
    // GetWindowRect gives screen coordinates, but MoveWindow places a child relative to its
    // parent's client area: screen x 130 in a parent whose client area starts at 100 must become
    // 30.
    if (HWND parent = GetParent(window)) ScreenToClient(parent, &corner);
    if (flags & SWP_NOMOVE) {
        x = corner.x;
        y = corner.y;
    }
    if (flags & SWP_NOSIZE) {
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    return MoveWindow(window, x, y, width, height, TRUE);
}

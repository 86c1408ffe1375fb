// Windows, window classes and messages. A window has no non-client area, so
// its client rectangle is its whole size; positions are relative to the
// parent's client area, or to the screen for a top-level window.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/standin.h"
#include "platform/text.h"
#include "platform/win32.h"

// The handle callers hold is the address of this record. WindowState::windows owns it; parent and
// children are plain handles, resolved through Find before they are followed.
struct HWND__ {
    WNDPROC proc = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children;  // top of the z-order first
    std::string className;
    std::string name;
    RECT rect{};  // in the parent's client coordinates
    DWORD style = 0;
    bool enabled = true;
    // Set on entry to DestroyTree, so a WM_DESTROY handler that destroys its own window again does
    // not start a second teardown.
    bool destroying = false;
};

namespace {

struct ClassEntry {
    WNDPROC proc;
    HINSTANCE instance;
};

struct WindowState {
    std::map<std::string, ClassEntry> classes;  // key: upper-case class name
    // In creation order. Each record sits behind a pointer, so its address, which is the handle,
    // stays the same when the vector grows.
    std::vector<std::unique_ptr<HWND__>> windows;
    std::deque<MSG> posted;
    POINT cursor{0, 0};
    ATOM nextAtom = 0xC000;
};

WindowState& State() {
    static WindowState state;
    return state;
}

// Compares addresses over the whole list and never reads through the handle, so one whose record
// has been freed can be passed in.
HWND__* Find(HWND window) {
    if (window == nullptr) return nullptr;
    for (auto& w : State().windows)
        if (w.get() == window) return w.get();
    return nullptr;
}

// Adds up left and top along the parent chain, the window's own included. A child at (10, 5) in a
// top-level window at (100, 50) gives (110, 55).
void Origin(HWND__* w, LONG& x, LONG& y) {
    x = 0;
    y = 0;
    for (HWND__* p = w; p != nullptr; p = Find(p->parent)) {
        x += p->rect.left;
        y += p->rect.top;
    }
}

// Children go first, then the window gets WM_DESTROY while its handle still resolves, and only
// then is it unlinked and freed.
void DestroyTree(HWND__* w) {
    if (w->destroying) return;
    w->destroying = true;
    // A copy, because each child erases itself from w->children while this loop runs.
    std::vector<HWND> children = w->children;
    // A handler may already have destroyed a sibling, so each handle is looked up again.
    for (HWND child : children)
        if (HWND__* c = Find(child)) DestroyTree(c);
    if (w->proc) w->proc(w, WM_DESTROY, 0, 0);
    // The parent can be gone by now: a child's handler may destroy it, and that nested call skips
    // this child because it is already marked.
    if (HWND__* p = Find(w->parent)) {
        auto& siblings = p->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    auto& all = State().windows;
    auto& posted = State().posted;
    // Done after the handler has run, so messages it posted to its own window are dropped too and
    // none stays queued for a freed record.
    posted.erase(std::remove_if(posted.begin(), posted.end(), [w](const MSG& m) { return m.hwnd == w; }),
                 posted.end());
    // Frees the record; w must not be used after this.
    all.erase(std::remove_if(all.begin(), all.end(), [w](const auto& p) { return p.get() == w; }), all.end());
}

}  // namespace

extern "C" {

// Names are compared without regard to case, so "Edit" and "EDIT" are one class. A duplicate
// returns 0 and leaves the first registration as it was.
ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
    std::string key = standin::UpperAscii(wc->lpszClassName);
    auto& classes = State().classes;
    if (classes.count(key)) return 0;
    classes[key] = ClassEntry{wc->lpfnWndProc, wc->hInstance};
    return State().nextAtom++;
}

// Windows of the class live on, since CreateWindowExA copied the procedure into each of them.
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (className == nullptr) return FALSE;
    return State().classes.erase(standin::UpperAscii(className)) ? TRUE : FALSE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (className == nullptr) return nullptr;
    auto cls = State().classes.find(standin::UpperAscii(className));
    if (cls == State().classes.end()) return nullptr;
    if (parent != nullptr && Find(parent) == nullptr) return nullptr;
    // CW_USEDEFAULT in x sets y to 0 as well, whatever was passed; width does the same for height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    auto owned = std::make_unique<HWND__>();
    HWND__* w = owned.get();
    w->proc = cls->second.proc;
    w->parent = parent;
    w->className = className;
    w->name = windowName ? windowName : "";
    // Right and bottom are exclusive: x 10, y 20 and size 100 by 50 give {10, 20, 110, 70}.
    w->rect = RECT{x, y, x + width, y + height};
    w->style = style;
    // The window is listed and linked to its parent before WM_CREATE, so the handler can already
    // use its own handle and create children.
    State().windows.push_back(std::move(owned));
    // The newest child goes on top, where ChildWindowFromPoint tests it first.
    if (HWND__* p = Find(parent)) p->children.insert(p->children.begin(), w);
    // The structure takes height before width and y before x. It lives on this stack, so the
    // handler must not keep the pointer.
    CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                     className, exStyle};
    // A handler vetoes creation with -1; the window then still receives WM_DESTROY.
    if (w->proc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyTree(w);
        return nullptr;
    }
    return w;
}

BOOL WINAPI DestroyWindow(HWND window) {
    HWND__* w = Find(window);
    if (w == nullptr) return FALSE;
    DestroyTree(w);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return Find(window) != nullptr; }

HWND WINAPI GetParent(HWND window) {
    HWND__* w = Find(window);
    return w ? w->parent : nullptr;
}

// Returns whether the window was visible before, not whether the call worked. Every command except
// SW_HIDE shows it.
BOOL WINAPI ShowWindow(HWND window, int command) {
    HWND__* w = Find(window);
    if (w == nullptr) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE)
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    else
        w->style |= WS_VISIBLE;
    return was;
}

BOOL WINAPI IsWindowVisible(HWND window) {
    HWND__* w = Find(window);
    return w && (w->style & WS_VISIBLE) != 0;
}

// Returns the earlier disabled state: disabling an enabled window gives FALSE, as an unknown
// handle does.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    HWND__* w = Find(window);
    if (w == nullptr) return FALSE;
    BOOL wasDisabled = !w->enabled;
    w->enabled = enable != FALSE;
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    HWND__* w = Find(window);
    return w && w->enabled;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    HWND__* w = Find(window);
    if (w == nullptr) return FALSE;
    w->rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

// Runs the procedure directly, before returning and without touching the posted queue.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND__* w = Find(window);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(w, message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Find(window) == nullptr) return FALSE;
    // The message carries the cursor position at posting time; its time field is always 0.
    State().posted.push_back(MSG{window, message, wParam, lParam, 0, State().cursor});
    return TRUE;
}

// Takes the oldest match. Without PM_REMOVE the message stays queued, and the same call finds it
// again.
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    auto& posted = State().posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (window != nullptr && it->hwnd != window) continue;
        // Two zeros mean no filter; otherwise both ends of the range are included.
        if ((filterMin || filterMax) && (it->message < filterMin || it->message > filterMax)) continue;
        if (msg) *msg = *it;
        if (remove & PM_REMOVE) posted.erase(it);
        return TRUE;
    }
    return FALSE;
}

// SendMessageA looks the handle up again, so a message whose window died after the peek returns 0.
LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Answering 0 to WM_CREATE lets creation go on, as only -1 stops it.
LRESULT WINAPI DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (point == nullptr) return FALSE;
    *point = State().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    State().cursor = POINT{x, y};
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point) {
    HWND__* w = Find(window);
    if (w == nullptr || point == nullptr) return FALSE;
    LONG ox, oy;
    Origin(w, ox, oy);
    point->x -= ox;
    point->y -= oy;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
    HWND__* w = Find(window);
    if (w == nullptr || point == nullptr) return FALSE;
    LONG ox, oy;
    Origin(w, ox, oy);
    point->x += ox;
    point->y += oy;
    return TRUE;
}

// The point is in the parent's client coordinates. Outside the parent the result is null; inside
// it but over no child, the parent itself. Hidden and disabled children count as hits.
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
    HWND__* p = Find(parent);
    if (p == nullptr) return nullptr;
    LONG width = p->rect.right - p->rect.left, height = p->rect.bottom - p->rect.top;
    if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height) return nullptr;
    for (HWND child : p->children) {
        HWND__* c = Find(child);
        if (c && point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top &&
            point.y < c->rect.bottom)
            return c;
    }
    return p;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    HWND__* w = Find(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
    HWND__* w = Find(window);
    if (w == nullptr || rect == nullptr) return FALSE;
    LONG ox, oy;
    // The origin already includes the window's own left and top, so only its size is added below.
    Origin(w, ox, oy);
    *rect = RECT{ox, oy, ox + w->rect.right - w->rect.left, oy + w->rect.bottom - w->rect.top};
    return TRUE;
}

}  // extern "C"

namespace standin {

int LiveWindowCount() { return static_cast<int>(State().windows.size()); }

// The handles come in creation order, child windows included, and remain owned by the list.
std::vector<HWND> WindowsOfClass(const std::string& className) {
    std::vector<HWND> found;
    std::string key = UpperAscii(className);
    for (auto& w : State().windows)
        if (UpperAscii(w->className) == key) found.push_back(w.get());
    return found;
}

void ResetWindows() {
    auto& s = State();
    while (!s.windows.empty()) {
        // Climbs to the top-level ancestor so that a whole tree goes at once. The front is read
        // afresh each round because handlers may remove other windows.
        HWND__* top = s.windows.front().get();
        while (Find(top->parent)) top = Find(top->parent);
        DestroyTree(top);
    }
    s.classes.clear();
    s.posted.clear();
    s.cursor = POINT{0, 0};
}

}  // namespace standin

// Control ids and module instances of windows. The stand-in windows do not
// keep the id given at their creation, so a window class records it
// (SetWindowLongA with GWL_ID, usually from its WM_CREATE). Children are
// found and walked among the windows whose id is recorded, in window order:
// the most recently recorded first, as the stand-in stacks new windows on top.
#include <algorithm>
#include <vector>

#include "platform/win32.h"

namespace {

struct Entry {
    HWND window;
    HWND parent;  // at the time of recording
    LONG id;
    LONG instance;
    unsigned order;
};

struct Table {
    std::vector<Entry> entries;
    unsigned next = 1;
};

Table& Ids() {
    static Table table;
    return table;
}

// Forgets windows that are gone or have moved elsewhere.
void Prune() {
    auto& e = Ids().entries;
    e.erase(std::remove_if(e.begin(), e.end(),
                           [](const Entry& x) { return !IsWindow(x.window) || GetParent(x.window) != x.parent; }),
            e.end());
}

Entry* Find(HWND window) {
    Prune();
    for (Entry& x : Ids().entries)
        if (x.window == window) return &x;
    return nullptr;
}

// Children of parent with a recorded id, top of the window order first.
std::vector<Entry> Children(HWND parent) {
    Prune();
    std::vector<Entry> out;
    for (const Entry& x : Ids().entries)
        if (x.parent == parent && x.id != 0) out.push_back(x);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.order > b.order; });
    return out;
}

}  // namespace

extern "C" {

HWND WINAPI GetDlgItem(HWND parent, int id) {
    if (parent == nullptr) return nullptr;
    for (const Entry& x : Children(parent))
        if (x.id == id) return x.window;
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND window) { return static_cast<int>(GetWindowLongA(window, GWL_ID)); }

HWND WINAPI GetWindow(HWND window, UINT command) {
    if (!IsWindow(window)) return nullptr;
    if (command == GW_CHILD) {
        std::vector<Entry> children = Children(window);
        return children.empty() ? nullptr : children.front().window;
    }
    if (command == GW_HWNDNEXT) {
        std::vector<Entry> siblings = Children(GetParent(window));
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].window == window) return siblings[i + 1].window;
    }
    return nullptr;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    const Entry* x = Find(window);
    if (x == nullptr) return 0;
    if (index == GWL_ID) return x->id;
    if (index == GWL_HINSTANCE) return x->instance;
    return 0;
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    if (!IsWindow(window) || (index != GWL_ID && index != GWL_HINSTANCE)) return 0;
    Entry* x = Find(window);
    if (x == nullptr) {
        Ids().entries.push_back(Entry{window, GetParent(window), 0, 0, 0});
        x = &Ids().entries.back();
    }
    LONG& field = index == GWL_ID ? x->id : x->instance;
    LONG previous = field;
    field = value;
    if (index == GWL_ID) x->order = Ids().next++;
    return previous;
}

}  // extern "C"

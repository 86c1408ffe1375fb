/*
 * Popup menus live here as plain lists of entries in one shared map, keyed by handles made from a
 * counter. Entries are appended to a menu that exists, and a submenu has to be created before the
 * entry that opens it. Tracking shows nothing: the tree is flattened into one list, a chooser
 * callback picks a command in the user's place, and the choice is posted to the owner window.
 * Destroying a menu takes its submenus along.
 */
#include "platform/menus.h"

#include <map>
#include <memory>

namespace {

struct Item {
    UINT flags;
    UINT_PTR id;
    bool nullText;
    std::string text;
    HMENU sub;
};

struct Menus {
    std::map<HMENU, std::vector<Item>> menus;
    standin::MenuChooser chooser;
    int next = 1;
};

Menus& State() {
    static Menus menus;
    return menus;
}

// Walks depth first, so the entry that opens a submenu comes just before that submenu's entries. A
// handle no longer in the map adds nothing.
void Flatten(HMENU menu, int depth, std::vector<standin::MenuEntry>& out) {
    auto it = State().menus.find(menu);
    if (it == State().menus.end()) return;
    for (const Item& item : it->second) {
        out.push_back(standin::MenuEntry{depth, item.text, item.nullText, item.flags, item.sub ? 0 : item.id});
        if (item.sub) Flatten(item.sub, depth + 1, out);
    }
}

}  // namespace

namespace standin {

void SetMenuChooser(MenuChooser chooser) { State().chooser = std::move(chooser); }
int LiveMenuCount() { return static_cast<int>(State().menus.size()); }

}  // namespace standin

extern "C" {

HMENU WINAPI CreatePopupMenu() {
    HMENU menu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(0x4D000000u + static_cast<unsigned>(State().next++)));
    State().menus[menu];
    return menu;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    auto it = State().menus.find(menu);
    if (it == State().menus.end()) return FALSE;
    HMENU sub = nullptr;
    if (flags & MF_POPUP) {
        sub = reinterpret_cast<HMENU>(id);
        if (State().menus.count(sub) == 0) return FALSE;
    }
    // For a popup entry the id is the submenu's handle; Flatten reports 0 in its place.
    it->second.push_back(Item{flags, id, text == nullptr, text ? text : "", sub});
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT, int, int, int, HWND owner, const RECT*) {
    if (State().menus.count(menu) == 0 || !IsWindow(owner)) return FALSE;
    std::vector<standin::MenuEntry> entries;
    Flatten(menu, 0, entries);
    UINT chosen = State().chooser ? State().chooser(entries) : 0;
    if (chosen != 0) PostMessageA(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}

BOOL WINAPI DestroyMenu(HMENU menu) {
    auto it = State().menus.find(menu);
    if (it == State().menus.end()) return FALSE;
    // The entries are moved out and the menu erased before the recursion, so a menu reached a
    // second time is no longer found and the recursion ends.
    std::vector<Item> items = std::move(it->second);
    State().menus.erase(it);
    for (const Item& item : items)
        if (item.sub) DestroyMenu(item.sub);
    return TRUE;
}

// No keyboard messages to translate here.
BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

}  // extern "C"

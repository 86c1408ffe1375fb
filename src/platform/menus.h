// Control surface of the stand-in popup menus, for the simulated host and
// the tests only; the library never includes this header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace standin {

// One entry of a tracked menu, depth 0 for the top level; a submenu's
// entries follow the entry that opens it.
struct MenuEntry {
    int depth = 0;
    std::string text;  // empty for a null text
    bool nullText = false;
    UINT flags = 0;
    UINT_PTR id = 0;  // 0 for an entry that opens a submenu
};

// Chooses the command of a tracked menu; 0 chooses nothing. Without a
// chooser nothing is chosen. A chosen command is posted to the owner as
// WM_COMMAND.
using MenuChooser = std::function<UINT(const std::vector<MenuEntry>& entries)>;
void SetMenuChooser(MenuChooser chooser);
int LiveMenuCount();

}  // namespace standin

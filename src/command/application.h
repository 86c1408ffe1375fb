// The library's application object: it lives from the loading of the
// library and keeps the module instance through which this module's
// string-table entries and dialog templates are found.
#pragma once

#include "platform/win32.h"

namespace kovren::command {

class DimCommandApp : public CWinApp {
public:
    DimCommandApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
};

// This library's module instance, as InitInstance kept it (0 before).
HINSTANCE ModuleInstance();

}  // namespace kovren::command

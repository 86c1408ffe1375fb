// The library's only export.
#include "command/command_main.h"
#include "host/request.h"
#include "host/run_frame.h"

extern "C" int WINAPI StartExtrCmd(HWND hostWindow, const char* commandData) {
    using namespace kovren::host;
    SetCommandData(commandData);
    SetHostWindow(hostWindow);
    int number = GetCurrentCommandNumber();
    // A refused command returns 0 here, before the host is notified of a start.
    if (AcceptCommand(number) == 0) return 0;
    RequestToleranceRecord();
    NotifyCommandStart();
    int result = kovren::command::RunCommandMainPlaceholder();
    // Runs only after the command has returned, when its tracked host memory is no longer needed.
    FreeAllTrackedHostMemory();
    return result;
}

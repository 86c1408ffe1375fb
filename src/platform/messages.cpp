// Message boxes and beeps. There is no screen: the simulated host answers
// the boxes and hears the beeps through the handlers it sets.
#include <utility>

#include "platform/standin.h"
#include "platform/text.h"
#include "platform/win32.h"

namespace {

standin::MessageBoxHandler& BoxHandler() {
    static standin::MessageBoxHandler handler;
    return handler;
}

standin::BeepHandler& Beeper() {
    static standin::BeepHandler handler;
    return handler;
}

// With nobody to answer, a box takes its first button.
int DefaultAnswer(UINT type) {
    switch (type & 0x0F) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        default: return IDOK;
    }
}

}  // namespace

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (BoxHandler()) return BoxHandler()(owner, text ? text : "", caption ? caption : "", type);
    return DefaultAnswer(type);
}

BOOL WINAPI MessageBeep(UINT type) {
    if (Beeper()) Beeper()(type);
    return TRUE;
}

}  // extern "C"

namespace standin {

void SetMessageBoxHandler(MessageBoxHandler handler) { BoxHandler() = std::move(handler); }
void SetBeepHandler(BeepHandler handler) { Beeper() = std::move(handler); }

void ResetMessages() {
    BoxHandler() = nullptr;
    Beeper() = nullptr;
}

}  // namespace standin

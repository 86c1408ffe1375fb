// The IME state of the library's dialogs through the host's multilingual
// support library, the host's help, the refresh request and the remaining
// pass-through requests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/element_records.h"
#include "host/run_frame.h"
#include "platform/win32.h"

namespace kovren::host {

constexpr const char* kImeSupportLibrary = "Quorvel.dll";
constexpr WPARAM kHelpCommand = 166;  // WM_COMMAND to the host window
constexpr LPARAM kHelpCommandValue = 2;

#pragma pack(push, 1)
struct HostTextAttributesRequest {
    TextAttributeRecord* attributes;
    int32_t value;
};
struct HostPairRecord {
    int32_t first;
    int32_t second;
};
#pragma pack(pop)
static_assert(sizeof(HostTextAttributesRequest) == 8);
static_assert(sizeof(HostPairRecord) == 8);

// A dialog opens: its IME takes the state the host saved. The support
// library's answer, 0 when there is none.
int RestoreImeStatus(HWND window);
// A dialog closes: its IME status goes to the host, and its IME is closed.
int SaveImeStatus(HWND window);
// The support library beside the executable: the path up to and including
// its last backslash, then the library's name; the name alone without a
// backslash. 0 (and an empty text) when it does not fit.
int SupportLibraryPath(const char* executablePath, char* out, size_t size);

// The Help buttons of the library's dialogs.
LRESULT ShowHostHelp();
// 1587 with wParam 1, 2 or 3; 2 when a setting that changes the display was
// changed. Another kind sends nothing and answers 0.
LRESULT RequestHostRefresh(int kind);

// The pass-through requests, each in the form it takes: the host's answer,
// or 0 without sending for a form the request does not take. value goes
// with the forms that carry one and is ignored by the others.
LRESULT SendHostPassThrough(UINT message, WPARAM wParam, LPARAM value = 0);
// 1912 wParam 5: the host's point, in user coordinates when the user system
// is on. The host's answer (0 for no out).
LRESULT ReadHostPoint1912(Point2D* out);
// 1913: the host's two values, the first in the low half.
int64_t ReadHostPair1913();
// 1879 wParam 0: the host's text attributes, in working sizes. 1, or 0 for
// no record, a value of 0, or a host that did not answer.
int ReadHostTextAttributes1879(TextAttributeRecord* attributes, int32_t value);

}  // namespace kovren::host

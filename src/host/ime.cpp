/*
 * Carries the input method state of a dialog to and from the host, and sends the host's help,
 * refresh and remaining small requests. The input method calls go through a support library that
 * is loaded from the executable's folder for a single call and then released. Opening a dialog
 * takes the saved state from the host and applies it; closing one reads the status, saves it and
 * then closes the input method. The other requests check their form first and answer 0 without
 * sending when it does not fit.
 */
#include "host/ime.h"

#include <cstring>

#include "host/command_state.h"
#include "host/element_storage.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

using SetImeOpenProc = LONG(WINAPI*)(HWND window, LONG state);
using GetImeStatusProc = LONG(WINAPI*)(HWND window);

// A system font of a single-byte character set means no double-byte input.
bool HasDoubleByteInput() {
    LOGFONTA font{};
    if (GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font) == 0) return false;
    // Only the high bit of the character set counts: ANSI_CHARSET, 0, fails the test and
    // SHIFTJIS_CHARSET, 128, passes it.
    return (font.lfCharSet & 0x80) != 0;
}

// The support library's path, built on the first call.
const char* SupportLibrary() {
    static char path[MAX_PATH];
    static bool built = false;
    if (!built) {
        char executable[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, executable, sizeof executable);
        // GetModuleFileNameA returns 0 on failure and the full buffer size when the path was cut.
        // Both cases give an empty path here, and SupportLibraryPath then yields the library name
        // alone.
        executable[n < sizeof executable ? n : 0] = 0;
        SupportLibraryPath(executable, path, sizeof path);
        built = true;
    }
    return path;
}

// Loads the support library for one call of one of its functions.
template <class Call>
LONG WithSupportFunction(const char* name, Call call) {
    // A result of 0 can mean no double-byte input, no library, no such function, or a 0 from the
    // function itself. The function pointer is valid only until FreeLibrary, so call must not keep
    // it.
    if (!HasDoubleByteInput()) return 0;
    HMODULE module = LoadLibraryA(SupportLibrary());
    if (module == nullptr) return 0;
    FARPROC function = GetProcAddress(module, name);
    LONG result = function ? call(reinterpret_cast<void*>(function)) : 0;
    FreeLibrary(module);
    return result;
}

LONG SetImeOpen(HWND window, LONG state) {
    return WithSupportFunction("SetIMEOpen",
                               [&](void* f) { return reinterpret_cast<SetImeOpenProc>(f)(window, state); });
}

LONG GetImeStatus(HWND window) {
    return WithSupportFunction("GetIMEStatus", [&](void* f) { return reinterpret_cast<GetImeStatusProc>(f)(window); });
}

WPARAM Word16(WPARAM value) { return static_cast<uint16_t>(value); }

}  // namespace

// For C:\A\b.exe the last backslash is at index 4, so 5 characters of folder are kept. With the 11
// characters of the library name and the terminator, out needs 17 bytes.
int SupportLibraryPath(const char* executablePath, char* out, size_t size) {
    if (out == nullptr || size == 0) return 0;
    out[0] = 0;
    size_t folder = 0;
    if (executablePath != nullptr)
        if (const char* slash = std::strrchr(executablePath, '\\')) folder = static_cast<size_t>(slash - executablePath) + 1;
    const size_t name = std::strlen(kImeSupportLibrary);
    // A path cut short would name another file: none instead.
    if (folder + name + 1 > size) return 0;
    if (folder) std::memcpy(out, executablePath, folder);
    std::memcpy(out + folder, kImeSupportLibrary, name + 1);
    return 1;
}

int RestoreImeStatus(HWND window) {
    LONG state = static_cast<LONG>(SendHost(msg::ImeState, 0, 0));
    return static_cast<int>(SetImeOpen(window, state));
}

int SaveImeStatus(HWND window) {
    // The status must be read before the input method is closed, or the closed state would be
    // saved. The return value belongs to the closing call and is not the saved status.
    LONG status = GetImeStatus(window);
    SendHost(msg::ImeState, 1, status);
    return static_cast<int>(SetImeOpen(window, 0));
}

LRESULT ShowHostHelp() { return SendHost(WM_COMMAND, kHelpCommand, kHelpCommandValue); }

LRESULT RequestHostRefresh(int kind) {
    if (kind < 1 || kind > 3) return 0;
    return SendHost(msg::RefreshRequest, static_cast<WPARAM>(kind), 0);
}

// Some forms of a request are refused here because they carry a record and have their own
// function: 1912 with wParam 5 and 1879 with wParam 0. For 1897 and 1898 the wParam is cut to 16
// bits, so 0x10001 is sent as 1.
LRESULT SendHostPassThrough(UINT message, WPARAM wParam, LPARAM value) {
    switch (message) {
        case 2018: return wParam == 1 ? SendHost(message, 1, value) : 0;
        case 2008:
        case 2009: return SendHost(message, wParam, 0);
        case 2010: return SendHost(message, wParam, wParam == 2 ? value : 0);
        case 2015: return wParam == 20 ? SendHost(message, 20, value) : 0;
        case 1929:
        case 1930:
        case 1903: return wParam == 1 ? SendHost(message, 1, 0) : 0;
        case 1896:
        case 2012: return wParam == 0 ? SendHost(message, 0, value) : 0;
        case 1897: return wParam == 0 ? SendHost(message, 0, value) : SendHost(message, Word16(wParam), 0);
        case 1898: return SendHost(message, Word16(wParam), 0);
        case 1902: return wParam <= 1 ? SendHost(message, wParam, 0) : 0;
        case 1912:
            if (wParam == 2) return SendHost(message, 2, 0);
            if (wParam == 1 || wParam == 3 || wParam == 4 || wParam == 6) return SendHost(message, wParam, value);
            return 0;
        case 1879: return wParam == 1 ? SendHost(message, 1, value) : 0;
        default: return 0;
    }
}

LRESULT ReadHostPoint1912(Point2D* out) {
    if (out == nullptr) return 0;
    Point2D point{};
    LRESULT answer = SendHost(msg::HostPoint1912, msg::HostPointForm, AddressOf(&point));
    const int flags = GetConversionFlags();
    // Conversion happens on the local point, and out is written afterwards whatever the host
    // answered.
    if (flags & kUserCoordinates) ConvertPointToUser(flags, 0, &point);
    std::memcpy(out, &point, sizeof point);
    return answer;
}

int64_t ReadHostPair1913() {
    HostPairRecord record{};
    SendHost(msg::HostPair1913, 0, AddressOf(&record));
    // Both values pass through uint32_t so that a negative first value cannot spread its sign into
    // the high half: first -1 and second 2 give 0x00000002FFFFFFFF.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(record.second)) << 32) |
                                static_cast<uint32_t>(record.first));
}

int ReadHostTextAttributes1879(TextAttributeRecord* attributes, int32_t value) {
    if (attributes == nullptr || value == 0) return 0;
    HostTextAttributesRequest request{attributes, value};
    if (SendHost(msg::HostTextAttributes1879, 0, AddressOf(&request)) == 0) return 0;
    // Sizes are converted only after the host has answered, so a failed request never converts the
    // caller's old values.
    ConvertTextAttributeSizes(kReadingDirection, attributes);
    return 1;
}

}  // namespace kovren::host

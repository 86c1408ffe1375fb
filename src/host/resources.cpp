/*
 * Finds strings and dialog templates for the host's language and reports a missing one in a
 * message box. Strings are picked out of their resource block by hand, converted to ANSI in a
 * fixed buffer and then cut to the caller's size. Dialogs are created from the template found,
 * since the plain Win32 calls by name take no language. The multilingual library is loaded for
 * each use and freed afterwards, so its texts are copied out before it goes.
 */
#include "host/resources.h"

#include <cstring>
#include <string>

#include "geometry/text_metrics.h"
#include "host/command_state.h"
#include "host/request.h"

namespace kovren::host {

namespace {

constexpr const char* kStringErrorCaption = "Error in Multilingual";
constexpr const char* kNotLocated = "The location of the specified resource cannot be determined.(ZuGetCmdString)";
constexpr const char* kNoHandle = "A handle to the resource cannot be obtained.(ZuGetCmdString)";
constexpr const char* kDialogCaption = "Multilingual";
constexpr const char* kDialogNotFound = "Dialog Not Found.";
constexpr const char* kTemplateNotFound = "Dialog does not find.";
constexpr int kConfirmBytes = 256;

WORD HostLanguage() { return static_cast<WORD>(GetHostLanguage()); }

void StringError(const char* text) { MessageBoxA(HostWindow(), text, kStringErrorCaption, MB_OK); }

// Into a fixed buffer, cut to fit without splitting a double-byte character.
void CopyCut(char* to, int size, const char* from) {
    // One byte is kept for the terminator. With size 4, two double-byte characters need 4 bytes
    // against a limit of 3, so only the first is copied.
    const size_t limit = static_cast<size_t>(size) - 1;
    size_t n = 0;
    while (from[n] != 0) {
        size_t step = geometry::IsDbcsLeadByte(from + n) && from[n + 1] != 0 ? 2 : 1;
        if (n + step > limit) break;
        n += step;
    }
    std::memcpy(to, from, n);
    to[n] = 0;
}

// The entry of a string-table block as ANSI (at most 511 bytes; a longer
// one converts to nothing). An entry that runs past the block is empty.
void EntryText(const unsigned char* block, DWORD size, UINT index, char* out) {
    out[0] = 0;
    size_t at = 0;
    uint16_t length = 0;
    // Each entry is a 16-bit count followed by that many UTF-16 units, without a terminator.
    // Earlier entries are skipped by their counts, and the size is checked before each count is
    // read.
    for (UINT i = 0; i <= index; ++i) {
        if (at + 2 > size) return;
        std::memcpy(&length, block + at, 2);
        at += 2;
        if (i < index) at += 2u * length;
    }
    if (at + 2u * length > size || length == 0) return;
    std::u16string chars(length, u'\0');
    std::memcpy(chars.data(), block + at, 2u * length);
    int n = WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, chars.data(), length, out, kResourceStringBytes - 1,
                                nullptr, nullptr);
    // Conversion gets 511 bytes at most, so the terminator fits even at n = 511. A failure gives 0
    // and empties whatever was partly written.
    out[n > 0 ? n : 0] = 0;
}

const DLGTEMPLATE* FindDialogTemplate(HINSTANCE module, LPCSTR name) {
    if (name == nullptr) return nullptr;
    HRSRC found = FindResourceExA(module, RT_DIALOG, name, HostLanguage());
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    if (loaded == nullptr) return nullptr;
    return static_cast<const DLGTEMPLATE*>(LockResource(loaded));
}

void DialogError(HWND owner, const char* text) { MessageBoxA(owner, text, kDialogCaption, MB_OK); }

HMODULE LoadMultilingual() {
    HMODULE module = LoadLibraryA(kMultilingualLibrary);
    if (module == nullptr) StringError(kNotLocated);
    return module;
}

int ConfirmWithTexts(UINT textId, UINT captionId) {
    HMODULE module = LoadMultilingual();
    if (module == nullptr) return 0;
    char text[kConfirmBytes];
    char caption[kConfirmBytes];
    // Starts as a refusal, so a missing text counts as Cancel. A failed first look-up also skips
    // the second, which keeps it to one error box.
    int answer = IDCANCEL;
    if (LoadResourceString(module, textId, text, kConfirmBytes) &&
        LoadResourceString(module, captionId, caption, kConfirmBytes))
        answer = MessageBoxA(nullptr, text, caption, MB_OKCANCEL | MB_TASKMODAL);
    FreeLibrary(module);
    return answer == IDOK ? 1 : 0;
}

}  // namespace

int LoadResourceString(HINSTANCE module, UINT id, char* buffer, int maxLength) {
    if (buffer == nullptr || maxLength <= 0) return 0;
    const UINT n = id & 0xFFFF;
    // String tables come in blocks of 16, numbered from 1: id 110 is entry 14 of block 7, as 110 /
    // 16 + 1 = 7 and 110 % 16 = 14.
    HRSRC block = FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(n / 16 + 1), HostLanguage());
    if (block == nullptr) {
        StringError(kNotLocated);
        return 0;
    }
    HGLOBAL loaded = LoadResource(module, block);
    if (loaded == nullptr) {
        StringError(kNoHandle);
        return 0;
    }
    char text[kResourceStringBytes];
    text[0] = 0;
    if (const auto* data = static_cast<const unsigned char*>(LockResource(loaded)))
        EntryText(data, SizeofResource(module, block), n % 16, text);
    // An entry that is empty or did not convert still succeeds: the caller gets an empty string
    // and 1.
    CopyCut(buffer, maxLength, text);
    return 1;
}

int LoadMultilingualString(UINT id, char* buffer, int maxLength) {
    if (buffer == nullptr || maxLength <= 0) return 0;
    HMODULE module = LoadMultilingual();
    if (module == nullptr) return 0;
    int result = LoadResourceString(module, id, buffer, maxLength);
    FreeLibrary(module);
    return result;
}

INT_PTR ResourceDialogBox(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure) {
    const DLGTEMPLATE* found = FindDialogTemplate(module, name);
    if (found == nullptr) {
        DialogError(owner, kDialogNotFound);
        return 0;
    }
    return DialogBoxIndirectParamA(module, found, owner, procedure, 0);
}

INT_PTR ResourceDialogBoxParam(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM initParam) {
    const DLGTEMPLATE* found = FindDialogTemplate(module, name);
    if (found == nullptr) {
        DialogError(owner, kDialogNotFound);
        // The same value the Win32 call below gives when it cannot create the dialog, so callers
        // see one failure code for both.
        return -1;
    }
    return DialogBoxIndirectParamA(module, found, owner, procedure, initParam);
}

HWND CreateResourceDialog(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM initParam) {
    const DLGTEMPLATE* found = FindDialogTemplate(module, name);
    if (found == nullptr) {
        DialogError(owner, kDialogNotFound);
        return nullptr;
    }
    return CreateDialogIndirectParamA(module, found, owner, procedure, initParam);
}

const DLGTEMPLATE* LoadResourceDialogTemplate(HINSTANCE module, LPCSTR name) {
    const DLGTEMPLATE* found = FindDialogTemplate(module, name);
    if (found == nullptr) DialogError(HostWindow(), kTemplateNotFound);
    return found;
}

int LanguageCharset() {
    switch (GetHostLanguage()) {
        case 1033:
        // 1033 falls through on purpose and shares the character set of 1041.
        case 1041: return SHIFTJIS_CHARSET;
        case 1042: return HANGUL_CHARSET;
        case 2052: return GB2312_CHARSET;
        default: return DEFAULT_CHARSET;
    }
}

// The text has the higher id and its caption the one before it; both share a string block, so a
// missing block shows its error once.
int ConfirmMultilingual110() { return ConfirmWithTexts(110, 109); }
int ConfirmMultilingual112() { return ConfirmWithTexts(112, 111); }

}  // namespace kovren::host

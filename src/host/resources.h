// String-table entries and dialog templates in the host's user-interface
// language, from this library's module or the host's multilingual resource
// library, with the error boxes shown when one is missing; the character set
// of the host language; and the confirmation boxes of the multilingual
// library.
#pragma once

#include "platform/win32.h"

namespace kovren::host {

constexpr const char* kMultilingualLibrary = "morvia.dll";
constexpr int kResourceStringBytes = 512;  // the conversion buffer

// The string in the host language as ANSI, cut to maxLength - 1 bytes (never
// inside a double-byte character) and terminated. 1, or 0 after an error box
// (the buffer is then left as it was; also 0 without a box for no buffer).
int LoadResourceString(HINSTANCE module, UINT id, char* buffer, int maxLength);
// The same from the multilingual library, loaded for the look-up and freed
// after it; its absence shows the box of a missing entry.
int LoadMultilingualString(UINT id, char* buffer, int maxLength);

// Modal dialogs from a template in the host language (the name may be an id
// through MAKEINTRESOURCEA). The dialog's result; a missing template shows
// "Dialog Not Found." and gives 0, or -1 for the form with an
// initialisation value.
INT_PTR ResourceDialogBox(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure);
INT_PTR ResourceDialogBoxParam(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM initParam);
// A modeless dialog: the window, or 0 after the same box.
HWND CreateResourceDialog(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM initParam);
// The template for a dialog that creates itself from memory, or 0 after the
// box "Dialog does not find.". It stays valid while the module is loaded.
const DLGTEMPLATE* LoadResourceDialogTemplate(HINSTANCE module, LPCSTR name);

// The font character set of the host language.
int LanguageCharset();

// Task-modal OK/Cancel boxes with texts of the multilingual library (text
// 110 with caption 109, text 112 with caption 111): 1 for OK, else 0. A
// missing library or text shows its error box and gives 0 without asking.
int ConfirmMultilingual110();
int ConfirmMultilingual112();

}  // namespace kovren::host

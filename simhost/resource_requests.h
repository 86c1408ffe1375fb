// The simulated host's resources and user answers: the library loaded from
// the host's program folder with its own resources, the multilingual
// resource library morvia.dll, the IME support library Quorvel.dll, the
// message boxes and dialogs the user answers, the beeps the user hears, the
// help command, and the pass-through requests.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "platform/win32.h"
#include "resources/resource_data.h"

namespace simhost::resources {

// Modules in the folder of the host's executable (as it was at the start).
std::string ProgramFolder();
std::string LibraryPath();       // extrcmd.dll
std::string MultilingualPath();  // morvia.dll
std::string ImeLibraryPath();    // Quorvel.dll

// String-table entries and dialog templates for a module, in a language.
void AddModuleStrings(const std::string& path, WORD language, std::span<const kovren::resources::StringEntry> entries);
void AddModuleDialog(const std::string& path, WORD language, const kovren::resources::DialogDefinition& dialog);

// The languages morvia.dll holds: Japanese and English.
constexpr WORD kJapanese = 1041;
constexpr WORD kEnglish = 1033;
// Takes morvia.dll off the machine.
void RemoveMultilingualLibrary();

// Message boxes: each box takes the next queued answer, or its first button
// when none is left.
struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};
void QueueBoxAnswer(int button);
const std::vector<ShownBox>& Boxes();
const std::vector<UINT>& Beeps();  // MessageBeep kinds, in order

// Modal dialogs: each one that stays open after its initialisation gets the
// next queued script (the user's actions); without one the user closes it.
using DialogScript = std::function<void(HWND dialog)>;
void QueueDialogScript(DialogScript script);
void QueueDialogPress(int controlId);  // a user who clicks one control
struct ShownDialog {
    std::vector<int> controls;  // ids, in window order
};
const std::vector<ShownDialog>& Dialogs();

// The IME support library: present with both functions at the start.
void SetImeLibrary(bool present, bool withGetStatus);
struct ImeCall {
    std::string function;
    HWND window;
    LONG state;  // SetIMEOpen's state; 0 for GetIMEStatus
};
const std::vector<ImeCall>& ImeCalls();
LONG ImeOpen(HWND window);  // a window's IME: 1 open, 0 closed (at first)
LONG SavedImeState();       // what 1989 keeps (0 at first)
void SetSavedImeState(LONG state);

// The help command (WM_COMMAND 166 to the host window) as the host saw it.
int HelpRequests();

// Pass-through requests answer 1 unless set otherwise; 1912 wParam 5 gives
// the host's point, 1913 its two values, 1879 wParam 0 the current text
// attributes.
void SetPassThroughAnswer(UINT message, WPARAM wParam, LRESULT answer);
void SetHostPoint(kovren::geometry::Point2D point);
void SetHostPair(int32_t first, int32_t second);

}  // namespace simhost::resources

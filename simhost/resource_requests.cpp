// The library as the host loads it, the multilingual resource library, the
// IME support library, message boxes, dialogs, beeps, help and the
// pass-through requests.
#include "simhost/resource_requests.h"

#include <cstring>
#include <deque>
#include <map>
#include <utility>

#include "host/element_records.h"
#include "host/messages.h"
#include "host/run_frame.h"
#include "platform/standin.h"
#include "simhost/host.h"
#include "simhost/settings_store.h"

namespace simhost::resources {

namespace {

using kovren::resources::ControlClass;
using kovren::resources::DialogControl;
using kovren::resources::DialogDefinition;
using kovren::resources::StringEntry;
namespace msg = kovren::host::msg;

// The wording of the multilingual library's texts is the host's own.
constexpr StringEntry kJapaneseTexts[] = {
    {100, u"±"},          {101, u"公差"},          {102, u"°"},    {103, u"′"},
    {104, u"″"},          {105, u"はめあい"},      {106, u"寸法"}, {107, u"角度"},
    {108, u"面取り"},     {109, u"確認"},          {110, u"続行しますか？"},
    {111, u"確認"},       {112, u"変更を取り消しますか？"},     {113, u"×"},
    {114, u"φ"},         {1001, u"長さ寸法"},     {1002, u"角度寸法"}, {1003, u"面取り寸法"},
};
// Holds the same ids as the Japanese table, so a text can be looked up in either language. An id
// added to one table belongs in the other too.
constexpr StringEntry kEnglishTexts[] = {
    {100, u"±"},           {101, u"Tolerance"},    {102, u"°"},       {103, u"'"},
    {104, u"\""},          {105, u"Fit"},          {106, u"Dimension"}, {107, u"Angle"},
    {108, u"Chamfer"},     {109, u"Confirm"},      {110, u"Do you want to continue?"},
    {111, u"Confirm"},     {112, u"Do you want to discard the changes?"}, {113, u"x"},
    {114, u"φ"},           {1001, u"Length"},      {1002, u"Angle"},  {1003, u"Chamfer"},
};

// A question dialog of the multilingual library.
constexpr uint32_t kDialogStyle = 0x80000000u | 0x00C00000u | 0x80u;  // popup, caption, modal frame
constexpr uint32_t kButtonStyle = 0x10000000u | 0x00010000u;          // visible, tab stop
// The button ids 1 and 2 are the Windows values IDOK and IDCANCEL. The extra style bit 1 makes OK
// the default button, the one Enter presses.
constexpr DialogControl kJapaneseQuestion[] = {
    {1000, ControlClass::Static, u"続行しますか？", 0x10000000u, 8, 8, 120, 10},
    {1, ControlClass::Button, u"OK", kButtonStyle | 1u, 20, 26, 40, 14},
    {2, ControlClass::Button, u"キャンセル", kButtonStyle, 70, 26, 40, 14},
};
constexpr DialogControl kEnglishQuestion[] = {
    {1000, ControlClass::Static, u"Do you want to continue?", 0x10000000u, 8, 8, 120, 10},
    {1, ControlClass::Button, u"OK", kButtonStyle | 1u, 20, 26, 40, 14},
    {2, ControlClass::Button, u"Cancel", kButtonStyle, 70, 26, 40, 14},
};
// Both languages use this id, so the language alone selects the version. Dialogs and strings are
// separate resource types, so string 100 does not clash with it.
constexpr uint16_t kQuestionDialog = 100;

// Holds what a run prepares and what it observes. The two deques are queues used up from the
// front, one entry per box or dialog; the vectors are logs in order of arrival; the answers map is
// read without being used up.
struct State {
    std::string folder;
    std::deque<int> boxAnswers;
    std::vector<ShownBox> boxes;
    std::vector<UINT> beeps;
    std::deque<DialogScript> dialogScripts;
    std::vector<ShownDialog> dialogs;
    std::vector<ImeCall> imeCalls;
    std::map<HWND, LONG> imeOpen;
    LONG savedIme = 0;
    int helpRequests = 0;
    std::map<std::pair<UINT, WPARAM>, LRESULT> answers;
    kovren::geometry::Point2D point{0.0, 0.0};
    int32_t pair[2] = {0, 0};
};

State& S() {
    static State state;
    return state;
}

// Stands behind the library's SetIMEOpen export. The call is logged with the state as passed, but
// the window keeps only 0 or 1: a state of 5 is logged as 5 and later read as 1.
LONG WINAPI SetImeOpenExport(HWND window, LONG state) {
    S().imeCalls.push_back(ImeCall{"SetIMEOpen", window, state});
    S().imeOpen[window] = state != 0 ? 1 : 0;
    return 1;
}

LONG WINAPI GetImeStatusExport(HWND window) {
    S().imeCalls.push_back(ImeCall{"GetIMEStatus", window, 0});
    return ImeOpen(window);
}

// The cast drops the signature, so whoever looks the export up must cast it back to exactly the
// type of f, calling convention included.
template <class F>
FARPROC Export(F f) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f));
}

// The low four bits of a box type name its button set; icon and other flags lie above them.
// MB_YESNO with the question icon is 0x24, which masks to 4 and gives IDYES.
int FirstButton(UINT type) {
    switch (type & 0x0F) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        default: return IDOK;
    }
}

int AnswerBox(HWND owner, const char* text, const char* caption, UINT type) {
    State& s = S();
    int answer = FirstButton(type);
    // A queued answer replaces the default for one box only. It is not compared with the buttons
    // of that box, so the queue must follow the order in which boxes appear.
    if (!s.boxAnswers.empty()) {
        answer = s.boxAnswers.front();
        s.boxAnswers.pop_front();
    }
    s.boxes.push_back(ShownBox{owner, text, caption, type, answer});
    return answer;
}

void PlayDialog(HWND dialog) {
    State& s = S();
    ShownDialog shown;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        shown.controls.push_back(GetDlgCtrlID(c));
    // The dialog is logged before its script runs, so dialogs opened by the script come after it
    // in the log.
    s.dialogs.push_back(shown);
    if (s.dialogScripts.empty()) return;
    // The script leaves the queue before it is called. If it opens another dialog, that one takes
    // the next script instead of running this one again.
    DialogScript script = std::move(s.dialogScripts.front());
    s.dialogScripts.pop_front();
    script(dialog);
}

// A request without a prepared answer gets 1. The lookup needs both numbers to match, so an answer
// set for one wParam does not serve another.
LRESULT Answer(UINT message, WPARAM wParam) {
    auto it = S().answers.find({message, wParam});
    return it == S().answers.end() ? 1 : it->second;
}

// Every path used here is built from the program folder, so the folder must already be set when
// this runs.
void PlaceModules() {
    using namespace kovren::resources;
    // The library itself, with the resources linked into it.
    standin::RegisterModule(LibraryPath(), {{"StartExtrCmd", Export(&StartExtrCmd)}});
    AddModuleStrings(LibraryPath(), kLibraryLanguage, LibraryStrings());
    for (const DialogDefinition& d : LibraryDialogs()) AddModuleDialog(LibraryPath(), kLibraryLanguage, d);

    // Registered without exports: this module is only a source of strings and dialogs.
    standin::RegisterModule(MultilingualPath(), {});
    AddModuleStrings(MultilingualPath(), kJapanese, kJapaneseTexts);
    AddModuleStrings(MultilingualPath(), kEnglish, kEnglishTexts);
    AddModuleDialog(MultilingualPath(), kJapanese,
                    DialogDefinition{kQuestionDialog, u"確認", kDialogStyle, 136, 46, 0, nullptr, kJapaneseQuestion});
    AddModuleDialog(MultilingualPath(), kEnglish,
                    DialogDefinition{kQuestionDialog, u"Confirm", kDialogStyle, 136, 46, 0, nullptr, kEnglishQuestion});

    SetImeLibrary(true, true);
}

void Reset() {
    S() = State{};
    standin::ResetResources();
}

}  // namespace

// The folder ends in its backslash or is empty, which is why the paths below can append a file
// name directly.
std::string ProgramFolder() { return S().folder; }
std::string LibraryPath() { return ProgramFolder() + "extrcmd.dll"; }
std::string MultilingualPath() { return ProgramFolder() + "morvia.dll"; }
std::string ImeLibraryPath() { return ProgramFolder() + "Quorvel.dll"; }

// Windows stores string resources in blocks of 16, addressed by block number instead of string id.
// String 100 lies in block 7 (100 / 16 + 1) at position 4, so nearby ids travel together in one
// resource.
void AddModuleStrings(const std::string& path, WORD language, std::span<const StringEntry> entries) {
    for (auto& [block, bytes] : kovren::resources::EncodeStringBlocks(entries))
        standin::AddResource(path, RT_STRING, MAKEINTRESOURCEA(block), language, std::move(bytes));
}

void AddModuleDialog(const std::string& path, WORD language, const DialogDefinition& dialog) {
    standin::AddResource(path, RT_DIALOG, MAKEINTRESOURCEA(dialog.id), language,
                         kovren::resources::EncodeDialogTemplate(dialog));
}

// Takes away the resources as well as the module. PlaceModules puts both back at the next
// registration.
void RemoveMultilingualLibrary() {
    standin::RemoveResources(MultilingualPath());
    standin::UnregisterModule(MultilingualPath());
}

void QueueBoxAnswer(int button) { S().boxAnswers.push_back(button); }
const std::vector<ShownBox>& Boxes() { return S().boxes; }
const std::vector<UINT>& Beeps() { return S().beeps; }

void QueueDialogScript(DialogScript script) { S().dialogScripts.push_back(std::move(script)); }

// Queues a script that sends the dialog what a click on the button would send: the id in the low
// word, BN_CLICKED in the high word and the control's handle. The message is sent, not posted, so
// the dialog has handled it when the script returns.
void QueueDialogPress(int controlId) {
    QueueDialogScript([controlId](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, controlId)));
    });
}

const std::vector<ShownDialog>& Dialogs() { return S().dialogs; }

// Removing the module first lets a repeated call change its exports. Without withGetStatus the
// library is present but GetIMEStatus cannot be found in it.
void SetImeLibrary(bool present, bool withGetStatus) {
    standin::UnregisterModule(ImeLibraryPath());
    if (!present) return;
    standin::ExportList exports{{"SetIMEOpen", Export(&SetImeOpenExport)}};
    if (withGetStatus) exports.emplace_back("GetIMEStatus", Export(&GetImeStatusExport));
    standin::RegisterModule(ImeLibraryPath(), exports);
}

const std::vector<ImeCall>& ImeCalls() { return S().imeCalls; }

// A window whose state was never set counts as closed and reads as 0. Looking it up adds no entry.
LONG ImeOpen(HWND window) {
    auto it = S().imeOpen.find(window);
    return it == S().imeOpen.end() ? 0 : it->second;
}

LONG SavedImeState() { return S().savedIme; }
void SetSavedImeState(LONG state) { S().savedIme = state; }

int HelpRequests() { return S().helpRequests; }

// The answer holds for every later request with the same message and wParam until it is set again
// or the state is reset.
void SetPassThroughAnswer(UINT message, WPARAM wParam, LRESULT answer) { S().answers[{message, wParam}] = answer; }
void SetHostPoint(kovren::geometry::Point2D point) { S().point = point; }
void SetHostPair(int32_t first, int32_t second) {
    S().pair[0] = first;
    S().pair[1] = second;
}

}  // namespace simhost::resources

namespace simhost {

void RegisterResourceRequests(Host& host) {
    using namespace resources;
    // The order matters: Reset clears the folder, so the folder is found after it; the modules
    // need the folder; and the library is attached once its module is registered.
    Reset();
    char executable[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, executable, sizeof executable);
    std::string path(executable, n);
    size_t slash = path.find_last_of('\\');
    S().folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    PlaceModules();
    standin::AttachLibrary(LibraryPath());

    standin::SetMessageBoxHandler(&AnswerBox);
    standin::SetBeepHandler([](UINT type) { S().beeps.push_back(type); });
    standin::SetDialogHandler(&PlayDialog);

    host.On(WM_COMMAND, [](WPARAM wParam, LPARAM lParam) {
        // Only command 166 with an lParam of 2 counts as a help request. The reply is 0 for every
        // command.
        if (wParam == 166 && lParam == 2) ++S().helpRequests;
        return LRESULT(0);
    });
    host.On(msg::ImeState, [](WPARAM wParam, LPARAM lParam) {
        // A wParam of 0 reads the saved state and 1 stores lParam in it. A reply of 0 can thus be
        // a saved state of 0 or an unknown wParam.
        if (wParam == 0) return LRESULT(S().savedIme);
        if (wParam != 1) return LRESULT(0);
        S().savedIme = static_cast<LONG>(lParam);
        return LRESULT(1);
    });
    // The pass-through requests mean what the host makes of them; this host
    // answers and remembers nothing but what the tests set.
    for (UINT m : {2018u, 2008u, 2009u, 2010u, 2012u, 1896u, 1897u, 1898u, 1902u, 1903u, 1929u, 1930u})
        host.On(m, [m](WPARAM wParam, LPARAM) { return Answer(m, wParam); });
    host.On(msg::HostPoint1912, [](WPARAM wParam, LPARAM lParam) {
        if (wParam == msg::HostPointForm) {
            if (lParam == 0) return LRESULT(0);
            // The point is written before the answer is looked up, so it reaches the caller even
            // when the prepared answer is 0.
            std::memcpy(reinterpret_cast<void*>(lParam), &S().point, sizeof S().point);
        }
        return Answer(msg::HostPoint1912, wParam);
    });
    host.On(msg::HostPair1913, [](WPARAM, LPARAM lParam) {
        if (lParam == 0) return LRESULT(0);
        std::memcpy(reinterpret_cast<void*>(lParam), S().pair, sizeof S().pair);
        // The request's own wParam is ignored, so an answer for this message has to be set under
        // wParam 0.
        return Answer(msg::HostPair1913, 0);
    });
    host.On(msg::HostTextAttributes1879, [](WPARAM wParam, LPARAM lParam) {
        if (wParam == 0) {
            kovren::host::TextAttributeRecord* target = nullptr;
            // The address is passed indirectly: lParam points to a variable that holds the address
            // of the record to fill. Either one being null gives 0.
            if (lParam != 0) std::memcpy(&target, reinterpret_cast<const void*>(lParam), sizeof target);
            if (target == nullptr) return LRESULT(0);
            LRESULT answer = Answer(msg::HostTextAttributes1879, 0);
            // Unlike the point request, this one copies nothing when the prepared answer is 0, so
            // the caller's record stays untouched on a refusal.
            if (answer != 0) std::memcpy(target, &HostDrawingState::Get().textAttributes, sizeof *target);
            return answer;
        }
        return Answer(msg::HostTextAttributes1879, wParam);
    });
    // Stopping also clears the folder, so the path functions return bare file names until the next
    // registration.
    host.OnStop([] { Reset(); });
}

}  // namespace simhost

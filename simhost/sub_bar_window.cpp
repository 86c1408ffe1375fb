// The command sub-bar of the simulated host.
#include "simhost/sub_bar_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "simhost/host.h"

namespace simhost::subbar {

namespace sb = kovren::host::subbar;
using kovren::host::EditCreationRecord;
using kovren::host::SubBarValueRecord;
using kovren::host::ValueFormatRecord;

namespace {

constexpr const char* kControlClass = "SIMHOST_QTBCTRL";

// The bars are held by pointer so that a SubBar* from Current or Of stays good when the vector
// grows. It ends when Forget or RegisterClasses removes the bar.
struct State {
    std::vector<std::unique_ptr<SubBar>> bars;
    HWND host = nullptr;
    char reportText[kMaxEditText + 1] = {};
};

State& Bars() {
    static State state;
    return state;
}

// Does no null test; the message handlers check lParam before they use the result.
template <class T>
T* At(LPARAM address) {
    return reinterpret_cast<T*>(address);
}

// Cuts a text to what an edit holds, never inside a double-byte character.
std::string CutToEdit(const char* text) {
    std::string out;
    for (size_t i = 0; text[i] != 0;) {
        auto c = static_cast<unsigned char>(text[i]);
        // A lead byte counts as two only when another byte follows, so the loop can't step over
        // the terminator.
        size_t width = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && text[i + 1] != 0 ? 2 : 1;
        // With 254 bytes held, a double-byte character would make 256, so the text ends at 254.
        if (out.size() + width > kMaxEditText) break;
        out.append(text + i, width);
        i += width;
    }
    return out;
}

// Empty fields are kept: "A,,B" gives three fields and "" gives one empty field. Only a null text
// gives an empty list.
std::vector<std::string> SplitCommas(const char* text) {
    std::vector<std::string> out;
    if (text == nullptr) return out;
    std::string field;
    for (const char* p = text;; ++p) {
        if (*p == ',' || *p == 0) {
            out.push_back(field);
            field.clear();
            if (*p == 0) break;
        } else {
            field += *p;
        }
    }
    return out;
}

// Ten significant digits hide rounding noise: 0.1 + 0.2 is shown as 0.3. The control's number
// keeps its full precision.
std::string FormatNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// Replacing the options enables them again. The selection survives if it still fits: 3 with a new
// list of two options becomes 1, and an empty list makes it 0.
void SetOptions(Control& c, std::vector<std::string> options) {
    c.options = std::move(options);
    c.optionEnabled.assign(c.options.size(), true);
    if (c.options.empty())
        c.selection = 0;
    else if (c.selection < 1 || c.selection > static_cast<int>(c.options.size()))
        c.selection = 1;
}

void SetText(Control& c, const std::string& text) {
    c.text = text;
    c.empty = text.empty();
    c.number = std::atof(text.c_str());
}

void SetNumber(Control& c, double value) {
    c.number = value;
    c.text = FormatNumber(value);
    c.empty = false;
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Answers 1 only when the control has its window and is in the list; a null lParam, an id already
// in use or a failed window gives 0 and leaves the list as it was.
LRESULT AddControl(SubBar& bar, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the low 16 bits are the id: 0x10005 means control 5.
    int id = static_cast<uint16_t>(wParam);
    if (lParam == 0 || Find(bar, id) != nullptr) return 0;
    Control c;
    c.id = id;
    switch (message) {
        case sb::AddButton: c.type = ControlType::Button; break;
        case sb::AddCheckBox: c.type = ControlType::CheckBox; break;
        case sb::AddChoice: c.type = ControlType::Choice; break;
        case sb::AddNumberEdit: c.type = ControlType::NumberEdit; break;
        case sb::AddEdit1029: c.type = ControlType::Edit1029; break;
        case sb::AddTextEdit: c.type = ControlType::TextEdit; break;
        case sb::AddCombo: c.type = ControlType::Combo; break;
        // Stands for AddEdit1076, the one add message left, since BarMessage passes on no others.
        default: c.type = ControlType::Edit1076; break;
    }
    if (c.type == ControlType::Button || c.type == ControlType::CheckBox) {
        c.label = At<const char>(lParam);
    } else if (c.type == ControlType::Choice) {
        SetOptions(c, SplitCommas(At<const char>(lParam)));
    } else if (c.type == ControlType::Combo) {
        std::vector<std::string> fields = SplitCommas(At<const char>(lParam));
        // The first field is the label: "Size,A,B" gives label Size with options A and B.
        // SplitCommas returns at least one field for a text, so front() has something to read.
        c.label = fields.front();
        fields.erase(fields.begin());
        SetOptions(c, std::move(fields));
    } else {
        EditCreationRecord record;
        std::memcpy(&record, At<const void>(lParam), sizeof record);
        if (record.label != 0) c.label = reinterpret_cast<const char*>(static_cast<uintptr_t>(record.label));
        c.format = record.format;
        if ((record.format.style & kovren::host::kValueListStyle) != 0 && record.format.list != 0) {
            const auto* list = reinterpret_cast<const double*>(static_cast<uintptr_t>(record.format.list));
            // The values are copied, so the caller may release its list after the message.
            c.valueList.resize(record.format.listCount);
            std::memcpy(c.valueList.data(), list, c.valueList.size() * sizeof(double));
        }
    }
    // The control is not in the list yet, so ControlProc answers 0 to messages sent during
    // creation and logs none of them.
    c.window = CreateWindowExA(0, kControlClass, c.label.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, bar.window,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (c.window == nullptr) return 0;
    SetWindowLongA(c.window, GWL_ID, id);
    // Adding may move the controls in memory, so a Control* from Find must not be kept across
    // another add.
    bar.controls.push_back(std::move(c));
    return 1;
}

// Reading: a text edit's text goes to the caller's buffer at +16 when there
// is one; number edits leave the buffer alone unless the host reports its
// own text.
void Report(const Control& c, SubBarValueRecord& record, bool numberText) {
    // Fields that don't apply to the control's type keep what the caller sent.
    record.operation = 0;
    if (c.type == ControlType::CheckBox) record.state = c.check;
    if (c.IsChoice()) record.option = static_cast<uint16_t>(c.selection);
    if (c.IsEdit()) {
        // State 1 marks an empty edit, which tells it apart from one that holds the number 0.
        record.state = c.empty ? 1 : 0;
        record.number = c.empty ? 0.0 : c.number;
        // The caller's buffer must take the text and its terminator, up to 256 bytes for a full
        // edit.
        if (record.text != 0 && (c.type == ControlType::TextEdit || numberText)) {
            char* buffer = reinterpret_cast<char*>(static_cast<uintptr_t>(record.text));
            std::memcpy(buffer, c.text.c_str(), c.text.size() + 1);
        }
    }
}

// WriteStateOption enables or disables one option; other wParam values set the check or the
// selection. Buttons and edits answer 0.
LRESULT WriteState(Control& c, WPARAM wParam, const SubBarValueRecord& record) {
    if (wParam == sb::WriteStateOption) {
        if (!c.IsChoice() || record.option < 1 || record.option > c.options.size()) return 0;
        if (record.operation != kovren::host::kOptionEnable && record.operation != kovren::host::kOptionDisable)
            return 0;
        // Options count from 1 and the vector from 0. Disabling the selected option leaves it
        // selected.
        c.optionEnabled[record.option - 1] = record.operation == kovren::host::kOptionEnable;
        return 1;
    }
    if (c.type == ControlType::CheckBox) {
        c.check = record.state != 0 ? 1 : 0;
        return 1;
    }
    if (c.IsChoice()) {
        if (record.option < 1 || record.option > c.options.size()) return 0;
        // A message may select a disabled option; Choose, the user's way, refuses that.
        c.selection = record.option;
        return 1;
    }
    return 0;
}

// The order decides when several fields are filled: the empty state wins over the text, and the
// text over the number.
LRESULT WriteValue(Control& c, const SubBarValueRecord& record) {
    if (!c.IsEdit()) return 0;
    if ((record.state & 0xFFFF) == 1) {
        c.empty = true;
        c.text.clear();
        c.number = 0.0;
    } else if (record.text != 0) {
        SetText(c, CutToEdit(reinterpret_cast<const char*>(static_cast<uintptr_t>(record.text))));
    } else {
        SetNumber(c, record.number);
    }
    return 1;
}

LRESULT ControlMessage(SubBar& bar, Control& c, UINT message, WPARAM wParam, LPARAM lParam) {
    Message seen{message, c.id, wParam, lParam};
    // Copies the value record before it is handled, because a read overwrites the caller's record
    // and the log should show it as it came.
    if (message >= sb::ReadState && message <= sb::WriteValue && lParam != 0) {
        seen.hasValue = true;
        std::memcpy(&seen.value, At<const void>(lParam), sizeof seen.value);
    }
    // Logged before any test, so messages answered with 0 appear as well.
    bar.messages.push_back(seen);
    SubBarValueRecord record;
    switch (message) {
        case sb::ReadState:
        case sb::ReadValue:
            if (lParam == 0) return 0;
            // Reading goes both ways: the record comes in first because it carries the address of
            // the caller's text buffer, then goes back filled.
            std::memcpy(&record, At<const void>(lParam), sizeof record);
            if (message == sb::ReadValue && !c.IsEdit()) return 0;
            Report(c, record, false);
            std::memcpy(At<void>(lParam), &record, sizeof record);
            return 1;
        case sb::WriteState:
        case sb::WriteValue:
            if (lParam == 0) return 0;
            std::memcpy(&record, At<const void>(lParam), sizeof record);
            return message == sb::WriteState ? WriteState(c, wParam, record) : WriteValue(c, record);
        case sb::ComboSelection: {
            if (lParam == 0 || !c.IsChoice()) return 0;
            // Writes two bytes only, the size of the caller's word. Choice groups answer this
            // message too.
            auto selection = static_cast<uint16_t>(c.selection);
            std::memcpy(At<void>(lParam), &selection, sizeof selection);
            return 1;
        }
        case sb::Enable:
        case sb::Disable:
            // The flag is what the user's operations test; the window is switched along with it.
            c.enabled = message == sb::Enable;
            EnableWindow(c.window, c.enabled);
            return 1;
        case sb::ReadWord1081:
            if (lParam != 0) std::memset(At<void>(lParam), 0, sizeof(uint16_t));
            return 0;
        default:
            return message >= WM_USER ? 1 : 0;
    }
}

LRESULT BarMessage(SubBar& bar, UINT message, WPARAM wParam, LPARAM lParam) {
    // Control 0 in the log stands for the sub-bar itself.
    bar.messages.push_back(Message{message, 0, wParam, lParam});
    switch (message) {
        case sb::AddButton:
        case sb::AddCheckBox:
        case sb::AddChoice:
        case sb::AddNumberEdit:
        case sb::AddEdit1029:
        case sb::AddTextEdit:
        case sb::AddCombo:
        case sb::AddEdit1076: return AddControl(bar, message, wParam, lParam);
        case sb::Show: bar.shown = true; return 1;
        case sb::SetChoiceTexts: {
            Control* c = Find(bar, static_cast<uint16_t>(wParam));
            // Only choice groups take new texts here; a combo gets 0.
            if (c == nullptr || c->type != ControlType::Choice || lParam == 0) return 0;
            SetOptions(*c, SplitCommas(At<const char>(lParam)));
            return 1;
        }
        case WM_COMMAND: return 1;
        default: return message >= WM_USER ? 1 : 0;
    }
}

void Forget(HWND window) {
    auto& bars = Bars().bars;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (bars[i]->window != window) continue;
        SetWindowLongA(window, GWL_ID, 0);
        // Destroys the bar with its controls and message log, so pointers into it end here.
        bars.erase(bars.begin() + static_cast<long>(i));
        return;
    }
}

// WM_CREATE makes the record that later messages are looked up by, and WM_DESTROY removes it. A
// window without a record gets 0 and nothing is logged.
LRESULT CALLBACK BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* cs = At<const CREATESTRUCTA>(lParam);
        auto bar = std::make_unique<SubBar>();
        bar->window = window;
        bar->parent = cs->hwndParent;
        bar->title = cs->lpszName ? cs->lpszName : "";
        bar->instance = cs->hInstance;
        if (cs->lpCreateParams != nullptr) {
            // The creation data is copied, and the name with it, since the caller's block need not
            // outlive the call.
            std::memcpy(&bar->creation, cs->lpCreateParams, sizeof bar->creation);
            if (bar->creation.name != 0)
                bar->name = reinterpret_cast<const char*>(static_cast<uintptr_t>(bar->creation.name));
        }
        // For a child window hMenu carries the control id, not a menu.
        SetWindowLongA(window, GWL_ID, static_cast<LONG>(reinterpret_cast<uintptr_t>(cs->hMenu)));
        // Appended at the end, which is what makes Current return the newest bar.
        Bars().bars.push_back(std::move(bar));
        return 0;
    }
    if (message == WM_DESTROY) {
        Forget(window);
        return 0;
    }
    SubBar* bar = Of(window);
    return bar == nullptr ? 0 : BarMessage(*bar, message, wParam, lParam);
}

// Finds the control through its parent's bar. Destroying a control window leaves its entry in the
// bar's list.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE || message == WM_DESTROY) return 0;
    SubBar* bar = Of(GetParent(window));
    if (bar == nullptr) return 0;
    for (Control& c : bar->controls)
        if (c.window == window) return ControlMessage(*bar, c, message, wParam, lParam);
    return 0;
}

bool Usable(const Control& c, std::string& why) {
    // The comma operator sets the reason and then returns false; the operations below use the same
    // form.
    if (!c.enabled) return why = "control " + std::to_string(c.id) + " is disabled", false;
    return true;
}

}  // namespace

bool Control::IsEdit() const {
    return type == ControlType::NumberEdit || type == ControlType::Edit1029 || type == ControlType::TextEdit ||
           type == ControlType::Edit1076;
}

void RegisterClasses(HWND hostWindow) {
    // Drops the bars of an earlier run, so pointers to them must not be kept over a restart.
    Bars().bars.clear();
    Bars().host = hostWindow;
    WNDCLASSA bar{};
    bar.lpfnWndProc = &BarProc;
    bar.lpszClassName = kovren::host::kSubBarClass;
    RegisterClassA(&bar);
    WNDCLASSA control{};
    control.lpfnWndProc = &ControlProc;
    control.lpszClassName = kControlClass;
    RegisterClassA(&control);
}

SubBar* Current() { return Bars().bars.empty() ? nullptr : Bars().bars.back().get(); }

SubBar* Of(HWND window) {
    for (auto& bar : Bars().bars)
        if (bar->window == window) return bar.get();
    return nullptr;
}

// Null when the id is unknown. AddControl uses this as its test for duplicates, so an id names one
// control per bar.
Control* Find(SubBar& bar, int id) {
    for (Control& c : bar.controls)
        if (c.id == id) return &c;
    return nullptr;
}

HWND ParentWindow() { return Bars().host; }

SubBarValueRecord ValueOf(const Control& control) {
    SubBarValueRecord record;
    std::memset(&record, 0, sizeof record);
    char* text = Bars().reportText;
    // Cleared first, so a control without text doesn't show the text of the previous report.
    text[0] = 0;
    record.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
    // Passing true makes number edits report their text too, which a read by message doesn't.
    Report(control, record, true);
    if (!control.IsEdit()) record.text = 0;
    return record;
}

bool Check(Control& c, int state, std::string& why) {
    if (c.type != ControlType::CheckBox) return why = "control " + std::to_string(c.id) + " is no check box", false;
    if (!Usable(c, why)) return false;
    c.check = state != 0 ? 1 : 0;
    return true;
}

// Tests type, enabled state, range and then the option's own flag; the range test must come before
// the flag is indexed.
bool Choose(Control& c, int option, std::string& why) {
    if (!c.IsChoice()) return why = "control " + std::to_string(c.id) + " has no options", false;
    if (!Usable(c, why)) return false;
    if (option < 1 || option > static_cast<int>(c.options.size()))
        return why = "control " + std::to_string(c.id) + " has no option " + std::to_string(option), false;
    if (!c.optionEnabled[option - 1])
        return why = "option " + std::to_string(option) + " of control " + std::to_string(c.id) + " is disabled",
               false;
    c.selection = option;
    return true;
}

// Works on text edits as well, whose text becomes the formatted number: 2.50 is stored as "2.5".
bool TypeNumber(Control& c, double value, std::string& why) {
    if (!c.IsEdit()) return why = "control " + std::to_string(c.id) + " is no edit", false;
    if (!Usable(c, why)) return false;
    SetNumber(c, value);
    return true;
}

// The text is cut like one written by message, and number edits get the number read from it.
bool TypeText(Control& c, const std::string& text, std::string& why) {
    if (!c.IsEdit()) return why = "control " + std::to_string(c.id) + " is no edit", false;
    if (!Usable(c, why)) return false;
    SetText(c, CutToEdit(text.c_str()));
    return true;
}

bool ClearEdit(Control& c, std::string& why) {
    if (!c.IsEdit()) return why = "control " + std::to_string(c.id) + " is no edit", false;
    if (!Usable(c, why)) return false;
    SetText(c, "");
    return true;
}

// Changes nothing: it only tells whether the button can be pressed.
bool Press(Control& c, std::string& why) {
    if (c.type != ControlType::Button) return why = "control " + std::to_string(c.id) + " is no button", false;
    return Usable(c, why);
}

}  // namespace simhost::subbar

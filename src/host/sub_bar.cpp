/*
 * Creates the sub-bar window, fills it with controls and exchanges values with them, all through
 * window messages. Creation and the edit controls pass packed records whose addresses are sent as
 * 32-bit values. Once a control is added it is addressed by its id: SubBarControl looks up its
 * window and ToControl sends the message there. Nothing is cached here, so the sub-bar is found
 * again through its parent and fixed window id. Records built on the stack are enough because
 * SendMessageA and CreateWindowExA return only after the message is handled.
 */
#include "host/sub_bar.h"

#include <cstring>

#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// Writes only the low 32 bits of a double field, as the host expects for
// the kinds without limits.
void SetLowWord(ValueFormatRecord* record, size_t offset, uint32_t value) {
    std::memcpy(reinterpret_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

HWND SubBarParentWindow() { return FromAddress<HWND__>(SendHost(msg::SubBarParent)); }

// Shared by the three creators, which differ only in the variant number. The window starts without
// WS_VISIBLE and with zero size; asking for it to be shown is the separate ShowSubBar step.
HWND CreateWithVariant(int kind, const char* title, const char* name, int value, uint16_t variant) {
    HWND parent = SubBarParentWindow();
    SubBarCreationRecord record{};
    record.layoutKind = static_cast<uint16_t>(kind);
    record.name = static_cast<uint32_t>(AddressOf(name));
    record.option = static_cast<uint16_t>(value);
    record.zero = 0;
    record.variant = variant;
    // The class is looked up under the host window's own instance, so SetHostWindow must have been
    // called before.
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(HostWindow(), GWL_HINSTANCE));
    // For a child window the menu argument carries the child id, which is what lets FindSubBar use
    // GetDlgItem. The record reaches the window procedure as the creation parameter.
    return CreateWindowExA(0, kSubBarClass, title, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(kSubBarWindowId), instance, &record);
}

// Keeps the low 16 bits, so -1 becomes 65535 instead of a sign-extended value.
WPARAM Id(int id) { return static_cast<uint16_t>(id); }

// Common path of the edit creators: takes the caller's format or builds the default one, puts it
// behind the label in one record and sends that.
LRESULT AddEdit(HWND subBar, UINT message, int id, const char* label, const ValueFormatRecord* format,
                int defaultKind, int defaultWidth) {
    ValueFormatRecord fallback;
    // BuildValueFormat leaves some bytes alone, among them the upper halves of the limits for
    // kinds 0 and 1, so the record must start zeroed.
    std::memset(&fallback, 0, sizeof fallback);
    if (format == nullptr) format = BuildValueFormat(defaultKind, defaultWidth, &fallback);
    EditCreationRecord record;
    std::memset(&record, 0, sizeof record);
    record.label = static_cast<uint32_t>(AddressOf(label));
    // Field by field: the unwritten byte at +7 is not carried over.
    record.format.width = format->width;
    record.format.style = format->style;
    record.format.size = format->size;
    record.format.byte6 = format->byte6;
    record.format.valueKind = format->valueKind;
    record.format.field12 = format->field12;
    record.format.field16 = format->field16;
    record.format.listKind = format->listKind;
    record.format.listCount = format->listCount;
    record.format.limit1 = format->limit1;
    record.format.limit2 = format->limit2;
    record.format.list = format->list;
    return SendMessageA(subBar, message, Id(id), AddressOf(&record));
}

// A null sub-bar or an unknown id gives a null window, for which SendMessageA fails and returns 0.
// Callers cannot tell that from a control that answers 0.
LRESULT ToControl(HWND subBar, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(SubBarControl(subBar, id), message, wParam, lParam);
}

}  // namespace

// Kind 2 with width 83 gives style 3, size 18, value kind 2, list kind 5, list count 10 and both
// limits 10.0. Kind 0 gives style 1, size 257, value kind 5, no list kind and a count of 0. The
// passed record is returned so that the call can be used as an expression.
ValueFormatRecord* BuildValueFormat(int kind, int width, ValueFormatRecord* record) {
    record->width = static_cast<uint16_t>(width);
    if (kind < 0 || kind > 6) return record;
    const bool limited = kind >= 2 && kind != 5;  // kinds 2, 3, 4 and 6
    record->style = (kind == 0 || kind == 5) ? 1 : 3;
    record->size = kind == 0 ? 257 : 18;
    record->byte6 = kind <= 1 ? 0 : 3;
    // The limited kinds keep their own number, kind 1 stays 1, and kinds 0 and 5 both become 5.
    record->valueKind = limited ? kind : kind == 1 ? 1 : 5;
    record->field12 = (kind == 0 || kind == 5) ? 0 : 1;
    record->field16 = 0;
    record->listKind = limited ? 5 : kind == 1 ? 1 : 0;
    record->listCount = (kind == 0 || kind == 5) ? 0 : 10;
    if (limited) {
        record->limit1 = 10.0;
        record->limit2 = 10.0;
    } else {
        // For kind 1 this stores the integer 1 in the low half, not the double 1.0. The upper half
        // keeps whatever the caller's record held.
        SetLowWord(record, offsetof(ValueFormatRecord, limit1), kind == 1 ? 1 : 0);
        SetLowWord(record, offsetof(ValueFormatRecord, limit2), kind == 1 ? 1 : 0);
    }
    record->list = 0;
    return record;
}

HWND CreateSubBar(int kind, const char* title, const char* name, int value) {
    return CreateWithVariant(kind, title, name, value, 0);
}

HWND CreateSubBarVariant2(int kind, const char* title, const char* name, int value) {
    return CreateWithVariant(kind, title, name, value, 2);
}

HWND CreateSubBarVariant1(int kind, const char* title, const char* name, int value) {
    return CreateWithVariant(kind, title, name, value, 1);
}

// Returns null both when the host gives no parent and when the parent has no child with the
// sub-bar's id.
HWND FindSubBar() {
    HWND parent = SubBarParentWindow();
    return parent == nullptr ? nullptr : GetDlgItem(parent, kSubBarWindowId);
}

int ShowSubBar(HWND subBar) {
    SendMessageA(subBar, subbar::Show, 0, 0);
    return 1;
}

// Answers 0 whatever DestroyWindow returns; DestroySubBarWindow is the one that passes the result
// on.
int DestroySubBar(HWND subBar) {
    DestroyWindow(subBar);
    return 0;
}

BOOL DestroySubBarWindow(HWND subBar) { return DestroyWindow(subBar); }

// Posted, not sent, so the call returns before the event is handled. The window handle itself
// travels in lParam, so no local storage has to outlive the call.
BOOL PostSubBarItemEvent(HWND subBar, int controlId) {
    return static_cast<BOOL>(PostHost(msg::SubBarItemEvent, Id(controlId), AddressOf(subBar)));
}

LRESULT AddSubBarButton(HWND subBar, int id, const char* caption) {
    return SendMessageA(subBar, subbar::AddButton, Id(id), AddressOf(caption));
}

LRESULT AddSubBarCheckBox(HWND subBar, int id, const char* caption) {
    return SendMessageA(subBar, subbar::AddCheckBox, Id(id), AddressOf(caption));
}

LRESULT AddSubBarChoice(HWND subBar, int id, const char* options) {
    return SendMessageA(subBar, subbar::AddChoice, Id(id), AddressOf(options));
}

// Without a format this takes kind 2 and width 83, as AddSubBarEdit1076 does; the two differ in
// the message sent.
LRESULT AddSubBarNumberEdit(HWND subBar, int id, const char* label, const ValueFormatRecord* format) {
    return AddEdit(subBar, subbar::AddNumberEdit, id, label, format, 2, 83);
}

LRESULT AddSubBarEdit1029(HWND subBar, int id, const char* label, const ValueFormatRecord* format) {
    return AddEdit(subBar, subbar::AddEdit1029, id, label, format, 1, 85);
}

// The default is kind 0 with width 0, the only kind with size 257.
LRESULT AddSubBarTextEdit(HWND subBar, int id, const char* label, const ValueFormatRecord* format) {
    return AddEdit(subBar, subbar::AddTextEdit, id, label, format, 0, 0);
}

LRESULT AddSubBarCombo(HWND subBar, int id, const char* labelAndOptions) {
    return SendMessageA(subBar, subbar::AddCombo, Id(id), AddressOf(labelAndOptions));
}

LRESULT AddSubBarEdit1076(HWND subBar, int id, const char* label, const ValueFormatRecord* format) {
    return AddEdit(subBar, subbar::AddEdit1076, id, label, format, 2, 83);
}

LRESULT SetSubBarChoiceTexts(HWND subBar, int id, const char* options) {
    return SendMessageA(subBar, subbar::SetChoiceTexts, Id(id), AddressOf(options));
}

HWND SubBarControl(HWND subBar, int id) { return subBar == nullptr ? nullptr : GetDlgItem(subBar, id); }

LRESULT ReadSubBarControlState(HWND subBar, int id, SubBarValueRecord* value) {
    return ToControl(subBar, id, subbar::ReadState, 0, AddressOf(value));
}

LRESULT WriteSubBarControlState(HWND subBar, int id, const SubBarValueRecord* value) {
    return ToControl(subBar, id, subbar::WriteState, 0, AddressOf(value));
}

// Uses the same message as a state write, told apart by wParam 1 instead of 0. Disabling option 3
// sends operation 1053 and option 3, with the other fields zero.
LRESULT EnableSubBarChoiceOption(HWND subBar, int id, int option, int enable) {
    SubBarValueRecord record;
    std::memset(&record, 0, sizeof record);
    record.operation = enable != 0 ? kOptionEnable : kOptionDisable;
    record.state = 0;
    record.option = static_cast<uint16_t>(option);
    return ToControl(subBar, id, subbar::WriteState, subbar::WriteStateOption, AddressOf(&record));
}

LRESULT ReadSubBarNumber(HWND subBar, int id, SubBarValueRecord* value) {
    return ToControl(subBar, id, subbar::ReadValue, 0, AddressOf(value));
}

// Numbers and texts share one message and one record; the caller's text field has to be set up
// before the call.
LRESULT ReadSubBarText(HWND subBar, int id, SubBarValueRecord* value) { return ReadSubBarNumber(subBar, id, value); }

LRESULT WriteSubBarNumber(HWND subBar, int id, const SubBarValueRecord* value) {
    return ToControl(subBar, id, subbar::WriteValue, 0, AddressOf(value));
}

LRESULT WriteSubBarText(HWND subBar, int id, const SubBarValueRecord* value) {
    return WriteSubBarNumber(subBar, id, value);
}

LRESULT GetSubBarComboSelection(HWND subBar, int id, uint16_t* selection) {
    return ToControl(subBar, id, subbar::ComboSelection, 0, AddressOf(selection));
}

LRESULT EnableSubBarControl(HWND subBar, int id) { return ToControl(subBar, id, subbar::Enable, 0, 0); }

LRESULT DisableSubBarControl(HWND subBar, int id) { return ToControl(subBar, id, subbar::Disable, 0, 0); }

// Walks only the direct children, so windows nested inside a control are not visited.
void EnableAllSubBarControls(HWND subBar, int enable) {
    if (subBar == nullptr) return;
    for (HWND child = GetWindow(subBar, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // The cast turns a negative id such as -1 into 65535, which keeps that window out of the
        // range along with ids from 10000 up.
        if (static_cast<uint16_t>(GetDlgCtrlID(child)) < kFirstNonItemControlId)
            SendMessageA(child, enable ? subbar::Enable : subbar::Disable, 0, 0);
    }
}

LRESULT SendSubBarRequest(HWND subBar, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(subBar, message, wParam, lParam);
}

LRESULT SendSubBarControlRequest(HWND subBar, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToControl(subBar, id, message, wParam, lParam);
}

uint16_t ReadSubBarControlWord(HWND subBar, int id) {
    // Stays 0 when the control does not exist or writes nothing.
    uint16_t word = 0;
    ToControl(subBar, id, subbar::ReadWord1081, 0, AddressOf(&word));
    return word;
}

LRESULT SubBarCommand4011(HWND subBar) {
    // The lookup is made on each call with a null sub-bar; if it finds nothing either, the answer
    // is 0 and no command is sent.
    if (subBar == nullptr) subBar = FindSubBar();
    if (subBar == nullptr) return 0;
    return SendMessageA(subBar, WM_COMMAND, subbar::Command4011, 0);
}

// Same lookup as SubBarCommand4011, but the caller's value goes along in lParam.
LRESULT SubBarCommand4010(HWND subBar, LPARAM value) {
    if (subBar == nullptr) subBar = FindSubBar();
    if (subBar == nullptr) return 0;
    return SendMessageA(subBar, WM_COMMAND, subbar::Command4010, value);
}

}  // namespace kovren::host

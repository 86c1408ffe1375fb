// The command sub-bar: a strip of controls of the running command in the
// host's main window. The host provides the window class and the controls;
// the library adds controls and reads and writes their values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace kovren::host {

constexpr const char* kSubBarClass = "QTBDLG";
constexpr int kSubBarWindowId = 11000;
constexpr int kFirstNonItemControlId = 10000;  // enabling all stops below this id

// Messages to the sub-bar window and to its controls.
namespace subbar {
constexpr UINT AddButton = 1025;
constexpr UINT AddCheckBox = 1026;
constexpr UINT AddChoice = 1027;
constexpr UINT AddNumberEdit = 1028;
constexpr UINT AddEdit1029 = 1029;
constexpr UINT AddTextEdit = 1030;
constexpr UINT AddCombo = 1031;
constexpr UINT Show = 1032;
constexpr UINT ReadState = 1045;
constexpr UINT WriteState = 1046;
constexpr UINT ReadValue = 1047;
constexpr UINT WriteValue = 1048;
constexpr UINT ComboSelection = 1050;
constexpr UINT Enable = 1052;
constexpr UINT Disable = 1053;
constexpr UINT AddEdit1076 = 1076;
constexpr UINT SetChoiceTexts = 1078;
constexpr UINT ReadWord1081 = 1081;
constexpr WPARAM WriteStateOption = 1;  // wParam of 1046: switch one option
constexpr WPARAM Command4010 = 4010;    // WM_COMMAND ids
constexpr WPARAM Command4011 = 4011;
}  // namespace subbar

#pragma pack(push, 1)

struct SubBarCreationRecord {
    uint16_t layoutKind;
    uint32_t name;
    uint16_t option;
    int32_t zero;
    uint16_t variant;  // 0 standard; 2 and 1 for the other creators
};

// Format of a number or text edit; the host interprets it.
struct ValueFormatRecord {
    uint16_t width;
    uint16_t style;  // bit 2 (4): a value list is attached
    uint16_t size;
    uint8_t byte6;
    uint8_t byte7;  // not written
    int32_t valueKind;
    int32_t field12;
    int32_t field16;
    int32_t listKind;  // 4 with a value list
    uint16_t listCount;
    double limit1;  // kinds 0, 1, 5: only the low 32 bits are written
    double limit2;
    uint32_t list;  // array of listCount doubles, or 0
};

struct EditCreationRecord {
    uint32_t label;
    ValueFormatRecord format;
};

// The value of one control.
struct SubBarValueRecord {
    uint16_t operation;  // option switch: 1052 enable, 1053 disable; else 0
    int32_t state;       // check state; edits: low 16 bits = empty flag
    uint16_t option;     // selected option; option switch: the option
    double number;
    uint32_t text;  // edits: the text; when reading, the caller's buffer
    uint32_t unused;
};

#pragma pack(pop)

static_assert(sizeof(SubBarCreationRecord) == 14);
static_assert(offsetof(SubBarCreationRecord, name) == 2);
static_assert(offsetof(SubBarCreationRecord, option) == 6);
static_assert(offsetof(SubBarCreationRecord, zero) == 8);
static_assert(offsetof(SubBarCreationRecord, variant) == 12);
static_assert(sizeof(ValueFormatRecord) == 46);
static_assert(offsetof(ValueFormatRecord, style) == 2);
static_assert(offsetof(ValueFormatRecord, size) == 4);
static_assert(offsetof(ValueFormatRecord, byte6) == 6);
static_assert(offsetof(ValueFormatRecord, valueKind) == 8);
static_assert(offsetof(ValueFormatRecord, field12) == 12);
static_assert(offsetof(ValueFormatRecord, field16) == 16);
static_assert(offsetof(ValueFormatRecord, listKind) == 20);
static_assert(offsetof(ValueFormatRecord, listCount) == 24);
static_assert(offsetof(ValueFormatRecord, limit1) == 26);
static_assert(offsetof(ValueFormatRecord, limit2) == 34);
static_assert(offsetof(ValueFormatRecord, list) == 42);
static_assert(sizeof(EditCreationRecord) == 50);
static_assert(offsetof(EditCreationRecord, format) == 4);
static_assert(sizeof(SubBarValueRecord) == 24);
static_assert(offsetof(SubBarValueRecord, state) == 2);
static_assert(offsetof(SubBarValueRecord, option) == 6);
static_assert(offsetof(SubBarValueRecord, number) == 8);
static_assert(offsetof(SubBarValueRecord, text) == 16);
static_assert(offsetof(SubBarValueRecord, unused) == 20);

constexpr uint16_t kValueListStyle = 4;
constexpr int32_t kValueListKind = 4;
constexpr uint16_t kOptionEnable = 1052;
constexpr uint16_t kOptionDisable = 1053;

// Fills the format of kinds 0 to 6; any other kind stores only the width.
ValueFormatRecord* BuildValueFormat(int kind, int width, ValueFormatRecord* record);

// Window.
HWND CreateSubBar(int kind, const char* title, const char* name, int value);
HWND CreateSubBarVariant2(int kind, const char* title, const char* name, int value);
HWND CreateSubBarVariant1(int kind, const char* title, const char* name, int value);
HWND FindSubBar();
int ShowSubBar(HWND subBar);
int DestroySubBar(HWND subBar);
BOOL DestroySubBarWindow(HWND subBar);  // the system's result
BOOL PostSubBarItemEvent(HWND subBar, int controlId);

// Adding controls; each returns the sub-bar's answer. A null format takes
// the edit's default.
LRESULT AddSubBarButton(HWND subBar, int id, const char* caption);
LRESULT AddSubBarCheckBox(HWND subBar, int id, const char* caption);
LRESULT AddSubBarChoice(HWND subBar, int id, const char* options);
LRESULT AddSubBarNumberEdit(HWND subBar, int id, const char* label, const ValueFormatRecord* format);
LRESULT AddSubBarEdit1029(HWND subBar, int id, const char* label, const ValueFormatRecord* format);
LRESULT AddSubBarTextEdit(HWND subBar, int id, const char* label, const ValueFormatRecord* format);
LRESULT AddSubBarCombo(HWND subBar, int id, const char* labelAndOptions);
LRESULT AddSubBarEdit1076(HWND subBar, int id, const char* label, const ValueFormatRecord* format);
LRESULT SetSubBarChoiceTexts(HWND subBar, int id, const char* options);

// Reading and writing a control found by its id in the sub-bar.
HWND SubBarControl(HWND subBar, int id);
LRESULT ReadSubBarControlState(HWND subBar, int id, SubBarValueRecord* value);
LRESULT WriteSubBarControlState(HWND subBar, int id, const SubBarValueRecord* value);
LRESULT EnableSubBarChoiceOption(HWND subBar, int id, int option, int enable);
LRESULT ReadSubBarNumber(HWND subBar, int id, SubBarValueRecord* value);
LRESULT ReadSubBarText(HWND subBar, int id, SubBarValueRecord* value);
LRESULT WriteSubBarNumber(HWND subBar, int id, const SubBarValueRecord* value);
LRESULT WriteSubBarText(HWND subBar, int id, const SubBarValueRecord* value);
LRESULT GetSubBarComboSelection(HWND subBar, int id, uint16_t* selection);
LRESULT EnableSubBarControl(HWND subBar, int id);
LRESULT DisableSubBarControl(HWND subBar, int id);
// Every child below id 10000, in window order.
void EnableAllSubBarControls(HWND subBar, int enable);

// Further requests, passed through.
LRESULT SendSubBarRequest(HWND subBar, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendSubBarControlRequest(HWND subBar, int id, UINT message, WPARAM wParam, LPARAM lParam);
uint16_t ReadSubBarControlWord(HWND subBar, int id);  // 1081
// WM_COMMAND 4011 and 4010; a null sub-bar means the one found again.
LRESULT SubBarCommand4011(HWND subBar);
LRESULT SubBarCommand4010(HWND subBar, LPARAM value);

}  // namespace kovren::host

// The host's command sub-bar: window class "QTBDLG" with its controls, as
// child windows with their control ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/sub_bar.h"
#include "platform/win32.h"

namespace simhost::subbar {

enum class ControlType { Button, CheckBox, Choice, NumberEdit, Edit1029, TextEdit, Combo, Edit1076 };

constexpr size_t kMaxEditText = 255;  // an edit holds at most this many bytes

struct Control {
    HWND window = nullptr;
    int id = 0;
    ControlType type = ControlType::Button;
    std::string label;                 // caption, or the label of an edit or combo
    std::vector<std::string> options;  // choice groups and combos, from 1
    std::vector<bool> optionEnabled;
    bool enabled = true;
    int check = 0;
    int selection = 1;  // from 1; 0 when there are no options
    bool empty = true;  // edits
    double number = 0.0;
    std::string text;
    kovren::host::ValueFormatRecord format{};
    std::vector<double> valueList;  // offered by the edit
    bool IsEdit() const;
    bool IsChoice() const { return type == ControlType::Choice || type == ControlType::Combo; }
};

struct Message {
    UINT message;
    int control;  // 0 for the sub-bar itself
    WPARAM wParam;
    LPARAM lParam;
    bool hasValue = false;  // 1045 to 1048: the value record as it came
    kovren::host::SubBarValueRecord value{};
};

struct SubBar {
    HWND window = nullptr;
    HWND parent = nullptr;
    std::string title;
    std::string name;
    kovren::host::SubBarCreationRecord creation{};
    HINSTANCE instance = nullptr;
    bool shown = false;
    std::vector<Control> controls;  // in the order they were added
    std::vector<Message> messages;  // every message the sub-bar and its controls got
};

// Registers the window classes; the host calls it at its start.
void RegisterClasses(HWND hostWindow);
// The sub-bar window the library created, or null; the last one when many.
SubBar* Current();
SubBar* Of(HWND window);
Control* Find(SubBar& bar, int id);
// The parent window the host gives its sub-bars (message 1528).
HWND ParentWindow();

// The value record a control reports: state, option, number and text.
// The text pointer points at a host buffer that the next report overwrites.
kovren::host::SubBarValueRecord ValueOf(const Control& control);

// The user's operations; false with the reason when the control cannot
// take it (missing, disabled, of another type, an option out of range).
bool Check(Control& control, int state, std::string& why);
bool Choose(Control& control, int option, std::string& why);
bool TypeNumber(Control& control, double value, std::string& why);
bool TypeText(Control& control, const std::string& text, std::string& why);
bool ClearEdit(Control& control, std::string& why);
bool Press(Control& control, std::string& why);

}  // namespace simhost::subbar

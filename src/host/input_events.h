// Input events: the record the host fills when the command waits for input,
// and the host's modal element selection, which answers in the same shape.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "host/element_lists.h"
#include "host/element_records.h"
#include "host/sub_bar.h"

namespace kovren::host {

enum InputEventKind : uint16_t {
    kEventPoint = 1,
    kEventElement = 2,
    kEventSelection = 3,  // only from the modal selection
    kEventSettingsChanged = 4,
    kEventCommandKey = 5,
    kEventSubBarItem = 6,
};

constexpr int kInputEventSize = 248;

#pragma pack(push, 1)

// Kind 1: a point, with the elements the host found under it.
struct PointEvent {
    uint16_t kind;
    uint16_t pointKind;
    Point2D point;
    uint8_t host20[16];
    ElementHandle firstElement;   // 0 when none
    ElementHandle secondElement;  // 0 when none
    uint8_t host44[74];
    int16_t scaleFlag;
    uint8_t host120[128];
};

// Kind 2: a picked element with a copy of its record.
struct ElementEvent {
    uint16_t kind;
    ElementHandle element;
    ElementBuffer record;
    Point2D pickPosition;
    int16_t scaleFlag;
};

// Kind 3: the result of a modal selection (and kind 5 there: its key at +2).
struct SelectionEvent {
    uint16_t kind;
    uint16_t keyCode;
    ElementList firstList;
    ElementList secondList;
    uint8_t host12[236];
};

// Kind 4.
struct SettingsEvent {
    uint16_t kind;
    int16_t code;
    uint8_t host4[244];
};

// Kind 5.
struct CommandKeyEvent {
    uint16_t kind;
    uint16_t key;
    uint8_t host4[244];
};

// Kind 6: the sub-bar control that fired, with its value.
struct SubBarItemEvent {
    uint16_t kind;
    uint8_t host2[4];
    uint16_t controlId;
    SubBarValueRecord value;
    uint8_t host32[216];
};

union InputEvent {
    uint16_t kind;
    PointEvent point;
    ElementEvent element;
    SelectionEvent selection;
    SettingsEvent settings;
    CommandKeyEvent key;
    SubBarItemEvent item;
    uint8_t bytes[kInputEventSize];
};

// Parameters of the modal selection; kept from one request to the next.
struct SelectionParameterRecord {
    int16_t option1;
    int32_t option2;
    int32_t option3;
    int16_t option4;
    int16_t option5;  // 23 until set
    uint32_t resultSlot;
};

#pragma pack(pop)

static_assert(sizeof(PointEvent) == kInputEventSize);
static_assert(offsetof(PointEvent, pointKind) == 2);
static_assert(offsetof(PointEvent, point) == 4);
static_assert(offsetof(PointEvent, firstElement) == 36);
static_assert(offsetof(PointEvent, secondElement) == 40);
static_assert(offsetof(PointEvent, scaleFlag) == 118);
static_assert(sizeof(ElementEvent) == kInputEventSize);
static_assert(offsetof(ElementEvent, element) == 2);
static_assert(offsetof(ElementEvent, record) == 6);
static_assert(offsetof(ElementEvent, record) + offsetof(ElementHeader, type) == 22);
static_assert(offsetof(ElementEvent, record) + offsetof(ElementHeader, code) == 24);
static_assert(offsetof(ElementEvent, record) + offsetof(LineRecord, attributes) + 6 == 36);
static_assert(offsetof(ElementEvent, record) + offsetof(LineRecord, start) == 38);
static_assert(offsetof(ElementEvent, record) + offsetof(LineRecord, end) == 56);
static_assert(offsetof(ElementEvent, pickPosition) == 230);
static_assert(offsetof(ElementEvent, scaleFlag) == 246);
static_assert(sizeof(SelectionEvent) == kInputEventSize);
static_assert(offsetof(SelectionEvent, firstList) == 4);
static_assert(offsetof(SelectionEvent, secondList) == 8);
static_assert(sizeof(SettingsEvent) == kInputEventSize);
static_assert(sizeof(CommandKeyEvent) == kInputEventSize);
static_assert(sizeof(SubBarItemEvent) == kInputEventSize);
static_assert(offsetof(SubBarItemEvent, controlId) == 6);
static_assert(offsetof(SubBarItemEvent, value) == 8);
static_assert(offsetof(SubBarItemEvent, value) + offsetof(SubBarValueRecord, state) == 10);
static_assert(offsetof(SubBarItemEvent, value) + offsetof(SubBarValueRecord, option) == 14);
static_assert(offsetof(SubBarItemEvent, value) + offsetof(SubBarValueRecord, number) == 16);
static_assert(offsetof(SubBarItemEvent, value) + offsetof(SubBarValueRecord, text) == 24);
static_assert(sizeof(InputEvent) == kInputEventSize);
static_assert(sizeof(SelectionParameterRecord) == 18);
static_assert(offsetof(SelectionParameterRecord, option2) == 2);
static_assert(offsetof(SelectionParameterRecord, option3) == 6);
static_assert(offsetof(SelectionParameterRecord, option4) == 10);
static_assert(offsetof(SelectionParameterRecord, option5) == 12);
static_assert(offsetof(SelectionParameterRecord, resultSlot) == 14);

// Blocks in the host until the next event and gives the host's answer; the
// host writes the first 248 bytes of the buffer and nothing behind them.
LRESULT WaitForInput(void* eventBuffer);

// Modal element selection. The setters keep their values in the one
// parameter record.
void SetSelectionOption1(int16_t value);
void SetSelectionOption2();  // stores 1
void SetSelectionOption3();  // stores 1
void SetSelectionOption4(int16_t value);
void SetSelectionOption5(int16_t value);
const SelectionParameterRecord& SelectionParameters();

// 0: the selected elements are in *slot (the two lists merged); 1: key 5;
// 2: anything else.
int SelectElementsModal(ElementList* slot);
// As SelectElementsModal, and 3 for key 2.
int SelectElementsModalWithBack(ElementList* slot);
// Copies the 46 result bytes from +2 into record: 4 for a selection or
// key 5, 3 for key 2, 2 otherwise.
int SelectElementsModalRecord(void* record46);

// Properties of the modal selection (message 1895).
LRESULT SetSelectionProperty(int property, LPARAM value);
LRESULT SetSelectionCodeFilter(int count, const uint16_t* codes);
LRESULT SetSelectionProperties8And9(int32_t first, int32_t second);
int SetSelectionChoices(int count, const int32_t* values, const char* const* texts);
LRESULT SetSelectionProperty14(int32_t first, int32_t second);
int32_t ReadSelectionProperty29();
int SetSelectionProperty29Both();  // 0, then -1: 1 when both answered non-zero
int SetSelectionProperty28After29(int32_t value);

}  // namespace kovren::host

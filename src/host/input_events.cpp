/*
 * Waits for host input, and runs the host's modal element selection and turns its answer into a
 * small result code. The setters fill one static parameter record that keeps its values between
 * runs; each run adds the address of the caller's slot and sends the record. Selection properties
 * travel one at a time in a separate message and leave that record alone.
 */
#include "host/input_events.h"

#include <cstring>

#include "host/element_lists.h"
#include "host/input_items.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

SelectionParameterRecord& Parameters() {
    static SelectionParameterRecord record{0, 0, 0, 0, 23, 0};
    return record;
}

constexpr WPARAM kRunSelection = 1;
constexpr uint16_t kKeySelect = 5;
constexpr uint16_t kKeyBack = 2;

// Runs the selection with the caller's slot noted in the parameter record;
// the host's result record, or null.
const InputEvent* RunSelection(void* slot) {
    Parameters().resultSlot = static_cast<uint32_t>(AddressOf(slot));
    return FromAddress<const InputEvent>(SendHost(msg::ModalSelection, kRunSelection, AddressOf(&Parameters())));
}

// The second list joins the first; the one that is left is the result.
ElementList MergeSelectionLists(ElementList first, ElementList second) {
    if (first == 0) return second;
    if (second == 0) return first;
    AppendElementList(first, second);
    FreeElementList(second);
    return first;
}

int ListForm(ElementList* slot, bool withBack) {
    const InputEvent* result = RunSelection(slot);
    if (result == nullptr) return 2;
    InputEvent event;
    // The event is copied out of the host's memory first, so the tests and the merge below work on
    // a local record.
    std::memcpy(&event, result, sizeof event);
    if (event.kind == kEventSelection) {
        ElementList merged = MergeSelectionLists(event.selection.firstList, event.selection.secondList);
        if (slot != nullptr) *slot = merged;
        return 0;
    }
    // Kind and key are separate words at +0 and +2: kind 5 reports a key, and only key 5 then
    // gives 1. Key 2 gives 3 with withBack and otherwise falls through to 2.
    if (event.kind == kEventCommandKey && event.key.key == kKeySelect) return 1;
    if (withBack && event.kind == kEventCommandKey && event.key.key == kKeyBack) return 3;
    return 2;
}

LRESULT SendSelectionProperty(int property, LPARAM value) {
    return SendHost(msg::ModalSelectionProperty, static_cast<WPARAM>(property), value);
}

bool selection29Ready = false;

}  // namespace

LRESULT WaitForInput(void* eventBuffer) { return SendHost(msg::WaitForInput, 0, AddressOf(eventBuffer)); }

void SetSelectionOption1(int16_t value) { Parameters().option1 = value; }
// Nothing here stores 0 again, so options 2 and 3 stay at 1 for later selections once set.
void SetSelectionOption2() { Parameters().option2 = 1; }
void SetSelectionOption3() { Parameters().option3 = 1; }
void SetSelectionOption4(int16_t value) { Parameters().option4 = value; }
void SetSelectionOption5(int16_t value) { Parameters().option5 = value; }
const SelectionParameterRecord& SelectionParameters() { return Parameters(); }

int SelectElementsModal(ElementList* slot) { return ListForm(slot, false); }
int SelectElementsModalWithBack(ElementList* slot) { return ListForm(slot, true); }

int SelectElementsModalRecord(void* record46) {
    // Static storage keeps the address left in the parameter record valid after the return. The
    // result is read from the event, not from this buffer.
    static uint8_t slot[46];
    const InputEvent* result = RunSelection(slot);
    if (result == nullptr) return 2;
    InputEvent event;
    std::memcpy(&event, result, sizeof event);
    // Copied before the kind is tested, so the caller gets bytes 2 to 47 of any non-null result.
    // After a selection the two list handles lie at +2 and +6 of the copy, still unmerged.
    if (record46 != nullptr) std::memcpy(record46, event.bytes + 2, 46);
    if (event.kind == kEventSelection) return 4;
    if (event.kind == kEventCommandKey && event.key.key == kKeySelect) return 4;
    if (event.kind == kEventCommandKey && event.key.key == kKeyBack) return 3;
    return 2;
}

LRESULT SetSelectionProperty(int property, LPARAM value) { return SendSelectionProperty(property, value); }

LRESULT SetSelectionCodeFilter(int count, const uint16_t* codes) {
    void* block = NewCodeFilterBlock(count, codes, nullptr);
    if (block == nullptr) return 0;
    SendSelectionProperty(4, AddressOf(block));
    // The block lives only until the property has been sent; the value returned is the answer to
    // the free, not to the property.
    return FreeCodeFilterBlock(block);
}

LRESULT SetSelectionProperties8And9(int32_t first, int32_t second) {
    SendSelectionProperty(8, first);
    return SendSelectionProperty(9, second);
}

int SetSelectionChoices(int count, const int32_t* values, const char* const* texts) {
    InputItemTail record;
    if (!BuildInputChoiceRecord(count, values, texts, &record)) return 0;
    SendSelectionProperty(10, AddressOf(&record));
    return 1;
}

LRESULT SetSelectionProperty14(int32_t first, int32_t second) {
    // Only the low 16 bits of first count, while second is ORed in whole: 0x12345 and 0x20000 send
    // 0x22345.
    return SendSelectionProperty(14, (first & 0xFFFF) | second);
}

int32_t ReadSelectionProperty29() {
    int32_t value = 0;
    if (SendSelectionProperty(29, AddressOf(&value)) == 0) return 0;
    return value;
}

int SetSelectionProperty29Both() {
    bool first = SendSelectionProperty(29, 0) != 0;
    // Sent even when the first request answered 0. A failure of either one also clears a readiness
    // gained earlier.
    bool second = SendSelectionProperty(29, -1) != 0;
    selection29Ready = first && second;
    return selection29Ready ? 1 : 0;
}

int SetSelectionProperty28After29(int32_t value) {
    // The flag is not used up here, so one successful SetSelectionProperty29Both covers repeated
    // calls.
    if (!selection29Ready) return 0;
    return SendSelectionProperty(28, value) != 0 ? 1 : 0;
}

}  // namespace kovren::host

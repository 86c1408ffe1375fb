/*
 * Reads and writes the properties of the host's numbered input items through host messages.
 * Functions that take an item select it first and then act on the current item; that selection
 * stays in force, so functions without an item parameter act on whichever item was selected last.
 * Scalar properties travel as the message value, while code filters and choices are built as
 * packed records and sent by address. The two record builders also serve the modal selection.
 */
#include "host/input_items.h"

#include <cstdlib>
#include <cstring>

#include "host/drawing_info.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace p = input_property;

namespace {

// Counts may be negative: the records keep the sign, while sizes and loops use the magnitude.
int Magnitude(int count) { return count < 0 ? -count : count; }

WPARAM Property(int property) { return static_cast<WPARAM>(property); }

}  // namespace

int GetCurrentInputItem() { return static_cast<int>(SendHost(msg::CurrentInputItem)); }

// Same message as SelectInputItem, but the wParam makes the item active instead of making it the
// target of property requests. Only the low 16 bits of the item number are sent.
LRESULT SetInputType(int item) {
    return SendHost(msg::SelectInputItem, msg::SelectActive, static_cast<uint16_t>(item));
}

LRESULT SelectInputItem(int item) {
    return SendHost(msg::SelectInputItem, msg::SelectForProperties, static_cast<uint16_t>(item));
}

LRESULT SetInputItemProperty(int item, int property, LPARAM value) {
    // Must come before the property message, which carries no item number of its own.
    SelectInputItem(item);
    return SetCurrentInputItemProperty(property, value);
}

LRESULT GetInputItemProperty(int item, int property) {
    SelectInputItem(item);
    return GetCurrentInputItemProperty(property);
}

LRESULT SetCurrentInputItemProperty(int property, LPARAM value) {
    return SendHost(msg::SetInputProperty, Property(property), value);
}

LRESULT GetCurrentInputItemProperty(int property) { return SendHost(msg::GetInputProperty, Property(property), 0); }

InputItemBlock* GetInputItemBlock(int item) {
    // The property answer is itself the address of the block, so the caller looks straight into
    // the host's data; CopyInputItemBlock gives a separate copy.
    return FromAddress<InputItemBlock>(GetInputItemProperty(item, p::Block));
}

int CopyInputItemBlock(int item, InputItemBlock* out) {
    const InputItemBlock* block = GetInputItemBlock(item);
    if (block == nullptr || out == nullptr) return 0;
    std::memcpy(out, block, sizeof *out);
    return 1;
}

LRESULT SetInputPickMask(int32_t mask) { return SetCurrentInputItemProperty(p::PickMask, mask); }
int32_t GetInputPickMask() { return static_cast<int32_t>(GetCurrentInputItemProperty(p::PickMask)); }

LRESULT SetInputModeFlags(int item, int32_t flags) { return SetInputItemProperty(item, p::ModeFlags, flags); }
int32_t GetInputModeFlags(int item) { return static_cast<int32_t>(GetInputItemProperty(item, p::ModeFlags)); }

void* NewCodeFilterBlock(int count, const uint16_t* codes, const CodeRange* ranges) {
    // A count of 0 passes without any array and gives a two-byte block that holds just the zero
    // count.
    if (count != 0 && codes == nullptr && ranges == nullptr) return nullptr;
    auto* block = static_cast<uint8_t*>(HostAlloc(CodeFilterBlockSize(count)));
    if (block == nullptr) return nullptr;
    // The sign survives in the stored word: count -3 allocates 4 * 3 + 2 = 14 bytes, stores -3 and
    // is followed by three pairs.
    int16_t stored = static_cast<int16_t>(count);
    std::memcpy(block, &stored, sizeof stored);
    for (int i = 0; i < Magnitude(count); ++i) {
        // Ranges win when both arrays are given. A single code 7 becomes the range 7 to 7.
        CodeRange pair = ranges ? ranges[i] : CodeRange{codes[i], codes[i]};
        // Pairs start right behind the 16-bit count, at offsets 2, 6, 10 and so on.
        std::memcpy(block + 2 + 4 * i, &pair, sizeof pair);
    }
    return block;
}

LRESULT FreeCodeFilterBlock(void* block) { return HostFree(block); }

namespace {

int SetFilter(int item, int count, const uint16_t* codes, const CodeRange* ranges) {
    void* block = NewCodeFilterBlock(count, codes, ranges);
    if (block == nullptr) return 0;
    SetInputItemProperty(item, p::CodeFilter, AddressOf(block));
    // The block is released whatever the host answered, so a result of 1 means that the filter was
    // built and sent, not that the host accepted it.
    FreeCodeFilterBlock(block);
    return 1;
}

}  // namespace

int SetInputCodeFilter(int item, int count, const uint16_t* codes) { return SetFilter(item, count, codes, nullptr); }

int SetInputCodeRangeFilter(int item, int count, const CodeRange* ranges) {
    return SetFilter(item, count, nullptr, ranges);
}

LRESULT SetInputProperty5(int item, int32_t value) { return SetInputItemProperty(item, p::Property5, value); }

void ReadInputProperty5(int item, int32_t out[8]) {
    // Setting property 5 passes a plain value, but the answer to a query is taken as the address
    // of eight 32-bit integers, 32 bytes in all.
    const auto* values = FromAddress<const int32_t>(GetInputItemProperty(item, p::Property5));
    if (values == nullptr)
        std::memset(out, 0, 8 * sizeof(int32_t));
    else
        std::memcpy(out, values, 8 * sizeof(int32_t));
}

int32_t GetInputProperty5First(int item) {
    const auto* values = FromAddress<const int32_t>(GetInputItemProperty(item, p::Property5));
    // A missing array and a first value of 0 look the same to the caller.
    if (values == nullptr) return 0;
    int32_t first;
    std::memcpy(&first, values, sizeof first);
    return first;
}

LRESULT SetInputProperties8And9(int item, int32_t first, int32_t second) {
    SetInputItemProperty(item, p::Property8, first);
    // Only the answer for property 9 is returned; the one for property 8 is dropped.
    return SetInputItemProperty(item, p::Property9, second);
}

int ReadInputProperties8And9(int item) {
    GetInputItemProperty(item, p::Property8);
    GetInputItemProperty(item, p::Property9);
    return 1;
}

int BuildInputChoiceRecord(int count, const int32_t* values, const char* const* texts, InputItemTail* record) {
    int n = Magnitude(count);
    if (n > kMaxInputChoices) return 0;
    if (n > 0 && (values == nullptr || texts == nullptr)) return 0;
    // All texts are checked before the record is touched, so a refusal leaves the caller's record
    // as it was. A text of 33 characters just fits, since the 34th byte is needed for the closing
    // zero.
    for (int i = 0; i < n; ++i)
        if (texts[i] == nullptr || std::strlen(texts[i]) > kInputChoiceTextSize - 1) return 0;
    std::memset(record, 0, sizeof *record);
    record->choiceCount = static_cast<int16_t>(count);
    for (int i = 0; i < n; ++i) {
        int32_t v = values[i];
        std::memcpy(&record->choiceValues[i], &v, sizeof v);
        // The terminator is not copied; the memset above has already put zeros behind each text.
        std::memcpy(record->choiceTexts[i], texts[i], std::strlen(texts[i]));
    }
    return 1;
}

int SetInputChoices(int item, int count, const int32_t* values, const char* const* texts) {
    InputItemTail record;
    if (!BuildInputChoiceRecord(count, values, texts, &record)) return 0;
    // The record lives on this stack frame, so its address is good only during the send.
    SetInputItemProperty(item, p::Choices, AddressOf(&record));
    return 1;
}

int ReadInputChoices(int item, int32_t values[kMaxInputChoices]) {
    InputItemBlock block;
    if (!CopyInputItemBlock(item, &block)) return -1;
    int count = block.tail.choiceCount;
    if (count > kMaxInputChoices) return -1;
    // Each text must hold a zero within its 34 bytes, or atol would read on into the next one.
    // Checking them all first leaves values unwritten when -1 is returned.
    for (int i = 0; i < count; ++i)
        if (std::memchr(block.tail.choiceTexts[i], 0, kInputChoiceTextSize) == nullptr) return -1;
    // The numbers come from the texts, not from choiceValues: a text "12 mm" gives 12, and one
    // without a leading number gives 0.
    for (int i = 0; i < count; ++i) values[i] = static_cast<int32_t>(std::atol(block.tail.choiceTexts[i]));
    return count;
}

LRESULT SetInputProperty11(int item, int32_t value) { return SetInputItemProperty(item, p::Property11, value); }
LRESULT SetInputProperty12(int item, int32_t value) { return SetInputItemProperty(item, p::Property12, value); }
LRESULT SetInputProperty12B(int item, int32_t value) { return SetInputProperty12(item, value); }

int32_t GetInputProperty12(int item) {
    // Read from the item's block rather than by a query for property 12, so a missing block and a
    // stored 0 both give 0.
    const InputItemBlock* block = GetInputItemBlock(item);
    if (block == nullptr) return 0;
    return block->tail.property12;
}

LRESULT SetInputProperty13(int item, int32_t value) { return SetInputItemProperty(item, p::Property13, value); }

LRESULT SetInputProperty14(int32_t first, int32_t second) {
    return SetCurrentInputItemProperty(p::Property14, (first & 0xFFFF) | second);
}

int GetInputProperty14() {
    // The high word is ignored: 0x10001 gives 1, and a low word of 5 gives 2.
    auto low = static_cast<uint16_t>(GetCurrentInputItemProperty(p::Property14) & 0xFFFF);
    return low == 0 ? 0 : low == 1 ? 1 : 2;
}

LRESULT SetInputSearchMode(int32_t mode) { return SetCurrentInputItemProperty(p::SearchMode, mode); }
int32_t GetInputSearchMode() { return static_cast<int32_t>(GetCurrentInputItemProperty(p::SearchMode)); }
LRESULT SetInputProperty17(int32_t value) { return SetCurrentInputItemProperty(p::Property17, value); }
LRESULT SetInputProperty18(int32_t value) { return SetCurrentInputItemProperty(p::Property18, value); }
LRESULT SetInputProperty19(int32_t value) { return SetCurrentInputItemProperty(p::Property19, value); }
// Bits above the low 16 do not count, so an answer of 0x10000 still reads as clear.
int IsInputProperty19Clear() { return (GetCurrentInputItemProperty(p::Property19) & 0xFFFF) == 0 ? 1 : 0; }

// Options can only add their bits; a zero option does not clear a bit that first or second brings
// along. With first 3, second 0x10000 and options 0 and 2 set, the result is 0x140 | 3 | 0x10000 =
// 0x10143.
int32_t BuildInputProperty21Value(int32_t first, int32_t second, int option0, int option1, int option2) {
    int32_t value = 0;
    if (option0) value += 0x40;
    if (option1) value += 0x80;
    if (option2) value += 0x100;
    return value | (first & 0xFFFF) | second;
}

LRESULT SetInputProperty21(int32_t first, int32_t second, int option0, int option1, int option2) {
    int32_t value = BuildInputProperty21Value(first, second, option0, option1, option2);
    return SetCurrentInputItemProperty(p::Property21, value);
}

LRESULT SetInputProperty31(int item, int32_t value) { return SetInputItemProperty(item, p::Property31, value); }

}  // namespace kovren::host

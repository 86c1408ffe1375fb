// The host's numbered input items: their properties shape what the host
// accepts as input and how an area search behaves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "platform/win32.h"

namespace kovren::host {

using geometry::Point2D;

constexpr int kMaxInputChoices = 10;
constexpr int kInputChoiceTextSize = 34;  // at most 33 characters and a zero
constexpr int kInputItemBlockSize = 640;  // plus the trailing word

// Input item properties (message 1596 sets, 1595 gets).
namespace input_property {
constexpr int Block = 0;
constexpr int PickMask = 2;
constexpr int ModeFlags = 3;
constexpr int CodeFilter = 4;
constexpr int Property5 = 5;
constexpr int Property8 = 8;
constexpr int Property9 = 9;
constexpr int Choices = 10;
constexpr int Property11 = 11;
constexpr int Property12 = 12;
constexpr int Property13 = 13;
constexpr int Property14 = 14;
constexpr int SearchMode = 16;
constexpr int Property17 = 17;
constexpr int Property18 = 18;
constexpr int Property19 = 19;
constexpr int Property21 = 21;
constexpr int Property31 = 31;
}  // namespace input_property

constexpr int kSearchModeTwoLists = 11;

#pragma pack(push, 1)

// The block from +50 on: the choice record of property 10, and the tail of
// the search records.
struct InputItemTail {
    int32_t list;       // element list a search is limited to; 0 = whole drawing
    int32_t modeFlags;  // property 3
    uint8_t host8[54];
    int16_t choiceCount;
    int32_t choiceValues[kMaxInputChoices];
    char choiceTexts[kMaxInputChoices][kInputChoiceTextSize];
    int32_t property12;
    uint8_t host448[142];
    uint16_t trailing;
};

struct InputItemBlock {
    uint8_t searchShape;  // low 3 bits of the search mode
    uint8_t twoLists;     // 1 when the search mode is 11
    Point2D corner1;
    Point2D corner2;
    Point2D direction;  // unit vector, (1, 0) unless a caller gives one
    InputItemTail tail;
};

struct CodeRange {
    uint16_t low;
    uint16_t high;
};

#pragma pack(pop)

static_assert(sizeof(InputItemTail) == 592);
static_assert(offsetof(InputItemTail, modeFlags) == 4);
static_assert(offsetof(InputItemTail, choiceCount) == 62);
static_assert(offsetof(InputItemTail, choiceValues) == 64);
static_assert(offsetof(InputItemTail, choiceTexts) == 104);
static_assert(offsetof(InputItemTail, property12) == 444);
static_assert(offsetof(InputItemTail, trailing) == 590);
static_assert(sizeof(InputItemBlock) == kInputItemBlockSize + 2);
static_assert(offsetof(InputItemBlock, twoLists) == 1);
static_assert(offsetof(InputItemBlock, corner1) == 2);
static_assert(offsetof(InputItemBlock, corner2) == 18);
static_assert(offsetof(InputItemBlock, direction) == 34);
static_assert(offsetof(InputItemBlock, tail) == 50);
static_assert(offsetof(InputItemBlock, tail) + offsetof(InputItemTail, modeFlags) == 54);
static_assert(offsetof(InputItemBlock, tail) + offsetof(InputItemTail, choiceCount) == 112);
static_assert(offsetof(InputItemBlock, tail) + offsetof(InputItemTail, choiceValues) == 114);
static_assert(offsetof(InputItemBlock, tail) + offsetof(InputItemTail, choiceTexts) == 154);
static_assert(offsetof(InputItemBlock, tail) + offsetof(InputItemTail, property12) == 494);
static_assert(offsetof(InputItemBlock, tail) + offsetof(InputItemTail, trailing) == 640);
static_assert(sizeof(CodeRange) == 4);

// Size of a code filter block of count pairs: i16 count, then the pairs.
inline uint32_t CodeFilterBlockSize(int count) { return 4u * static_cast<uint32_t>(count < 0 ? -count : count) + 2u; }

// Item selection.
int GetCurrentInputItem();            // the active item
LRESULT SetInputType(int item);       // makes the item the active one
LRESULT SelectInputItem(int item);    // the item that property requests act on

// Any property: of a given item (selected first), or of the item last selected.
LRESULT SetInputItemProperty(int item, int property, LPARAM value);
LRESULT GetInputItemProperty(int item, int property);
LRESULT SetCurrentInputItemProperty(int property, LPARAM value);
LRESULT GetCurrentInputItemProperty(int property);

// The item's block in the host, or null; the copy takes all 642 bytes.
InputItemBlock* GetInputItemBlock(int item);
int CopyInputItemBlock(int item, InputItemBlock* out);

LRESULT SetInputPickMask(int32_t mask);  // current item
int32_t GetInputPickMask();              // current item
LRESULT SetInputModeFlags(int item, int32_t flags);
int32_t GetInputModeFlags(int item);

// Each code becomes the pair {code, code}; abs(count) entries are read.
int SetInputCodeFilter(int item, int count, const uint16_t* codes);
int SetInputCodeRangeFilter(int item, int count, const CodeRange* ranges);

LRESULT SetInputProperty5(int item, int32_t value);
void ReadInputProperty5(int item, int32_t out[8]);  // 8 zeros when the host has none
int32_t GetInputProperty5First(int item);

LRESULT SetInputProperties8And9(int item, int32_t first, int32_t second);
int ReadInputProperties8And9(int item);  // queries both; 1

// 0 (nothing sent) when abs(count) > 10 or a text is longer than 33.
int SetInputChoices(int item, int count, const int32_t* values, const char* const* texts);
// The count, with atol of each text in values; -1 for an oversized block.
int ReadInputChoices(int item, int32_t values[kMaxInputChoices]);

LRESULT SetInputProperty11(int item, int32_t value);
LRESULT SetInputProperty12(int item, int32_t value);
LRESULT SetInputProperty12B(int item, int32_t value);
int32_t GetInputProperty12(int item);  // from the block, 0 without one
LRESULT SetInputProperty13(int item, int32_t value);
LRESULT SetInputProperty14(int32_t first, int32_t second);  // current item
int GetInputProperty14();                                   // 0, 1, or 2 for any other low word
LRESULT SetInputSearchMode(int32_t mode);                   // current item
int32_t GetInputSearchMode();                               // current item
LRESULT SetInputProperty17(int32_t value);                  // current item
LRESULT SetInputProperty18(int32_t value);                  // current item
LRESULT SetInputProperty19(int32_t value);                  // current item
int IsInputProperty19Clear();                               // 1 when its low 16 bits are 0
int32_t BuildInputProperty21Value(int32_t first, int32_t second, int option0, int option1, int option2);
LRESULT SetInputProperty21(int32_t first, int32_t second, int option0, int option1, int option2);
LRESULT SetInputProperty31(int item, int32_t value);

// The choice record of property 10 (also used by the modal selection).
int BuildInputChoiceRecord(int count, const int32_t* values, const char* const* texts, InputItemTail* record);
// A code filter block in host memory, from codes (each the pair {code, code})
// or ranges; null when the host gives no memory. The free answers the host's
// result.
void* NewCodeFilterBlock(int count, const uint16_t* codes, const CodeRange* ranges);
LRESULT FreeCodeFilterBlock(void* block);

}  // namespace kovren::host

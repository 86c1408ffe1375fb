// Numbered properties the host keeps on every stored element, and the
// search of the drawing by a property's value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/element_lists.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

constexpr int32_t kPropertyNotSet = INT32_MIN;  // 0x80000000, read and written
constexpr int32_t kIdSlot = 1;
constexpr int32_t kStringPropertySlot = 36;
constexpr int32_t kArrayPropertySlot = 37;
constexpr int kArrayPropertyWords = 128;  // 256 bytes, the first word included
constexpr int kSavedPropertySlots = 8;
constexpr int kSavedStringBytes = 255;
constexpr int kLayerGroups = 67;
constexpr int kSearchedLayerGroups = 64;  // groups 64 to 66 start masked off
constexpr int kPropertySearchBytes = 596;

// Status of the array property operations.
enum ArrayPropertyStatus : int {
    kArrayDone = 0,
    kArrayNoElement = 1,
    kArrayEmpty = 2,
    kArrayTooLong = 3,  // or refused by the host; or longer than the reader's buffer
    kArrayNone = 4,     // the host has none, or refused to delete it
};

#pragma pack(push, 1)
// 2040: {slot; value; stored record}.
struct PropertySetRecord {
    int32_t slot;
    int32_t value;
    ElementHandle record;
};

// 2042: {element; slot; byte length; data}.
struct DataPropertyRecord {
    ElementHandle element;
    int32_t slot;
    int32_t length;
    const void* data;
};

// 2049, and what 2143 points to.
struct PropertySearchRecord {
    uint8_t unused0[4];
    int32_t kind;
    int32_t filter[8];
    int32_t ninth;
    uint8_t unused44[4];
    int32_t slot;
    int32_t value;
    uint8_t unused56[398];
    uint16_t layerMasks[kLayerGroups];  // bit n: layer n of the group is searched
    uint8_t unused588[8];
};

// 2143: {scope word; address of the search record}.
struct ScopedPropertySearch {
    uint32_t scope;
    const PropertySearchRecord* search;
};
#pragma pack(pop)

static_assert(sizeof(PropertySetRecord) == 12);
static_assert(sizeof(DataPropertyRecord) == 16);
static_assert(offsetof(PropertySearchRecord, kind) == 4);
static_assert(offsetof(PropertySearchRecord, filter) == 8);
static_assert(offsetof(PropertySearchRecord, ninth) == 40);
static_assert(offsetof(PropertySearchRecord, slot) == 48);
static_assert(offsetof(PropertySearchRecord, value) == 52);
static_assert(offsetof(PropertySearchRecord, layerMasks) == 454);
static_assert(sizeof(PropertySearchRecord) == kPropertySearchBytes);
static_assert(sizeof(ScopedPropertySearch) == 8);

// Integer slots. A context of 0 names the stored record by the handle.
int32_t GetElementProperty(ElementHandle element, uint32_t context, int32_t slot);
int32_t SetElementProperty(ElementHandle element, uint32_t context, int32_t slot, int32_t value);
int32_t SetElementPropertyAlt(ElementHandle element, uint32_t context, int32_t slot, int32_t value);
int32_t GetElementId(ElementHandle element, uint32_t context);
int32_t SetElementId(ElementHandle element, uint32_t context, int32_t value);

// Search by a slot's value, with the filter below.
ElementList FindElementsByProperty(int32_t slot, int32_t value);
ElementList FindElementsById(int32_t value);
LRESULT FindElementsByPropertyIn(uint32_t scope, int32_t slot, int32_t value);
// 1 kind word; 2 first filter value (others 0); 3 ninth value; 4 layer mask
// (group in the high word); 5 all eight values -1 (value 1) or copied from
// the address given.
void SetSearchFilter(int option, int32_t value);
void ResetSearchFilter();
const PropertySearchRecord& CurrentSearchFilter();

// The string (slot 36) and the word array (slot 37).
const char* GetElementStringProperty(ElementHandle element, uint32_t context);
int SetElementStringProperty(ElementHandle element, uint32_t context, const char* string);
int SetElementArrayProperty(ElementHandle element, const uint16_t* words, int* status);
// `capacity` is the reader's buffer in words; an array longer than it is
// not copied (kArrayTooLong).
int GetElementArrayProperty(ElementHandle element, uint16_t* buffer, int* status,
                            int capacity = kArrayPropertyWords);
int DeleteElementArrayProperty(ElementHandle element, int* status);

// One saved set: slots 1 to 8, the string and the array of an element that
// is about to be re-created.
void SaveElementProperties(ElementHandle element, uint32_t context);
void RestoreElementProperties(ElementHandle element, uint32_t context);

}  // namespace kovren::host

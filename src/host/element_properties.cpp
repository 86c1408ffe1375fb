/*
 * Reads, writes, searches, saves and restores the numbered properties of stored elements by
 * packing small records and sending their addresses to the host. With a non-zero context the
 * element is first resolved to its stored record; with context 0 the handle is used as it is.
 * Searches start from one shared filter that lasts between calls, so a setting made through
 * SetSearchFilter affects later searches until it is changed or reset. Saving fills a single
 * static set that restoring writes back, so a save must come before the restore it serves.
 */
#include "host/element_properties.h"

#include <cstring>

#include "host/element_storage.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// The stored record of {element; context} in no particular document.
ElementHandle ResolveAnyDocument(ElementHandle element, uint32_t context) {
    ResolveRequest record{0, element, context};
    return static_cast<ElementHandle>(SendHost(msg::ResolveElement, 0, AddressOf(&record)));
}

// Property requests resolve only when a context is given.
ElementHandle PropertyOwner(ElementHandle element, uint32_t context) {
    // A zero handle with context 0 comes back as 0 without a request, so the callers' single test
    // for 0 covers both a null handle and a failed resolve.
    return context != 0 ? ResolveAnyDocument(element, context) : element;
}

// `which` travels as wParam and is the only difference between SetElementProperty (0) and
// SetElementPropertyAlt (1).
int32_t SendPropertySet(WPARAM which, ElementHandle element, uint32_t context, int32_t slot, int32_t value) {
    ElementHandle record = PropertyOwner(element, context);
    if (record == 0) return kPropertyNotSet;
    PropertySetRecord request{slot, value, record};
    return static_cast<int32_t>(SendHost(msg::SetProperty, which, AddressOf(&request)));
}

PropertySearchRecord InitialFilter() {
    PropertySearchRecord filter;
    // Clears the unused ranges too, because the whole 596-byte record goes to the host.
    std::memset(&filter, 0, sizeof filter);
    filter.kind = -1;
    for (int32_t& v : filter.filter) v = -1;
    filter.ninth = -1;
    // Groups 0 to 63 get all 16 bits set, which is 1024 layers; groups 64 to 66 stay 0 until
    // option 4 of SetSearchFilter sets them.
    for (int g = 0; g < kLayerGroups; ++g) filter.layerMasks[g] = g < kSearchedLayerGroups ? 0xFFFF : 0;
    return filter;
}

// Built on first use and returned by reference, so SetSearchFilter edits the one instance in
// place.
PropertySearchRecord& Filter() {
    static PropertySearchRecord filter = InitialFilter();
    return filter;
}

struct SavedProperties {
    int32_t slots[kSavedPropertySlots];
    bool hasString;
    char string[kSavedStringBytes + 1];
    bool hasArray;
    uint16_t array[kArrayPropertyWords];
};
// A second save overwrites the first. Restoring does not clear the set, so it can be written to
// more than one element.
SavedProperties saved;

// The host's copy of a data property, or null.
const uint8_t* DataPropertyCopy(ElementHandle record, int32_t slot) {
    return FromAddress<const uint8_t>(SendHost(msg::GetDataProperty, static_cast<WPARAM>(slot), static_cast<LPARAM>(record)));
}

}  // namespace

// A failed resolve gives kPropertyNotSet, the same value that marks an unset slot, so the answer
// alone does not tell the two apart.
int32_t GetElementProperty(ElementHandle element, uint32_t context, int32_t slot) {
    ElementHandle record = PropertyOwner(element, context);
    if (record == 0) return kPropertyNotSet;
    return static_cast<int32_t>(SendHost(msg::GetProperty, static_cast<WPARAM>(slot), static_cast<LPARAM>(record)));
}

int32_t SetElementProperty(ElementHandle element, uint32_t context, int32_t slot, int32_t value) {
    return SendPropertySet(0, element, context, slot, value);
}

int32_t SetElementPropertyAlt(ElementHandle element, uint32_t context, int32_t slot, int32_t value) {
    return SendPropertySet(1, element, context, slot, value);
}

int32_t GetElementId(ElementHandle element, uint32_t context) { return GetElementProperty(element, context, kIdSlot); }

int32_t SetElementId(ElementHandle element, uint32_t context, int32_t value) {
    return SetElementProperty(element, context, kIdSlot, value);
}

void ResetSearchFilter() { Filter() = InitialFilter(); }

// The reference stays tied to the shared filter: later changes show through it, so copy the record
// to keep a snapshot.
const PropertySearchRecord& CurrentSearchFilter() { return Filter(); }

void SetSearchFilter(int option, int32_t value) {
    PropertySearchRecord& filter = Filter();
    switch (option) {
        case 1: filter.kind = value; break;
        case 2:
            filter.filter[0] = value;
            // The other seven values become 0, not the initial -1; option 5 with value 1 brings
            // back -1 in all eight.
            for (int i = 1; i < 8; ++i) filter.filter[i] = 0;
            break;
        case 3: filter.ninth = value; break;
        case 4: {
            // Made unsigned so that the shift brings in no sign bits. For example 0x00020005 gives
            // group 2 and mask 0x0005, bits 0 and 2; the mask replaces the group's old one, and a
            // group of 67 or more is ignored.
            uint32_t word = static_cast<uint32_t>(value);
            uint32_t group = word >> 16;
            if (group < kLayerGroups) filter.layerMasks[group] = static_cast<uint16_t>(word & 0xFFFF);
            break;
        }
        case 5:
            if (value == 1) {
                for (int32_t& v : filter.filter) v = -1;
            } else if (value != 0) {
                // Any value but 0 and 1 is taken as an address, which must point to 32 readable
                // bytes; 0 leaves the filter as it was.
                std::memcpy(filter.filter, reinterpret_cast<const void*>(static_cast<uintptr_t>(value)),
                            sizeof filter.filter);
            }
            break;
        default: break;
    }
}

ElementList FindElementsByProperty(int32_t slot, int32_t value) {
    // Works on a copy, so slot and value do not stay behind in the shared filter.
    PropertySearchRecord request = Filter();
    request.slot = slot;
    request.value = value;
    return static_cast<ElementList>(SendHost(msg::FindByProperty, 0, AddressOf(&request)));
}

ElementList FindElementsById(int32_t value) { return FindElementsByProperty(kIdSlot, value); }

LRESULT FindElementsByPropertyIn(uint32_t scope, int32_t slot, int32_t value) {
    PropertySearchRecord request = Filter();
    request.slot = slot;
    request.value = value;
    // Holds only the address of `request`, so both locals must live until SendHost returns.
    ScopedPropertySearch scoped{scope, &request};
    return SendHost(msg::FindByPropertyIn, 0, AddressOf(&scoped));
}

const char* GetElementStringProperty(ElementHandle element, uint32_t context) {
    ElementHandle record = PropertyOwner(element, context);
    if (record == 0) return nullptr;
    const uint8_t* copy = DataPropertyCopy(record, kStringPropertySlot);
    // The text starts 4 bytes into the host's copy. The result points into that copy rather than
    // into a buffer of the caller, which is why SaveElementProperties copies it at once.
    return copy == nullptr ? nullptr : reinterpret_cast<const char*>(copy + 4);
}

int SetElementStringProperty(ElementHandle element, uint32_t context, const char* string) {
    ElementHandle record = PropertyOwner(element, context);
    if (record == 0) return 0;
    // Null deletes the property, whereas an empty string is stored as a single terminator byte.
    if (string == nullptr)
        return static_cast<int>(SendHost(msg::DeleteDataProperty, kStringPropertySlot, static_cast<LPARAM>(record)));
    // The length counts the terminator: "AB" is sent as 3 bytes.
    DataPropertyRecord request{record, kStringPropertySlot, static_cast<int32_t>(std::strlen(string) + 1), string};
    return SendHost(msg::SetDataProperty, 0, AddressOf(&request)) != 0 ? 1 : 0;
}

namespace {

int Report(int* status, int value) {
    if (status != nullptr) *status = value;
    return value;
}

bool ElementExists(ElementHandle element) { return element != 0 && ResolveAnyDocument(element, 0) != 0; }

}  // namespace

int SetElementArrayProperty(ElementHandle element, const uint16_t* words, int* status) {
    // The first word is the array's length in words, itself included, read as signed: null, 0 and
    // anything from 0x8000 up end as kArrayEmpty. These checks come before the element is looked
    // up.
    int count = words == nullptr ? 0 : static_cast<int16_t>(words[0]);
    if (count > kArrayPropertyWords) return Report(status, kArrayTooLong);
    if (count <= 0) return Report(status, kArrayEmpty);
    if (!ElementExists(element)) return Report(status, kArrayNoElement);
    // The host is sent 256 bytes whatever the count. For {3, 7, 9} three words are copied and the
    // other 125 go out as zeros.
    uint16_t buffer[kArrayPropertyWords] = {};
    std::memcpy(buffer, words, static_cast<size_t>(count) * 2);
    DataPropertyRecord request{element, kArrayPropertySlot, kArrayPropertyWords * 2, buffer};
    return Report(status, SendHost(msg::SetDataProperty, 0, AddressOf(&request)) != 0 ? kArrayDone : kArrayTooLong);
}

int GetElementArrayProperty(ElementHandle element, uint16_t* buffer, int* status, int capacity) {
    if (!ElementExists(element)) return Report(status, kArrayNoElement);
    const uint8_t* copy = DataPropertyCopy(element, kArrayPropertySlot);
    if (copy == nullptr) return Report(status, kArrayNone);
    int16_t first;
    // Copied bytewise, since the address need not be aligned for a 16-bit read.
    std::memcpy(&first, copy + 4, sizeof first);
    // The host never holds more than 128 words; a count beyond that, or
    // beyond the reader's buffer, is not copied.
    int count = first < 1 ? 1 : first;
    // `count` is at least 1 here, so a stored first word of 0 still hands out that one word, and a
    // capacity of 0 always ends as kArrayTooLong.
    if (count > kArrayPropertyWords || count > capacity || buffer == nullptr) return Report(status, kArrayTooLong);
    std::memcpy(buffer, copy + 4, static_cast<size_t>(count) * 2);
    return Report(status, kArrayDone);
}

int DeleteElementArrayProperty(ElementHandle element, int* status) {
    if (!ElementExists(element)) return Report(status, kArrayNoElement);
    LRESULT answer = SendHost(msg::DeleteDataProperty, kArrayPropertySlot, static_cast<LPARAM>(element));
    return Report(status, answer != 0 ? kArrayDone : kArrayNone);
}

void SaveElementProperties(ElementHandle element, uint32_t context) {
    for (int i = 0; i < kSavedPropertySlots; ++i) saved.slots[i] = GetElementProperty(element, context, i + 1);
    const char* string = GetElementStringProperty(element, context);
    saved.hasString = string != nullptr;
    saved.string[0] = 0;
    if (string != nullptr) {
        // Longer strings are cut to 255 bytes, which leaves room for the terminator.
        size_t n = strnlen(string, kSavedStringBytes);
        std::memcpy(saved.string, string, n);
        saved.string[n] = 0;
    }
    ElementBuffer buffer;
    // The array functions take no context, so the stored handle has to be found first; 0 means no
    // array is saved.
    ElementHandle stored = ReadElement(element, context, &buffer);
    int status = kArrayNone;
    saved.hasArray = stored != 0 && GetElementArrayProperty(stored, saved.array, &status) == kArrayDone;
}

void RestoreElementProperties(ElementHandle element, uint32_t context) {
    // Unset slots are skipped, so the target keeps what it already has there; the same holds for a
    // string or array that was not saved.
    for (int i = 0; i < kSavedPropertySlots; ++i)
        if (saved.slots[i] != kPropertyNotSet) SetElementProperty(element, context, i + 1, saved.slots[i]);
    if (saved.hasString) SetElementStringProperty(element, context, saved.string);
    ElementBuffer buffer;
    ElementHandle stored = ReadElement(element, context, &buffer);
    int status = kArrayNone;
    if (stored != 0 && saved.hasArray) SetElementArrayProperty(stored, saved.array, &status);
}

}  // namespace kovren::host

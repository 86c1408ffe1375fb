/*
 * Hands out serial numbers from a 4-byte integer kept as named data on the current document. Each
 * call reads the stored number, adds one and stores it back; nothing is kept in memory, so
 * changing the document changes the counter.
 */
#include "relations/relation_counter.h"

#include <cstring>

#include "host/drawing_info.h"
#include "host/named_data.h"
#include "relations/relation_data.h"

namespace kovren::relations {

namespace {

int32_t ReadCounterOf(int32_t document) {
    const host::UserAttributeRecord* record =
        FindStoredRecord(host::kOwnerDrawing, document, kDimensionDataId, kRelationCounterName);
    int32_t value = 0;
    // The length is checked first because the copy would otherwise read past the end of a shorter
    // datum. memcpy makes no demand on the alignment of the stored bytes.
    if (record != nullptr && record->data != nullptr && record->length >= static_cast<int32_t>(sizeof value))
        std::memcpy(&value, record->data, sizeof value);
    return value;
}

}  // namespace

int32_t ReadRelationDimensionCounter() {
    auto document = static_cast<int32_t>(host::GetCurrentDocument());
    return document == 0 ? 0 : ReadCounterOf(document);
}

int32_t NextRelationDimensionSerial() {
    auto document = static_cast<int32_t>(host::GetCurrentDocument());
    if (document == 0) return 0;
    // Wraps rather than overflows at the top of the range.
    auto next = static_cast<int32_t>(static_cast<uint32_t>(ReadCounterOf(document)) + 1u);
    host::UserAttributeRecord record =
        host::MakeUserAttributeRecord(kDimensionDataId, kRelationCounterName, &next, sizeof next);
    if (host::AddUserAttribute(host::kOwnerDrawing, document, &record) == 0) return 0;
    return next;
}

}  // namespace kovren::relations

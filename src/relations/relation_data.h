// Relation data as named data of id 10035 (and the drawing's records of id
// 10039): finding every record of an id on an owner, and replacing one.
#pragma once

#include <cstdint>

#include "host/named_data.h"
#include "relations/fixed_fields.h"

namespace kovren::relations {

constexpr int32_t kRelationDataId = 10035;
constexpr int32_t kDimensionDataId = 10039;
constexpr const char* kOldRelationTag = "V2.5-1-01";
constexpr const char* kCurrentRelationTag = "V2.5-1-02";

// What the records of one id on an owner hold: whether any is there, which
// tags their names carry, and the text of the last of them.
struct StoredRelationText {
    int found = 0;
    int oldTag = 0;      // a record named "V2.5-1-01" is among them
    int currentTag = 0;  // a record named "V2.5-1-02" is among them
    char text[kRecordTextSize] = {};
    int length = 0;
};
// The host's list of every record of the id on the owner (entries are
// record addresses; the caller frees it), 0 when there is none.
uint32_t FindStoredRecordList(uint16_t ownerClass, int32_t owner, int32_t id);

// The host's record of the id and name on the owner, null when absent.
const host::UserAttributeRecord* FindStoredRecord(uint16_t ownerClass, int32_t owner, int32_t id, const char* name);
// An entry of such a list as the record it names.
inline const host::UserAttributeRecord* StoredRecordAt(uint32_t entry) {
    return reinterpret_cast<const host::UserAttributeRecord*>(static_cast<uintptr_t>(entry));
}

// 1 with the scan filled, 0 when the owner holds no record of the id.
int ScanStoredRecords(uint16_t ownerClass, int32_t owner, int32_t id, StoredRelationText* out);

// Deletes the record of the id and name, then adds it with the data; the
// host's add result.
int ReplaceStoredRecord(uint16_t ownerClass, int32_t owner, int32_t id, const char* name, const void* data,
                        int32_t length);
// The host's delete result for the record of the id and name.
int DeleteStoredRecord(uint16_t ownerClass, int32_t owner, int32_t id, const char* name);

}  // namespace kovren::relations

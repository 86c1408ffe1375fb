/*
 * Finds, scans, replaces and deletes named data by owner class, owner, id and name for the other
 * relation code. Lists obtained from the host are read between a begin and an end call and then
 * freed; single records are used in place through the address the host gives.
 */
#include "relations/relation_data.h"

#include <cstring>

#include "host/element_lists.h"
#include "host/named_data.h"

namespace kovren::relations {

namespace {

// The comparison stops at the size of the name field, since a name that fills it has no zero.
bool NameIs(const host::UserAttributeRecord* record, const char* name) {
    return strncmp(record->name, name, host::kUserAttributeNameSize) == 0;
}

}  // namespace

uint32_t FindStoredRecordList(uint16_t ownerClass, int32_t owner, int32_t id) {
    if (owner == 0) return 0;
    host::UserAttributeRecord key = host::MakeUserAttributeRecord(id, "");
    host::UserAttributeFindResult result{};
    if (host::FindUserAttribute(&result, ownerClass, owner, &key) == nullptr || result.found <= 0) return 0;
    return result.record;
}

const host::UserAttributeRecord* FindStoredRecord(uint16_t ownerClass, int32_t owner, int32_t id, const char* name) {
    if (owner == 0) return nullptr;
    host::UserAttributeRecord key = host::MakeUserAttributeRecord(id, name);
    host::UserAttributeFindResult result{};
    if (host::FindUserAttribute(&result, ownerClass, owner, &key) == nullptr || result.found <= 0) return nullptr;
    // The find result holds a record address here, while in FindStoredRecordList the same field is
    // a list handle.
    return StoredRecordAt(result.record);
}

int ScanStoredRecords(uint16_t ownerClass, int32_t owner, int32_t id, StoredRelationText* out) {
    if (out == nullptr) return 0;
    auto list = static_cast<host::ElementList>(FindStoredRecordList(ownerClass, owner, id));
    if (list == 0) return 0;
    // The scan is collected locally, so the caller's structure is unchanged when the answer is 0.
    StoredRelationText scan;
    host::BeginElementListRead(list);
    for (host::ElementHandle entry = host::NextListElement(list); entry != 0 && entry != host::kListNotBeingRead;
         entry = host::NextListElement(list)) {
        const host::UserAttributeRecord* record = StoredRecordAt(entry);
        scan.found = 1;
        if (NameIs(record, kOldRelationTag)) scan.oldTag = 1;
        if (NameIs(record, kCurrentRelationTag)) scan.currentTag = 1;
        // Each entry overwrites the text, so the last one wins, while the tag flags add up over
        // all entries.
        scan.length = CopyStoredText(record->data, record->length, scan.text, sizeof scan.text);
    }
    host::EndElementListRead(list);
    host::FreeElementList(list);
    if (scan.found == 0) return 0;
    *out = scan;
    return 1;
}

int ReplaceStoredRecord(uint16_t ownerClass, int32_t owner, int32_t id, const char* name, const void* data,
                        int32_t length) {
    // The delete result is ignored: having no earlier record is normal on a first write. If the
    // add then fails, the earlier record is already gone.
    DeleteStoredRecord(ownerClass, owner, id, name);
    host::UserAttributeRecord record = host::MakeUserAttributeRecord(id, name, data, length);
    return static_cast<int>(host::AddUserAttribute(ownerClass, owner, &record));
}

int DeleteStoredRecord(uint16_t ownerClass, int32_t owner, int32_t id, const char* name) {
    host::UserAttributeRecord key = host::MakeUserAttributeRecord(id, name);
    return static_cast<int>(host::DeleteUserAttribute(ownerClass, owner, &key));
}

}  // namespace kovren::relations

/*
 * Keeps what a dimension group was built with, and the values of its members, as named data on
 * host elements. Writing turns a GroupRelationRecord into fixed-width text and hands it to
 * ReplaceStoredRecord; reading scans the stored records and parses the last text. Both directions
 * ask the host for the group's kind first, because the kind decides which fields the text has. The
 * setters read a record, change it and write it back whole. The pending scale and point, the write
 * tag and the two decimal-format extras are file-wide state, so they must be set before the call
 * that uses them.
 */
#include "relations/group_relations.h"

#include <cstdio>
#include <cstring>

#include "dimension/build_context.h"
#include "dimension/settings_override.h"
#include "dimension/units.h"
#include "host/element_storage.h"
#include "host/element_lists.h"
#include "host/groups.h"
#include "host/named_data.h"
#include "host/run_frame.h"
#include "relations/fixed_fields.h"
#include "relations/relation_data.h"
#include "relations/relation_settings.h"
#include "relations/text_decimals.h"

namespace kovren::relations {

namespace {

// The widths are part of the stored format. Changing one moves the fields behind it, and texts
// already stored would be read from the wrong positions.
constexpr int kUnitWidth = 2;
constexpr int kTerminatorWidth = 2;
constexpr int kLengthWidth = 12;
constexpr int kPointWidth = 24;
constexpr int kMemberValueWidth = 12;
constexpr int32_t kDecimalFormatId = 10080;
constexpr const char* kDecimalFormatName = "1-0";
constexpr const char* kDwgDxfName = "DwgDxf";
constexpr int kDecimalFormatFields = 6;
constexpr int kDecimalFormatEnd = 256;  // a datum this long ends the walk
constexpr uint16_t kFormToggled = 0x0002;
// A flag word above this limit counts as having no flag set: 66 has bit 1 on, yet
// IsDimensionGroupFlagSet answers 0 for it.
constexpr uint16_t kLargestFlagWord = 64;
// Subtracted from the sort number of the settings so that it fits the one character it gets: 4032
// is stored as 2.
constexpr int kSortNumberBase = 4030;

// Used by the next WriteGroupRelationFromSettings with a group other than 0, which sets it back to
// 1.0. The pending point is not reset and stays until it is set again.
double pendingScale = 1.0;
Point2D pendingPoint{0.0, 0.0};
// Holds for one write only: 1 sends the next group record out under the current tag, and
// WriteGroupRecordTagged clears it.
int writeTagFlag = 0;
// The second and fourth field of the decimal-format text. They are not parameters of the read and
// write functions: a read overwrites them and a write takes them from here, so reading and then
// writing carries them over.
int decimalFormatA = 0;
int decimalFormatB = 0;

int32_t AsOwner(ElementHandle element) { return static_cast<int32_t>(element); }

// After false the buffer may hold an element of another type, so its dimension part counts only
// after true.
bool ReadDimensionGroup(ElementHandle group, host::ElementBuffer* buffer) {
    return group != 0 && host::ReadElement(group, 0, buffer) != 0 &&
           buffer->common.header.type == host::kDimensionGroup;
}

// The element itself when it is a dimension group, else its owner when that
// is one; 0 otherwise.
ElementHandle DimensionGroupOf(ElementHandle element, host::ElementBuffer* buffer) {
    if (element == 0) return 0;
    if (ReadDimensionGroup(element, buffer)) return element;
    ElementHandle owner = host::GetOwningGroup(element);
    // On success through the owner the buffer holds the group and not the element passed in.
    // Callers rely on this when they take the kind, code or flag word from it.
    return ReadDimensionGroup(owner, buffer) ? owner : 0;
}

// Kinds that keep their form distances.
bool StoresFormDistances(int kind) {
    // Asked by both the writer and the parser, so the list is part of the format. If kind 12 were
    // added, its stored texts would have their sort number and count read as a form distance.
    switch (kind) {
        case 1: case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 13: return true;
        default: return false;
    }
}

// Takes the kind from the group as it is now and writes under the tag chosen by writeTagFlag. Only
// a record of the same tag is replaced; one under the other tag stays beside it.
int WriteGroupRecordTagged(const GroupRelationRecord& record) {
    host::ElementBuffer buffer{};
    int current = writeTagFlag;
    // Cleared before the first return, so that a write that fails cannot pass its tag on to the
    // next group.
    writeTagFlag = 0;
    if (!ReadDimensionGroup(record.group, &buffer)) return 0;
    char text[kRecordTextSize];
    // Formatting comes before the replacement: a text that does not fit ends here with the stored
    // record still in place. The longest, kind 9, takes 2 + 2 + 1 + 12 + 24 + 48 = 89 characters.
    if (FormatGroupRelationText(record, buffer.dimension.kind, text, sizeof text) == 0) return 0;
    return ReplaceStoredRecord(host::kOwnerGroup, AsOwner(record.group), kRelationDataId,
                               current == 1 ? kCurrentRelationTag : kOldRelationTag, text,
                               static_cast<int32_t>(std::strlen(text)));
}

// Reads the element's group record, lets `change` alter it, writes it back
// under its own tag.
template <class Change>
int ChangeGroupRecord(ElementHandle element, Change change) {
    // The write replaces the whole text, so the record must be read first or the other fields
    // would be lost. The read also fills currentTagFlag, which keeps the tag the same. A group of
    // kind 14 is left unchanged because its read answers 0.
    host::ElementBuffer buffer{};
    GroupRelationRecord record{};
    record.group = DimensionGroupOf(element, &buffer);
    if (record.group == 0 || ReadGroupRelationRecord(&record) == 0) return 0;
    change(record);
    return WriteGroupRelationRecordFrom(&record);
}

// The record of the element's dimension group; 0 without group or record.
int ReadGroupOf(ElementHandle element, GroupRelationRecord* record) {
    // For a group of kind 14 the record is filled although the answer is 0, so callers have to go
    // by the answer and not by the contents.
    host::ElementBuffer buffer{};
    *record = GroupRelationRecord{};
    record->group = DimensionGroupOf(element, &buffer);
    return record->group != 0 && ReadGroupRelationRecord(record) == 1 ? 1 : 0;
}

}  // namespace

void SetPendingGroupScale(double scale) { pendingScale = scale; }
void SetPendingGroupPoint(Point2D point) { pendingPoint = point; }
void GetPendingGroupPoint(Point2D* point) {
    if (point != nullptr) *point = pendingPoint;
}

// The order of fields must match ParseGroupRelationText. Unit 1, terminator 0, member flag 1 and
// scale 2.0 give " 1 01" followed by "2.0000000000", 17 characters; the fields that depend on the
// kind start at position 17.
int FormatGroupRelationText(const GroupRelationRecord& r, int kind, char* text, size_t size) {
    FieldWriter out(text, size);
    out.Integer(r.unitCode, kUnitWidth);
    out.Integer(r.terminatorKind, kTerminatorWidth);
    out.Integer(r.memberValueFlag, 1);
    out.Real(r.scale, kLengthWidth);
    if (StoresFormDistances(kind)) {
        out.Real(r.formDistance2, kLengthWidth);
        out.Real(r.formDistance3, kLengthWidth);
    }
    if (kind == 9) {
        out.Real(r.basePoint.x, kPointWidth);
        out.Real(r.basePoint.y, kPointWidth);
    }
    // Kind 8 also stores the form distances, so its flag stands at position 17 + 24 = 41.
    if (kind == 8) out.Integer(r.arcFlag, 1);
    if (kind == 12) {
        // One character holds 0 to 9; a larger number keeps only its first digit.
        out.Integer(r.sortNumber, 1);
        out.Integer(r.detectionCount, 1);
    }
    // A field that did not fit is missing from the text and those after it have moved up, so a
    // text with the answer 0 must not be stored.
    return out.ok;
}

// Sets only the fields the kind stores and leaves the others as the caller had them, so the record
// has to be initialized beforehand. A text that ends early gives 0 for the fields it lacks.
void ParseGroupRelationText(const char* text, int kind, GroupRelationRecord* r) {
    FieldReader in(text);
    r->unitCode = in.Integer(kUnitWidth);
    r->terminatorKind = in.Integer(kTerminatorWidth);
    r->memberValueFlag = in.Integer(1);
    r->scale = in.Real(kLengthWidth);
    if (StoresFormDistances(kind)) {
        r->formDistance2 = in.Real(kLengthWidth);
        r->formDistance3 = in.Real(kLengthWidth);
    }
    if (kind == 9) {
        double x = in.Real(kPointWidth);
        double y = in.Real(kPointWidth);
        r->basePoint = Point2D{x, y};
    }
    if (kind == 8) r->arcFlag = in.Integer(1);
    if (kind == 12) {
        r->sortNumber = in.Integer(1);
        r->detectionCount = in.Integer(1);
    }
}

// Collects the record from the current settings and the pending values and writes it. A group of 0
// returns before the pending scale is used up, so the scale then waits for the next call.
int WriteGroupRelationFromSettings(ElementHandle group) {
    if (group == 0) return 0;
    host::ElementBuffer buffer{};
    if (!ReadDimensionGroup(group, &buffer)) {
        // The pending scale was meant for this group; it must not reach the next one.
        pendingScale = 1.0;
        return 0;
    }
    GroupRelationRecord r{};
    r.group = group;
    r.formDistance2 = GetFormDistance(2);
    r.formDistance3 = GetFormDistance(3);
    // The group's own unit is recorded only outside a dimension build and when the override mode
    // is not 1; otherwise the code is 0.
    bool ownUnit = dimension::IsDimensionBuildActive() == 0 && dimension::GetSettingsOverrideMode() != 1;
    r.unitCode = ownUnit ? dimension::UnitOfElement(group) : 0;
    // The setting is a double and loses its fraction here, so 2.9 would become 2.
    r.terminatorKind = static_cast<int32_t>(GetFormDistance(4));
    r.scale = pendingScale;
    switch (buffer.dimension.kind) {
        case 9:
            // Kind 9 goes under the current tag. The flag is consumed by the
            // WriteGroupRelationRecord call at the end; the other kinds go under the old tag.
            writeTagFlag = 1;
            r.basePoint = pendingPoint;
            break;
        case 12: {
            MultiDimensionSettings multi{};
            ReadMultiDimensionSettings(&multi);
            r.sortNumber = multi.sortNumber - kSortNumberBase;
            r.detectionCount = multi.maxDetectionCount;
            // Replaces the terminator kind taken from form distance 4 above.
            r.terminatorKind = multi.arrowNumber;
            break;
        }
        case 8: r.arcFlag = ReadArcLengthArcFlag(); break;
        default: break;
    }
    // Reset before the write, so the scale is used up whether or not the host accepts the record.
    pendingScale = 1.0;
    return WriteGroupRelationRecord(r);
}

// Ignores the record's own currentTagFlag: the tag is the old one unless writeTagFlag was set just
// before. WriteGroupRelationRecordFrom is the call that keeps a record's tag.
int WriteGroupRelationRecord(GroupRelationRecord record) { return WriteGroupRecordTagged(record); }

int WriteGroupRelationRecordFrom(const GroupRelationRecord* record) {
    if (record == nullptr) return 0;
    writeTagFlag = record->currentTagFlag == 1 ? 1 : 0;
    return WriteGroupRecordTagged(*record);
}

// Reads the kind, scans the records of the id and parses the last text. currentTagFlag becomes 1
// when any of the scanned records has the current tag, even if the text came from another one.
int ReadGroupRelationRecord(GroupRelationRecord* record) {
    host::ElementBuffer buffer{};
    if (record == nullptr || !ReadDimensionGroup(record->group, &buffer)) return 0;
    StoredRelationText stored;
    if (ScanStoredRecords(host::kOwnerGroup, AsOwner(record->group), kRelationDataId, &stored) == 0) return 0;
    int kind = buffer.dimension.kind;
    // Starts from the caller's values, so fields that the kind does not store come back unchanged.
    // Callers in this code pass a zeroed record with only the group set.
    GroupRelationRecord r = *record;
    r.currentTagFlag = stored.currentTag;
    // A kind that keeps no fields beyond the scale reads only those.
    ParseGroupRelationText(stored.text, kind == kDimensionKindFailingRead ? 0 : kind, &r);
    *record = r;
    return kind == kDimensionKindFailingRead ? 0 : 1;
}

// Writes the value as the member's whole text: 12.5 becomes "12.500000000". The id, owner class
// and tag are those of an old relation record of a text, so on the same element this write
// replaces such a record.
int WriteDimensionValueRecord(ElementHandle member, double value) {
    if (member == 0) return 0;
    char text[kRecordTextSize] = {};
    AppendFixedDouble(text, sizeof text, value, kMemberValueWidth);
    return ReplaceStoredRecord(host::kOwnerElement, AsOwner(member), kRelationDataId, kOldRelationTag, text,
                               static_cast<int32_t>(std::strlen(text)));
}

// The single character is shorter than the value field, but the reader takes what is there, so
// ReadDimensionValueRecord gives 1.0.
int WriteDimensionValueOne(ElementHandle element) {
    if (element == 0) return 0;
    return ReplaceStoredRecord(host::kOwnerElement, AsOwner(element), kRelationDataId, kOldRelationTag, "1", 1);
}

// Takes the last record of the id whatever its tag, and leaves the value untouched when there is
// none.
int ReadDimensionValueRecord(DimensionValueRecord* record) {
    if (record == nullptr) return 0;
    StoredRelationText stored;
    if (ScanStoredRecords(host::kOwnerElement, AsOwner(record->member), kRelationDataId, &stored) == 0) return 0;
    record->value = ParseFixedDouble(stored.text, nullptr, 0, kMemberValueWidth);
    return 1;
}

// Only asks whether a list exists; the list still belongs to the caller and has to be freed
// without being read.
int HasRelationData(ElementHandle element) {
    auto list = static_cast<host::ElementList>(FindStoredRecordList(host::kOwnerElement, AsOwner(element),
                                                                    kRelationDataId));
    if (list == 0) return 0;
    host::FreeElementList(list);
    return 1;
}

// Marks the group before storing the value, because GetStoredDimensionValue looks for a member's
// value only when memberValueFlag is set. A member without owner, or whose group has no record,
// just gets its value; an owner that is no dimension group stops the call.
int StoreMemberDimensionValue(ElementHandle member, double value) {
    ElementHandle owner = host::GetOwningGroup(member);
    host::ElementBuffer buffer{};
    if (owner != 0) {
        if (!ReadDimensionGroup(owner, &buffer)) return 0;
        GroupRelationRecord record{};
        record.group = owner;
        // The group record is rewritten only for the first member value; later members find the
        // flag already set.
        if (ReadGroupRelationRecord(&record) == 1 && record.memberValueFlag == 0) {
            record.memberValueFlag = 1;
            WriteGroupRelationRecordFrom(&record);
        }
    }
    return WriteDimensionValueRecord(member, value);
}

// Looks in three places: without a group record the current form distance 2 answers; with the
// member flag set, the member's own value; failing that, the group's stored form distance 2.
int GetStoredDimensionValue(ElementHandle member, double* value) {
    host::ElementBuffer buffer{};
    ElementHandle owner = host::GetOwningGroup(member);
    if (value == nullptr || !ReadDimensionGroup(owner, &buffer)) return 0;
    GroupRelationRecord record{};
    record.group = owner;
    if (ReadGroupRelationRecord(&record) == 0) {
        *value = GetFormDistance(2);
        return 1;
    }
    // The lower limit applies outside a build, and only for kind 3 or when the member flag is set
    // but no value is found. With a tolerance of 0.01 and a stored distance of 0, kind 3 gives
    // 0.01 while kind 5 without the flag gives 0.
    bool limited = dimension::IsDimensionBuildActive() == 0;
    double tolerance = host::GetDistanceTolerance();
    double length = record.formDistance2;
    if (record.memberValueFlag != 0) {
        DimensionValueRecord stored{member, 0.0};
        if (ReadDimensionValueRecord(&stored) == 1) {
            *value = stored.value;
            return 1;
        }
    } else if (buffer.dimension.kind != 3) {
        limited = false;
    }
    if (limited && length < tolerance) length = tolerance;
    *value = length;
    return 1;
}

// The answer 0 means either a stored code of 0 or no record; the two cannot be told apart here.
int GetGroupUnitCode(ElementHandle element) {
    GroupRelationRecord record;
    return ReadGroupOf(element, &record) ? record.unitCode : 0;
}

int GetGroupRelationScale(ElementHandle element, double* scale) {
    GroupRelationRecord record;
    int found = ReadGroupOf(element, &record);
    // Without a record the scale is 1.0, so a caller can multiply by it without looking at the
    // answer.
    if (scale != nullptr) *scale = found ? record.scale : 1.0;
    return found;
}

int SetGroupRelationScale(ElementHandle element, double scale) {
    return ChangeGroupRecord(element, [&](GroupRelationRecord& r) { r.scale = scale; });
}

int SetGroupUnitAndScale(ElementHandle element, int unit, double scale) {
    return ChangeGroupRecord(element, [&](GroupRelationRecord& r) {
        r.unitCode = unit;
        r.scale = scale;
    });
}

int GetStoredFormDistances(ElementHandle element, double* formDistance2, double* formDistance3) {
    GroupRelationRecord record;
    if (ReadGroupOf(element, &record) == 0) return 0;
    double second = record.formDistance2;
    if (record.memberValueFlag != 0) {
        // The value is looked up on the element passed in, not on its group. Without one, the
        // group's own distance stands.
        DimensionValueRecord stored{element, 0.0};
        if (ReadDimensionValueRecord(&stored) == 1) second = stored.value;
    }
    if (formDistance2 != nullptr) *formDistance2 = second;
    if (formDistance3 != nullptr) *formDistance3 = record.formDistance3;
    return 1;
}

// The answer and the flag are separate results. Element 0 gives the current setting and 1; a group
// without a readable record gives the setting and 0; an element without a dimension group gives 0
// and leaves the flag untouched.
int GetStoredArcLengthFlag(ElementHandle element, int* flag) {
    if (flag == nullptr) return 0;
    if (element == 0) {
        *flag = ReadArcLengthArcFlag();
        return 1;
    }
    host::ElementBuffer buffer{};
    GroupRelationRecord record{};
    record.group = DimensionGroupOf(element, &buffer);
    if (record.group == 0) return 0;
    if (ReadGroupRelationRecord(&record) == 0) {
        *flag = ReadArcLengthArcFlag();
        return 0;
    }
    *flag = record.arcFlag;
    return 1;
}

int IsCode340DimensionGroup(ElementHandle element) {
    host::ElementBuffer buffer{};
    // The buffer is read after DimensionGroupOf has put the group into it, so the code compared is
    // the group's even when a member was passed.
    return DimensionGroupOf(element, &buffer) != 0 && buffer.common.header.code == 340 ? 1 : 0;
}

// Needs a readable relation record as well as the bit, whereas SetDimensionGroupFlag needs only
// the group.
int IsDimensionGroupFlagSet(ElementHandle element) {
    GroupRelationRecord record;
    if (ReadGroupOf(element, &record) == 0) return 0;
    host::ElementBuffer buffer{};
    if (!ReadDimensionGroup(record.group, &buffer)) return 0;
    uint16_t flags = buffer.dimension.flagWord;
    return flags <= kLargestFlagWord && (flags & kFormToggled) != 0 ? 1 : 0;
}

int SetDimensionGroupFlag(ElementHandle element, int on) {
    host::ElementBuffer buffer{};
    ElementHandle group = DimensionGroupOf(element, &buffer);
    if (group == 0) return 0;
    uint16_t flags = buffer.dimension.flagWord;
    // Changes bit 1 alone: 5 becomes 7 when switched on and 5 again when switched off. The cast
    // brings the result back from int to the 16-bit field.
    buffer.dimension.flagWord = static_cast<uint16_t>(on != 0 ? flags | kFormToggled : flags & ~kFormToggled);
    return host::ModifyElement(group, 0, &buffer.common) != 0 ? 1 : 0;
}

void SetDecimalFormatExtras(int a, int b) {
    decimalFormatA = a;
    decimalFormatB = b;
}

void GetDecimalFormatExtras(int* a, int* b) {
    if (a != nullptr) *a = decimalFormatA;
    if (b != nullptr) *b = decimalFormatB;
}

// With replace 1 every record of the id is removed first, up to 64 of them; otherwise only the one
// of this format's name is.
int WriteDecimalFormatRecord(ElementHandle element, int decimals, int valueC, int valueD, int valueE, int replace) {
    if (element == 0) return 0;
    if (replace == 1) {
        // Every record of the id goes, whatever its name.
        for (int guard = 0; guard < 64; ++guard) {
            // Each round fetches a new list, copies the first entry's name and frees the list
            // before deleting, because the entry is the address of the very record that the delete
            // removes.
            auto list = static_cast<host::ElementList>(
                FindStoredRecordList(host::kOwnerElement, AsOwner(element), kDecimalFormatId));
            if (list == 0) break;
            // One byte longer than the name field, so a name that fills the field still ends in a
            // zero.
            char name[host::kUserAttributeNameSize + 1] = {};
            host::BeginElementListRead(list);
            ElementHandle entry = host::NextListElement(list);
            if (entry != 0 && entry != host::kListNotBeingRead)
                std::memcpy(name, StoredRecordAt(entry)->name, host::kUserAttributeNameSize);
            host::EndElementListRead(list);
            host::FreeElementList(list);
            // Without this exit a record that cannot be deleted would come up again in each
            // remaining round.
            if (DeleteStoredRecord(host::kOwnerElement, AsOwner(element), kDecimalFormatId, name) == 0) break;
        }
    } else {
        // The reader takes the last record of the id: the new one goes to the end.
        DeleteStoredRecord(host::kOwnerElement, AsOwner(element), kDecimalFormatId, kDecimalFormatName);
    }
    // ReadDecimalFormatRecord takes the fields back by this order.
    const int values[kDecimalFormatFields] = {decimals, decimalFormatA, valueC, decimalFormatB, valueD, valueE};
    // An int takes at most 11 characters, so 12 for each field and one for the zero are enough.
    char text[kDecimalFormatFields * 12 + 1] = {};
    size_t length = 0;
    for (int v : values) {
        // The width is a minimum: 3 becomes " 3", but 100 takes three characters and moves the
        // fields behind it. Only values from -9 to 99 keep the two-character columns that the
        // reader expects.
        int n = std::snprintf(text + length, sizeof text - length, "%2d", v);
        if (n > 0) length += static_cast<size_t>(n);
        if (length >= sizeof text) length = sizeof text - 1;
    }
    host::UserAttributeRecord record =
        host::MakeUserAttributeRecord(kDecimalFormatId, kDecimalFormatName, text, static_cast<int32_t>(length));
    return static_cast<int>(host::AddUserAttribute(host::kOwnerElement, AsOwner(element), &record));
}

// Answers 1 as soon as a list exists. If no entry gives a text, the fields read as 0. Without a
// list, the outputs and the two extras stay as they were.
int ReadDecimalFormatRecord(ElementHandle element, int* decimals, int* valueC, int* valueD, int* valueE) {
    auto list = static_cast<host::ElementList>(
        FindStoredRecordList(host::kOwnerElement, AsOwner(element), kDecimalFormatId));
    if (list == 0) return 0;
    char text[kRecordTextSize] = {};
    host::BeginElementListRead(list);
    for (ElementHandle entry = host::NextListElement(list); entry != 0 && entry != host::kListNotBeingRead;
         entry = host::NextListElement(list)) {
        const host::UserAttributeRecord* record = StoredRecordAt(entry);
        // An empty or overlong datum ends the walk, and the text of the entry before it is the one
        // used.
        if (record->length <= 0 || record->length >= kDecimalFormatEnd) break;
        CopyStoredText(record->data, record->length, text, sizeof text);
    }
    host::EndElementListRead(list);
    host::FreeElementList(list);
    int v[kDecimalFormatFields];
    // Field i stands at characters 2i and 2i + 1, so the third one, valueC, is read from 4 up to
    // 6.
    for (int i = 0; i < kDecimalFormatFields; ++i) v[i] = ParseFixedInt(text, nullptr, 2 * i, 2 * i + 2);
    // The text's own decimals win where they can be told.
    GetTextDecimalCount(element, &v[0]);
    if (decimals != nullptr) *decimals = v[0];
    decimalFormatA = v[1];
    if (valueC != nullptr) *valueC = v[2];
    decimalFormatB = v[3];
    if (valueD != nullptr) *valueD = v[4];
    if (valueE != nullptr) *valueE = v[5];
    return 1;
}

// The block is stored byte for byte, so the caller must provide kDwgDxfBlockSize readable bytes.
int WriteDwgDxfRecord(ElementHandle element, const void* block) {
    if (element == 0 || block == nullptr) return 0;
    return ReplaceStoredRecord(host::kOwnerElement, AsOwner(element), kDimensionDataId, kDwgDxfName, block,
                               static_cast<int32_t>(kDwgDxfBlockSize));
}

// The caller's block must have room for kDwgDxfBlockSize bytes. It is left untouched when there is
// no record.
int ReadDwgDxfRecord(ElementHandle element, void* block) {
    const host::UserAttributeRecord* record =
        FindStoredRecord(host::kOwnerElement, AsOwner(element), kDimensionDataId, kDwgDxfName);
    if (record == nullptr || block == nullptr) return 0;
    // A shorter stored block leaves the rest of the caller's zeroed.
    std::memset(block, 0, kDwgDxfBlockSize);
    size_t length = record->length > 0 ? static_cast<size_t>(record->length) : 0;
    // A longer datum is cut to the size of the caller's block, which would otherwise be overrun.
    if (length > kDwgDxfBlockSize) length = kDwgDxfBlockSize;
    if (record->data != nullptr && length > 0) std::memcpy(block, record->data, length);
    return 1;
}

}  // namespace kovren::relations

// The relation record of a dimension group (the unit, terminator kind, scale
// and form distances it was built with), the value records of single
// members, and the group's flag word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::relations {

using geometry::Point2D;
using host::ElementHandle;

#pragma pack(push, 1)
struct GroupRelationRecord {
    ElementHandle group;
    int32_t unitCode;
    int32_t terminatorKind;
    int32_t memberValueFlag;
    double scale;
    double formDistance3;
    double formDistance2;
    int32_t sortNumber;      // kind 12
    int32_t detectionCount;  // kind 12
    int32_t arcFlag;         // kind 8
    Point2D basePoint;       // kind 9
    int32_t currentTagFlag;  // read from, or to be written under, "V2.5-1-02"
};
#pragma pack(pop)
static_assert(sizeof(GroupRelationRecord) == 18 * 4);
static_assert(offsetof(GroupRelationRecord, scale) == 16);
static_assert(offsetof(GroupRelationRecord, formDistance3) == 24);
static_assert(offsetof(GroupRelationRecord, formDistance2) == 32);
static_assert(offsetof(GroupRelationRecord, sortNumber) == 40);
static_assert(offsetof(GroupRelationRecord, basePoint) == 52);
static_assert(offsetof(GroupRelationRecord, currentTagFlag) == 68);

constexpr int kDimensionKindFailingRead = 14;

void SetPendingGroupScale(double scale);
void SetPendingGroupPoint(Point2D point);
void GetPendingGroupPoint(Point2D* point);

// The host's add result; 0 when the group is 0 or no dimension group.
int WriteGroupRelationFromSettings(ElementHandle group);
int WriteGroupRelationRecord(GroupRelationRecord record);
// Under the tag of the record's current-tag flag.
int WriteGroupRelationRecordFrom(const GroupRelationRecord* record);
// The caller sets `group`. 1 filled; 0 when it is no dimension group, has no
// record (the record is untouched) or is of kind 14.
int ReadGroupRelationRecord(GroupRelationRecord* record);

// The field text of a group of the kind, and the way back (no host
// request). Fields missing at the end read as 0.
int FormatGroupRelationText(const GroupRelationRecord& record, int kind, char* text, size_t size);
void ParseGroupRelationText(const char* text, int kind, GroupRelationRecord* record);

// Member value records.
int StoreMemberDimensionValue(ElementHandle member, double value);
int WriteDimensionValueRecord(ElementHandle member, double value);
#pragma pack(push, 1)
struct DimensionValueRecord {
    ElementHandle member;
    double value;
};
#pragma pack(pop)
int ReadDimensionValueRecord(DimensionValueRecord* record);
int WriteDimensionValueOne(ElementHandle element);
int HasRelationData(ElementHandle element);
int GetStoredDimensionValue(ElementHandle member, double* value);

// Accessors of the record of the element's dimension group (the element
// itself when it is one, else its owner).
int GetGroupUnitCode(ElementHandle element);
int GetGroupRelationScale(ElementHandle element, double* scale);
int SetGroupRelationScale(ElementHandle element, double scale);
int SetGroupUnitAndScale(ElementHandle element, int unit, double scale);
int GetStoredFormDistances(ElementHandle element, double* formDistance2, double* formDistance3);
int GetStoredArcLengthFlag(ElementHandle element, int* flag);
int IsCode340DimensionGroup(ElementHandle element);

// Bit 1 (form toggled) of the group's flag word.
int IsDimensionGroupFlagSet(ElementHandle element);
int SetDimensionGroupFlag(ElementHandle element, int on);

// The decimal-format record "1-0" (id 10080) and the drawing-exchange
// record "DwgDxf" (id 10039).
constexpr size_t kDwgDxfBlockSize = 76;
void SetDecimalFormatExtras(int a, int b);
void GetDecimalFormatExtras(int* a, int* b);
int WriteDecimalFormatRecord(ElementHandle element, int decimals, int valueC, int valueD, int valueE, int replace);
int ReadDecimalFormatRecord(ElementHandle element, int* decimals, int* valueC, int* valueD, int* valueE);
int WriteDwgDxfRecord(ElementHandle element, const void* block);
int ReadDwgDxfRecord(ElementHandle element, void* block);

}  // namespace kovren::relations

// The relation record of a dimension value text: the measured values, the
// number format of the text, the related character-box lines and the
// tolerance parts, kept on the text as named data so that related commands
// can re-format or re-lay out the dimension later.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/element_records.h"
#include "relations/fit_tolerance.h"

namespace kovren::relations {

using host::ElementHandle;
using host::LayerCode;

constexpr int kRelatedElements = 4;
constexpr size_t kRelationFitSymbolSize = 4;  // at most 3 characters and the zero

#pragma pack(push, 1)
// In memory the related and part elements are handles; the stored text
// names them by their ids.
struct RelationRecord {
    ElementHandle text;
    double value;        // drawing length
    double secondValue;  // chamfer texts only
    double formDistance;
    int32_t decimalsCode;
    int32_t groupingKind;
    int32_t zeroSuppression;  // 3 and 4 mean 0 and 1
    int32_t layerScaleFlag;
    int32_t spareFlag;
    int32_t relatedFlag;
    ElementHandle related[kRelatedElements];
    int32_t toleranceMode;  // 0 none, 1 deviations, 2 fit symbol, 4 fit symbol merged
    int32_t plusMinusFlag;
    char fitSymbol[kRelationFitSymbolSize];
    ElementHandle fitSymbolText;
    ElementHandle upperText;
    ElementHandle lowerText;
    char fitFileName[kFitFileNameSize];
};
#pragma pack(pop)
static_assert(sizeof(RelationRecord) == 27 * 4);
static_assert(offsetof(RelationRecord, value) == 4);
static_assert(offsetof(RelationRecord, decimalsCode) == 28);
static_assert(offsetof(RelationRecord, related) == 52);
static_assert(offsetof(RelationRecord, toleranceMode) == 68);
static_assert(offsetof(RelationRecord, fitSymbol) == 76);
static_assert(offsetof(RelationRecord, fitSymbolText) == 80);
static_assert(offsetof(RelationRecord, fitFileName) == 92);

// Writers of a new value text's record; 1 written (the text becomes the
// last relation text), 0 when the text is 0, cannot be read or the host
// refused the record.
int WriteValueTextRelationRecord(ElementHandle text, int decimalsCode, double value, int layerScaleFlag);
int WriteValueTextRelationRecord2(ElementHandle text, int decimalsCode, double value, double secondValue,
                                  int layerScaleFlag);

// The host's add result (non-zero written); 0 when the text is 0 or cannot
// be read.
int WriteRelationRecord(RelationRecord record);
int WriteRelationRecordFrom(const RelationRecord* record);
// The caller sets `text`. 1 with every field filled, 0 when the text has no
// record (the record and the old-tag flag are then untouched).
int ReadRelationRecord(RelationRecord* record);

int ReadStoredDimensionValues(ElementHandle text, double* value, double* secondValue);
int HasCurrentRelationRecord(ElementHandle text);
int GetStoredZeroSuppression(ElementHandle text, int* flag);

// Field setters: read, change, write back; 0 without a record.
int SetRelationLayerScaleFlag(ElementHandle text, int flag);
int GetRelationLayerScaleFlag(ElementHandle text, int* flag);
int SetRelationSpareFlag(ElementHandle text, int flag);
int SetRelationNumberFormat(ElementHandle text, int decimalsCode, int zeroSuppression, int grouping);
// The second value is taken only when it is 0 or more.
int SetRelationValues(ElementHandle text, double value, double secondValue);
int SetRelationValuesClearScaleFlag(ElementHandle text, double value, double secondValue);

// The measured value of the first member text with code 170 or 370 that has
// a record, from the group's second member on; 0.0 when there is none.
double GetBaseTextStoredValue(ElementHandle group);

int IsRelationCapableKind(int kind);
int IsLayerScaleDifferent(LayerCode code);
// The first element whose id (property 1) is `id` and that shares the
// text's group; 0 when there is none or the id is 0.
ElementHandle FindGroupMemberById(ElementHandle text, int32_t id);
// The id a stored record names the element by: property 1 set to the
// element's own handle, as the host then reports it; 0 for element 0.
int32_t StampElementId(ElementHandle element);
void DeleteOldRelationRecord(ElementHandle element);

// From the members of the text's group, by their codes.
void FindTolerancePartsByCode(RelationRecord* record);
void FindCharacterBoxLineMembers(RelationRecord* record);

void SetOldRelationTagFlag(int flag);
int GetOldRelationTagFlag();
void SetRelationTextElement(ElementHandle text);
ElementHandle GetRelationTextElement();

// The field text of a record for a text of the kind (no host request): the
// codec's layout with the related and part elements already as ids. 1, or
// 0 when it would not fit the buffer.
struct RelationIds {
    int32_t related[kRelatedElements];
    int32_t upperText;
    int32_t lowerText;
    int32_t fitSymbolText;
};
int FormatRelationText(const RelationRecord& record, const RelationIds& ids, int kind, char* text, size_t size);
// The way back: every field of the layout, the ids as stored. Trailing
// fields that are missing read as 0 or empty.
void ParseRelationText(const char* text, int kind, RelationRecord* record, RelationIds* ids);

}  // namespace kovren::relations

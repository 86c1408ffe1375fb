// The program-wide description of a dimension's value text that the
// builders read when they lay out their texts: prefix, value, suffix and
// the tolerance parts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovren::dimension {

#pragma pack(push, 1)
struct DimensionValueTextRecord {
    char prefix[62];
    double prefixWidth;
    char valueText[128];  // replaces the measured value
    double fixedValue;
    double valueTextWidth;
    char suffix[62];
    double suffixWidth;
    int32_t flag;
    int32_t toleranceMode;
    char fitSymbol[5];
    char upperText[32];
    char lowerText[33];
    double toleranceBlockWidth;
};
#pragma pack(pop)

static_assert(sizeof(DimensionValueTextRecord) == 370);
static_assert(offsetof(DimensionValueTextRecord, prefixWidth) == 62);
static_assert(offsetof(DimensionValueTextRecord, valueText) == 70);
static_assert(offsetof(DimensionValueTextRecord, fixedValue) == 198);
static_assert(offsetof(DimensionValueTextRecord, valueTextWidth) == 206);
static_assert(offsetof(DimensionValueTextRecord, suffix) == 214);
static_assert(offsetof(DimensionValueTextRecord, suffixWidth) == 276);
static_assert(offsetof(DimensionValueTextRecord, flag) == 284);
static_assert(offsetof(DimensionValueTextRecord, toleranceMode) == 288);
static_assert(offsetof(DimensionValueTextRecord, fitSymbol) == 292);
static_assert(offsetof(DimensionValueTextRecord, upperText) == 297);
static_assert(offsetof(DimensionValueTextRecord, lowerText) == 329);
static_assert(offsetof(DimensionValueTextRecord, toleranceBlockWidth) == 362);

// The one record, all zero at load.
DimensionValueTextRecord& ValueTextRecord();

}  // namespace kovren::dimension

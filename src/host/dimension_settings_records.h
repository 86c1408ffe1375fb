// The host's three dimension settings records of a drawing and its text
// style entries, as the host exchanges them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/element_records.h"

namespace kovren::host {

#pragma pack(push, 1)

// Packing to one byte lets the fields follow each other without gaps, so toleranceTextFactor
// starts at 94 (9 + 1 + 2 + 64 + 2 + 16), which is not a multiple of 8. Read and write such
// doubles through the struct or with memcpy, since a plain double pointer to one would be
// misaligned.
struct DimFormatSettings {
    uint8_t hostBytes1[9];
    uint8_t decimalsCode;      // 0-9 places; 10, 11, 12 round to tens, hundreds, thousands
    uint16_t zeroSuppression;  // 1: trailing zeros are not shown
    uint8_t hostBytes2[64];
    uint16_t toleranceDisplay;
    uint8_t hostBytes3[16];
    double toleranceTextFactor;
};

// The ten leading doubles fill bytes 0 to 79, which puts hostDouble80 at 80. The ten bytes after
// it end at 98, where the one-byte terminator codes begin. Inserting or resizing a field shifts
// everything behind it and trips the offset checks below.
struct DimGeometrySettings {
    double textToLine;            // distance 1: text to dimension line
    double extensionToPoint;      // distance 2: extension line to picked point
    double extensionOvershoot;    // beyond the dimension line
    double lineExtension;         // dimension line beyond the extension line
    double outerTextDistance;     // standard form
    double outerExtension;        // standard form
    double formDistances[4];      // other dimension kinds
    double hostDouble80;          // never scaled
    uint8_t hostBytes1[10];
    uint8_t terminatorKind;       // both ends of the dimension line
    uint8_t endTerminatorKind;
    uint8_t hostByte100;
    char fitSymbol[3];
    double deviationGap;
    double toleranceLength;
    double fitSymbolGap;
    // Takes two bytes, 128 and 129, so builderBytes follows at 130; a wider LayerCode would move
    // the rest of the record.
    LayerCode dimensionLayer;
    uint8_t builderBytes[32];
    double furtherLengths[6];
    uint8_t hostBytes2[16];
    uint16_t options;
};

// Option bits of DimGeometrySettings::options.
constexpr uint16_t kDimUpperDeviation = 1u << 1;
// The masks combine with a bitwise or: both deviations together are 2 | 4 = 6. Bits 0, 3, 6 to 10
// and 15 have no name here, so set or clear single bits in a value that was read rather than
// assigning a fresh one.
constexpr uint16_t kDimLowerDeviation = 1u << 2;
constexpr uint16_t kDimTextAutoAvoid = 1u << 4;
constexpr uint16_t kDimAutoTerminator = 1u << 5;
constexpr uint16_t kDimUseLayerNumber = 1u << 11;
constexpr uint16_t kDimUseGroupNumber = 1u << 12;
constexpr uint16_t kDimNoOuterUnderline = 1u << 13;
constexpr uint16_t kDimMergedPlusMinus = 1u << 14;

// Two attribute blocks of 8 bytes are followed by the text record, which takes the remaining 128
// of the 144 bytes.
struct DimDrawSettings {
    ElementAttributes extensionLines;
    ElementAttributes dimensionLine;
    TextAttributeRecord text;
};

// The packed fields add up to 32 + 2 + 8 + 8 + 8 + 32 + 2 = 92 bytes, so entries in an array lie
// 92 bytes apart.
struct TextStyleEntry {
    char name[32];
    ColourNumber colour;
    double height;
    double widthFactor;
    double spacing;
    char fontName[32];
    uint16_t flags;  // bit 1 bold, bit 2 italic
};

#pragma pack(pop)

// These checks also guard against changes in the included element types, whose sizes feed into the
// offsets.
static_assert(sizeof(DimFormatSettings) == 102);
static_assert(offsetof(DimFormatSettings, decimalsCode) == 9);
static_assert(offsetof(DimFormatSettings, zeroSuppression) == 10);
static_assert(offsetof(DimFormatSettings, toleranceDisplay) == 76);
static_assert(offsetof(DimFormatSettings, toleranceTextFactor) == 94);

static_assert(sizeof(DimGeometrySettings) == 228);
static_assert(offsetof(DimGeometrySettings, textToLine) == 0);
static_assert(offsetof(DimGeometrySettings, extensionToPoint) == 8);
static_assert(offsetof(DimGeometrySettings, extensionOvershoot) == 16);
static_assert(offsetof(DimGeometrySettings, lineExtension) == 24);
static_assert(offsetof(DimGeometrySettings, outerTextDistance) == 32);
static_assert(offsetof(DimGeometrySettings, outerExtension) == 40);
static_assert(offsetof(DimGeometrySettings, formDistances) == 48);
static_assert(offsetof(DimGeometrySettings, hostDouble80) == 80);
static_assert(offsetof(DimGeometrySettings, terminatorKind) == 98);
static_assert(offsetof(DimGeometrySettings, endTerminatorKind) == 99);
static_assert(offsetof(DimGeometrySettings, fitSymbol) == 101);
static_assert(offsetof(DimGeometrySettings, deviationGap) == 104);
static_assert(offsetof(DimGeometrySettings, toleranceLength) == 112);
static_assert(offsetof(DimGeometrySettings, fitSymbolGap) == 120);
static_assert(offsetof(DimGeometrySettings, dimensionLayer) == 128);
static_assert(offsetof(DimGeometrySettings, builderBytes) == 130);
static_assert(offsetof(DimGeometrySettings, furtherLengths) == 162);
static_assert(offsetof(DimGeometrySettings, options) == 226);

static_assert(sizeof(DimDrawSettings) == 144);
static_assert(offsetof(DimDrawSettings, dimensionLine) == 8);
static_assert(offsetof(DimDrawSettings, text) == 16);

static_assert(sizeof(TextStyleEntry) == 92);
static_assert(offsetof(TextStyleEntry, colour) == 32);
static_assert(offsetof(TextStyleEntry, height) == 34);
static_assert(offsetof(TextStyleEntry, widthFactor) == 42);
static_assert(offsetof(TextStyleEntry, spacing) == 50);
static_assert(offsetof(TextStyleEntry, fontName) == 58);
static_assert(offsetof(TextStyleEntry, flags) == 90);

}  // namespace kovren::host

// Roles of dimension members (the element code at +18 of a record) and the
// dimension kind that each role belongs to.
#pragma once

#include <cstdint>

#include "host/element_records.h"

namespace kovren::dimension {

using host::ElementRecord;

// Codes that other services test by name.
constexpr int kCodeUpperDeviation = 101;
constexpr int kCodeLowerDeviation = 102;
constexpr int kCodeUpperDeviationB = 103;
constexpr int kCodeLowerDeviationB = 104;
constexpr int kCodeFitSymbol = 105;
constexpr int kCodeExtensionLine = 110;
constexpr int kCodeContinuedExtensionLine = 111;
constexpr int kCodeDimensionLine = 112;
constexpr int kCodeCharacterBoxLine = 399;
constexpr int kCodeOrdinary19 = 19;
constexpr uint16_t kCodeLibraryBuiltGroup = 301;

// Dimension kinds.
constexpr int kKindNone = 0;
constexpr int kKindLinear = 1;
constexpr int kKindRadial = 2;
constexpr int kKindAngular = 3;
constexpr int kKindChamfer = 4;
constexpr int kKindArcLength = 8;

constexpr int kAllowedKindSlots = 20;

int IsDimensionCode(int code);
int GetDimensionKind(int code);
int IsAllowedDimensionKind(int kind);
int EitherRecordHasCode19(const ElementRecord* a, const ElementRecord* b);
// The code of a dimension group being built: 301 in a library build, else
// by the settings override mode.
uint16_t CurrentGroupCode();
// Whether the layout mode (1-6) draws the code as a dimension-line piece or
// an extension line.
int IsMemberCodeForLayout(int layoutMode, int code);

// The allowed kinds: up to 20 slots, ending at the first 0.
void SetAllowedKindList(const int* kinds, int count);

}  // namespace kovren::dimension

/*
 * Classifies element codes by fixed numeric ranges and picks the code for a dimension group under
 * construction. The one piece of state that changes is the list of allowed kinds, which
 * SetAllowedKindList replaces and IsAllowedDimensionKind scans. The group code depends on the
 * build flag first and on the settings override mode only when no build is active.
 */
#include "dimension/element_codes.h"

#include "dimension/build_context.h"
#include "dimension/settings_override.h"

namespace kovren::dimension {

namespace {

// Kind 11 is absent, so codes such as 192 map to a kind that is refused until the list is
// replaced; the unfilled slots are 0 and end the scan.
int allowedKinds[kAllowedKindSlots] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14};

struct KindRange {
    int low;
    int high;
    int kind;
};

// Ranges not listed give kind 0.
constexpr KindRange kKindRanges[] = {
    {106, 107, 10}, {108, 109, 9},  {110, 119, 1},  {120, 129, 2},  {130, 139, 3}, {140, 145, 4},
    {146, 148, 2},  {150, 159, 5},  {160, 169, 6},  {170, 179, 7},  {180, 189, 8}, {190, 190, 3},
    {191, 191, 1},  {192, 192, 11}, {193, 193, 2},  {194, 194, 11}, {195, 195, 4}, {196, 197, 11},
    {198, 198, 3},  {199, 199, 11}, {310, 319, 13}, {320, 329, 12}, {370, 379, 14},
};

}  // namespace

int IsDimensionCode(int code) { return (code >= 100 && code <= 200) || (code >= 310 && code <= 400) ? 1 : 0; }

// The ranges do not overlap, so their order does not matter: 147 falls in 146-148 and gives 2.
// Codes 100-105 and 200 pass IsDimensionCode yet give 0 here.
int GetDimensionKind(int code) {
    for (const KindRange& r : kKindRanges)
        if (code >= r.low && code <= r.high) return r.kind;
    return kKindNone;
}

// Since a 0 slot ends the scan before the comparison, kind 0 is never allowed.
int IsAllowedDimensionKind(int kind) {
    for (int slot : allowedKinds) {
        if (slot == 0) break;
        if (slot == kind) return 1;
    }
    return 0;
}

// Every slot is rewritten, so nothing of the old list survives. A null list or a negative count
// leaves no kind allowed, and entries beyond 20 are dropped.
void SetAllowedKindList(const int* kinds, int count) {
    if (count > kAllowedKindSlots) count = kAllowedKindSlots;
    if (count < 0 || kinds == nullptr) count = 0;
    for (int i = 0; i < kAllowedKindSlots; ++i) allowedKinds[i] = i < count ? kinds[i] : 0;
}

int EitherRecordHasCode19(const ElementRecord* a, const ElementRecord* b) {
    if (a == nullptr || b == nullptr) return 0;
    return a->header.code == kCodeOrdinary19 || b->header.code == kCodeOrdinary19 ? 1 : 0;
}

uint16_t CurrentGroupCode() {
    if (IsDimensionBuildActive()) return kCodeLibraryBuiltGroup;
    switch (GetSettingsOverrideMode()) {
    case 0: return 0;
    case 1: return 302;
    case 2: return 303;
    default: return 304;
    }
}

// Mode 6 takes the whole run 112-119 where modes 1 and 4 take only its two ends, so 115 counts in
// mode 6 alone.
int IsMemberCodeForLayout(int layoutMode, int code) {
    bool piece = code == 112 || code == 113 || code == 118 || code == 119;
    bool extension = code == 110 || code == 111;
    bool further = code >= 160 && code <= 162;
    bool furtherPiece = code == 163 || code == 164;
    switch (layoutMode) {
    case 1: return piece || furtherPiece ? 1 : 0;
    case 2:
    case 3: return extension || further ? 1 : 0;
    case 4: return piece ? 1 : 0;
    case 5: return extension ? 1 : 0;
    case 6: return (code >= 112 && code <= 119) || furtherPiece ? 1 : 0;
    default: return 0;
    }
}

}  // namespace kovren::dimension

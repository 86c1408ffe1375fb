// Terminator definitions of the host and the size factors an element stores
// per end, with the fixed display-rate table of exchanged drawings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

constexpr int kTerminatorKinds = 16;
constexpr int kDisplayRateUnread = 999;

// The host's definition of one terminator kind (1941 wParam 4). The host
// fills at least the three sizes; the rest of the buffer is room for it.
// Not packed: the sizes fall on their natural places, so a pointer to one
// of them may be read.
struct TerminatorDefinition {
    uint8_t hostBytes1[12];
    double firstSize;
    double secondSize;
    double thirdSize;
    uint8_t hostBytes2[28];
};

#pragma pack(push, 1)
struct TerminatorDefinitionRequest {
    int32_t kind;
    TerminatorDefinition* record;
};
// 2311.
struct TerminatorFactorRequest {
    int32_t kind;
    double* value;  // preset to 1.0
};
// 2310 wParam 4 and 5.
struct ElementEndScaleRequest {
    ElementHandle element;
    int32_t end;
    double* value;
};
#pragma pack(pop)
static_assert(offsetof(TerminatorDefinition, firstSize) == 12);
static_assert(offsetof(TerminatorDefinition, secondSize) == 20);
static_assert(offsetof(TerminatorDefinition, thirdSize) == 28);
static_assert(sizeof(TerminatorDefinition) == 64);
static_assert(alignof(TerminatorDefinition) >= 4);
static_assert(sizeof(TerminatorDefinitionRequest) == 8);
static_assert(sizeof(TerminatorFactorRequest) == 8);
static_assert(sizeof(ElementEndScaleRequest) == 12);

// The size of a kind that scaling applies to: the second for kinds 2, 5
// and 6, the third for 10 and 11, the first for the others.
double* ScaledSizeOfKind(TerminatorDefinition* definition, int kind);

// 1941 wParam 4 as the host answers it, and with the size of the kind
// multiplied by the host's factor when per-element scaling is on.
LRESULT ReadTerminatorDefinitionRaw(uint8_t kind, TerminatorDefinition* record);
LRESULT GetTerminatorDefinition(uint8_t kind, TerminatorDefinition* record);

// The host's factor of a kind (2311); 1.0 when the host gives none.
double GetTerminatorScaleFactor(uint8_t kind);
// An element's stored scale of one end (2310 wParam 4; 1.0 when none) and
// the storing of it (wParam 5).
double GetStoredTerminatorScale(ElementHandle element, int end);
LRESULT StoreElementTerminatorScale(ElementHandle element, int end, double value);

// The display-rate factor of an element's end (1.0 unless the host setting
// "SXFTermRateWithDispRate" is 1), and the element's scale with it.
double TerminatorScaleFactor(const ElementRecord* element, int end);
double GetElementTerminatorScale(ElementHandle element, int end);
LRESULT SetElementTerminatorScale(ElementHandle element, int end, double value);

// The display-rate table and setting as they stand (for tests).
const double* TerminatorDisplayRateTable();
int TerminatorDisplayRateSetting();
// Back to the state of a fresh load: the setting unread, the table as built.
void ReloadTerminatorDisplayRate();

}  // namespace kovren::host

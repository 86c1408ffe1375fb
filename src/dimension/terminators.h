// Terminators of dimension line ends: their sizes from the host's
// definitions and the kinds that the current settings give new members.
#pragma once

#include <cstdint>

#include "host/element_records.h"

namespace kovren::dimension {

using host::ElementRecord;

constexpr uint8_t kTerminatorScaledFlag = 0x40;
constexpr uint8_t kTerminatorFurtherFlag = 0x80;
constexpr uint8_t kTerminatorOpenEnd = 15;

// 1 for the bytes 2, 5 and 6 (the whole byte: flagged bytes are not kept).
int IsKeptTerminatorKind(uint8_t kind);
// The kind mapped onto a kept kind: 1, 7, 8, 9 -> 2; 3, 4, 12 -> 5; the
// others unchanged.
int KeptKindGroup(int kind);
// The size of a terminator of that byte, in drawing units, and as the host
// defines it.
double TerminatorSize(uint8_t kind);
double RawTerminatorSize(uint8_t kind);
// 0 for 0, else the settings' kind mapped onto its kept kind.
int TerminatorKindGroup(uint8_t endByte);
// Ends that are neither 0 nor kept take the settings' kind; the record is
// left alone when the settings cannot be read.
void ApplyCurrentTerminatorKind(ElementRecord* record);
// The same with the effective settings; while the override is on, every end
// that is not 0 takes the stored start or end kind.
void ApplyEffectiveTerminatorKinds(ElementRecord* record);

}  // namespace kovren::dimension

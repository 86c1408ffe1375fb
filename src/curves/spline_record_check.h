// The check of a spline record against its own counts and arrays, with the
// repair of what can be repaired.
#pragma once

#include <cstdint>

#include "host/element_records.h"

namespace kovren::curves {

using host::SplineRecord;

// Fault bits of a spline record.
constexpr uint16_t kSplineBadClosure = 0x01;
constexpr uint16_t kSplineZeroDegree = 0x02;
constexpr uint16_t kSplineNoKnotCount = 0x04;
constexpr uint16_t kSplineNoControlCount = 0x08;
constexpr uint16_t kSplineCountsDisagree = 0x10;
constexpr uint16_t kSplineKnotsOutOfOrder = 0x20;  // also no knot array
constexpr uint16_t kSplineNoControlArray = 0x40;
constexpr uint16_t kSplineNoWeights = 0x80;
constexpr uint16_t kSplineStrayWeights = 0x100;
constexpr uint16_t kSplineEmptyTrim = 0x200;
constexpr uint16_t kSplineStrayTrim = 0x400;
constexpr uint16_t kSplineAllPointsCoincide = 0x800;

// Mode 1 checks and repairs in place; any other mode only checks and writes
// nothing. The result is the fault bits found.
uint16_t CheckSplineRecord(SplineRecord* spline, uint16_t mode);

}  // namespace kovren::curves

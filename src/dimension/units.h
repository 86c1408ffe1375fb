// Length units of the dimension settings (lengths are measured in
// millimetres) and the unit that applies to a dimension.
#pragma once

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::dimension {

using host::ElementHandle;

constexpr int kUnitMillimetre = 0;
constexpr int kUnitInch = 4;
constexpr int kUnitCount = 8;
// What UnitOfElement takes besides element handles.
constexpr ElementHandle kLengthUnitOf = 0;
constexpr ElementHandle kAngleUnitOf = 0xFFFFFFFFu;

// Millimetres per unit; 1 for an index outside 0-7.
double LengthUnitFactor(int unit);

// The length unit for 0 and for most elements; the angle unit for -1 and
// for an angular dimension group. A negative setting is the host's unit.
int UnitOfElement(ElementHandle element);

double FromMillimetres(double length);
double ToMillimetres(double length);
double FromMillimetresInUnit(int unit, double length);

// The sweep in radians of an arc of that length (the first argument and
// the centre are not used); the twin takes one more leading double.
double AngleOfArcLength(double unused, double radius, geometry::Point2D centre, double length);
double AngleOfArcLength2(double unused1, double unused2, double radius, geometry::Point2D centre, double length);

}  // namespace kovren::dimension

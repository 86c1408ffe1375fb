// An ellipse or elliptic arc replaced by circular arcs with the four-centre
// construction: two small arcs at the ends of the first axis, two large arcs
// across the second, tangent where they meet.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::curves {

using geometry::Point2D;
using host::ArcRecord;

// Mode 0 (ellipse) writes 4 arcs, or 2 half circles when a and b agree;
// mode 1 (elliptic arc from start to end, counter-clockwise) the pieces the
// arc covers, at most 5, with the indices of its first and last arc. Only
// centre, radius and end vectors of the records are meaningful. −1 for radii
// below the working tolerance, equal ends of an arc, another mode, or a
// construction that fails.
int32_t EllipseArcApproximation(int32_t mode, Point2D centre, double a, double b, Point2D axis, Point2D start,
                                Point2D end, ArcRecord* arcs, int32_t* first, int32_t* last);

void MakeArcRecord(double cx, double cy, double radius, double startAngle, double endAngle, int32_t direction,
                   ArcRecord* record);
// 0 and the crossing ahead of p1 towards p2 (the farther one when both are),
// or 1 when the line does not cross the circle twice.
int RayCircleCrossing(Point2D p1, Point2D p2, Point2D centre, double radius, Point2D* out);

}  // namespace kovren::curves

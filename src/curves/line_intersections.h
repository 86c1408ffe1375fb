// Closed-form intersections of two lines, and of a line and a circle.
#pragma once

#include <cstdint>

#include "geometry/point.h"

namespace kovren::curves {

using geometry::Point2D;

// Parallel lines give 0 and (1e99, 1e99); two near-vertical lines that pass
// the parallel test give 0 and (0, 0).
uint16_t IntersectLinesByAngle(double x1, double y1, double angle1, double x2, double y2, double angle2,
                               Point2D* out);
uint16_t IntersectLinesByDirection(const Point2D* p1, double dx1, double dy1, const Point2D* p2, double dx2,
                                   double dy2, Point2D* out);

// The crossings of the line through p1 and p2 with a circle: q1 on the side
// of p1, q2 on the side of p2. A line that misses by less than the distance
// tolerance touches. Count 0, 1 or 2.
uint16_t IntersectLineCircle(Point2D p1, Point2D p2, Point2D centre, double radius, Point2D* q1, Point2D* q2);

}  // namespace kovren::curves

// Closed-form intersections of two lines.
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

}  // namespace kovren::curves

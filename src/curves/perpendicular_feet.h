// Perpendicular feet on lines.
#pragma once

#include "geometry/point.h"

namespace kovren::curves {

using geometry::Point2D;

// The foot of p on the line through q at the angle (radians); a foot within
// 1e-10 of p is p itself. Result 1.
int PerpendicularFootByAngle(Point2D p, Point2D q, double angle, Point2D* out);
// The foot of p on the line through a and b (horizontal through a when a = b).
int PerpendicularFootByTwoPoints(Point2D p, Point2D a, Point2D b, Point2D* out);

}  // namespace kovren::curves

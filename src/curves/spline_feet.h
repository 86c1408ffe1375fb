// The perpendicular feet from a point on a spline: the roots of
// g(t) = (C(t) − Q)·C′(t), isolated per knot span by interval subdivision
// with sign bounds and Newton points.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::curves {

using geometry::Point2D;
using host::SplineRecord;

// 1 with the feet in increasing |g| and their parameters, as two tracked
// host blocks the caller frees; with no foot the array outputs keep what the
// caller set. 0 for a record with coincident control points, knots out of
// order or missing, stray weights, no control points, or no memory.
int PerpendicularFeetOnSpline(Point2D q, const SplineRecord* spline, uint16_t* count, Point2D** points,
                              double** parameters);

// g and g′ on a copy normalised about the query point, where g = C·C′.
struct FootValue {
    double g;
    double slope;
};
int EvaluateFootFunction(const SplineRecord* copy, double t, FootValue* out);

// The largest |C·D| over samples steps per span of the window, D the
// difference quotient of a step; 0 without a step. A count of 0 or less uses
// the count last given (initially 3).
double EstimateFootFunctionScale(const SplineRecord* copy, int samples);

}  // namespace kovren::curves

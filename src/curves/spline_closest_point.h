// The point of a spline nearest to a given point: a scan of the span ends,
// then branch-and-bound subdivision with Newton points on the spans whose
// control box could hold a nearer point.
#pragma once

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::curves {

using geometry::Point2D;
using host::SplineRecord;

// 1 with the nearest point and its parameter; 0 without control points, an
// evaluable span end or scratch memory.
int ClosestPointOnSpline(Point2D q, const SplineRecord* spline, Point2D* out, double* t);

// The copy shares the knots (and weights when rational) and gets the control
// points (P − q) / s, s the Manhattan length of the control polygon, in the
// array it already points to.
void NormaliseSplineAboutPoint(Point2D q, const SplineRecord* spline, SplineRecord* copy);
// The widest knot span inside the window, 0 when there is none.
double LongestKnotSpan(const SplineRecord* spline);
// Span number k′ (span [u(k′−1), u(k′)]) with ends: 0 and the box of its
// control points with the span clipped to the window, or 1 when skipped.
// Without ends: the box of the control points from the first span in the
// window to the last point.
int ControlPointBox(Point2D* min, Point2D* max, double* ends, int spanNumber, const SplineRecord* spline);

}  // namespace kovren::curves

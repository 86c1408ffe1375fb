// Spline records (element type 10): parameter window, points and first
// derivatives, span counts, end points and the mapping of control points.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::curves {

using geometry::AffineMatrix2D;
using geometry::Point2D;
using geometry::PointRecord;
using host::SplineRecord;

// The point C(t) and the derivatives C′(t) and C″(t); an evaluation of order
// k fills the entries up to k.
struct NurbsEvaluation {
    Point2D point;
    Point2D first;
    Point2D second;
};

double SplineKnotStart(const SplineRecord* spline);
double SplineKnotEnd(const SplineRecord* spline);
double SplineStartParameter(const SplineRecord* spline);
double SplineEndParameter(const SplineRecord* spline);

// 1 with the point and its position code (0 before, 1 inside, 2 after the
// parameter window), or 0 outside the knot range or without a span.
int EvaluateSplinePoint(const SplineRecord* spline, double t, PointRecord* out);
int EvaluateSplineDerivative(const SplineRecord* spline, double t, Point2D* out);

// Orders 0 to 2 on the span that holds t, closed ([u(k), u(k+1)], the span
// ending at an inner knot) or half-open (the span starting there), with no
// range test.
int EvaluateSplineRecordClosedSpan(int order, double t, const SplineRecord* spline, NurbsEvaluation* out);
int EvaluateSplineRecordHalfOpenSpan(int order, double t, const SplineRecord* spline, NurbsEvaluation* out);
// The convention of the iterative searches: the closed span when t lies above
// u(p), the half-open span otherwise or when the closed one fails.
int EvaluateSplineRecordForSearch(int order, double t, const SplineRecord* spline, NurbsEvaluation* out);

// Non-degenerate knot spans (gap above 1e-8) that meet the parameter window.
uint16_t CountSplineSpans(const SplineRecord* spline);

Point2D SplineStartPoint(const SplineRecord* spline);
Point2D SplineEndPoint(const SplineRecord* spline);

// Every control point mapped in place; knots, weights and window unchanged.
int TransformSplinePoints(SplineRecord* spline, const AffineMatrix2D* m);

}  // namespace kovren::curves

// Axis-aligned extents of elements: exact for lines, points, circles, arcs
// and texts; sampled for ellipses, elliptic arcs and splines.
#pragma once

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::geometry {

using host::ArcRecord;
using host::BoxedDataRecord;
using host::CircleRecord;
using host::ElementRecord;
using host::EllipseRecord;
using host::EllipticArcRecord;
using host::LineRecord;
using host::PointElementRecord;
using host::SplineRecord;
using host::TextRecord;

// 1 and the box, or 0 (box untouched for null arguments, other types and
// lines with an unbounded end).
int ElementExtents(const ElementRecord* e, Box2D* box);
int LineExtents(const LineRecord* line, Box2D* box);
int PointExtents(const PointElementRecord* point, Box2D* box);
int CircleExtents(const CircleRecord* circle, Box2D* box);
int ArcExtents(const ArcRecord* arc, Box2D* box);
int EllipseExtents(const EllipseRecord* ellipse, Box2D* box);
int EllipticArcExtents(const EllipticArcRecord* arc, Box2D* box);
int TextElementExtents(const TextRecord* text, Box2D* box);
int BoxedDataExtents(const BoxedDataRecord* boxed, Box2D* box);
int TextBoxExtents(const TextBox* textBox, Box2D* box);
// Sampled by span and widened by the distance tolerance.
int SplineExtents(const SplineRecord* spline, Box2D* box);
int FindSplineSpanExtremum(const SplineRecord* spline, double t1, double t2, double* t);

}  // namespace kovren::geometry

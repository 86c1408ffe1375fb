// Tests of a point against segments, rays, line elements, arc sweeps, boxes,
// convex polygons and text frames, against the host's tolerances. Every test
// answers 1 or 0.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::geometry {

using host::ArcRecord;
using host::ElementRecord;
using host::EllipticArcRecord;
using host::LineRecord;
using host::SplineRecord;

double DistancePointToLine(Point2D p, Point2D a, Point2D b);
double DistancePointToLineByAngle(Point2D p, Point2D q, double angle);

// A line end whose terminator is the open line end: the line runs on
// without limit beyond it.
int IsUnboundedLineEnd(uint8_t endByte);

int IsPointOnSegment(Point2D start, Point2D end, Point2D p);
int IsPointOnRay(Point2D origin, Point2D through, Point2D p);
// Honours ends whose terminator byte marks them unbounded (low bits 0xF).
int IsPointOnLineElement(const LineRecord* line, Point2D p);

// Sweep tests look only at the direction of p from the centre.
int IsDirectionWithinArc(Point2D centre, Point2D start, Point2D end, uint16_t direction, Point2D p);
int IsPointInArcSweep(const ArcRecord* arc, Point2D p);
int IsDirectionWithinArcAtRadius(Point2D centre, double r, Point2D start, Point2D end, uint16_t direction,
                                 Point2D p);
int IsPointInEllipticArcSweep(const EllipticArcRecord* arc, Point2D p);
int IsPointInArcSweepAtRadius(const ArcRecord* arc, Point2D p);
int IsPointInEllipticArcSweepAtRadius(const EllipticArcRecord* arc, double r, Point2D p);

// The spline's closest point to p coincides with p.
int IsPointOnSpline(const SplineRecord* spline, Point2D p);

int IsPointInBox(const Box2D* box, double x, double y);
int IsPointInConvexPolygon(const Point2D* vertices, uint16_t count, Point2D p);
int IsPointInTextBox(TextBox box, Point2D p);

// 1 and p mirrored in its nearest perpendicular foot on the element; 0 with
// out untouched when the element has no foot from p.
int ReflectPointInElement(Point2D p, const ElementRecord* element, Point2D* out);

}  // namespace kovren::geometry

// Perpendicular feet on lines, and on line, circle, arc, ellipse and
// elliptic-arc elements. The element routines flag each foot 1 when it lies
// on the element and 2 when it lies only on the element's carrier curve.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::curves {

using geometry::Point2D;
using geometry::PointRecord;
using host::ArcRecord;
using host::CircleRecord;
using host::EllipseRecord;
using host::EllipticArcRecord;
using host::LineRecord;

// The foot of p on the line through q at the angle (radians); a foot within
// 1e-10 of p is p itself. Result 1.
int PerpendicularFootByAngle(Point2D p, Point2D q, double angle, Point2D* out);
// The foot of p on the line through a and b (horizontal through a when a = b).
int PerpendicularFootByTwoPoints(Point2D p, Point2D a, Point2D b, Point2D* out);

// The foot on the line through the stored end points, flagged by the stored
// segment even when an end is unbounded. Result 1.
int PerpendicularFootOnLine(Point2D p, const LineRecord* line, PointRecord* out);

// out1 on p's side, out2 opposite; p at the centre gives the top and bottom
// points. Result 2.
uint16_t CircleFeetFromCentre(Point2D p, Point2D centre, double radius, Point2D* out1, Point2D* out2);
uint16_t PerpendicularFeetOnCircle(Point2D p, const CircleRecord* circle, PointRecord* out);
// The near foot is tested with the margin of the distance tolerance at the
// radius, the far one with half the angle tolerance.
uint16_t PerpendicularFeetOnArc(Point2D p, const ArcRecord* arc, PointRecord* out);

// The feet on the ellipse with radii a (along axis) and b as the roots of one
// quartic in tan(φ/2), written to out[0 …]; 0 to 4.
uint16_t EllipseFeetFromAxes(Point2D p, Point2D centre, double a, double b, Point2D axis, Point2D* out);
// out holds four records; all four are flagged 1 when any foot was found.
uint16_t PerpendicularFeetOnEllipse(Point2D p, const EllipseRecord* ellipse, PointRecord* out);
uint16_t PerpendicularFeetOnEllipticArc(Point2D p, const EllipticArcRecord* arc, PointRecord* out);

}  // namespace kovren::curves

// Circles, arcs and ellipses: axes, circles through three points, end
// points, points in a direction and point sequences along ellipses.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::geometry {

using host::ArcRecord;
using host::CircleRecord;
using host::ElementRecord;
using host::EllipseRecord;
using host::EllipticArcRecord;

// Major radius, minor radius and major-axis unit vector; the first radius
// is at least 1e-9.
void EllipseAxes(const EllipseRecord* e, double* major, double* minor, Point2D* axis);
void EllipticArcAxes(const EllipticArcRecord* e, double* major, double* minor, Point2D* axis);
int GetEllipseAxes(const EllipseRecord* e, double* major, double* minor, Point2D* axis);
int GetEllipticArcAxes(const EllipticArcRecord* e, double* major, double* minor, Point2D* axis);

// Collinear points give (1e99, 1e99).
Point2D CircleCentreFromThreePoints(Point2D p1, Point2D p2, Point2D p3);
int CircleCentreByBisectors(Point2D p1, Point2D p2, Point2D p3, Point2D* centre);
// Fills centre, radius and end vectors; direction, header and attributes
// stay as the caller set them.
int ArcThroughThreePoints(Point2D p1, Point2D p2, Point2D p3, ArcRecord* arc);
int ArcEndPoints(const ArcRecord* arc, Point2D* start, Point2D* end);
Point2D CirclePointAtDirection(const CircleRecord* circle, Point2D unit);
Point2D ArcPointAtDirection(const ArcRecord* arc, Point2D unit);
Point2D PointOnEllipseAtAngle(Point2D centre, double a, double b, Point2D axis, Point2D direction);
Point2D PointOnEllipseRecordAtAngle(const EllipseRecord* e, Point2D direction);
Point2D PointOnEllipticArcRecordAtAngle(const EllipticArcRecord* e, Point2D direction);
// The directions of an elliptic arc in counter-clockwise order: start and
// end, exchanged when the arc runs clockwise.
void EllipticArcSweepDirections(const EllipticArcRecord* e, Point2D* first, Point2D* second);
// 1 for lines, arcs, elliptic arcs and splines; 0 with the outputs untouched.
int ElementEndPoints(const ElementRecord* e, Point2D* start, Point2D* end);

// n points (n > 2), or 0 with nothing written.
int EllipsePointsByDirection(const EllipseRecord* e, int n, Point2D* out);
int EllipticArcPointsByDirection(const EllipticArcRecord* e, int n, Point2D* out);
int EllipsePointsByParameter(const EllipseRecord* e, int n, Point2D* out);
int EllipticArcPointsByParameter(const EllipticArcRecord* e, int n, Point2D* out);

// Complete arc records (layer and attributes of the ellipse, direction 0)
// replacing an ellipse (at most 4) or an elliptic arc (at most 5, carrying its
// terminators at its ends); 0 when no approximation exists.
int EllipseToArcRecords(const EllipseRecord* e, ArcRecord* arcs);
int EllipticArcToArcRecords(const EllipticArcRecord* e, ArcRecord* arcs);

// n arcs through fitted points of the ellipse or elliptic arc; 0 for n < 2.
int ApproximateEllipseRecordByArcs(const EllipseRecord* e, int32_t n, ArcRecord* arcs);
int ApproximateEllipticArcRecordByArcs(const EllipticArcRecord* e, int32_t n, ArcRecord* arcs);

}  // namespace kovren::geometry

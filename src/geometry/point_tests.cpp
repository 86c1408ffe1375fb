/*
 * Decides whether a point lies on a line, ray, arc sweep or spline, or inside a box, polygon or
 * text frame, and mirrors a point in an element. Line elements come down to segment, distance and
 * ray tests, sweeps to a comparison of directions, and text frames to a convex polygon. Where the
 * distance tolerance is used directly, it is read from the host on each call.
 */
#include "geometry/point_tests.h"

#include <cmath>

#include "curves/first_intersections.h"
#include "curves/perpendicular_feet.h"
#include "curves/spline_closest_point.h"
#include "geometry/matrix.h"
#include "geometry/text_metrics.h"
#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::geometry {

namespace {

// The sweep always runs counter-clockwise from first to second.
void SweepEnds(Point2D start, Point2D end, uint16_t direction, Point2D* first, Point2D* second) {
    *first = direction != 0 ? end : start;
    *second = direction != 0 ? start : end;
}

}  // namespace

int IsUnboundedLineEnd(uint8_t endByte) { return host::TerminatorKindOfEndByte(endByte) == 15 ? 1 : 0; }

double DistancePointToLine(Point2D p, Point2D a, Point2D b) {
    Point2D foot;
    curves::PerpendicularFootByTwoPoints(p, a, b, &foot);
    return Distance2D(p, foot);
}

double DistancePointToLineByAngle(Point2D p, Point2D q, double angle) {
    Point2D foot;
    curves::PerpendicularFootByAngle(p, q, angle, &foot);
    return Distance2D(p, foot);
}

// Works in a frame with start as origin and the segment along x, so x is the distance along and y
// the distance off. When the ends coincide, length is 0 and only points about start pass.
int IsPointOnSegment(Point2D start, Point2D end, Point2D p) {
    const double d = host::GetDistanceTolerance();
    const Point2D e = VectorBetween(start, end);
    const Point2D q = VectorBetween(start, p);
    const Point2D u = UnitVectorBetween({0.0, 0.0}, e);
    const AffineMatrix2D frame = RotationMatrix(u.x, u.y);
    const double length = InverseTransformPoint(&e, &frame).x;
    const Point2D local = InverseTransformPoint(&q, &frame);
    // With d = 0.01, a point 50 along may lie almost 0.5 off the segment, but one less than 1
    // along only 0.01.
    const double x = local.x;
    const double y = local.y;
    // Far from the start the band widens with the distance along.
    const bool lateral = std::fabs(x) > 1 && std::fabs(y) < std::fabs(x) ? std::fabs(y / x) < d : std::fabs(y) < d;
    if (!lateral) return 0;
    return -d < x && x < length + d ? 1 : 0;
}

int IsPointOnRay(Point2D origin, Point2D through, Point2D p) {
    // Comes first, as a point on the origin has no direction to compare.
    if (PointsCoincide(origin, p)) return 1;
    // Checks only that p lies ahead of the origin, not that it is in line; the caller must have
    // tested that.
    return DotProduct(NormalizeVector(VectorBetween(origin, through)), NormalizeVector(VectorBetween(origin, p))) > 0
               ? 1
               : 0;
}

int IsPointOnLineElement(const LineRecord* line, Point2D p) {
    const bool openStart = IsUnboundedLineEnd(line->attributes.startEnd);
    const bool openEnd = IsUnboundedLineEnd(line->attributes.endEnd);
    const Point2D s = line->start.point;
    const Point2D e = line->end.point;
    if (!openStart && !openEnd) return IsPointOnSegment(s, e, p);
    if (DistancePointToLine(p, s, e) > host::GetDistanceTolerance()) return 0;
    if (openStart && openEnd) return 1;
    // The ray starts at the bounded end and runs through the open one.
    if (openStart) return IsPointOnRay(e, s, p);
    return IsPointOnRay(s, e, p);
}

int IsDirectionWithinArc(Point2D centre, Point2D start, Point2D end, uint16_t direction, Point2D p) {
    Point2D first, second;
    SweepEnds(start, end, direction, &first, &second);
    return IsDirectionWithinRange(first, second, UnitVectorBetween(centre, p));
}

int IsPointInArcSweep(const ArcRecord* arc, Point2D p) {
    return IsDirectionWithinArc(arc->centre.point, arc->startVector, arc->endVector, arc->direction, p);
}

int IsDirectionWithinArcAtRadius(Point2D centre, double r, Point2D start, Point2D end, uint16_t direction,
                                 Point2D p) {
    Point2D first, second;
    SweepEnds(start, end, direction, &first, &second);
    double a0 = VectorAngle(first);
    double a1 = VectorAngle(second);
    double a = VectorAngle(UnitVectorBetween(centre, p));
    if (r == 0.0) return 0;
    // Turns the distance tolerance into an angle: 0.01 at radius 2 allows 0.005 radians past each
    // end.
    const double margin = host::GetDistanceTolerance() / r;
    // Puts the second end beyond the first; equal ends thus count as a full turn.
    if (a1 <= a0) a1 += kTwoPi;
    a0 -= margin;
    a1 += margin;
    if (a < a0) a += kTwoPi;
    if (a <= a1) return 1;
    // A turn back catches points in the margin just before the first end. For a sweep from 0 to 90
    // degrees with a margin of 1, an angle of 359.5 becomes -0.5 and is within.
    a -= kTwoPi;
    return a >= a0 ? 1 : 0;
}

int IsPointInEllipticArcSweep(const EllipticArcRecord* arc, Point2D p) {
    return IsDirectionWithinArcAtRadius(arc->centre.point, Distance2D(arc->centre.point, arc->axisEnd.point),
                                        arc->startVector, arc->endVector, arc->direction, p);
}

int IsPointInArcSweepAtRadius(const ArcRecord* arc, Point2D p) {
    return IsDirectionWithinArcAtRadius(arc->centre.point, arc->radius, arc->startVector, arc->endVector,
                                        arc->direction, p);
}

int IsPointInEllipticArcSweepAtRadius(const EllipticArcRecord* arc, double r, Point2D p) {
    return IsDirectionWithinArcAtRadius(arc->centre.point, r, arc->startVector, arc->endVector, arc->direction, p);
}

int IsPointOnSpline(const SplineRecord* spline, Point2D p) {
    Point2D closest;
    double t;
    if (!curves::ClosestPointOnSpline(p, spline, &closest, &t)) return 0;
    return PointsCoincide(p, closest);
}

int IsPointInBox(const Box2D* box, double x, double y) {
    return box->left <= x && x <= box->right && box->bottom <= y && y <= box->top ? 1 : 0;
}

int IsPointInConvexPolygon(const Point2D* v, uint16_t n, Point2D p) {
    if (n == 0) return 1;
    const double d = host::GetDistanceTolerance();
    // Starting from the last vertex makes the closing edge part of the loop.
    Point2D prev = v[n - 1];
    double sign = 0.0;
    for (uint16_t i = 0; i < n; ++i) {
        const Point2D edge = VectorBetween(prev, v[i]);
        if (VectorLength(edge) <= d / 10000) return 0;
        const double k = CrossProduct(edge, VectorBetween(prev, p));
        // The first nonzero cross product fixes the side, so the vertices may run either way
        // round. Zero, with p in line with an edge, decides nothing.
        if (sign == 0.0)
            sign = k;
        else if (sign * k < 0)
            return 0;
        prev = v[i];
    }
    return 1;
}

int IsPointInTextBox(TextBox box, Point2D p) {
    Point2D corners[4];
    TextBoxCorners(&box, &corners[0], &corners[1], &corners[2], &corners[3]);
    return IsPointInConvexPolygon(corners, 4, p);
}

// The image lies as far beyond the foot as p lies before it: p = (3, 4) with foot (3, 0) gives (3,
// -4).
int ReflectPointInElement(Point2D p, const ElementRecord* element, Point2D* out) {
    Point2D foot;
    uint16_t flags;
    curves::NearestPerpendicularFoot(p, element, &foot, &flags);
    if (flags == 0) return 0;  // no foot: no mirror image either
    *out = OffsetPoint(foot, VectorBetween(p, foot));
    return 1;
}

}  // namespace kovren::geometry

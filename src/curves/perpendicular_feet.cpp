/*
 * Drops perpendiculars from a point onto lines, circles, arcs, ellipses and elliptic arcs. Lines
 * use a projection onto a unit direction, circles the ray through the centre, and ellipses a
 * quartic handed to SolveQuartic. The element routines unpack a record, call the matching
 * geometric routine and derive the flags from a test of each foot. The curve routines clear their
 * full output first, so the caller must provide two records for circles and arcs and four for
 * ellipses, whatever the count returned.
 */
#include "curves/perpendicular_feet.h"

#include <cmath>

#include "curves/polynomial_roots.h"
#include "geometry/conics.h"
#include "geometry/matrix.h"
#include "geometry/point_tests.h"
#include "geometry/vectors.h"

namespace kovren::curves {

using namespace geometry;

namespace {

void ClearRecords(PointRecord* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = {{0.0, 0.0}, 0};
}

// The feet written to four cleared records, their flags left to the caller.
uint16_t FeetOnAxes(Point2D p, Point2D centre, double a, double b, Point2D axis, PointRecord* out) {
    ClearRecords(out, 4);
    Point2D feet[4];
    const uint16_t n = EllipseFeetFromAxes(p, centre, a, b, axis, feet);
    for (uint16_t i = 0; i < n; ++i) out[i].point = feet[i];
    return n;
}

}  // namespace

int PerpendicularFootByAngle(Point2D p, Point2D q, double angle, Point2D* out) {
    const Point2D u = PolarVector(1.0, angle);
    // The vector from q to p is projected onto the unit direction: q = (0, 0), angle 0 and p = (3,
    // 4) give the foot (3, 0).
    Point2D f = OffsetPoint(q, ScaleVector(DotProduct(VectorBetween(q, p), u), u));
    // Snapping to p removes rounding noise, so a point on the line gets itself back exactly.
    if (Distance2D(p, f) < 1e-10) f = p;
    *out = f;
    return 1;
}

int PerpendicularFootByTwoPoints(Point2D p, Point2D a, Point2D b, Point2D* out) {
    return PerpendicularFootByAngle(p, a, LineAngle(a, b), out);
}

int PerpendicularFootOnLine(Point2D p, const LineRecord* line, PointRecord* out) {
    const Point2D s = line->start.point;
    const Point2D e = line->end.point;
    Point2D f;
    PerpendicularFootByTwoPoints(p, s, e, &f);
    out->point = f;
    // A foot beyond the segment is still returned, so callers must read the flag to tell contact
    // from extension.
    out->flags = IsPointOnSegment(s, e, f) ? 1 : 2;
    return 1;
}

uint16_t CircleFeetFromCentre(Point2D p, Point2D centre, double radius, Point2D* out1, Point2D* out2) {
    const Point2D u = NormalizeVector(VectorBetween(centre, p));
    *out1 = OffsetPoint(centre, ScaleVector(radius, u));
    *out2 = OffsetPoint(centre, ScaleVector(-radius, u));
    return 2;
}

uint16_t PerpendicularFeetOnCircle(Point2D p, const CircleRecord* circle, PointRecord* out) {
    ClearRecords(out, 2);
    Point2D near, far;
    CircleFeetFromCentre(p, circle->centre.point, circle->radius, &near, &far);
    out[0] = {near, 1};
    out[1] = {far, 1};
    return 2;
}

uint16_t PerpendicularFeetOnArc(Point2D p, const ArcRecord* arc, PointRecord* out) {
    ClearRecords(out, 2);
    const Point2D centre = arc->centre.point;
    Point2D near, far;
    CircleFeetFromCentre(p, centre, arc->radius, &near, &far);
    const bool nearOn = IsDirectionWithinArcAtRadius(centre, arc->radius, arc->startVector, arc->endVector,
                                                     arc->direction, near);
    const bool farOn = IsDirectionWithinArc(centre, arc->startVector, arc->endVector, arc->direction, far);
    out[0] = {near, static_cast<uint16_t>(nearOn ? 1 : 2)};
    out[1] = {far, static_cast<uint16_t>(farOn ? 1 : 2)};
    return 2;
}

uint16_t EllipseFeetFromAxes(Point2D p, Point2D centre, double a, double b, Point2D axis, Point2D* out) {
    // In the local frame the centre is the origin and the radius a lies along x, so the point at φ
    // is simply (a·cos φ, b·sin φ).
    const AffineMatrix2D frame = ToLocalFrameMatrix(centre, axis.x, axis.y);
    const Point2D local = TransformPoint(&p, &frame);
    const double u = local.x;
    const double v = local.y;
    // (A² − B²)·sin φ·cos φ − A·u·sin φ + B·v·cos φ = 0 with t = tan(φ/2).
    double c[5] = {-b * v, 2 * (b * b - a * a + a * u), 0.0, 2 * (a * a - b * b + a * u), b * v};
    double roots[4];
    // The coefficients follow from sin φ = 2t/(1 + t²) and cos φ = (1 − t²)/(1 + t²), multiplied
    // by (1 + t²)²; the t² terms cancel. SolveQuartic rescales c in place, so c must not be reused
    // as the original equation.
    const uint16_t n = SolveQuartic(c, roots);
    auto world = [&](double phi) {
        const Point2D q{a * std::cos(phi), b * std::sin(phi)};
        return InverseTransformPoint(&q, &frame);
    };
    double phi = 0.0;
    for (uint16_t i = 0; i < n; ++i) {
        phi = 2 * std::atan(roots[i]);
        out[i] = world(phi);
    }
    // With a = 2, b = 1 and p at local (10, 0) the equation shrinks to 34t + 46t³ = 0. Its only
    // real root t = 0 is the near vertex, and the far vertex is added by hand.
    if (n == 1) {
        out[1] = world(phi + kPi);  // the opposite point
        return 2;
    }
    // With a = 2, b = 1 and p at the centre, 6t³ − 6t = 0 gives t = 0, 1 and −1, that is φ = 0 and
    // ±90°; φ = 180° is still missing.
    if (n == 3) {
        out[3] = world(kPi);  // t = ∞, which the substitution cannot express
        return 4;
    }
    return n;
}

uint16_t PerpendicularFeetOnEllipse(Point2D p, const EllipseRecord* ellipse, PointRecord* out) {
    double a, b;
    Point2D axis;
    EllipseAxes(ellipse, &a, &b, &axis);
    const uint16_t n = FeetOnAxes(p, ellipse->centre.point, a, b, axis, out);
    // Records past n still hold (0, 0), so the returned count, not the flag, tells which entries
    // are feet.
    if (n > 0)
        for (int i = 0; i < 4; ++i) out[i].flags = 1;
    return n;
}

uint16_t PerpendicularFeetOnEllipticArc(Point2D p, const EllipticArcRecord* arc, PointRecord* out) {
    double a, b;
    Point2D axis;
    EllipticArcAxes(arc, &a, &b, &axis);
    const uint16_t n = FeetOnAxes(p, arc->centre.point, a, b, axis, out);
    for (uint16_t i = 0; i < n; ++i) out[i].flags = IsPointInEllipticArcSweep(arc, out[i].point) ? 1 : 2;
    return n;
}

}  // namespace kovren::curves

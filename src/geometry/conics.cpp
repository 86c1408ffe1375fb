/*
 * Computes axes, centres, end points and point sequences for circles, arcs and ellipses, and
 * replaces ellipses by circular arcs. The ellipse code first turns a record's centre, axis end and
 * ratio into two radii and an axis direction, exchanging the axes when the ratio exceeds 1. Points
 * are then found either by their direction from the centre or by the ellipse parameter. Elliptic
 * arcs are put into counter-clockwise order before they are sampled or approximated here. The
 * approximating arcs come from the curves solvers, and no state is kept between calls.
 */
#include "geometry/conics.h"

#include <cmath>

#include <cstring>

#include "curves/ellipse_fitted_arcs.h"
#include "curves/ellipse_four_arcs.h"
#include "curves/line_intersections.h"
#include "curves/spline_evaluation.h"
#include "geometry/matrix.h"
#include "geometry/vectors.h"

namespace kovren::geometry {

namespace {

void AxesOf(Point2D centre, Point2D axisEnd, double ratio, double* major, double* minor, Point2D* axis) {
    double r = Distance2D(centre, axisEnd);
    if (r < 1e-9) r = 1e-9;
    double theta = LineAngle(centre, axisEnd);
    // A ratio above 1 means that the stored axis end lies on the shorter axis. With r = 10 and
    // ratio 2 the major radius is 20, the minor one 10, and the axis direction turns by 90°.
    if (ratio > 1) {
        *major = ratio * r;
        *minor = r;
        theta += kHalfPi;
    } else {
        *major = r;
        *minor = ratio * r;
    }
    *axis = UnitVectorFromAngle(theta);
}

// Radii along and across the major axis and the frame-to-world matrix, for
// sampling by parameter; the first radius has no lower bound here.
struct ParameterFrame {
    double a;
    double b;
    double theta;
    AffineMatrix2D toWorld;
};

// Makes the same choice of axes as AxesOf, but keeps the angle as well, because the parameter
// angles of an elliptic arc are measured against it.
ParameterFrame FrameByParameter(Point2D centre, Point2D axisEnd, double ratio) {
    ParameterFrame f{};
    const double r = Distance2D(centre, axisEnd);
    f.theta = LineAngle(centre, axisEnd);
    if (ratio > 1) {
        f.a = ratio * r;
        f.b = r;
        f.theta = NormalizeAngleSigned(f.theta + kHalfPi);
    } else {
        f.a = r;
        f.b = ratio * r;
    }
    const Point2D u = UnitVectorFromAngle(f.theta);
    const AffineMatrix2D move = TranslationMatrix(centre.x, centre.y);
    const AffineMatrix2D turn = RotationMatrix(u.x, u.y);
    // The turn acts first and the move second. In the other order the centre itself would be swung
    // around the origin.
    f.toWorld = ComposeMatrices(&move, &turn);
    return f;
}

Point2D FramePoint(const ParameterFrame& f, double t) {
    const Point2D local{f.a * std::cos(t), f.b * std::sin(t)};
    return TransformPoint(&local, &f.toWorld);
}

// The complete record of an approximating arc.
void CompleteArc(const host::ElementRecord* from, const ArcRecord* solved, ArcRecord* out) {
    ArcRecord arc;
    // Clearing first leaves every field not set below at 0. The solver's arc supplies only the
    // shape; layer and attributes come from the source element, read through the common record
    // layout.
    std::memset(&arc, 0, sizeof arc);
    arc.header.type = host::kArc;
    arc.header.layer = from->header.layer;
    arc.attributes = from->attributes;
    arc.centre.point = solved->centre.point;
    arc.radius = solved->radius;
    arc.startVector = solved->startVector;
    arc.endVector = solved->endVector;
    *out = arc;
}

}  // namespace

// A clockwise arc from 90° to 0° covers the same points as a counter-clockwise one from 0° to 90°,
// so after the exchange the callers can walk with a growing angle.
void EllipticArcSweepDirections(const EllipticArcRecord* e, Point2D* first, Point2D* second) {
    *first = e->direction != 0 ? e->endVector : e->startVector;
    *second = e->direction != 0 ? e->startVector : e->endVector;
}

void EllipseAxes(const EllipseRecord* e, double* major, double* minor, Point2D* axis) {
    AxesOf(e->centre.point, e->axisEnd.point, e->axisRatio, major, minor, axis);
}

void EllipticArcAxes(const EllipticArcRecord* e, double* major, double* minor, Point2D* axis) {
    AxesOf(e->centre.point, e->axisEnd.point, e->axisRatio, major, minor, axis);
}

// The form with a result code; it has no failing case.
int GetEllipseAxes(const EllipseRecord* e, double* major, double* minor, Point2D* axis) {
    EllipseAxes(e, major, minor, axis);
    return 1;
}

int GetEllipticArcAxes(const EllipticArcRecord* e, double* major, double* minor, Point2D* axis) {
    EllipticArcAxes(e, major, minor, axis);
    return 1;
}

// Intersects the perpendicular bisectors of the chords from p3 to the other two points. For (0,0),
// (2,0), (0,2) the half chords are (0,-1) and (1,-1), the midpoints (0,1) and (1,1), and the
// bisectors meet at (1,1). No success flag is returned.
Point2D CircleCentreFromThreePoints(Point2D p1, Point2D p2, Point2D p3) {
    const Point2D h1 = ScaleVector(0.5, VectorBetween(p3, p1));
    const Point2D h2 = ScaleVector(0.5, VectorBetween(p3, p2));
    const Point2D m1 = OffsetPoint(p3, h1);
    const Point2D m2 = OffsetPoint(p3, h2);
    const Point2D b1 = TurnVectorRight(h1);
    const Point2D b2 = TurnVectorRight(h2);
    Point2D centre;
    curves::IntersectLinesByAngle(m1.x, m1.y, VectorAngleXY(b1.x, b1.y), m2.x, m2.y, VectorAngleXY(b2.x, b2.y),
                                  &centre);
    return centre;
}

// Uses the chords p1-p2 and p2-p3, each unit vector (x, y) turned to (-y, x) for its bisector. The
// intersection's own result is passed on, so the caller can tell when there is no centre.
int CircleCentreByBisectors(Point2D p1, Point2D p2, Point2D p3, Point2D* centre) {
    const Point2D m1 = MidPoint(p1, p2);
    const Point2D m2 = MidPoint(p2, p3);
    const Point2D u1 = UnitVectorBetween(p1, p2);
    const Point2D u2 = UnitVectorBetween(p2, p3);
    return curves::IntersectLinesByDirection(&m1, -u1.y, u1.x, &m2, -u2.y, u2.x, centre);
}

int ArcThroughThreePoints(Point2D p1, Point2D p2, Point2D p3, ArcRecord* arc) {
    Point2D centre;
    const int found = CircleCentreByBisectors(p1, p2, p3, &centre);
    // Stored before the result is tested, so the centre changes even on failure, while radius and
    // end vectors change only on success.
    arc->centre.point = centre;
    if (!found) return 0;
    arc->centre.flags = 0;
    arc->radius = Distance2D(centre, p1);
    // p2 helps to fix the circle but is not stored. Which way the arc runs from p1 to p3 depends
    // on the direction the caller sets.
    arc->startVector = UnitVectorBetween(centre, p1);
    arc->endVector = UnitVectorBetween(centre, p3);
    return 1;
}

int ArcEndPoints(const ArcRecord* arc, Point2D* start, Point2D* end) {
    // The stored vectors must have length 1, since the radius alone scales them to offsets from
    // the centre.
    const Point2D c = arc->centre.point;
    *start = OffsetPoint(c, ScaleVector(arc->radius, arc->startVector));
    *end = OffsetPoint(c, ScaleVector(arc->radius, arc->endVector));
    return 1;
}

Point2D CirclePointAtDirection(const CircleRecord* circle, Point2D unit) {
    return OffsetPoint(circle->centre.point, ScaleVector(circle->radius, unit));
}

Point2D ArcPointAtDirection(const ArcRecord* arc, Point2D unit) {
    return OffsetPoint(arc->centre.point, ScaleVector(arc->radius, unit));
}

// Finds the ellipse parameter whose point is seen from the centre in the given direction; the two
// angles differ unless the radii are equal. With a = 2, b = 1, the axis along x and a direction of
// 45°, tan t = 2, so t is about 63.4° and the point about (0.894, 0.894).
Point2D PointOnEllipseAtAngle(Point2D centre, double a, double b, Point2D axis, Point2D direction) {
    const AffineMatrix2D local = ToLocalFrameMatrix(centre, axis.x, axis.y);
    const double theta = VectorAngle(axis);
    // The parameter angle comes back with the axis angle included, so theta is taken off before
    // the point is built in the local frame.
    const double t = EllipseParameterAngle(a, b, theta, VectorAngle(direction)) - theta;
    const Point2D p{a * std::cos(t), b * std::sin(t)};
    return InverseTransformPoint(&p, &local);
}

Point2D PointOnEllipseRecordAtAngle(const EllipseRecord* e, Point2D direction) {
    double a, b;
    Point2D u;
    EllipseAxes(e, &a, &b, &u);
    return PointOnEllipseAtAngle(e->centre.point, a, b, u, direction);
}

Point2D PointOnEllipticArcRecordAtAngle(const EllipticArcRecord* e, Point2D direction) {
    double a, b;
    Point2D u;
    EllipticArcAxes(e, &a, &b, &u);
    return PointOnEllipseAtAngle(e->centre.point, a, b, u, direction);
}

int ElementEndPoints(const ElementRecord* e, Point2D* start, Point2D* end) {
    if (e == nullptr) return 0;
    switch (e->header.type) {
        case host::kLine: {
            const auto* line = reinterpret_cast<const host::LineRecord*>(e);
            *start = line->start.point;
            *end = line->end.point;
            return 1;
        }
        case host::kArc: return ArcEndPoints(reinterpret_cast<const ArcRecord*>(e), start, end);
        case host::kEllipticArc: {
            // Start and end keep their stored order here, not the sweep order, so a clockwise arc
            // still reports its own start first.
            const auto* arc = reinterpret_cast<const EllipticArcRecord*>(e);
            *start = PointOnEllipticArcRecordAtAngle(arc, arc->startVector);
            *end = PointOnEllipticArcRecordAtAngle(arc, arc->endVector);
            return 1;
        }
        case host::kSpline: {
            const auto* spline = reinterpret_cast<const host::SplineRecord*>(e);
            *start = curves::SplineStartPoint(spline);
            *end = curves::SplineEndPoint(spline);
            return 1;
        }
        // Circles and whole ellipses have no ends, and polylines are not handled here either.
        default: return 0;
    }
}

int EllipsePointsByDirection(const EllipseRecord* e, int n, Point2D* out) {
    if (n <= 2) return 0;
    double a, b;
    Point2D u;
    EllipseAxes(e, &a, &b, &u);
    // n points make n - 1 steps, so the last point closes the curve on the first, up to rounding:
    // n = 5 gives directions 0°, 90°, 180°, 270° and 360°. They are counted from the world x axis,
    // not from the ellipse's axis.
    const double step = kTwoPi / (n - 1);
    out[0] = PointOnEllipseAtAngle(e->centre.point, a, b, u, {1.0, 0.0});
    double angle = 0.0;
    for (int i = 1; i < n; ++i) {
        angle += step;
        out[i] = PointOnEllipseAtAngle(e->centre.point, a, b, u, UnitVectorFromAngle(angle));
    }
    return 1;
}

int EllipticArcPointsByDirection(const EllipticArcRecord* e, int n, Point2D* out) {
    if (n <= 2) return 0;
    double a, b;
    Point2D u;
    EllipticArcAxes(e, &a, &b, &u);
    Point2D first, second;
    EllipticArcSweepDirections(e, &first, &second);
    const double phi0 = VectorAngle(first);
    double sweep = VectorAngle(second) - phi0;
    // From 90° to 45° the difference is -45°, which becomes a sweep of 315°. Equal directions give
    // a sweep of 0, so the points all coincide.
    if (sweep < 0) sweep += kTwoPi;
    const double step = sweep / (n - 1);
    double angle = phi0;
    out[0] = PointOnEllipseAtAngle(e->centre.point, a, b, u, UnitVectorFromAngle(angle));
    for (int i = 1; i < n; ++i) {
        angle += step;
        out[i] = PointOnEllipseAtAngle(e->centre.point, a, b, u, UnitVectorFromAngle(angle));
    }
    return 1;
}

int EllipsePointsByParameter(const EllipseRecord* e, int n, Point2D* out) {
    if (n <= 2) return 0;
    const ParameterFrame f = FrameByParameter(e->centre.point, e->axisEnd.point, e->axisRatio);
    const double step = kTwoPi / (n - 1);
    // Starts at the end of the major axis. Equal parameter steps set the points closer together
    // where the ellipse bends most, unlike equal steps of direction.
    for (int i = 0; i < n; ++i) out[i] = FramePoint(f, i * step);
    return 1;
}

int EllipticArcPointsByParameter(const EllipticArcRecord* e, int n, Point2D* out) {
    if (n <= 2) return 0;
    const ParameterFrame f = FrameByParameter(e->centre.point, e->axisEnd.point, e->axisRatio);
    Point2D first, second;
    EllipticArcSweepDirections(e, &first, &second);
    const double t0 = EllipseParameterAngle(f.a, f.b, f.theta, VectorAngle(first)) - f.theta;
    double t1 = EllipseParameterAngle(f.a, f.b, f.theta, VectorAngle(second)) - f.theta;
    // Keeps the parameter growing: t0 = 3π/2 and t1 = π/2 become a run from 3π/2 to 5π/2.
    if (t1 < t0) t1 += kTwoPi;
    const double step = (t1 - t0) / (n - 1);
    for (int i = 0; i < n; ++i) out[i] = FramePoint(f, t0 + i * step);
    return 1;
}

int EllipseToArcRecords(const EllipseRecord* e, ArcRecord* arcs) {
    double a, b;
    Point2D u;
    EllipseAxes(e, &a, &b, &u);
    ArcRecord solved[5];
    int32_t first = 0, last = 0;
    // The whole ellipse has no end directions, so zero vectors fill those arguments, and the two
    // end indices are not used afterwards.
    int n = curves::EllipseArcApproximation(0, e->centre.point, a, b, u, {0, 0}, {0, 0}, solved, &first, &last);
    if (n < 0) return 0;
    // Caps what is copied, so the caller's array needs room for four records at most.
    if (n > 4) n = 4;
    for (int i = 0; i < n; ++i) CompleteArc(reinterpret_cast<const ElementRecord*>(e), &solved[i], &arcs[i]);
    return n;
}

int EllipticArcToArcRecords(const EllipticArcRecord* e, ArcRecord* arcs) {
    double a, b;
    Point2D u;
    EllipticArcAxes(e, &a, &b, &u);
    Point2D firstDirection, secondDirection;
    EllipticArcSweepDirections(e, &firstDirection, &secondDirection);
    ArcRecord solved[5];
    // Starts at -1 so that an index the solver leaves alone is recognised below.
    int32_t first = -1, last = -1;
    int n = curves::EllipseArcApproximation(1, e->centre.point, a, b, u, firstDirection, secondDirection, solved,
                                            &first, &last);
    if (n < 0) return 0;
    if (n > 5) n = 5;
    if (n == 0) return 0;
    // An end the solver did not place is taken at the end of the list.
    if (first < 0 || first >= n) first = 0;
    if (last < 0 || last >= n) last = n - 1;
    for (int i = 0; i < n; ++i) {
        CompleteArc(reinterpret_cast<const ElementRecord*>(e), &solved[i], &arcs[i]);
        // CompleteArc gave each piece the terminators of the whole arc. They are cleared here so
        // that the inner joints carry none.
        arcs[i].attributes.startEnd = 0;
        arcs[i].attributes.endEnd = 0;
    }
    const bool clockwise = e->direction != 0;
    // The pieces run counter-clockwise, so for a clockwise source the first piece begins where the
    // source ends, and the terminators change places.
    arcs[first].attributes.startEnd = clockwise ? e->attributes.endEnd : e->attributes.startEnd;
    arcs[last].attributes.endEnd = clockwise ? e->attributes.startEnd : e->attributes.endEnd;
    if (n == 1) arcs[0].attributes.endEnd = e->attributes.endEnd;
    return n;
}

int ApproximateEllipseRecordByArcs(const EllipseRecord* e, int32_t n, ArcRecord* arcs) {
    return curves::ApproximateEllipseByArcs(e, n, arcs);
}

int ApproximateEllipticArcRecordByArcs(const EllipticArcRecord* e, int32_t n, ArcRecord* arcs) {
    return curves::ApproximateEllipticArcByArcs(e, n, arcs);
}

}  // namespace kovren::geometry

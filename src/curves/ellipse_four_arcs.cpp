/*
 * Builds the arcs in the ellipse's own frame, then writes them in world coordinates.
 * EllipseArcApproximation first sets the working tolerance, which the two direction helpers read,
 * so they depend on that order and on one approximation running at a time. Near circles take a
 * short cut; otherwise four pieces are computed and written whole for mode 0, or cut to the
 * requested sweep for mode 1 with the help of RayCircleCrossing.
 */
#include "curves/ellipse_four_arcs.h"

#include <cmath>
#include <cstring>

#include "curves/line_intersections.h"
#include "geometry/matrix.h"
#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::curves {

using namespace geometry;

namespace {

// Four pieces, one of which is split when the arc both starts and ends in it; a mode 1 caller
// needs room for all five.
constexpr int kMaxArcs = 5;

// The working tolerance of one approximation.
double workingTolerance = 0.0;

int IsDirectionInSweepWithMargin(Point2D s, Point2D e, Point2D v, double r) {
    const double a1 = VectorAngle(s);
    double a2 = VectorAngle(e);
    const double a3 = VectorAngle(v);
    // The angular margin shrinks for large radii: with tolerance 0.001 it is 0.0005 at radius 200,
    // but stays capped at 0.001 at radius 50.
    double g = 100 * workingTolerance / r;
    if (g > workingTolerance) g = workingTolerance;
    if (a1 > a2) a2 += kTwoPi;
    // The direction is tried one turn up, as it is and one turn down: in a sweep from 170 to -170
    // degrees the end becomes 190, and -175 matches as 185.
    for (int k = 1; k >= -1; --k) {
        const double m = a3 + 2 * k * kPi;
        if (m - a1 > -g && m - a2 < g) return 1;
    }
    return 0;
}

Point2D EllipseDirectionToParameterVector(Point2D v, double a, double b) {
    const double theta = VectorAngle(v);
    const double near = workingTolerance / a;
    if (std::fabs(theta - kHalfPi) < near || std::fabs(theta + kHalfPi) < near) return v;
    // Scaling by the radii gives the vector (cos t, sin t) whose ellipse point (a cos t, b sin t)
    // lies in direction v. Along the second axis v is returned unchanged, so it must already have
    // unit length.
    const Point2D w{v.x / a, v.y / b};
    const double length = std::sqrt(w.x * w.x + w.y * w.y);
    return {w.x / length, w.y / length};
}

struct Piece {
    Point2D centre;
    double radius;
    double from;
    double to;
};

// Writes a piece given in the ellipse frame as a world record.
void WriteWorld(const AffineMatrix2D* frame, Point2D axis, Point2D centre, double radius, Point2D start, Point2D end,
                ArcRecord* record) {
    // The zero centre and angles are placeholders, replaced below. The matrix leads from world to
    // ellipse frame, hence the inverse for the centre, while directions need only the rotation.
    MakeArcRecord(0, 0, radius, 0, 0, 0, record);
    record->centre.point = InverseTransformPoint(&centre, frame);
    record->startVector = RotateVector(start, axis);
    record->endVector = RotateVector(end, axis);
}

}  // namespace

void MakeArcRecord(double cx, double cy, double radius, double startAngle, double endAngle, int32_t direction,
                   ArcRecord* record) {
    // The attributes survive the clearing, so the record passed in must already hold valid ones or
    // get them afterwards.
    const host::ElementAttributes kept = record->attributes;
    std::memset(record, 0, sizeof *record);
    record->attributes = kept;
    record->header.type = host::kArc;
    record->centre.point = {cx, cy};
    record->radius = radius;
    record->startVector = {std::cos(startAngle), std::sin(startAngle)};
    record->endVector = {std::cos(endAngle), std::sin(endAngle)};
    record->direction = static_cast<uint16_t>(direction);
}

int RayCircleCrossing(Point2D p1, Point2D p2, Point2D centre, double radius, Point2D* out) {
    Point2D q1, q2;
    if (IntersectLineCircle(p1, p2, centre, radius, &q1, &q2) != 2) return 1;
    const Point2D v = VectorBetween(p1, p2);
    // A non-negative product means the crossing is not behind p1. From inside the circle just one
    // qualifies; if both do, q2 replaces q1.
    if (DotProduct(VectorBetween(p1, q1), v) >= 0) *out = q1;
    if (DotProduct(VectorBetween(p1, q2), v) >= 0) *out = q2;
    return 0;
}

int32_t EllipseArcApproximation(int32_t mode, Point2D centre, double a, double b, Point2D axis, Point2D start,
                                Point2D end, ArcRecord* arcs, int32_t* first, int32_t* last) {
    Point2D s = RotateVectorBack(start, axis);
    Point2D e = RotateVectorBack(end, axis);
    workingTolerance = host::GetDistanceTolerance();
    if (a < 1 || b < 1) workingTolerance = 0.0001;
    if (a < workingTolerance || b < workingTolerance) return -1;
    if (mode != 0 && mode != 1) return -1;
    if (mode == 1 && CompareDirections(s, e) == 0) return -1;
    // Equal radii would make r1 equal to b and the divisor of r2 zero, so near circles are handled
    // before the construction.
    if (std::fabs(a - b) < workingTolerance) {
        if (mode == 0) {
            MakeArcRecord(centre.x, centre.y, a, 0, 0, 0, &arcs[0]);
            arcs[0].startVector = {1.0, 0.0};
            arcs[0].endVector = {-1.0, 0.0};
            MakeArcRecord(centre.x, centre.y, a, kPi, kTwoPi, 0, &arcs[1]);
            return 2;
        }
        MakeArcRecord(centre.x, centre.y, a, 0, 0, 0, &arcs[0]);
        arcs[0].startVector = start;
        arcs[0].endVector = end;
        *first = 0;
        *last = 0;
        return 1;
    }
    int count = 0;
    Point2D ps{0, 0}, pe{0, 0};
    if (mode == 1) {
        s = EllipseDirectionToParameterVector(s, a, b);
        e = EllipseDirectionToParameterVector(e, a, b);
        ps = {a * s.x, b * s.y};
        pe = {a * e.x, b * e.y};
    }
    const double root = SafeSqrt(a * a + 6 * a * b + b * b);
    // For a = 10 and b = 5, r1 is about 3.05 and r2 about 16.40, with centres at (6.95, 0) and (0,
    // -11.40). These lie r2 - r1 = 13.36 apart, which makes the circles touch; phi, about 58.6
    // degrees, is the direction through both centres to the joint.
    const double r1 = ((a + b) * (a + b) - root * (a - b)) / (4 * a);
    const double r2 = (2 * a * r1 - a * a - b * b) / (2 * r1 - 2 * b);
    const double c1 = a - r1;
    const double c2 = b - r2;
    const double phi = VectorAngle(c1, -c2);
    const Piece pieces[4] = {
        {{c1, 0}, r1, kTwoPi - phi, phi},
        {{0, c2}, r2, phi, kPi - phi},
        {{-c1, 0}, r1, kPi - phi, kPi + phi},
        {{0, -c2}, r2, kPi + phi, kTwoPi - phi},
    };
    const AffineMatrix2D frame = ToLocalFrameMatrix(centre, axis.x, axis.y);
    if (mode == 0) {
        for (const Piece& p : pieces) {
            WriteWorld(&frame, axis, p.centre, p.radius, UnitVectorFromAngle(p.from), UnitVectorFromAngle(p.to),
                       &arcs[count]);
            ++count;
        }
        // Every arc ends exactly where the next one starts.
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const Point2D ci = arcs[i].centre.point;
            const Point2D cj = arcs[j].centre.point;
            const Point2D sj = arcs[j].startVector;
            const double ri = arcs[i].radius;
            const double rj = arcs[j].radius;
            // The next arc's start point is expressed as a vector from this centre in units of
            // this radius. Start vectors stay untouched, so the order of the loop does not matter.
            arcs[i].endVector = {(cj.x + rj * sj.x - ci.x) / ri, (cj.y + rj * sj.y - ci.y) / ri};
        }
        return 4;
    }
    for (const Piece& p : pieces) {
        const bool inside = std::fabs(p.centre.x) < a && std::fabs(p.centre.y) < b;
        // A centre outside the ellipse's box would see points on the far side in the wrong
        // direction: from (0, -11.40) the point (0, -5) lies straight up, inside the upper piece's
        // sweep. From the origin its ray runs down and misses that sweep.
        const Point2D rayStart = inside ? p.centre : Point2D{0, 0};
        Point2D qs{0, 0}, qe{0, 0};
        if (RayCircleCrossing(rayStart, ps, p.centre, p.radius, &qs) ||
            RayCircleCrossing(rayStart, pe, p.centre, p.radius, &qe))
            return -1;
        const Point2D us = UnitVectorBetween(p.centre, qs);
        const Point2D ue = UnitVectorBetween(p.centre, qe);
        const Point2D pieceStart = UnitVectorFromAngle(p.from);
        const Point2D pieceEnd = UnitVectorFromAngle(p.to);
        int k = 0;
        Point2D newStart = pieceStart;
        Point2D newEnd = pieceEnd;
        if (IsDirectionInSweepWithMargin(pieceStart, pieceEnd, us, p.radius)) {
            newStart = us;
            *first = count;
            ++k;
        }
        if (IsDirectionInSweepWithMargin(us, ue, pieceStart, p.radius)) ++k;
        if (IsDirectionInSweepWithMargin(pieceStart, pieceEnd, ue, p.radius)) {
            newEnd = ue;
            *last = count;
        }
        // k counts whether the arc starts in the piece and whether it covers the piece's start;
        // when neither holds, the two do not overlap.
        if (k == 0) continue;
        if (count + k > kMaxArcs) return -1;
        if (k == 1) {
            WriteWorld(&frame, axis, p.centre, p.radius, newStart, newEnd, &arcs[count++]);
        } else {
            // The arc starts and ends in this piece and covers its start.
            *last = count;
            // An arc from 10 to 350 degrees splits the first piece: its tail becomes arc 0 and its
            // head arc 1. The array follows the pieces, so the sweep is read from *first upwards,
            // wrapping round to *last: 1, 2, 3, 4, 0.
            WriteWorld(&frame, axis, p.centre, p.radius, pieceStart, ue, &arcs[count++]);
            *first = count;
            WriteWorld(&frame, axis, p.centre, p.radius, us, pieceEnd, &arcs[count++]);
        }
    }
    return count;
}

}  // namespace kovren::curves

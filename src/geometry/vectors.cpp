/*
 * Provides point and vector arithmetic, and angle folding and comparison, with set results for
 * much degenerate input. Lengths and unit vectors go through SafeSqrt, whose cut-off decides what
 * counts as a zero vector. Angles are folded by whole turns with NearRange, RaiseTo and LowerTo
 * before they are compared within the host's tolerance. No state is kept between calls.
 */
#include "geometry/vectors.h"

#include <cmath>

#include "host/run_frame.h"

namespace kovren::geometry {

namespace {

// Folding steps one turn at a time; a value of many turns is first brought
// near the range so that the loops stay short and always end.
constexpr double kFoldDirectTurns = 64.0;

double NearRange(double value, double turn) {
    if (std::fabs(value) > kFoldDirectTurns * turn) return std::fmod(value, turn);
    return value;
}

// Adds whole turns to value until it is at least bound.
double RaiseTo(double value, double bound, double turn) {
    // The jump adds whole turns without passing the bound, and the loop adds the last one. With
    // turn 360 and bound 0, -36100 jumps 100 turns to -100, then steps to 260.
    if (bound - value > kFoldDirectTurns * turn) value += std::floor((bound - value) / turn) * turn;
    while (value < bound) value += turn;
    return value;
}

// Subtracts whole turns from value until it is at most bound.
double LowerTo(double value, double bound, double turn) {
    if (value - bound > kFoldDirectTurns * turn) value -= std::floor((value - bound) / turn) * turn;
    while (value > bound) value -= turn;
    return value;
}

bool Finite(double a) { return std::isfinite(a); }

}  // namespace

Point2D CopyPoint(double x, double y) { return {x, y}; }
Point2D MakePoint(double x, double y) { return {x, y}; }
Point2D AddVector(Point2D u, Point2D v) { return {u.x + v.x, u.y + v.y}; }
Point2D OffsetPoint(Point2D p, Point2D v) { return AddVector(p, v); }
Point2D VectorBetween(Point2D p, Point2D q) { return {q.x - p.x, q.y - p.y}; }
Point2D PointDifference(Point2D p, Point2D q) { return VectorBetween(p, q); }
Point2D ScaleVector(double s, Point2D v) { return {s * v.x, s * v.y}; }
Point2D ScaleVectorBy(Point2D v, double s) { return ScaleVector(s, v); }
Point2D TurnVectorRight(Point2D v) { return {v.y, -v.x}; }

// cs is a (cosine, sine) pair; its length is not checked, so anything but a unit vector scales the
// result too.
Point2D RotateVector(Point2D v, Point2D cs) { return {cs.x * v.x - cs.y * v.y, cs.y * v.x + cs.x * v.y}; }

Point2D RotateVectorBack(Point2D v, Point2D cs) { return {cs.x * v.x + cs.y * v.y, cs.x * v.y - cs.y * v.x}; }

Point2D MidPoint(Point2D p, Point2D q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }
double DotProduct(Point2D u, Point2D v) { return u.x * v.x + u.y * v.y; }
// Positive when v lies counterclockwise of u, which the sign in AngleBetweenVectors and the sweep
// test rely on.
double CrossProduct(Point2D u, Point2D v) { return u.x * v.y - u.y * v.x; }

double SafeSqrt(double value) {
    if (!Finite(value)) return 0.0;
    // Also catches small negative values left by rounding. The cut-off makes lengths under about
    // 3.2e-9 read as 0, so NormalizeVector returns (0, 1) for them.
    if (value < 1e-17) return 0.0;
    if (value > 1e100) return 1e50;
    return std::sqrt(value);
}

double VectorLength(double x, double y) { return SafeSqrt(x * x + y * y); }

double Distance2D(Point2D p, Point2D q) {
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return SafeSqrt(dx * dx + dy * dy);
}

Point2D NormalizeVector(double x, double y) {
    const double length = VectorLength(x, y);
    if (length == 0.0) return {0.0, 1.0};
    return {x / length, y / length};
}

Point2D UnitVector(Point2D v) { return NormalizeVector(v.x, v.y); }

Point2D UnitVectorBetween(Point2D p, Point2D q) {
    const Point2D d = VectorBetween(p, q);
    const double length = SafeSqrt(d.x * d.x + d.y * d.y);
    if (length == 0.0) return {0.0, 0.0};
    return {d.x / length, d.y / length};
}

Point2D PolarVector(double r, double angle) {
    double c = std::cos(angle);
    double s = std::sin(angle);
    // cos(kHalfPi) comes out near 6e-17, so without the snap a vector along an axis would lean
    // slightly; PolarVector(5, kHalfPi) gives exactly (0, 5).
    if (std::fabs(c) < 1e-15) c = 0.0;
    if (std::fabs(s) < 1e-15) s = 0.0;
    return {r * c, r * s};
}

Point2D UnitVectorFromAngle(double angle) { return {std::cos(angle), std::sin(angle)}; }

Point2D UnitVectorFromDegrees(double degrees) { return UnitVectorFromAngle(degrees * kPi / 180.0); }

Point2D UnitVectorAtAngleMultiple(Point2D v, double k) { return UnitVectorFromAngle(VectorAngle(v) * k); }

double VectorAngle(double x, double y) {
    if (x == 0.0 && y == 0.0) return 0.0;
    if (y == 0.0 && x == 1.0) return 0.0;
    if (x == 0.0 && y == 1.0) return kHalfPi;
    if (y == 0.0 && x == -1.0) return kPi;
    if (x == 0.0 && y == -1.0) return -kHalfPi;
    // −0 counts as 0, so that a negative x on the axis gives π, not −π.
    return std::atan2(y + 0.0, x);
}

double VectorAngleDegrees(double x, double y) {
    if (x == 0.0 && y == 0.0) return 0.0;
    if (y == 0.0 && x == 1.0) return 0.0;
    if (x == 0.0 && y == 1.0) return 90.0;
    if (y == 0.0 && x == -1.0) return 180.0;
    if (x == 0.0 && y == -1.0) return -90.0;
    return std::atan2(y + 0.0, x) / kPi * 180.0;
}

double VectorAngleYX(double dy, double dx) {
    if (!Finite(dy) || !Finite(dx)) return 0.0;
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    if (ax < 1e-15 && ay < 1e-15) return 0.0;
    if (ax > 1e100 && ay > 1e100) return 0.0;
    if (ax < 1e-15) return dy < 0 ? -kHalfPi : kHalfPi;
    if (ay < 1e-15) return dx < 0 ? kPi : 0.0;
    return std::atan2(dy, dx);
}

double VectorAngleXY(double x, double y) { return VectorAngleYX(y, x); }

double LineAngle(Point2D p, Point2D q) {
    if (p.x == q.x && p.y == q.y) return 0.0;
    return VectorAngleYX(q.y - p.y, q.x - p.x);
}

double AngleBetweenVectors(Point2D p, Point2D q, Point2D r) {
    const Point2D u = NormalizeVector(VectorBetween(q, p));
    const Point2D v = NormalizeVector(VectorBetween(q, r));
    const double d = DotProduct(u, v);
    double magnitude;
    // Rounding can push the product of two unit vectors just past 1 or -1, where acos would return
    // NaN.
    if (d >= 1.0)
        magnitude = 0.0;
    else if (d <= -1.0)
        magnitude = kPi;
    else
        magnitude = std::acos(d);
    return CrossProduct(u, v) > 0 ? magnitude : -magnitude;
}

double EllipseParameterAngle(double a, double b, double axisAngle, double polarAngle) {
    if (a <= 0) return 0.0;
    const double delta = polarAngle - axisAngle;
    const double c = std::cos(delta);
    // tan t is a / b times tan delta, and atan2 keeps the quadrant. For a = 2, b = 1, axis angle 0
    // and a polar angle of 45 degrees, t is atan2(2, 1), about 63.4 degrees.
    const double t = c == 0.0 ? delta : std::atan2(a * std::sin(delta), b * c);
    return t + axisAngle;
}

double NormalizeAngleSigned(double a) {
    if (!Finite(a)) return 0.0;
    a = NearRange(a, kTwoPi);
    // The bound is the first double above -kPi, so -kPi itself is raised and comes out as kPi.
    a = RaiseTo(a, std::nextafter(-kPi, 0.0), kTwoPi);  // while a ≤ −π add 2π
    while (a > kPi) a -= kTwoPi;
    return a;
}

double NormalizeAnglePositive(double a) {
    if (!Finite(a)) return 0.0;
    a = NearRange(a, kTwoPi);
    // A tiny negative such as -1e-20 rounds to exactly kTwoPi here, so the loop that lowers must
    // come second to bring it to 0.
    a = RaiseTo(a, 0.0, kTwoPi);
    while (a >= kTwoPi) a -= kTwoPi;
    return a;
}

double DegreesToRadiansNormalized(double d) {
    if (!Finite(d)) return 0.0;
    // Folds before converting, while a turn is still exactly 360: 540 and -180 both become 180,
    // half a turn.
    d = NearRange(d, 360.0);
    d = LowerTo(d, 180.0, 360.0);
    while (d <= -180.0) d += 360.0;
    return d * kPi / 180.0;
}

double RadiansToDegreesNormalized(double a) {
    if (!Finite(a)) return 0.0;
    a = NearRange(a, kTwoPi);
    a = LowerTo(a, kPi, kTwoPi);
    while (a <= -kPi) a += kTwoPi;
    return a / kPi * 180.0;
}

// The parts of a negative angle must carry the sign each, as DegreesToDms writes them: -1, -30, 0
// is -1.5, while -1, 30, 0 is -0.5.
double DmsToDegrees(int32_t degrees, int32_t minutes, int32_t seconds) {
    return degrees + seconds / 3600.0 + minutes / 60.0;
}

void DegreesToDms(double degrees, int32_t* d, int32_t* m, int32_t* s) {
    int32_t dd = 0;
    int32_t mm = 0;
    int32_t ss = 0;
    const double a = std::fabs(degrees);
    if (!Finite(a)) {
        // nothing to split
    } else if (a >= 2147483647.0) {
        dd = 2147483647;  // beyond the range of the whole degrees
    } else {
        dd = static_cast<int32_t>(a);
        const double t = (a - dd) * 60.0;
        mm = static_cast<int32_t>(t);
        const double u = (t - mm) * 60.0;
        ss = static_cast<int32_t>(u);
        // Rounding may carry twice: 12.9999 splits into 12, 59 and 59.64, the seconds round to 60,
        // and the result is 13, 0, 0.
        if (u - ss >= 0.5) ++ss;
        if (ss == 60) {
            ss = 0;
            ++mm;
        }
        if (mm == 60) {
            mm = 0;
            if (dd < 2147483647) ++dd;
        }
    }
    if (degrees < 0) {
        dd = -dd;
        mm = -mm;
        ss = -ss;
    }
    if (d) *d = dd;
    if (m) *m = mm;
    if (s) *s = ss;
}

int PointsCoincide(Point2D p, Point2D q) {
    const double d = host::GetDistanceTolerance();
    return std::fabs(p.x - q.x) < d && std::fabs(p.y - q.y) < d ? 1 : 0;
}

int ValuesEqualTol(double a, double b) { return std::fabs(a - b) < host::GetDistanceTolerance() ? 1 : 0; }

int NearlyEqual(double a, double b) { return std::fabs(a - b) <= 1e-7 ? 1 : 0; }

int NearlyEqualTight(double a, double b) { return std::fabs(a - b) <= 1e-16 ? 1 : 0; }

int CompareAngles(double a, double b) {
    const double t = host::GetAngleTolerance();
    if (std::fabs(a - b) <= t) return 0;
    if (!Finite(a) || !Finite(b)) return a < b ? -1 : 1;  // NaN compares as after
    a = LowerTo(NearRange(a, kTwoPi), std::nextafter(kTwoPi, 0.0), kTwoPi);
    while (a < 0) a += kTwoPi;
    b = LowerTo(NearRange(b, kTwoPi), std::nextafter(kTwoPi, 0.0), kTwoPi);
    while (b < 0) b += kTwoPi;
    const double d = std::fabs(a - b);
    // Angles on either side of 0 differ by nearly a whole turn yet point the same way: 0 and
    // kTwoPi - 1e-9 compare as equal at a tolerance of 1e-6.
    if (d <= t || std::fabs(d - kTwoPi) <= t) return 0;
    return a < b ? -1 : 1;
}

int CompareDirections(Point2D u, Point2D v) { return CompareAngles(VectorAngle(u), VectorAngle(v)); }

int IsAngleWithinRange(double s, double e, double a) {
    if (!Finite(s) || !Finite(e) || !Finite(a)) return 0;
    const double h = host::GetAngleTolerance() / 2;
    if (e < s) e = RaiseTo(e, s, kTwoPi);
    // Widened only after e is raised, so an end just below the start still means almost a full
    // turn. From 350 to 10 degrees, e becomes 370, and 5 is raised to 365 and lies inside.
    s -= h;
    e += h;
    if (a < s) a = RaiseTo(a, s, kTwoPi);
    a = LowerTo(a, s + kTwoPi, kTwoPi);  // while s + 2π < a subtract 2π
    return a <= e ? 1 : 0;
}

int IsDirectionWithinRange(Point2D start, Point2D end, Point2D v) {
    return IsAngleWithinRange(VectorAngle(start), VectorAngle(end), VectorAngle(v));
}

int IsVectorInSweep(Point2D a, Point2D b, Point2D v) {
    const double c1 = CrossProduct(a, v);
    const double c2 = CrossProduct(v, b);
    if (c1 >= 0 && c2 >= 0) return 1;
    // A sweep of at most half a turn needs both products non-negative. A larger one, as from (1,
    // 0) to (0, -1), leaves out only vectors with both negative: (-1, -1) gives -1 and 1 and is
    // inside, (1, -1) gives -1 and -1 and is outside.
    if (CrossProduct(a, b) >= 0) return 0;
    return c1 * c2 <= 0 ? 1 : 0;
}

}  // namespace kovren::geometry

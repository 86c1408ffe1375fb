/*
 * Checks the vector, angle and tolerance helpers, with exact comparison wherever the arithmetic is
 * meant to give one particular double. The pure tests need no host, while those on the fixture set
 * the distance and angle tolerances first because the comparisons read them at each call. Much of
 * the coverage lies at the edges: zero vectors, signed zeros, values too small or too large to
 * square, infinities and NaN. These inputs must give fixed fallback results rather than errors or
 * endless loops.
 */
#include "geometry/vectors.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class GeometryVectors : public GeometryTest {};

TEST(GeometryConstants, PiAndItsMultiplesAreTheGivenDoubles) {
    EXPECT_EQ(kPi, 3.141592653589793);
    EXPECT_EQ(kTwoPi, 6.283185307179586);
    EXPECT_EQ(kHalfPi, 1.5707963267948966);
}

TEST(GeometryVectorsPure, ArithmeticTable) {
    const Point2D u{3, -4};
    const Point2D v{0.5, 2};
    EXPECT_POINT_EQ(CopyPoint(1, 2), 1, 2);
    EXPECT_POINT_EQ(MakePoint(-1, 2), -1, 2);
    EXPECT_POINT_EQ(AddVector(u, v), 3.5, -2);
    EXPECT_POINT_EQ(OffsetPoint(u, v), 3.5, -2);
    EXPECT_POINT_EQ(VectorBetween(u, v), -2.5, 6);
    EXPECT_POINT_EQ(PointDifference(u, v), -2.5, 6);
    EXPECT_POINT_EQ(ScaleVector(2, u), 6, -8);
    EXPECT_POINT_EQ(ScaleVectorBy(u, 2), 6, -8);
    EXPECT_POINT_EQ(TurnVectorRight(Point2D{1, 0}), 0, -1);
    EXPECT_POINT_EQ(RotateVector(Point2D{1, 0}, Point2D{0, 1}), 0, 1);
    // Turning back undoes RotateVector: the direction (0, 1) is a quarter turn, and the inverse
    // brings (0, 1) home to (1, 0).
    EXPECT_POINT_EQ(RotateVectorBack(Point2D{0, 1}, Point2D{0, 1}), 1, 0);
    EXPECT_POINT_EQ(MidPoint(u, v), 1.75, -1);
    EXPECT_EQ(DotProduct(u, v), 1.5 - 8);
    EXPECT_EQ(CrossProduct(u, v), 6 + 2);
}

TEST(GeometryVectorsPure, SafeSqrtGuards) {
    struct Case {
        double in;
        double out;
    };
    // Inputs below 1e-17 count as zero, and finite ones above 1e100 are capped there, so 1e101
    // also gives 1e50. Infinity is not capped but gives 0, as NaN does.
    const std::vector<Case> cases = {
        {-4, 0}, {9e-18, 0}, {1e-17, std::sqrt(1e-17)}, {1e101, 1e50}, {1e100, 1e50}, {kInf, 0}, {-kInf, 0},
        {kNaN, 0}, {16, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeSqrt(c.in), c.out) << c.in;
}

TEST(GeometryVectorsPure, LengthsAndUnitVectors) {
    EXPECT_EQ(VectorLength(3, 4), 5);
    EXPECT_EQ(VectorLength(1e-9, 0), 0);  // squared length below 1e-17
    EXPECT_EQ(Distance2D({1, 1}, {4, 5}), 5);
    // The squared distance 1e120 runs into the square root's cap of 1e100, so very distant points
    // all report 1e50.
    EXPECT_EQ(Distance2D({0, 0}, {1e60, 0}), 1e50);
    EXPECT_EQ(Distance2D({kNaN, 0}, {0, 0}), 0);
    EXPECT_POINT_EQ(NormalizeVector(0, 0), 0, 1);
    EXPECT_POINT_EQ(NormalizeVector(1e-9, 0), 0, 1);
    EXPECT_POINT_EQ(NormalizeVector(0, -3), 0, -1);
    EXPECT_POINT_EQ(UnitVector(Point2D{-2, 0}), -1, 0);
    // The fallbacks differ: NormalizeVector turns a zero vector into (0, 1), while coinciding
    // points here give (0, 0). Callers cannot count on a unit length from this one.
    EXPECT_POINT_EQ(UnitVectorBetween({2, 3}, {2, 3}), 0, 0);
    EXPECT_EQ(VectorAngle(UnitVectorBetween({2, 3}, {2, 3})), 0);
    EXPECT_POINT_EQ(UnitVectorBetween({1, 1}, {4, 5}), 0.6, 0.8);
    EXPECT_POINT_EQ(PolarVector(2, kHalfPi), 0, 2);
    EXPECT_POINT_EQ(PolarVector(1, kPi), -1, 0);
    // The cosine of the nearest double to π/2 is tiny but not zero. PolarVector clears that
    // residue and this function keeps it.
    EXPECT_NE(UnitVectorFromAngle(kHalfPi).x, 0);  // no snapping
    EXPECT_POINT_NEAR(UnitVectorFromDegrees(60), 0.5, std::sqrt(3) / 2, 1e-15);
    // The vector (1, 1) lies at 45 degrees, and doubling that angle gives 90.
    EXPECT_POINT_NEAR(UnitVectorAtAngleMultiple({1, 1}, 2), 0, 1, 1e-15);
}

TEST(GeometryVectorsPure, VectorAngleRules) {
    struct Case {
        double x, y, radians, degrees;
    };
    // Negative zeros are the delicate rows. Plain atan2 gives -π for y = -0.0 with negative x,
    // while the result here must be +π.
    const std::vector<Case> cases = {
        {0, 0, 0, 0},          {-0.0, -0.0, 0, 0},      {1, 0, 0, 0},
        {0, 1, kHalfPi, 90},   {-1, 0, kPi, 180},       {-1, -0.0, kPi, 180},
        {0, -1, -kHalfPi, -90}, {-0.0, -1, -kHalfPi, -90}, {-2, -0.0, kPi, 180},
        {1, 1, std::atan2(1, 1), std::atan2(1, 1) / kPi * 180},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VectorAngle(c.x, c.y), c.radians) << c.x << "," << c.y;
        EXPECT_EQ(VectorAngleDegrees(c.x, c.y), c.degrees) << c.x << "," << c.y;
    }
}

TEST(GeometryVectorsPure, VectorAngleYXRules) {
    struct Case {
        double dy, dx, out;
    };
    // A component as small as 1e-16 counts as zero, so (dy, dx) = (1e-16, -5) gives exactly π. If
    // both are that small, or a value is not finite or is too large, the angle is 0.
    const std::vector<Case> cases = {
        {kNaN, 1, 0}, {1, kInf, 0},     {1e-16, -1e-16, 0}, {2e100, -2e100, 0}, {-3, 1e-16, -kHalfPi},
        {3, 0, kHalfPi}, {1e-16, -5, kPi}, {-1e-16, 5, 0},    {1, -1, std::atan2(1, -1)},
    };
    for (const Case& c : cases) EXPECT_EQ(VectorAngleYX(c.dy, c.dx), c.out) << c.dy << "," << c.dx;
    EXPECT_EQ(VectorAngleXY(-1, 1), std::atan2(1, -1));
    EXPECT_EQ(LineAngle({1, 1}, {1, 1}), 0);
    EXPECT_EQ(LineAngle({1, 1}, {1, 3}), kHalfPi);
}

TEST(GeometryVectorsPure, AngleBetweenVectors) {
    // The vertex is the middle argument. The sign is positive only for a counterclockwise turn, so
    // opposite directions, whose cross product is zero, give -π.
    EXPECT_EQ(AngleBetweenVectors({1, 0}, {0, 0}, {-1, 0}), -kPi);
    EXPECT_EQ(AngleBetweenVectors({1, 0}, {0, 0}, {0, 1}), std::acos(0.0));
    EXPECT_NEAR(AngleBetweenVectors({0, 1}, {0, 0}, {1, 0}), -kHalfPi, 1e-15);
    const double same = AngleBetweenVectors({2, 0}, {0, 0}, {5, 0});
    EXPECT_EQ(same, 0);
    // The same rule makes the zero angle a negative zero, which the equality check above cannot
    // tell from +0.
    EXPECT_TRUE(std::signbit(same));
}

TEST(GeometryVectorsPure, EllipseParameterAngle) {
    EXPECT_EQ(EllipseParameterAngle(0, 1, 0.3, 1), 0);
    EXPECT_EQ(EllipseParameterAngle(-1, 1, 0.3, 1), 0);
    // On a circle the parameter is the polar angle.
    EXPECT_NEAR(EllipseParameterAngle(2, 2, 0.5, 1.2), 1.2, 1e-15);
    // The point at the parameter lies in the polar direction.
    const double a = 3, b = 1, phi = 0.7;
    // The parameter satisfies tan t = (a / b) tan φ, so for 3, 1 and 0.7 it is about 1.194.
    // Mapping it back through the ellipse must return 0.7.
    const double t = EllipseParameterAngle(a, b, 0, phi);
    EXPECT_NEAR(std::atan2(b * std::sin(t), a * std::cos(t)), phi, 1e-15);
}

TEST(GeometryVectorsPure, FoldingRanges) {
    struct Case {
        double in, signedOut, positiveOut;
    };
    // The signed range is (-π, π] and the positive one [0, 2π), so -π moves up to π and a full
    // turn becomes 0. The expected values repeat the folding arithmetic because the comparison is
    // exact.
    const std::vector<Case> cases = {
        {0, 0, 0},
        {kPi, kPi, kPi},
        {-kPi, -kPi + kTwoPi, -kPi + kTwoPi},
        {3 * kPi, 3 * kPi - kTwoPi, 3 * kPi - kTwoPi},
        {kTwoPi, kTwoPi - kTwoPi, 0},
        {-0.5, -0.5, -0.5 + kTwoPi},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeAngleSigned(c.in), c.signedOut) << c.in;
        EXPECT_EQ(NormalizeAnglePositive(c.in), c.positiveOut) << c.in;
    }
    // Folding happens in the input's unit before conversion: 190 becomes -170 degrees, then
    // radians.
    EXPECT_EQ(DegreesToRadiansNormalized(190), -170 * kPi / 180);
    EXPECT_EQ(DegreesToRadiansNormalized(-180), 180 * kPi / 180);
    EXPECT_EQ(RadiansToDegreesNormalized(kPi), 180);
    EXPECT_EQ(RadiansToDegreesNormalized(-kPi), (-kPi + kTwoPi) / kPi * 180);
}

TEST(GeometryVectorsPure, FoldingEndsForEveryInput) {
    // At 1e17 neighbouring doubles are 16 apart, so subtracting 2π changes nothing and a plain
    // subtraction loop would never end.
    const std::vector<double> inputs = {kInf, -kInf, kNaN, 1e300, -1e300, 1e17, -7e15, 123456.789};
    for (double a : inputs) {
        const double s = NormalizeAngleSigned(a);
        const double p = NormalizeAnglePositive(a);
        const double d = DegreesToRadiansNormalized(a);
        const double r = RadiansToDegreesNormalized(a);
        if (!std::isfinite(a)) {
            EXPECT_EQ(s, 0);
            EXPECT_EQ(p, 0);
            EXPECT_EQ(d, 0);
            EXPECT_EQ(r, 0);
            continue;
        }
        EXPECT_TRUE(s > -kPi && s <= kPi) << a;
        EXPECT_TRUE(p >= 0 && p < kTwoPi) << a;
        EXPECT_TRUE(d > -kPi && d <= kPi) << a;
        EXPECT_TRUE(r > -180 && r <= 180) << a;
    }
    EXPECT_NEAR(NormalizeAngleSigned(123456.789), std::remainder(123456.789, kTwoPi), 1e-9);
}

TEST(GeometryVectorsPure, DegreesMinutesSeconds) {
    struct Case {
        double in;
        int32_t d, m, s;
    };
    // The angle is rounded to whole seconds before it is split: 1.9999999 degrees is 7199.99964
    // seconds, which becomes 7200 and so 2 degrees rather than 1° 59' 60". A negative angle
    // carries its sign on the parts, and a value too large for the degrees field stops at the
    // field's maximum.
    const std::vector<Case> cases = {
        {1.9999999, 2, 0, 0}, {-0.5, 0, -30, 0}, {10.5125, 10, 30, 45}, {0, 0, 0, 0},
        {kNaN, 0, 0, 0},      {1e12, 2147483647, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t d = 9, m = 9, s = 9;
        DegreesToDms(c.in, &d, &m, &s);
        EXPECT_EQ(d, c.d) << c.in;
        EXPECT_EQ(m, c.m) << c.in;
        EXPECT_EQ(s, c.s) << c.in;
    }
    EXPECT_EQ(DmsToDegrees(10, 30, 45), 10 + 45 / 3600.0 + 30 / 60.0);
    EXPECT_EQ(DmsToDegrees(0, -30, 0), -0.5);
    // The parts are simply added, -1 + 30/60, so an angle of -1.5 degrees needs both parts
    // negative.
    EXPECT_EQ(DmsToDegrees(-1, 30, 0), -0.5);  // no sign is spread
}

TEST(GeometryVectorsPure, FixedEpsilons) {
    // The limit itself still counts as equal, unlike in the comparisons that use the host's
    // tolerances.
    EXPECT_EQ(NearlyEqual(0, 1e-7), 1);
    EXPECT_EQ(NearlyEqual(0, 1.1e-7), 0);
    EXPECT_EQ(NearlyEqualTight(1e-16, 0), 1);
    EXPECT_EQ(NearlyEqualTight(2e-16, 0), 0);
}

TEST(GeometryVectorsPure, SweepWithoutTolerance) {
    struct Case {
        Point2D a, b, v;
        int in;
    };
    // The sweep runs counterclockwise from a to b and includes both ends. From (1, 0) to (0, -1)
    // it therefore covers 270 degrees, which takes in (-1, 0) but not (1, -1).
    const std::vector<Case> cases = {
        {{1, 0}, {0, 1}, {1, 1}, 1},     {{1, 0}, {0, 1}, {-1, 1}, 0},  {{1, 0}, {0, 1}, {1, 0}, 1},
        {{1, 0}, {0, 1}, {0, 1}, 1},     {{1, 0}, {0, -1}, {-1, 0}, 1}, {{1, 0}, {0, -1}, {1, -1}, 0},
        {{1, 0}, {0, -1}, {1, 1}, 1},    {{1, 0}, {-1, 0}, {0, -1}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(IsVectorInSweep(c.a, c.b, c.v), c.in) << c.v.x << "," << c.v.y;
}

TEST_F(GeometryVectors, ToleranceComparisons) {
    const double d = 0.01;
    const double t = 0.001;
    SetTolerances(d, t);
    // The points are 0.0127 apart, more than the tolerance of 0.01, but each coordinate differs by
    // only 0.009.
    EXPECT_EQ(PointsCoincide({0, 0}, {d * 0.9, d * 0.9}), 1);  // a square, not a circle
    EXPECT_EQ(PointsCoincide({0, 0}, {d, 0}), 0);
    EXPECT_EQ(ValuesEqualTol(0, d), 0);
    EXPECT_EQ(ValuesEqualTol(0, d * 0.99), 1);
    EXPECT_EQ(CompareAngles(0, kTwoPi - t / 2), 0);
    EXPECT_EQ(CompareAngles(1, 1 + t), 0);
    EXPECT_EQ(CompareAngles(1, 2), -1);
    EXPECT_EQ(CompareAngles(2, 1), 1);
    EXPECT_EQ(CompareAngles(-0.5, 0.5), 1);  // folded: 2π − 0.5 after 0.5
    EXPECT_EQ(CompareAngles(kNaN, 1), 1);
    EXPECT_EQ(CompareDirections({1, 0}, {0, 1}), -1);
    // Equal start and end mean a single direction and not a full circle, so only angles within the
    // tolerance of 1 qualify.
    EXPECT_EQ(IsAngleWithinRange(1, 1, 1 + t), 0);
    EXPECT_EQ(IsAngleWithinRange(1, 1, 1 + t / 4), 1);
    // The range from 3 to -3 crosses π and is only about 0.28 wide. It holds π but not 0, so the
    // ends must not be swapped into ascending order.
    EXPECT_EQ(IsAngleWithinRange(3, -3, kPi), 1);
    EXPECT_EQ(IsAngleWithinRange(3, -3, 0), 0);
    EXPECT_EQ(IsAngleWithinRange(0, 1, 0.5 + 10 * kTwoPi), 1);
    EXPECT_EQ(IsAngleWithinRange(0, 1, kInf), 0);
    EXPECT_EQ(IsAngleWithinRange(0, 1e300, 0.5), 1);
    EXPECT_EQ(IsDirectionWithinRange({1, 0}, {0, 1}, {1, 1}), 1);
    EXPECT_EQ(IsDirectionWithinRange({1, 0}, {0, 1}, {-1, -1}), 0);
}

TEST_F(GeometryVectors, TolerancesAreReadOnEveryCall) {
    SetTolerances(0.01, 0.001);
    // The distance 0.05 lies between the two tolerances, so a remembered first value would fail
    // the second check.
    EXPECT_EQ(PointsCoincide({0, 0}, {0.05, 0}), 0);
    SetTolerances(0.1, 0.001);
    EXPECT_EQ(PointsCoincide({0, 0}, {0.05, 0}), 1);
}

}  // namespace

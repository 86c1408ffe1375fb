/*
 * Checks the predicates that decide whether a point lies on a segment, ray or line element, in an
 * arc's sweep, or inside a box, polygon or text frame. The fixture sets the host's tolerances
 * first, and many cases sit just inside and just outside the margin that follows from them. Sweep
 * tests look only at direction from the centre, so their points need not lie on the curve. Closely
 * related predicates deliberately get the same input where their answers differ.
 */
#include "geometry/point_tests.h"

#include <cmath>
#include <vector>

#include "geometry/text_metrics.h"
#include "geometry/vectors.h"
#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;

class GeometryPointTests : public GeometryTest {
protected:
    // The base SetUp must come first. The limits in the cases follow from these values: d = 0.01
    // for distance and 0.002 for angle, so changing either one moves the expected results.
    void SetUp() override {
        GeometryTest::SetUp();
        SetTolerances(0.01, 0.002);
    }
};

struct PointCase {
    Point2D p;
    int expected;
};

TEST_F(GeometryPointTests, LineDistances) {
    EXPECT_EQ(DistancePointToLine({3, 4}, {0, 0}, {10, 0}), 4);
    // With equal end points only the y difference counts: 4 - 1 = 3, not the straight distance
    // √13.
    EXPECT_EQ(DistancePointToLine({3, 4}, {1, 1}, {1, 1}), 3);  // horizontal through a single point
    EXPECT_NEAR(DistancePointToLineByAngle({0, 2}, {0, 0}, kPi / 4), std::sqrt(2), 1e-15);
}

TEST_F(GeometryPointTests, OnSegment) {
    // The lateral allowance is d times the distance along the segment: at x = 5 it is 0.05, so
    // 0.04 passes. Past the end only d is allowed, so 10.005 passes and 10.02 fails. An overshoot
    // of exactly d before the start fails, and (500, 4.9) fails for lying beyond the end despite
    // its small slope.
    const std::vector<PointCase> cases = {
        {{5, 0.04}, 1},   // |y/x| = 0.008 inside the widening band
        {{0.5, 0.04}, 0}, // near the start the band is d wide
        {{10.005, 0}, 1}, {{-0.01, 0}, 0}, {{-0.005, 0.005}, 1}, {{500, 4.9}, 0},
        {{5, -0.04}, 1},  {{10.02, 0}, 0},
    };
    for (const PointCase& c : cases) EXPECT_EQ(IsPointOnSegment({0, 0}, {10, 0}, c.p), c.expected) << c.p.x << "," << c.p.y;
    // A long segment accepts 500·d of lateral offset 500 units from its start.
    EXPECT_EQ(IsPointOnSegment({0, 0}, {1000, 0}, {500, 4.9}), 1);
    // Rotated segments work in their own frame.
    EXPECT_EQ(IsPointOnSegment({1, 1}, {1, 11}, {1.004, 6}), 1);
    // The segment runs along +y, so this is 0.02 past its end.
    EXPECT_EQ(IsPointOnSegment({1, 1}, {1, 11}, {1, 11.02}), 0);
    // Zero length: within d of the start in both x and y.
    EXPECT_EQ(IsPointOnSegment({2, 2}, {2, 2}, {2.009, 1.991}), 1);
    // The x offset alone, 0.011, exceeds d.
    EXPECT_EQ(IsPointOnSegment({2, 2}, {2, 2}, {2.011, 2}), 0);
}

TEST_F(GeometryPointTests, OnRayAndLineElement) {
    // Only the side matters: a point 3 units off the ray passes because it lies ahead of the
    // origin.
    EXPECT_EQ(IsPointOnRay({0, 0}, {1, 0}, {5, 3}), 1);
    EXPECT_EQ(IsPointOnRay({0, 0}, {1, 0}, {-5, 3}), 0);
    EXPECT_EQ(IsPointOnRay({0, 0}, {1, 0}, {0.001, 0.001}), 1);  // coincides with the origin

    // The low nibble of an end byte decides: 0x0F and 0x4F open that end, 0x0E leaves it closed.
    // An open end extends the line without limit on that side only.
    ElementBuffer openEnd = Line(0, 0, 1, 0, 0, 0x0F);
    ElementBuffer openBoth = Line(0, 0, 1, 0, 0x4F, 0x0F);
    ElementBuffer openStart = Line(0, 0, 1, 0, 0x0F, 0);
    ElementBuffer closed = Line(0, 0, 1, 0, 0x0E, 0x0E);
    struct Case {
        // The cases hold pointers into the buffers above, which must therefore outlive them.
        const LineRecord* line;
        Point2D p;
        int expected;
    };
    const std::vector<Case> cases = {
        {&openEnd.line, {5, 0}, 1},   {&openEnd.line, {-5, 0}, 0}, {&openEnd.line, {0, 0}, 1},
        {&openBoth.line, {-5, 0}, 1}, {&openBoth.line, {7, 0.02}, 0}, {&openStart.line, {-5, 0}, 1},
        {&openStart.line, {5, 0}, 0}, {&closed.line, {5, 0}, 0},   {&closed.line, {0.5, 0.005}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPointOnLineElement(c.line, c.p), c.expected) << c.p.x << "," << c.p.y;
}

TEST_F(GeometryPointTests, ArcSweeps) {
    // The two arcs share their ends and differ only in direction, so they cover complementary
    // sweeps and the same point gives opposite answers.
    ElementBuffer ccw = Arc(0, 0, 1, 0, 90, 0);
    ElementBuffer cw = Arc(0, 0, 1, 0, 90, 1);
    EXPECT_EQ(IsPointInArcSweep(&ccw.arc, {1, 1}), 1);
    EXPECT_EQ(IsPointInArcSweep(&ccw.arc, {-1, 0}), 0);
    EXPECT_EQ(IsPointInArcSweep(&cw.arc, {-1, 0}), 1);
    EXPECT_EQ(IsPointInArcSweep(&cw.arc, {1, 1}), 0);
    // Half the angle tolerance beyond an end.
    EXPECT_EQ(IsPointInArcSweep(&ccw.arc, {std::cos(-0.0009), std::sin(-0.0009)}), 1);
    // The margin at an end is half the angle tolerance, 0.001: an overshoot of 0.0009 passes and
    // 0.0011 does not.
    EXPECT_EQ(IsPointInArcSweep(&ccw.arc, {std::cos(-0.0011), std::sin(-0.0011)}), 0);
    ElementBuffer closedArc = Arc(0, 0, 1, 30, 30, 0);
    EXPECT_EQ(IsPointInArcSweep(&closedArc.arc, Unit(30)), 1);
    EXPECT_EQ(IsPointInArcSweep(&closedArc.arc, Unit(200)), 0);  // zero width

    // At a radius: a margin of d / r, and a full turn for equal ends.
    ElementBuffer big = Arc(0, 0, 10, 0, 90, 0);
    // Here the margin comes from the distance tolerance, 0.01 / 10 = 0.001. The angles match those
    // above, but the limit would move with the radius.
    EXPECT_EQ(IsPointInArcSweepAtRadius(&big.arc, {std::cos(-0.0009), std::sin(-0.0009)}), 1);
    EXPECT_EQ(IsPointInArcSweepAtRadius(&big.arc, {std::cos(-0.0011), std::sin(-0.0011)}), 0);
    EXPECT_EQ(IsPointInArcSweepAtRadius(&big.arc, {-1, -1}), 0);
    // A zero radius is refused, even for a direction well within the sweep.
    EXPECT_EQ(IsDirectionWithinArcAtRadius({0, 0}, 0, {1, 0}, {0, 1}, 0, {1, 1}), 0);
    // Equal start and end vectors mean a full turn in this variant, whereas the plain sweep test
    // above treats them as zero width.
    for (double deg = 0; deg < 360; deg += 45)
        EXPECT_EQ(IsDirectionWithinArcAtRadius({0, 0}, 1, Unit(30), Unit(30), 0, Unit(deg)), 1) << deg;
    ElementBuffer wrap = Arc(0, 0, 1, 300, 60, 0);  // through 0
    EXPECT_EQ(IsPointInArcSweepAtRadius(&wrap.arc, Unit(10)), 1);
    EXPECT_EQ(IsPointInArcSweepAtRadius(&wrap.arc, Unit(-10)), 1);
    EXPECT_EQ(IsPointInArcSweepAtRadius(&wrap.arc, Unit(180)), 0);

    ElementBuffer elliptic = EllipticArc(0, 0, 10, 0, 0.5, 0, 90);
    EXPECT_EQ(IsPointInEllipticArcSweep(&elliptic.ellipticArc, {std::cos(-0.0009), std::sin(-0.0009)}), 1);
    // The radius passed in sets the margin, not the record's axis: 0.01 / 1 = 0.01 admits 0.009,
    // which is far outside the 0.001 margin of the line before.
    EXPECT_EQ(IsPointInEllipticArcSweepAtRadius(&elliptic.ellipticArc, 1, {std::cos(-0.009), std::sin(-0.009)}), 1);
    EXPECT_EQ(IsPointInEllipticArcSweepAtRadius(&elliptic.ellipticArc, 1, {-1, 0}), 0);
}

TEST_F(GeometryPointTests, BoxesPolygonsAndTextFrames) {
    // The box is given as left, top, right, bottom, with y falling from 2 to 1. Its borders belong
    // to it.
    const Box2D box{0, 2, 4, 1};
    EXPECT_EQ(IsPointInBox(&box, 0, 2), 1);
    EXPECT_EQ(IsPointInBox(&box, 4, 1), 1);
    EXPECT_EQ(IsPointInBox(&box, 4.0001, 1.5), 0);
    EXPECT_EQ(IsPointInBox(&box, 2, 0.9999), 0);

    const Point2D ccw[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Point2D cw[4] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    // The doubled vertex gives an edge of zero length, and the polygon then rejects all the sample
    // points, even its own corner (0, 0).
    const Point2D repeated[4] = {{0, 0}, {2, 0}, {2, 0}, {0, 2}};
    const std::vector<PointCase> cases = {{{1, 1}, 1}, {{2, 1}, 1}, {{0, 0}, 1}, {{3, 1}, 0}, {{-0.001, 1}, 0}};
    for (const PointCase& c : cases) {
        EXPECT_EQ(IsPointInConvexPolygon(ccw, 4, c.p), c.expected) << c.p.x;
        EXPECT_EQ(IsPointInConvexPolygon(cw, 4, c.p), c.expected) << c.p.x;
        EXPECT_EQ(IsPointInConvexPolygon(repeated, 4, c.p), 0) << c.p.x;
    }
    // With no edges there is nothing to reject the point, so the answer is 1, and the null array
    // is accepted with a count of 0.
    EXPECT_EQ(IsPointInConvexPolygon(nullptr, 0, {100, 100}), 1);

    // A frame turned by 90 degrees: 10 wide across, 17 along +y.
    const TextBox frame{{0, 0}, {10, 17}, {0, 1}};
    EXPECT_EQ(IsPointInTextBox(frame, {5, 8}), 1);
    EXPECT_EQ(IsPointInTextBox(frame, {10, 17}), 1);
    EXPECT_EQ(IsPointInTextBox(frame, {11, 8}), 0);
    EXPECT_EQ(IsPointInTextBox(frame, {5, -0.1}), 0);
}

}  // namespace

/*
 * Checks the bounding boxes computed for element records, mostly against boxes gathered from
 * thousands of points on the same outline. The sampled outline is worked out next to each check,
 * and simple shapes are compared with exact numbers instead. Boxes preset to a marker value show
 * that refused elements write nothing. The spline tests build on the first fixture and depend on
 * its tolerance, because a spline's box is widened by that amount on its sides. Sampled shapes
 * such as ellipses may fall slightly inside their true outline, so those checks allow a one-sided
 * gap.
 */
#include "geometry/extents.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "geometry/conics.h"
#include "geometry/text_metrics.h"
#include "geometry/vectors.h"
#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;

class GeometryExtents : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        // The first value is the margin the spline tests expect around their boxes; changing it
        // means changing the 0.001 written there.
        SetTolerances(0.001, 1e-6);
    }
};

// The box of n + 1 points of an outline given by a parameter in [0, 1].
Box2D SampledBox(const std::function<Point2D(double)>& outline, int n) {
    // The sides are in the order left, top, right, bottom. The box starts inside out, so the first
    // point replaces all four sides.
    Box2D box{DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX};
    for (int i = 0; i <= n; ++i) {
        // The cast keeps the division from being done in integers, which would give 0 until the
        // last step. At i = n the parameter is exactly 1, so the end of the outline is included.
        const Point2D p = outline(static_cast<double>(i) / n);
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    return box;
}

void ExpectBoxNear(const Box2D& got, const Box2D& want, double tol) {
    EXPECT_NEAR(+got.left, +want.left, tol);
    EXPECT_NEAR(+got.top, +want.top, tol);
    EXPECT_NEAR(+got.right, +want.right, tol);
    EXPECT_NEAR(+got.bottom, +want.bottom, tol);
}

void ExpectBoxEq(const Box2D& got, double left, double top, double right, double bottom) {
    EXPECT_EQ(+got.left, left);
    EXPECT_EQ(+got.top, top);
    EXPECT_EQ(+got.right, right);
    EXPECT_EQ(+got.bottom, bottom);
}

// No expected box in these tests has 7 on its sides, so finding it unchanged means that the call
// did not write.
constexpr Box2D kUntouched{7, 7, 7, 7};

TEST_F(GeometryExtents, LinesPointsAndCircles) {
    Box2D box = kUntouched;
    // The line runs right to left and upwards, so the sides must come from comparing the ends and
    // not from their order.
    ElementBuffer line = Line(3, -1, -2, 4);
    EXPECT_EQ(ElementExtents(&line.common, &box), 1);
    ExpectBoxEq(box, -2, 4, 3, -1);
    // An end code of 0x0F at the start, at the end or at both leaves the line without a box: the
    // call returns 0 and writes nothing.
    for (auto ends : std::vector<std::pair<uint8_t, uint8_t>>{{0, 0x0F}, {0x0F, 0}, {0x4F, 0x0F}}) {
        ElementBuffer open = Line(0, 0, 1, 1, ends.first, ends.second);
        box = kUntouched;
        EXPECT_EQ(ElementExtents(&open.common, &box), 0);
        ExpectBoxEq(box, 7, 7, 7, 7);
    }
    ElementBuffer point = Blank(kPoint);
    point.point.point.point = {2, 3};
    EXPECT_EQ(ElementExtents(&point.common, &box), 1);
    ExpectBoxEq(box, 2, 3, 2, 3);
    ElementBuffer circle = Blank(kCircle);
    circle.circle.centre.point = {1, 1};
    circle.circle.radius = 2;
    EXPECT_EQ(ElementExtents(&circle.common, &box), 1);
    ExpectBoxEq(box, -1, 3, 3, -1);
}

TEST_F(GeometryExtents, RefusesWhatItCannotMeasure) {
    Box2D box = kUntouched;
    EXPECT_EQ(ElementExtents(nullptr, &box), 0);
    ElementBuffer group = Blank(kGroup);
    EXPECT_EQ(ElementExtents(&group.common, &box), 0);
    ElementBuffer polyline = Blank(kPolyline);
    EXPECT_EQ(ElementExtents(&polyline.common, &box), 0);
    ExpectBoxEq(box, 7, 7, 7, 7);
    // A refused type returns 0 even when there is no box to write to.
    EXPECT_EQ(ElementExtents(&group.common, nullptr), 0);
}

TEST_F(GeometryExtents, ArcsMatchTheirSampledOutlines) {
    // Every pair of quadrants, both short and long arcs within one quadrant,
    // and both directions.
    const std::vector<double> angles = {10, 35, 80, 100, 170, 190, 260, 280, 350};
    for (double s : angles) {
        for (double e : angles) {
            for (uint16_t flag : {uint16_t{0}, uint16_t{1}}) {
                ElementBuffer arc = Arc(1, -2, 3, s, e, flag);
                Box2D box;
                ASSERT_EQ(ElementExtents(&arc.common, &box), 1);
                // An arc with flag 1 runs clockwise from s to e, which covers the same points as
                // running counter-clockwise from e to s.
                const double first = flag ? e : s;
                double sweep = (flag ? s : e) - first;
                // From 350 to 10 degrees the difference is -340, which becomes a sweep of 20.
                // Equal angles give 0 and become 360, a full circle, hence the comparison with <=
                // and not <.
                if (sweep <= 0) sweep += 360;
                const Box2D want = SampledBox(
                    [&](double t) {
                        const Point2D u = Unit(first + t * sweep);
                        return Point2D{1 + 3 * u.x, -2 + 3 * u.y};
                    },
                    20000);
                // At radius 3 and 20000 steps the samples miss the true extreme by less than 4e-8,
                // well within the limit.
                ExpectBoxNear(box, want, 1e-6);
                // Stops at the first bad combination and names it, instead of reporting many of
                // the 162.
                if (HasFailure()) FAIL() << s << " to " << e << " flag " << flag;
            }
        }
    }
}

TEST_F(GeometryExtents, ArcEdgeCases) {
    Box2D box;
    // Equal ends mean the whole circle for a circular arc; the elliptic arc further down shrinks
    // to one point.
    ElementBuffer closed = Arc(0, 0, 2, 30, 30);
    ArcExtents(&closed.arc, &box);
    ExpectBoxEq(box, -2, 2, 2, -2);
    // From 10 to 80 degrees the arc crosses no axis, so all four sides come from its two ends.
    ElementBuffer shortArc = Arc(0, 0, 1, 10, 80, 0);
    ArcExtents(&shortArc.arc, &box);
    EXPECT_EQ(+box.left, Unit(80).x);
    EXPECT_EQ(+box.right, Unit(10).x);
    EXPECT_EQ(+box.bottom, Unit(10).y);
    EXPECT_EQ(+box.top, Unit(80).y);
    // The same ends taken clockwise leave the other 290 degrees, which pass through all four axis
    // directions and give the full box.
    ElementBuffer longArc = Arc(0, 0, 1, 10, 80, 1);
    ArcExtents(&longArc.arc, &box);
    ExpectBoxEq(box, -1, 1, 1, -1);
    ElementBuffer over = Arc(5, 5, 1, 80, 100);
    ArcExtents(&over.arc, &box);
    EXPECT_EQ(+box.top, 6);
    // Unit(80).y and Unit(100).y are equal on paper but may differ in the last bit, so the exact
    // comparison takes the lower one.
    EXPECT_EQ(+box.bottom, 5 + std::min(Unit(80).y, Unit(100).y));
}

TEST_F(GeometryExtents, EllipsesAreSampledFromTheWorldAxis) {
    // At 0 degrees the ellipse's axes fall on sample directions. At 10 and 37 they lie between
    // samples, so the true extremes are missed by a little.
    for (double axis : {0.0, 10.0, 37.0}) {
        ElementBuffer ellipse = Ellipse(2, 1, 4, axis, 0.5);
        Box2D box;
        ASSERT_EQ(ElementExtents(&ellipse.common, &box), 1);
        // The sides are those of the 17 points in the directions k·22.5°.
        Box2D samples{DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX};
        for (int k = 0; k <= 16; ++k) {
            // Directions are counted from the world's x axis and not from the ellipse's own, which
            // is what the rotated cases tell apart.
            const Point2D p = PointOnEllipseRecordAtAngle(&ellipse.ellipse, Unit(22.5 * k));
            samples = {std::min(samples.left, p.x), std::max(samples.top, p.y), std::max(samples.right, p.x),
                       std::min(samples.bottom, p.y)};
        }
        ExpectBoxNear(box, samples, 1e-12);
        // Never wider than the true outline, and close to it.
        const Point2D u = Unit(axis);
        const Box2D outline = SampledBox(
            [&](double t) {
                // a and b are the coordinates along the ellipse's axes, with radii 4 and 2. They
                // are then combined with u and its perpendicular (-u.y, u.x) and moved to the
                // centre (2, 1).
                const double a = 4 * std::cos(t * kTwoPi);
                const double b = 2 * std::sin(t * kTwoPi);
                return Point2D{2 + a * u.x - b * u.y, 1 + a * u.y + b * u.x};
            },
            20000);
        // Samples lie on the ellipse, so the box can only fall short of the outline. The 1e-9
        // allows for rounding and for the outline being sampled itself.
        EXPECT_GE(+box.left, outline.left - 1e-9);
        EXPECT_LE(+box.right, outline.right + 1e-9);
        EXPECT_GE(+box.bottom, outline.bottom - 1e-9);
        EXPECT_LE(+box.top, outline.top + 1e-9);
        // Short of the outline by at most what the sampling step misses.
        ExpectBoxNear(box, outline, 0.04 * 4);
        if (axis == 0.0) ExpectBoxNear(box, outline, 1e-9);  // the axis ends are samples
    }
}

TEST_F(GeometryExtents, EllipticArcsAreSampledOverTheirSweep) {
    struct Case {
        double start, end;
        uint16_t flag;
    };
    // The first two cases are the same outline given in both directions. The third passes through
    // 0 degrees, and the fourth is the long way round: 45 - 200 = -155 becomes a sweep of 205.
    const std::vector<Case> cases = {{20, 160, 0}, {160, 20, 1}, {300, 60, 0}, {45, 200, 1}};
    for (const Case& c : cases) {
        ElementBuffer arc = EllipticArc(0, 0, 4, 0, 0.5, c.start, c.end, c.flag);
        Box2D box;
        ASSERT_EQ(ElementExtents(&arc.common, &box), 1);
        const double first = c.flag ? c.end : c.start;
        double sweep = (c.flag ? c.start : c.end) - first;
        // Here < is right where the circular arcs need <=, because equal ends of an elliptic arc
        // mean no sweep and not a full turn.
        if (sweep < 0) sweep += 360;
        // The outline uses the library's own routine for a point at an angle, so this checks the
        // covered sweep and the sampling step, not the formula of the ellipse.
        const Box2D outline = SampledBox(
            [&](double t) { return PointOnEllipticArcRecordAtAngle(&arc.ellipticArc, Unit(first + t * sweep)); },
            20000);
        EXPECT_GE(+box.left, outline.left - 1e-9);
        EXPECT_LE(+box.right, outline.right + 1e-9);
        EXPECT_GE(+box.bottom, outline.bottom - 1e-9);
        EXPECT_LE(+box.top, outline.top + 1e-9);
        ExpectBoxNear(box, outline, 0.04 * 4);
    }
    ElementBuffer flat = EllipticArc(0, 0, 4, 0, 0.5, 30, 30);
    Box2D box;
    ASSERT_EQ(ElementExtents(&flat.common, &box), 1);
    // All samples fall on one point, so the box has neither width nor height but is still reported
    // as found.
    EXPECT_EQ(+box.left, +box.right);
    EXPECT_EQ(+box.top, +box.bottom);
}

TEST_F(GeometryExtents, RotatedTextsMatchTheirOutlines) {
    for (double deg : {0.0, 30.0, 90.0, 135.0, 250.0}) {
        ElementBuffer e = Blank(kText);
        TextAttributeRecord& a = e.text.attributes;
        a.justification = 5;
        // Two characters of 10 × 0.8 = 8 with a spacing of 1 between them make the width 17 used
        // below, half of it on either side of the anchor.
        a.height = 10;
        a.widthFactor = 0.8;
        a.spacing = 1;
        const Point2D d = Unit(deg);
        a.directionCos = d.x;
        a.directionSin = d.y;
        e.text.position.point = {3, 4};
        e.text.string = const_cast<char*>("AB");
        ASSERT_EQ(UpdateTextElementBox(&e.text), 1);
        Box2D box;
        ASSERT_EQ(ElementExtents(&e.common, &box), 1);
        // The frame 17 × 10 centred on the anchor, turned by the angle.
        const Box2D outline = SampledBox(
            [&](double t) {
                const double s = t * 4;
                // At t = 1 the product is 4, which would read past the end of the tables. Capped
                // at 3, the fraction becomes 1 and the point is the closing corner.
                const int edge = std::min(3, static_cast<int>(s));
                const double f = s - edge;
                // The first corner is repeated as the fifth, so that edge 3 can lead back to it.
                const double xs[5] = {-8.5, 8.5, 8.5, -8.5, -8.5};
                const double ys[5] = {5, 5, -5, -5, 5};
                const double x = xs[edge] + f * (xs[edge + 1] - xs[edge]);
                const double y = ys[edge] + f * (ys[edge + 1] - ys[edge]);
                return Point2D{3 + x * d.x - y * d.y, 4 + x * d.y + y * d.x};
            },
            4000);
        // 4000 steps divide evenly into four edges, so every corner is itself a sample and the
        // limit can be this tight.
        ExpectBoxNear(box, outline, 1e-9);
        if (HasFailure()) FAIL() << deg;
    }
}

TEST_F(GeometryExtents, BoxedDataUsesItsBox) {
    ElementBuffer boxed = Blank(kBoxedData);
    // The box is a pair of opposite corners and a direction; with (1, 0) it is upright, so the
    // corners give the sides directly.
    boxed.boxed.box = {{-1, -2}, {3, 4}, {1, 0}};
    Box2D box;
    EXPECT_EQ(ElementExtents(&boxed.common, &box), 1);
    ExpectBoxEq(box, -1, 4, 3, -2);
}

class GeometrySplineExtents : public GeometryExtents {
protected:
    void SetUp() override {
        GeometryExtents::SetUp();
        spline = Blank(kSpline);
        spline.spline.closure = -1;
        // The record points into this fixture's own arrays, so a test changes the curve by
        // overwriting their contents and need not attach them again. Blank has to come first, as
        // it replaces the whole record.
        spline.spline.knots = knots;
        spline.spline.controlPoints = control;
    }
    // Sets up a parabola with x = 2t and y = 4t(1 - t), which peaks at (1, 1) for t = 0.5. The
    // middle control point at height 2 is not reached.
    void Quadratic() {
        const double k[6] = {0, 0, 0, 1, 1, 1};
        const Point2D c[3] = {{0, 0}, {1, 2}, {2, 0}};
        std::memcpy(knots, k, sizeof k);
        std::memcpy(control, c, sizeof c);
        spline.spline.degree = 2;
        spline.spline.knotCount = 6;
        spline.spline.controlCount = 3;
    }
    // The arrays hold at most 16 knots and 8 control points. The copies into them check nothing,
    // so a larger curve needs larger arrays.
    double knots[16] = {};
    Point2D control[8] = {};
    ElementBuffer spline;
};

TEST_F(GeometrySplineExtents, QuadraticReachesItsApexAndIsWidened) {
    Quadratic();
    Box2D box;
    ASSERT_EQ(ElementExtents(&spline.common, &box), 1);
    const double tol = 0.001;
    EXPECT_NEAR(+box.left, -tol, 1e-15);
    EXPECT_NEAR(+box.right, 2 + tol, 1e-15);
    EXPECT_NEAR(+box.bottom, -tol, 1e-15);
    // The top is the curve's peak 1 plus the margin, not the control point's 2.
    EXPECT_NEAR(+box.top, 1 + tol, 1e-12);
    double t = -1;
    EXPECT_EQ(FindSplineSpanExtremum(&spline.spline, 0, 0.5, &t), 1);  // dy/dt reaches 0 at the far end
    EXPECT_NEAR(t, 0.5, 1e-12);
    // dy/dt = 4 - 8t is 0 exactly where this call starts. The peak was already reported as the far
    // end of the call before, so it is not reported twice.
    EXPECT_EQ(FindSplineSpanExtremum(&spline.spline, 0.5, 0.5, &t), 0);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

TEST_F(GeometrySplineExtents, CubicBoxHoldsItsOutline) {
    // Four equal knots at both ends turn the cubic into a single span with the weights b0 to b3
    // used below. Its y is 9t(1 - t), which peaks at 2.25 although the control points reach 3.
    const double k[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    const Point2D c[4] = {{0, 0}, {3, 3}, {-1, 3}, {2, 0}};
    std::memcpy(knots, k, sizeof k);
    std::memcpy(control, c, sizeof c);
    spline.spline.degree = 3;
    spline.spline.knotCount = 8;
    spline.spline.controlCount = 4;
    Box2D box;
    ASSERT_EQ(SplineExtents(&spline.spline, &box), 1);
    const Box2D outline = SampledBox(
        [&](double t) {
            const double s = 1 - t;
            const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
            return Point2D{b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x,
                           b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y};
        },
        20000);
    // The box must hold the outline and the full margin of 0.001. The check after these limits how
    // much larger it may be.
    EXPECT_LE(+box.left, outline.left - 0.001 + 1e-12);
    EXPECT_GE(+box.right, outline.right + 0.001 - 1e-12);
    EXPECT_GE(+box.top, outline.top + 0.001 - 1e-12);
    ExpectBoxNear(box, {outline.left - 0.001, outline.top + 0.001, outline.right + 0.001, outline.bottom - 0.001},
                  0.01);
}

TEST_F(GeometrySplineExtents, NoSpanNoBox) {
    Quadratic();
    // With all knots equal there is no interval of positive length to evaluate, so the spline has
    // no box.
    const double flat[6] = {1, 1, 1, 1, 1, 1};
    std::memcpy(knots, flat, sizeof flat);
    Box2D box = kUntouched;
    EXPECT_EQ(ElementExtents(&spline.common, &box), 0);
    Quadratic();
    spline.spline.degree = 0;
    // Degree 0 with 3 control points needs 3 + 0 + 1 = 4 knots, so the counts agree and the degree
    // itself is what gets refused.
    spline.spline.knotCount = 4;
    EXPECT_EQ(ElementExtents(&spline.common, &box), 0);
}

}  // namespace

/*
 * Checks the callback root search and the replacement of ellipses and elliptic arcs by circular
 * arcs. The search tests feed a straight line with a chosen root and log the abscissae tried, so
 * the order of steps can be checked as well as the result. The arc tests build a record, ask for a
 * number of arcs, then turn the returned centre, radius and direction vectors back into points and
 * compare joints, ends and axis points. The last test exercises two numeric helpers without a
 * host.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "curves/ellipse_fitted_arcs.h"
#include "geometry/conics.h"
#include "geometry/root_search.h"
#include "geometry/vectors.h"
#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;

// Doubles as the callback's user data: offset places the root, and at keeps the abscissae in the
// order they were tried.
struct Recorder {
    double offset;
    std::vector<double> at;
};

// f(x) = x - offset rises with slope 1, so |f| is the plain distance from the root and expected
// steps can be worked out by hand.
double Shifted(double x, void* user) {
    auto* r = static_cast<Recorder*>(user);
    r->at.push_back(x);
    return x - r->offset;
}

TEST(GeometryRootSearch, StepsTurnThenBisect) {
    Recorder r{0.3, {}};
    double x = 0.5, h = 0.1;
    ASSERT_EQ(FindRootWithCallback(0, 1, &x, &h, &Shifted, &r), 1);
    EXPECT_NEAR(x, 0.3, 1e-8);
    // Stops the test here if there are too few samples, since the indexing below is unchecked.
    ASSERT_GE(r.at.size(), 3u);
    EXPECT_EQ(r.at[0], 0.5);
    EXPECT_EQ(r.at[1], 0.6);
    EXPECT_NEAR(r.at[2], 0.6 - 2 * 0.1 / 3, 1e-15);  // |f| grew: the step turns to −1/15
}

// A bound is accepted as the root only if f is small enough there. At x = 0 the first function is
// 1e-5, which passes; the second is 0.01, which fails.
TEST(GeometryRootSearch, StopsAtTheBoundWithoutASignChange) {
    Recorder near{-1e-5, {}};  // f = x + 1e-5, improving toward lo
    double x = 0.5, h = 0.1;
    ASSERT_EQ(FindRootWithCallback(0, 1, &x, &h, &Shifted, &near), 1);
    EXPECT_EQ(x, 0);
    Recorder far{-0.01, {}};
    // The successful call moved x to 0, so both in-out values are set again. The failing call must
    // hand them back unchanged.
    x = 0.5;
    h = 0.1;
    EXPECT_EQ(FindRootWithCallback(0, 1, &x, &h, &Shifted, &far), 0);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(h, 0.1);
}

class GeometryFittedArcs : public GeometryTest {};

Point2D ArcPoint(const ArcRecord& arc, Point2D unit) {
    return {arc.centre.point.x + arc.radius * unit.x, arc.centre.point.y + arc.radius * unit.y};
}

TEST_F(GeometryFittedArcs, TwoArcsOfAnEllipse) {
    ElementBuffer ellipse = Ellipse(0, 0, 4, 0, 0.5);
    ArcRecord arcs[4];
    // A non-zero fill makes untouched output recognisable: the refused request for one arc must
    // leave the 16-bit type reading 0x5A5A.
    std::memset(arcs, 0x5A, sizeof arcs);
    EXPECT_EQ(ApproximateEllipseRecordByArcs(&ellipse.ellipse, 1, arcs), 0);
    EXPECT_EQ(+arcs[0].header.type, 0x5A5A);
    ASSERT_EQ(ApproximateEllipseRecordByArcs(&ellipse.ellipse, 2, arcs), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(+arcs[i].centre.point.x, 0, 1e-12);  // on the minor axis
        // Arc 0 runs from (4, 0) to (-4, 0) and arc 1 returns, so the pair closes.
        EXPECT_POINT_NEAR(ArcPoint(arcs[i], arcs[i].startVector), i == 0 ? 4 : -4, 0, 1e-12);
        EXPECT_POINT_NEAR(ArcPoint(arcs[i], arcs[i].endVector), i == 0 ? -4 : 4, 0, 1e-12);
    }
    // Passing through (0, 2) as well fixes arc 0: centre (0, -3) and radius 5, since 4² + 3² = 5²
    // and 2 + 3 = 5. Arc 1 is its mirror image.
    EXPECT_NEAR(Distance2D(arcs[0].centre.point, {0, 2}), +arcs[0].radius, 1e-12);
    EXPECT_NEAR(Distance2D(arcs[1].centre.point, {0, -2}), +arcs[1].radius, 1e-12);
}

TEST_F(GeometryFittedArcs, FourArcsThroughTheAxisEnds) {
    ElementBuffer ellipse = Ellipse(1, 2, 4, 0, 0.5);
    // The layer is set to show that it is not carried over: the arcs come out on layer 0 but keep
    // the colour.
    ellipse.ellipse.header.layer = 40;
    ellipse.ellipse.attributes.colour = 3;
    ArcRecord arcs[4];
    ASSERT_EQ(ApproximateEllipseRecordByArcs(&ellipse.ellipse, 4, arcs), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(+arcs[i].header.type, kArc);
        EXPECT_EQ(+arcs[i].header.layer, 0);
        EXPECT_EQ(+arcs[i].attributes.colour, 3);
        EXPECT_EQ(+arcs[i].direction, 0);
        const Point2D end = ArcPoint(arcs[i], arcs[i].endVector);
        // The modulo pairs arc 3 with arc 0, so the closing joint is checked too.
        const Point2D next = ArcPoint(arcs[(i + 1) % 4], arcs[(i + 1) % 4].startVector);
        EXPECT_POINT_NEAR(end, next.x, next.y, 1e-9);
    }
    // Arcs 0 and 2 through the ends of the major axis; arc 0 symmetric about it.
    EXPECT_NEAR(Distance2D(arcs[0].centre.point, {5, 2}), +arcs[0].radius, 1e-9);
    EXPECT_NEAR(Distance2D(arcs[2].centre.point, {-3, 2}), +arcs[2].radius, 1e-9);
    EXPECT_NEAR(+arcs[0].centre.point.y, 2, 1e-9);
    // (1, 4) is an end of the minor axis: centre (1, 2) plus 4 · 0.5 upward. The tolerance here is
    // wider than for the major axis ends.
    EXPECT_NEAR(Distance2D(arcs[1].centre.point, {1, 4}), +arcs[1].radius, 1e-6);
}

TEST_F(GeometryFittedArcs, ArcsOfAnEllipticArcRunFromItsStartToItsEnd) {
    ElementBuffer arc = EllipticArc(0, 0, 4, 20, 0.5, 60, 200, 0);
    ArcRecord arcs[3];
    ASSERT_EQ(ApproximateEllipticArcRecordByArcs(&arc.ellipticArc, 3, arcs), 1);
    const Point2D start = PointOnEllipticArcRecordAtAngle(&arc.ellipticArc, arc.ellipticArc.startVector);
    const Point2D end = PointOnEllipticArcRecordAtAngle(&arc.ellipticArc, arc.ellipticArc.endVector);
    EXPECT_POINT_NEAR(ArcPoint(arcs[0], arcs[0].startVector), start.x, start.y, 1e-9);
    EXPECT_POINT_NEAR(ArcPoint(arcs[2], arcs[2].endVector), end.x, end.y, 1e-6);
    // The curve is open, so three arcs have only two joints. The outer ends were compared with the
    // ellipse above.
    for (int i = 0; i < 2; ++i) {
        const Point2D a = ArcPoint(arcs[i], arcs[i].endVector);
        const Point2D b = ArcPoint(arcs[i + 1], arcs[i + 1].startVector);
        EXPECT_POINT_NEAR(a, b.x, b.y, 1e-9);
    }
    // Clockwise records are approximated from their end, counter-clockwise.
    ElementBuffer clockwise = EllipticArc(0, 0, 4, 20, 0.5, 200, 60, 1);
    ArcRecord same[3];
    ASSERT_EQ(ApproximateEllipticArcRecordByArcs(&clockwise.ellipticArc, 3, same), 1);
    // Swapping the ends and the direction describes the same piece of curve, so the middle arcs
    // must agree.
    EXPECT_POINT_NEAR(same[1].centre.point, arcs[1].centre.point.x, arcs[1].centre.point.y, 1e-12);
    ElementBuffer flat = EllipticArc(0, 0, 4, 20, 0.5, 60, 60, 0);
    EXPECT_EQ(ApproximateEllipticArcRecordByArcs(&flat.ellipticArc, 3, arcs), 0);
}

TEST(GeometryFittedArcsPure, OrdinatesAndSampling) {
    using kovren::curves::EllipseOrdinateAt;
    // The second argument selects the half as an angle in radians would: 1 gives the upper
    // ordinate, while -1 and 4, which is past π, give the lower one.
    EXPECT_EQ(EllipseOrdinateAt(0, 1, 4, 2), 2);
    EXPECT_EQ(EllipseOrdinateAt(0, -1, 4, 2), -2);
    EXPECT_EQ(EllipseOrdinateAt(0, 4, 4, 2), -2);
    // Just beyond the semi-axis, 4² - x² turns negative and a bare square root would yield NaN;
    // the expected ordinate is 0.
    EXPECT_EQ(EllipseOrdinateAt(std::nextafter(4.0, 5.0), 0.1, 4, 2), 0);  // never NaN
    double sa = 0, sb = 0;
    kovren::curves::FitArcSamplingRadius(4, 2, kPi / 8, &sa, &sb);
    EXPECT_EQ(sa, 4);
    // Only a range is required of the second value: from the minor semi-axis 2 up to 4² / 2 = 8,
    // the ellipse's radius of curvature at the ends of its minor axis.
    EXPECT_GE(sb, 2);
    EXPECT_LE(sb, 8);
}

}  // namespace

/*
 * Checks evaluation, closest-point search and the on-curve test for spline records against curves
 * simple enough to work out by hand. The fixture owns the knot, control point and weight arrays,
 * and its one record borrows them. A test therefore fills the record through Make or Quadratic
 * first, may then edit the trim fields, and only after that queries it. Each test ends by checking
 * that no library blocks are still live, so calls that return 0 must clean up too.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "curves/spline_closest_point.h"
#include "curves/spline_evaluation.h"
#include "geometry/point_tests.h"
#include "geometry/vectors.h"
#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;
using namespace kovren::curves;

class GeometrySpline : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        SetTolerances(1e-6, 1e-6);
    }
    // The record keeps raw pointers into the fixture's vectors, so they hold only until the next
    // Make replaces those vectors. Clearing the record first drops trim settings left by an
    // earlier shape. The weights array has four entries, so a rational spline built here can have
    // at most four control points.
    void Make(int degree, std::vector<double> k, std::vector<Point2D> c, uint16_t flags = 0) {
        knots = std::move(k);
        control = std::move(c);
        std::memset(&spline, 0, sizeof spline);
        spline.header.type = kSpline;
        spline.closure = -1;
        spline.degree = static_cast<uint16_t>(degree);
        spline.knotCount = static_cast<uint16_t>(knots.size());
        spline.controlCount = static_cast<uint16_t>(control.size());
        spline.splineFlags = flags;
        spline.knots = knots.data();
        spline.controlPoints = control.data();
        if (flags & kSplineRational) spline.weights = weights.data();
    }
    // One clamped span with x = 2t and y = 4t(1 - t), from which the expected values follow: t =
    // 0.25 gives (0.5, 0.75), and the second derivative is (0, -8) throughout.
    void Quadratic() { Make(2, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 2}, {2, 0}}); }

    std::vector<double> knots;
    std::vector<Point2D> control;
    std::vector<double> weights = {1, 1, 1, 1};
    SplineRecord spline;
};

TEST_F(GeometrySpline, EvaluationOrdersAndWindow) {
    Quadratic();
    NurbsEvaluation e;
    ASSERT_EQ(EvaluateSplineRecordClosedSpan(2, 0.5, &spline, &e), 1);
    EXPECT_POINT_EQ(e.point, 1, 1);
    EXPECT_POINT_EQ(e.first, 2, 0);
    EXPECT_POINT_EQ(e.second, 0, -8);
    PointRecord r;
    ASSERT_EQ(EvaluateSplinePoint(&spline, 1, &r), 1);  // the last knot of the range
    EXPECT_POINT_EQ(r.point, 2, 0);
    EXPECT_EQ(+r.flags, 1);
    // A parameter just 1e-12 below the first knot is refused, so no tolerance widens the range.
    EXPECT_EQ(EvaluateSplinePoint(&spline, -1e-12, &r), 0);
    EXPECT_EQ(CountSplineSpans(&spline), 1);
    // Equal weights give the plain curve.
    Make(2, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 2}, {2, 0}}, kSplineRational);
    ASSERT_EQ(EvaluateSplineRecordHalfOpenSpan(2, 0.25, &spline, &e), 1);
    EXPECT_POINT_NEAR(e.point, 0.5, 0.75, 1e-15);
    EXPECT_POINT_NEAR(e.second, 0, -8, 1e-12);
    // Trimmed: points before the window keep the curve's point with code 0.
    Quadratic();
    spline.splineFlags = kSplineTrimmed;
    spline.trimStart = 0.25;
    spline.trimEnd = 0.75;
    ASSERT_EQ(EvaluateSplinePoint(&spline, 0.1, &r), 1);
    EXPECT_EQ(+r.flags, 0);
    ASSERT_EQ(EvaluateSplinePoint(&spline, 0.9, &r), 1);
    EXPECT_EQ(+r.flags, 2);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

TEST_F(GeometrySpline, ClosestPoints) {
    Quadratic();
    Point2D p;
    double t = -1;
    ASSERT_EQ(ClosestPointOnSpline({1, 3}, &spline, &p, &t), 1);
    EXPECT_NEAR(t, 0.5, 1e-6);
    EXPECT_POINT_NEAR(p, 1, 1, 1e-9);
    ASSERT_EQ(ClosestPointOnSpline({0.5, 0.75}, &spline, &p, &t), 1);  // on the curve between knots
    EXPECT_NEAR(t, 0.25, 1e-6);
    ASSERT_EQ(ClosestPointOnSpline({-3, -1}, &spline, &p, &t), 1);
    EXPECT_EQ(t, 0);
    // Trimmed: the nearest point may be a window end.
    spline.splineFlags = kSplineTrimmed;
    spline.trimStart = 0;
    spline.trimEnd = 0.25;
    // Untrimmed, the curve reaches (2, 0) at t = 1. The window stops at 0.25, where the point
    // (0.5, 0.75) is nearer than the start (0, 0).
    ASSERT_EQ(ClosestPointOnSpline({2, 0}, &spline, &p, &t), 1);
    EXPECT_EQ(t, 0.25);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

TEST_F(GeometrySpline, ExactHitsAndDegenerateSplines) {
    Make(1, {0, 0, 1, 2, 2}, {{0, 0}, {1, 1}, {2, 0}});
    Point2D p;
    double t = -1;
    ASSERT_EQ(ClosestPointOnSpline({1, 1}, &spline, &p, &t), 1);
    EXPECT_EQ(t, 1);  // at a knot, at once
    EXPECT_POINT_EQ(p, 1, 1);
    // With coinciding control points the derivatives vanish everywhere, so the search has no slope
    // to follow and reports the first knot.
    Make(2, {0, 0, 0, 1, 2, 2, 2}, {{3, 3}, {3, 3}, {3, 3}, {3, 3}});
    ASSERT_EQ(ClosestPointOnSpline({0, 0}, &spline, &p, &t), 1);
    EXPECT_EQ(t, 0);
    EXPECT_POINT_EQ(p, 3, 3);
    Make(2, {0, 0, 0, 1, 1, 1}, {});
    EXPECT_EQ(ClosestPointOnSpline({0, 0}, &spline, &p, &t), 0);
    Quadratic();
    host().FailAllocation(1);
    EXPECT_EQ(ClosestPointOnSpline({1, 3}, &spline, &p, &t), 0);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

TEST_F(GeometrySpline, PointOnSpline) {
    // Nine knots serve five control points of degree three (5 + 3 + 1). The samples include both
    // ends and the inner knot at 1, where two spans meet.
    Make(3, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {{0, 0}, {1, 3}, {3, -1}, {5, 2}, {6, 0}});
    for (double at : {0.0, 0.3, 1.0, 1.45, 2.0}) {
        PointRecord r;
        ASSERT_EQ(EvaluateSplinePoint(&spline, at, &r), 1);
        EXPECT_EQ(IsPointOnSpline(&spline, r.point), 1) << at;
        EXPECT_EQ(IsPointOnSpline(&spline, {r.point.x, r.point.y + 1e-3}), 0) << at;
    }
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

}  // namespace

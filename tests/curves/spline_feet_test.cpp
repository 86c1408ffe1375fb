#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/interval_division.h"
#include "curves/spline_feet.h"
#include "geometry/vectors.h"
#include "spline_fixture.h"

namespace {

using namespace kovren::curves;
using namespace kovren::host;

class CurvesSplineFeet : public SplineTest {
public:
    void SetUp() override {
        SplineTest::SetUp();
        SetTolerances(1e-6, 1e-6);
    }

    struct Feet {
        int result;
        uint16_t count;
        std::vector<Point2D> points;
        std::vector<double> t;
    };
    Feet Find(Point2D q) {
        Feet f{};
        Point2D* p = nullptr;
        double* t = nullptr;
        f.result = PerpendicularFeetOnSpline(q, &spline, &f.count, &p, &t);
        if (f.count > 0) {
            f.points.assign(p, p + f.count);
            f.t.assign(t, t + f.count);
            EXPECT_EQ(TrackedHostFree(p), 1);
            EXPECT_EQ(TrackedHostFree(t), 1);
        }
        EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
        return f;
    }
};

TEST_F(CurvesSplineFeet, SymmetricCurvesAndEnds) {
    Hump();
    Feet f = Find({2, 5});  // on the axis, convex side: the middle only
    EXPECT_EQ(f.result, 1);
    ASSERT_EQ(f.count, 1);
    EXPECT_NEAR(f.t[0], 0.5, 1e-9);
    EXPECT_POINT_NEAR(f.points[0], 2, 1.5, 1e-9);
    f = Find({-2, 1});  // on the normal at the start: g vanishes there
    ASSERT_EQ(f.count, 1);
    EXPECT_NEAR(f.t[0], 0, 1e-9);
    EXPECT_POINT_NEAR(f.points[0], 0, 0, 1e-9);

    // Below the parabola's apex, inside its centre of curvature: three feet
    // at 0.5 and 0.5 ± √(δ/4).
    Parabola();
    const Point2D q{1, 0.49};
    f = Find(q);
    ASSERT_EQ(f.count, 3);
    std::vector<double> sorted = f.t;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 0.45, 1e-9);
    EXPECT_NEAR(sorted[1], 0.5, 1e-9);
    EXPECT_NEAR(sorted[2], 0.55, 1e-9);
    for (int i = 0; i < 3; ++i) EXPECT_POINT_NEAR(f.points[i], 2 * f.t[i], 4 * f.t[i] * (1 - f.t[i]), 1e-15);
    // δ = 1e-8: the side roots lie within τ = 1e-4 of the middle one and merge.
    f = Find({1, 0.5 - 1e-8});
    ASSERT_EQ(f.count, 1);
    EXPECT_NEAR(f.t[0], 0.5, 1e-4);
}

TEST_F(CurvesSplineFeet, CircleLikeSplines) {
    Circle();
    SetTolerances(0.01, 1e-4);
    Feet f = Find({0.3, 0.2});
    ASSERT_EQ(f.count, 2);
    const double r = std::sqrt(0.13);
    EXPECT_POINT_NEAR(f.points[0], -0.3 / r, -0.2 / r, 1e-9);
    EXPECT_POINT_NEAR(f.points[1], 0.3 / r, 0.2 / r, 1e-9);
    // At the centre g nearly vanishes everywhere: at most 20 flat feet per span.
    f = Find({0, 0});
    EXPECT_EQ(f.result, 1);
    EXPECT_GT(f.count, 4);
    int perSpan[4] = {0, 0, 0, 0};
    for (int i = 0; i < f.count; ++i) {
        EXPECT_NEAR(kovren::geometry::VectorLength(f.points[i]), 1.0, 1e-12);
        ++perSpan[std::min(3, static_cast<int>(f.t[i]))];
    }
    for (int n : perSpan) EXPECT_LE(n, 20);
}

TEST_F(CurvesSplineFeet, TrimWindow) {
    Hump();
    spline.splineFlags = kSplineTrimmed;
    spline.trimStart = 0;
    spline.trimEnd = 0.4;
    uint16_t count = 9;
    Point2D* points = reinterpret_cast<Point2D*>(this);
    double* parameters = reinterpret_cast<double*>(this);
    EXPECT_EQ(PerpendicularFeetOnSpline({2, 5}, &spline, &count, &points, &parameters), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(points, reinterpret_cast<Point2D*>(this));  // nothing handed out
    EXPECT_EQ(parameters, reinterpret_cast<double*>(this));
    spline.trimStart = 0.3;
    spline.trimEnd = 0.7;
    Feet f = Find({2, 5});
    ASSERT_EQ(f.count, 1);
    EXPECT_NEAR(f.t[0], 0.5, 1e-9);
}

TEST_F(CurvesSplineFeet, CornersAtKnots) {
    // A polyline of degree 1. From (2, −1) g jumps across the corner's knot
    // from −1 to 1 without a root; the search ends without a foot.
    Make(1, {0, 0, 1, 2, 2}, {{0, 0}, {1, 0}, {1, 1}});
    struct Case {
        Point2D q;
        std::vector<double> t;
    };
    const std::vector<Case> cases = {{{2, -1}, {}}, {{2, 0.5}, {1.5}}, {{0.5, -1}, {0.5}}, {{-1, -1}, {}}};
    for (const Case& c : cases) {
        Feet f = Find(c.q);
        EXPECT_EQ(f.result, 1);
        ASSERT_EQ(f.t.size(), c.t.size()) << c.q.x << " " << c.q.y;
        for (size_t i = 0; i < c.t.size(); ++i) EXPECT_NEAR(f.t[i], c.t[i], 1e-9);
    }
}

TEST_F(CurvesSplineFeet, RefusedRecordsAndMemory) {
    struct Case {
        const char* name;
        void (*spoil)(CurvesSplineFeet*);
    };
    const std::vector<Case> cases = {
        {"coincident points", [](CurvesSplineFeet* t) { t->control = {{1, 1}, {1, 1}, {1, 1}, {1, 1}}; }},
        {"knots decreasing", [](CurvesSplineFeet* t) { t->knots[4] = -1; }},
        {"no knots", [](CurvesSplineFeet* t) { t->spline.knots = nullptr; }},
        {"stray weights", [](CurvesSplineFeet* t) { t->spline.weights = t->knots.data(); }},
        {"no control points", [](CurvesSplineFeet* t) { t->spline.controlPoints = nullptr; }},
    };
    for (const Case& c : cases) {
        Hump();
        c.spoil(this);
        spline.controlPoints = spline.controlPoints ? control.data() : nullptr;
        EXPECT_EQ(Find({2, 5}).result, 0) << c.name;
    }
    Hump();
    host().FailAllocation(1);  // the copy
    EXPECT_EQ(Find({2, 5}).result, 0);
    // Failures later shorten the search; nothing is left behind.
    for (int k = 2; k < 40; k += 3) {
        host().FailAllocation(k);
        const Feet f = Find({2, 5});
        EXPECT_LE(f.count, 1) << k;
    }
}

TEST_F(CurvesSplineFeet, CountsThatDisagreeReadNoKnotBeyondTheArray) {
    // Four control points of a cubic but only four knots: the span walk ends
    // at the knot range instead of the control count.
    Make(3, {0, 0, 1, 1}, {{0, 0}, {1, 2}, {3, 2}, {4, 0}});
    const Feet f = Find({2, 5});
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.count, 0);
}

TEST_F(CurvesSplineFeet, FootFunctionAndItsScale) {
    Parabola();
    FootValue v;
    ASSERT_EQ(EvaluateFootFunction(&spline, 0.5, &v), 1);
    EXPECT_EQ(v.g, 2.0);  // (1, 1)·(2, 0)
    EXPECT_EQ(v.slope, -4.0);  // (2, 0)·(2, 0) + (1, 1)·(0, −8)
    EXPECT_EQ(EvaluateFootFunction(&spline, 1.5, &v), 0);
    const double four = EstimateFootFunctionScale(&spline, 4);
    EXPECT_GT(four, 0.0);
    EXPECT_EQ(EstimateFootFunctionScale(&spline, 0), four);  // the count kept
    const double three = EstimateFootFunctionScale(&spline, 3);
    EXPECT_NE(three, four);
    EXPECT_EQ(EstimateFootFunctionScale(&spline, -1), three);
}

TEST(CurvesIntervalDivision, NewtonPointsOrHalves) {
    struct Case {
        double va, sa, vb, sb;
        std::vector<double> division;
    };
    const std::vector<Case> cases = {
        {-1, 2, 1, 2, {0, 0.25, 0.5, 0.75, 1}},  // both ends point at 0.5: one point
        {-0.2, 1, 0.3, 1, {0, 0.2, 0.7, 1}},     // two points, in order
        {0.3, -1, -0.2, -1, {0, 0.3, 0.8, 1}},   // two points found in reverse order
        {-5, 1, 5, 1, {0, 0.5, 1}},              // the steps leave the interval
        {-1, 1e-10, 1, 1e-10, {0, 0.5, 1}},      // flat ends
        {-0.5, 1, 0.49995, 1, {0, 0.25, 0.5, 0.75, 1}},  // the second within tau of the first
    };
    for (const Case& c : cases) {
        double division[5];
        const int pieces = DivideAtNewtonPoints(0, 1, c.va, c.sa, c.vb, c.sb, 1e-4, division);
        ASSERT_EQ(static_cast<size_t>(pieces + 1), c.division.size()) << c.va;
        for (int i = 0; i <= pieces; ++i) EXPECT_NEAR(division[i], c.division[i], 1e-15) << c.va << " " << i;
    }
}

TEST_F(CurvesSplineFeet, WeightsWithoutSumFindNothingAndEnd) {
    Make(2, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 0});
    const Feet f = Find({1, 3});
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.count, 0);
}

}  // namespace

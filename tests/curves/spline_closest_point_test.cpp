#include "curves/spline_closest_point.h"
#include "spline_fixture.h"

namespace {

using namespace kovren::curves;

class CurvesSplineClosest : public SplineTest {};

TEST_F(CurvesSplineClosest, PointsWithoutWeightSumAreNoCandidates) {
    // The first weight 0: the curve's start is not a number, its end (2, 0)
    // is the nearest point to (3, 0).
    Make(2, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 2}, {2, 0}}, {0, 1, 1});
    Point2D p{7, 7};
    double t = 9;
    ASSERT_EQ(ClosestPointOnSpline({3, 0}, &spline, &p, &t), 1);
    EXPECT_POINT_NEAR(p, 2, 0, 1e-12);
    EXPECT_EQ(t, 1.0);
    // No weight at all: no span end gives a candidate.
    Make(2, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 0});
    EXPECT_EQ(ClosestPointOnSpline({3, 0}, &spline, &p, &t), 0);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

}  // namespace

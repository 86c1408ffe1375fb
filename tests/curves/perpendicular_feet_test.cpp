#include <cmath>
#include <vector>

#include "curves/perpendicular_feet.h"
#include "geometry/geometry_fixture.h"
#include "geometry/vectors.h"

namespace {

using namespace kovren::curves;
using namespace kovren::host;
using kovren::geometry::CrossProduct;
using kovren::geometry::VectorBetween;

class CurvesFeet : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        SetTolerances(0.01, 1e-4);
    }
    static ElementBuffer Circle(double cx, double cy, double r) {
        auto e = Blank(kCircle);
        e.circle.centre.point = {cx, cy};
        e.circle.radius = r;
        return e;
    }
};

TEST_F(CurvesFeet, LineFeetAreFlaggedByTheStoredSegment) {
    struct Case {
        Point2D p;
        uint8_t openEnds;
        Point2D foot;
        uint16_t flags;
    };
    const std::vector<Case> cases = {
        {{5, 3}, 0, {5, 0}, 1},
        {{12, -1}, 0, {12, 0}, 2},        // beyond the end
        {{10.005, 2}, 0, {10.005, 0}, 1},  // at the end within the tolerance
        {{-3, 1}, 0, {-3, 0}, 2},
        {{12, -1}, 0x0F, {12, 0}, 2},  // an unbounded end does not extend the flag
    };
    for (const Case& c : cases) {
        ElementBuffer line = Line(0, 0, 10, 0, c.openEnds, c.openEnds);
        PointRecord out{{7, 7}, 7};
        EXPECT_EQ(PerpendicularFootOnLine(c.p, &line.line, &out), 1);
        EXPECT_POINT_NEAR(out.point, c.foot.x, c.foot.y, 1e-12);
        EXPECT_EQ(+out.flags, c.flags) << c.p.x;
    }
    // A point already on a slanted line is its own foot, bit for bit.
    ElementBuffer slanted = Line(0, 0, 3, 7, 0, 0);
    const Point2D on{3.0 / 7.0 * 2.3, 2.3};
    PointRecord out;
    PerpendicularFootOnLine(on, &slanted.line, &out);
    EXPECT_POINT_EQ(out.point, on.x, on.y);
}

TEST_F(CurvesFeet, CircleAndArcFeet) {
    Point2D near, far;
    EXPECT_EQ(CircleFeetFromCentre({3, 4}, {0, 0}, 2, &near, &far), 2);
    EXPECT_POINT_NEAR(near, 1.2, 1.6, 1e-15);
    EXPECT_POINT_NEAR(far, -1.2, -1.6, 1e-15);
    EXPECT_EQ(CircleFeetFromCentre({1, 1}, {1, 1}, 2, &near, &far), 2);  // at the centre
    EXPECT_POINT_EQ(near, 1, 3);
    EXPECT_POINT_EQ(far, 1, -1);

    ElementBuffer circle = Circle(1, 1, 2);
    PointRecord feet[2];
    EXPECT_EQ(PerpendicularFeetOnCircle({1, 5}, &circle.circle, feet), 2);
    EXPECT_POINT_EQ(feet[0].point, 1, 3);
    EXPECT_POINT_EQ(feet[1].point, 1, -1);
    EXPECT_EQ(+feet[0].flags, 1);
    EXPECT_EQ(+feet[1].flags, 1);

    // A quarter arc; the position 0.005 rad before its start is within the
    // distance margin (0.01 / 1) but not within half the angle tolerance.
    ElementBuffer arc = Arc(0, 0, 1, 0, 90);
    const Point2D justBefore{std::cos(-0.005), std::sin(-0.005)};
    struct Case {
        Point2D p;
        uint16_t nearFlags;
        uint16_t farFlags;
    };
    const std::vector<Case> cases = {
        {{1, 1}, 1, 2},
        {{-1, -1}, 2, 1},
        {{2 * justBefore.x, 2 * justBefore.y}, 1, 2},    // the position as the near foot
        {{-2 * justBefore.x, -2 * justBefore.y}, 2, 2},  // the same position as the far foot
        {{-1, 1e-9}, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PerpendicularFeetOnArc(c.p, &arc.arc, feet), 2);
        EXPECT_EQ(+feet[0].flags, c.nearFlags) << c.p.x << " " << c.p.y;
        EXPECT_EQ(+feet[1].flags, c.farFlags) << c.p.x << " " << c.p.y;
    }
    ElementBuffer clockwise = Arc(0, 0, 1, 0, 90, 1);  // the other three quarters
    PerpendicularFeetOnArc({1, 1}, &clockwise.arc, feet);
    EXPECT_EQ(+feet[0].flags, 2);
    EXPECT_EQ(+feet[1].flags, 1);
}

// The foot condition: F on the ellipse and P − F along its normal.
void ExpectEllipseFoot(Point2D p, Point2D f, Point2D centre, double a, double b, double axisDeg) {
    const double t = axisDeg * 3.141592653589793 / 180;
    const Point2D u{std::cos(t), std::sin(t)};
    const Point2D d = VectorBetween(centre, f);
    const double x = d.x * u.x + d.y * u.y;
    const double y = -d.x * u.y + d.y * u.x;
    EXPECT_NEAR(x * x / (a * a) + y * y / (b * b), 1.0, 1e-12);
    const Point2D n{x / (a * a), y / (b * b)};  // local normal
    const Point2D world{n.x * u.x - n.y * u.y, n.x * u.y + n.y * u.x};
    EXPECT_NEAR(CrossProduct(world, VectorBetween(f, p)), 0.0, 1e-12);
}

TEST_F(CurvesFeet, EllipseFeet) {
    // Centre of an ellipse with A > B: the four vertices, minor axis first.
    ElementBuffer turned = Ellipse(1, 2, 4, 30, 0.5);
    PointRecord feet[4];
    ASSERT_EQ(PerpendicularFeetOnEllipse({1, 2}, &turned.ellipse, feet), 4);
    const Point2D u = Unit(30);
    const Point2D n{-u.y, u.x};
    const Point2D vertices[4] = {{1 + 2 * n.x, 2 + 2 * n.y},
                                 {1 - 2 * n.x, 2 - 2 * n.y},
                                 {1 + 4 * u.x, 2 + 4 * u.y},
                                 {1 - 4 * u.x, 2 - 4 * u.y}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_POINT_NEAR(feet[i].point, vertices[i].x, vertices[i].y, 1e-14);
        EXPECT_EQ(+feet[i].flags, 1);
    }

    struct Case {
        Point2D p;
        uint16_t count;
        std::vector<Point2D> expected;  // empty: check the foot condition only
    };
    const std::vector<Case> cases = {
        {{0, 5}, 2, {{0, 1}, {0, -1}}},
        {{3, 0}, 2, {{2, 0}, {-2, 0}}},  // one root: the opposite point is added
        {{0.5, 0.2}, 4, {}},             // inside the evolute
        {{3, 2}, 2, {}},
        {{-0.8, -0.3}, 4, {}},
        {{0.5, 4}, 2, {}},  // its quartic's resolvent gives e = 0
    };
    ElementBuffer plain = Ellipse(0, 0, 2, 0, 0.5);
    for (const Case& c : cases) {
        PointRecord out[4];
        ASSERT_EQ(PerpendicularFeetOnEllipse(c.p, &plain.ellipse, out), c.count) << c.p.x << " " << c.p.y;
        for (uint16_t i = 0; i < c.count; ++i) {
            if (!c.expected.empty()) EXPECT_POINT_NEAR(out[i].point, c.expected[i].x, c.expected[i].y, 1e-14);
            ExpectEllipseFoot(c.p, out[i].point, {0, 0}, 2, 1, 0);
        }
    }
    // A second radius along the stored axis (ratio above 1) turns the frame.
    ElementBuffer tall = Ellipse(0, 0, 1, 0, 2);
    PointRecord out[4];
    ASSERT_EQ(PerpendicularFeetOnEllipse({3, 0.5}, &tall.ellipse, out), 2);
    for (int i = 0; i < 2; ++i) ExpectEllipseFoot({3, 0.5}, out[i].point, {0, 0}, 2, 1, 90);

    // Equal radii and P at the centre: every coefficient vanishes.
    ElementBuffer round = Ellipse(0, 0, 2, 0, 1);
    PointRecord none[4];
    EXPECT_EQ(PerpendicularFeetOnEllipse({0, 0}, &round.ellipse, none), 0);
    for (const PointRecord& r : none) EXPECT_EQ(+r.flags, 0);
}

TEST_F(CurvesFeet, EllipticArcFeetAreFlaggedBySweep) {
    ElementBuffer upper = EllipticArc(0, 0, 2, 0, 0.5, 0, 180);
    PointRecord feet[4];
    ASSERT_EQ(PerpendicularFeetOnEllipticArc({0, 5}, &upper.ellipticArc, feet), 2);
    EXPECT_POINT_NEAR(feet[0].point, 0, 1, 1e-14);
    EXPECT_EQ(+feet[0].flags, 1);
    EXPECT_POINT_NEAR(feet[1].point, 0, -1, 1e-14);
    EXPECT_EQ(+feet[1].flags, 2);
    ASSERT_EQ(PerpendicularFeetOnEllipticArc({0.5, 0.2}, &upper.ellipticArc, feet), 4);
    for (const PointRecord& r : feet) EXPECT_EQ(+r.flags, r.point.y > -1e-12 ? 1 : 2) << r.point.x;
}

}  // namespace

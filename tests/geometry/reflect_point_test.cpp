/*
 * Checks mirroring a point in an element, where the result is 2 · foot - p and the foot is the
 * nearest perpendicular foot on the curve. A table covers lines, circles, arcs and ellipses, and
 * splines come from the curve fixture, which holds the current spline that Element() passes on.
 * The last test covers elements that offer no usable foot, for which the call returns 0 and leaves
 * the output alone.
 */
#include <cmath>
#include <vector>

#include "curves/spline_fixture.h"
#include "geometry/point_tests.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;

class GeometryReflect : public SplineTest {
protected:
    void SetUp() override {
        SplineTest::SetUp();
        SetTolerances(0.001, 1e-5);
    }
};

TEST_F(GeometryReflect, MirroredInTheNearestFoot) {
    struct Case {
        const char* name;
        ElementBuffer element;
        Point2D p;
        Point2D mirrored;
    };
    auto circle = Blank(kCircle);
    circle.circle.centre.point = {1, 1};
    circle.circle.radius = 5;
    // The foot is taken on the full carrier, not the drawn piece: (9, 2) is mirrored beyond the
    // segment's end at x = 4, and (-3, 0) uses (-2, 0) outside the arc's sweep. For the outer
    // circle point, the offset (4.5, 6) has length 7.5; cut to 5 it is (3, 4), giving foot (4, 5)
    // and image (2.5, 3).
    const std::vector<Case> cases = {
        {"x axis", Line(-3, 0, 4, 0), {1, 1}, {1, -1}},
        {"beyond the segment", Line(-3, 0, 4, 0), {9, 2}, {9, -2}},
        {"slanted line", Line(0, 0, 1, 1), {2, 0}, {0, 2}},
        {"on the line", Line(0, 0, 1, 1), {0.25, 0.25}, {0.25, 0.25}},
        {"circle, outside", circle, {5.5, 7}, {2.5, 3}},  // foot (4, 5)
        {"circle, inside", circle, {1, 3}, {1, 9}},     // foot (1, 6)
        {"arc", Arc(0, 0, 2, 0, 90), {3, 0}, {1, 0}},
        {"arc, the carrier's foot", Arc(0, 0, 2, 0, 90), {-3, 0}, {-1, 0}},
        {"ellipse, above", Ellipse(0, 0, 2, 0, 0.5), {0, 5}, {0, -3}},
        {"ellipse, beside", Ellipse(0, 0, 2, 0, 0.5), {3, 0}, {1, 0}},
        {"turned ellipse", Ellipse(1, 1, 2, 90, 0.5), {4, 1}, {0, 1}},  // foot (2, 1)
        {"elliptic arc", EllipticArc(0, 0, 2, 0, 0.5, 0, 180), {0, 1.5}, {0, 0.5}},
    };
    for (const Case& c : cases) {
        Point2D out{7, 7};
        EXPECT_EQ(ReflectPointInElement(c.p, &c.element.common, &out), 1) << c.name;
        EXPECT_POINT_NEAR(out, c.mirrored.x, c.mirrored.y, 1e-12);
    }
    Point2D out;
    const ElementBuffer axis = Line(-3, 0, 4, 0);
    ReflectPointInElement({1, 1}, &axis.common, &out);
    EXPECT_POINT_EQ(out, 1, -1);
}

TEST_F(GeometryReflect, Splines) {
    // C(t) = (2t, 4t(1 − t)); the apex (1, 1) is the foot from above.
    Parabola();
    Point2D out;
    EXPECT_EQ(ReflectPointInElement({1, 3}, Element(), &out), 1);
    EXPECT_POINT_NEAR(out, 1, -1, 1e-9);
    // From (1, 0.49) the nearer feet are (0.9, 0.99) and (1.1, 0.99).
    EXPECT_EQ(ReflectPointInElement({1, 0.49}, Element(), &out), 1);
    // Both feet are √0.26 ≈ 0.5099 away, just nearer than the apex at 0.51, so either may be
    // chosen. The images are (0.8, 1.49) and (1.2, 1.49), hence the absolute value.
    EXPECT_NEAR(std::fabs(out.x - 1), 0.2, 1e-9);
    EXPECT_NEAR(out.y, 1.49, 1e-9);
    // The unit circle: (2, 0) has the feet (1, 0) and (−1, 0).
    Circle();
    EXPECT_EQ(ReflectPointInElement({2, 0}, Element(), &out), 1);
    // The nearer foot (1, 0) gives the origin; the far one would give (-4, 0).
    EXPECT_POINT_NEAR(out, 0, 0, 1e-9);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

TEST_F(GeometryReflect, NoFootNoMirror) {
    const Point2D p{1, 3};
    Point2D out{7, 7};
    auto point = Blank(kPoint);
    point.point.point.point = {1, 1};
    EXPECT_EQ(ReflectPointInElement(p, &point.common, &out), 0);
    auto text = Blank(kText);
    EXPECT_EQ(ReflectPointInElement(p, &text.common, &out), 0);
    // Ratio 1 makes this a circle about p, so no point on it is nearer than another.
    const ElementBuffer round = Ellipse(1, 3, 2, 0, 1);  // p at its centre
    EXPECT_EQ(ReflectPointInElement(p, &round.common, &out), 0);
    Parabola();
    control = {{1, 1}, {1, 1}, {1, 1}};  // a spline the feet refuse
    // Assigning to the vector may move its storage, so the record's pointer is taken again.
    spline.controlPoints = control.data();
    EXPECT_EQ(ReflectPointInElement(p, Element(), &out), 0);
    // One check after all four refusals suffices, as any write would have replaced the starting
    // (7, 7).
    EXPECT_POINT_EQ(out, 7, 7);
}

}  // namespace

/*
 * Checks the conic routines by building small element records, handing them over and comparing the
 * results with values worked out by hand. The cases run from axes and circle centres to end
 * points, points in a given direction and whole rows of samples. Elliptic arcs and ellipses go
 * through two samplers, one stepping by polar direction and one by the ellipse parameter, and the
 * tests pin down where the two differ. Outputs preset to odd values show whether a refused call
 * has written to them.
 */
#include "geometry/conics.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/vectors.h"
#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;

class GeometryConics : public GeometryTest {};

TEST_F(GeometryConics, EllipseAxesFollowTheRatio) {
    double a, b;
    Point2D u;
    ElementBuffer wide = Ellipse(1, 1, 3, 0, 0.5);
    EllipseAxes(&wide.ellipse, &a, &b, &u);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1.5);
    EXPECT_POINT_EQ(u, 1, 0);
    // The first radius 2 times the ratio 2 gives 4. That longer radius is reported as a, so u
    // turns a quarter turn away from the first axis and b keeps the 2.
    ElementBuffer tall = Ellipse(0, 0, 2, 0, 2);  // ratio 2: the major axis along +y
    EXPECT_EQ(GetEllipseAxes(&tall.ellipse, &a, &b, &u), 1);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);
    EXPECT_POINT_NEAR(u, 0, 1, 1e-15);
    // A first radius of 0 is replaced by 1e-9 before the ratio is applied, which is why b comes
    // out as half of that and not as 0.
    ElementBuffer degenerate = Ellipse(5, 5, 0, 0, 0.5);
    EllipseAxes(&degenerate.ellipse, &a, &b, &u);
    EXPECT_EQ(a, 1e-9);
    EXPECT_EQ(b, 0.5e-9);
    ElementBuffer arc = EllipticArc(0, 0, 2, 30, 0.5, 0, 90);
    EXPECT_EQ(GetEllipticArcAxes(&arc.ellipticArc, &a, &b, &u), 1);
    EXPECT_NEAR(a, 2, 1e-15);
    EXPECT_POINT_NEAR(u, std::sqrt(3) / 2, 0.5, 1e-15);
}

TEST_F(GeometryConics, CircleCentres) {
    // Points on one line have no common circle. This routine has no status to return, so the
    // centre (1e99, 1e99) is its refusal; the bisector version below returns 0 and writes the same
    // point.
    EXPECT_POINT_EQ(CircleCentreFromThreePoints({0, 0}, {1, 0}, {2, 0}), 1e99, 1e99);
    EXPECT_POINT_NEAR(CircleCentreFromThreePoints({1, 0}, {0, 1}, {-1, 0}), 0, 0, 1e-15);
    // All three points lie 2 away from (1, 2).
    EXPECT_POINT_NEAR(CircleCentreFromThreePoints({3, 2}, {1, 4}, {-1, 2}), 1, 2, 1e-14);
    Point2D c;
    EXPECT_EQ(CircleCentreByBisectors({0, 0}, {1, 0}, {2, 0}, &c), 0);
    EXPECT_POINT_EQ(c, 1e99, 1e99);
    EXPECT_EQ(CircleCentreByBisectors({3, 2}, {1, 4}, {-1, 2}, &c), 1);
    EXPECT_POINT_NEAR(c, 1, 2, 1e-14);
}

TEST_F(GeometryConics, ArcThroughThreePointsKeepsTheCallersFields) {
    ElementBuffer e = Blank(kArc);
    // Direction and colour are set beforehand because they must survive the call, whereas the 9 in
    // the centre's flags must be cleared.
    e.arc.direction = 1;
    e.arc.attributes.colour = 7;
    e.arc.centre.flags = 9;
    // The points run counter-clockwise, yet the direction stays 1, so it is not derived from their
    // order and a caller has to set it. The vectors are unit length: (2, 0) over the radius 2
    // gives (1, 0).
    EXPECT_EQ(ArcThroughThreePoints({2, 0}, {0, 2}, {-2, 0}, &e.arc), 1);
    EXPECT_POINT_NEAR(e.arc.centre.point, 0, 0, 1e-15);
    EXPECT_EQ(+e.arc.centre.flags, 0);
    EXPECT_NEAR(+e.arc.radius, 2, 1e-15);
    EXPECT_POINT_NEAR(e.arc.startVector, 1, 0, 1e-15);
    EXPECT_POINT_NEAR(e.arc.endVector, -1, 0, 1e-15);
    EXPECT_EQ(+e.arc.direction, 1);
    EXPECT_EQ(+e.arc.attributes.colour, 7);
    EXPECT_EQ(ArcThroughThreePoints({0, 0}, {1, 1}, {2, 2}, &e.arc), 0);
}

TEST_F(GeometryConics, EndPointsByType) {
    Point2D s{7, 7}, e{8, 8};
    ElementBuffer arc = Arc(1, 1, 2, 90, 0, 1);  // clockwise: still the start field first
    EXPECT_EQ(ElementEndPoints(&arc.common, &s, &e), 1);
    EXPECT_POINT_NEAR(s, 1, 3, 1e-15);
    EXPECT_POINT_EQ(e, 3, 1);
    ElementBuffer line = Line(1, 2, 3, 4);
    EXPECT_EQ(ElementEndPoints(&line.common, &s, &e), 1);
    EXPECT_POINT_EQ(s, 1, 2);
    EXPECT_POINT_EQ(e, 3, 4);
    // The second radius is 2 × 0.5 = 1, so the end at 90 degrees is (0, 1).
    ElementBuffer ellipticArc = EllipticArc(0, 0, 2, 0, 0.5, 0, 90);
    EXPECT_EQ(ElementEndPoints(&ellipticArc.common, &s, &e), 1);
    EXPECT_POINT_NEAR(s, 2, 0, 1e-15);
    EXPECT_POINT_NEAR(e, 0, 1, 1e-15);
    ElementBuffer circle = Blank(kCircle);
    // Earlier calls have overwritten s, so it is preset again to show that a type without ends
    // leaves it alone.
    s = {7, 7};
    EXPECT_EQ(ElementEndPoints(&circle.common, &s, &e), 0);
    EXPECT_POINT_EQ(s, 7, 7);
}

TEST_F(GeometryConics, SplineEndPoints) {
    // Three equal knots at both ends, for degree 2, make the curve start and finish on its first
    // and last control points. The counts must agree: 3 control points + degree 2 + 1 = 6 knots.
    double knots[6] = {0, 0, 0, 1, 1, 1};
    Point2D control[3] = {{0, 0}, {1, 2}, {2, 0}};
    ElementBuffer spline = Blank(kSpline);
    spline.spline.degree = 2;
    spline.spline.knotCount = 6;
    spline.spline.controlCount = 3;
    spline.spline.knots = knots;
    spline.spline.controlPoints = control;
    Point2D s, e;
    EXPECT_EQ(ElementEndPoints(&spline.common, &s, &e), 1);
    EXPECT_POINT_EQ(s, 0, 0);
    EXPECT_POINT_EQ(e, 2, 0);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);  // evaluation scratch given back
}

TEST_F(GeometryConics, PointsInADirection) {
    ElementBuffer circle = Blank(kCircle);
    circle.circle.centre.point = {1, 1};
    circle.circle.radius = 2;
    EXPECT_POINT_EQ(CirclePointAtDirection(&circle.circle, {0, 1}), 1, 3);
    ElementBuffer arc = Arc(1, 1, 2, 0, 90);
    // The direction (-1, 0) lies outside the sweep from 0 to 90 degrees and still gives a point:
    // the arc is treated as its full circle.
    EXPECT_POINT_EQ(ArcPointAtDirection(&arc.arc, {-1, 0}), -1, 1);
    // A rotated ellipse: the point lies on the ray and on the ellipse.
    const double axis = 30;
    ElementBuffer ellipse = Ellipse(2, -1, 4, axis, 0.5);
    for (double deg = 0; deg < 360; deg += 15) {
        const Point2D d = Unit(deg);
        const Point2D p = PointOnEllipseRecordAtAngle(&ellipse.ellipse, d);
        const Point2D v{p.x - 2, p.y + 1};
        // A zero cross product puts the point on the line along d, and the positive dot product
        // puts it on the side d points to. Both are needed, since the opposite point of the
        // ellipse passes the first test too.
        EXPECT_NEAR(CrossProduct(d, v), 0, 1e-12) << deg;
        EXPECT_GT(DotProduct(d, v), 0) << deg;
        const Point2D u = Unit(axis);
        // x and y are the offset in the ellipse's own axes, divided by the radii 4 and 4 × 0.5 =
        // 2, so a point on the ellipse gives x² + y² = 1.
        const double x = DotProduct(v, u) / 4;
        const double y = CrossProduct(u, v) / 2;
        EXPECT_NEAR(x * x + y * y, 1, 1e-12) << deg;
    }
    ElementBuffer ellipticArc = EllipticArc(0, 0, 4, 0, 0.5, 0, 90);
    EXPECT_POINT_NEAR(PointOnEllipticArcRecordAtAngle(&ellipticArc.ellipticArc, {0, 1}), 0, 2, 1e-15);
}

TEST_F(GeometryConics, SamplesByDirection) {
    ElementBuffer ellipse = Ellipse(0, 0, 4, 0, 0.5);
    Point2D points[17];
    EXPECT_EQ(EllipsePointsByDirection(&ellipse.ellipse, 17, points), 1);
    for (int i = 0; i < 17; ++i) {
        // Steps are equal in polar angle: 360 / 16 = 22.5 degrees. Equal parameter steps would put
        // point 1 at about 11.7 degrees on this ellipse.
        EXPECT_NEAR(VectorAngle(points[i]) - VectorAngle(Unit(22.5 * i)), 0, 1e-12) << i;
    }
    EXPECT_POINT_NEAR(points[16], points[0].x, points[0].y, 1e-12);
    Point2D untouched[2] = {{9, 9}, {9, 9}};
    EXPECT_EQ(EllipsePointsByDirection(&ellipse.ellipse, 2, untouched), 0);
    EXPECT_POINT_EQ(untouched[0], 9, 9);

    // Clockwise arcs are sampled counter-clockwise from their end.
    ElementBuffer arc = EllipticArc(0, 0, 4, 0, 0.5, 90, 0, 1);
    EXPECT_EQ(EllipticArcPointsByDirection(&arc.ellipticArc, 5, points), 1);
    EXPECT_POINT_NEAR(points[0], 4, 0, 1e-15);
    EXPECT_POINT_NEAR(points[4], 0, 2, 1e-12);
    // Point 2 of 5 is halfway through the quarter turn in polar angle, at 45 degrees.
    EXPECT_NEAR(VectorAngle(points[2]), kPi / 4, 1e-12);

    // Equal ends: n identical points from both samplers, not a full ellipse.
    ElementBuffer flat = EllipticArc(0, 0, 4, 0, 0.5, 45, 45);
    EXPECT_EQ(EllipticArcPointsByDirection(&flat.ellipticArc, 5, points), 1);
    for (int i = 1; i < 5; ++i) EXPECT_POINT_EQ(points[i], points[0].x, points[0].y);
    EXPECT_EQ(EllipticArcPointsByParameter(&flat.ellipticArc, 5, points), 1);
    for (int i = 1; i < 5; ++i) EXPECT_POINT_EQ(points[i], points[0].x, points[0].y);
}

TEST_F(GeometryConics, SamplesByParameter) {
    ElementBuffer ellipse = Ellipse(1, 1, 2, 0, 2);  // major radius 4 along +y
    Point2D points[5];
    EXPECT_EQ(EllipsePointsByParameter(&ellipse.ellipse, 5, points), 1);
    EXPECT_POINT_NEAR(points[0], 1, 5, 1e-14);
    // Parameter 0 is the end of the longer axis, here +y, and the parameter grows
    // counter-clockwise, so a quarter turn later the point lies 2 to the left of the centre.
    EXPECT_POINT_NEAR(points[1], -1, 1, 1e-14);
    EXPECT_POINT_NEAR(points[2], 1, -3, 1e-14);
    EXPECT_POINT_NEAR(points[4], 1, 5, 1e-14);

    ElementBuffer point = Ellipse(3, 3, 0, 0, 0.5);  // no first radius: every point is the centre
    EXPECT_EQ(EllipsePointsByParameter(&point.ellipse, 5, points), 1);
    for (const Point2D& p : points) EXPECT_POINT_EQ(p, 3, 3);

    ElementBuffer arc = EllipticArc(0, 0, 4, 0, 0.5, 0, 90);
    EXPECT_EQ(EllipticArcPointsByParameter(&arc.ellipticArc, 3, points), 1);
    EXPECT_POINT_NEAR(points[0], 4, 0, 1e-14);
    // Halfway in the parameter is not halfway in angle: this point lies at about 26.6 degrees,
    // where the sampler by direction gives 45.
    EXPECT_POINT_NEAR(points[1], 4 * std::cos(kPi / 4), 2 * std::sin(kPi / 4), 1e-14);
    EXPECT_POINT_NEAR(points[2], 0, 2, 1e-14);
    // One point leaves no interval to spread over the sweep, so the call is refused.
    EXPECT_EQ(EllipticArcPointsByParameter(&arc.ellipticArc, 1, points), 0);
}

}  // namespace

#include <cmath>
#include <vector>

#include "curves/ellipse_four_arcs.h"
#include "geometry/conics.h"
#include "geometry/vectors.h"
#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;
using kovren::curves::EllipseArcApproximation;

class GeometryEllipseArcs : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        SetTolerances(1e-6, 1e-6);
    }
};

Point2D ArcStart(const ArcRecord& arc) {
    const Point2D c = arc.centre.point;
    return {c.x + arc.radius * arc.startVector.x, c.y + arc.radius * arc.startVector.y};
}

Point2D ArcEnd(const ArcRecord& arc) {
    const Point2D c = arc.centre.point;
    return {c.x + arc.radius * arc.endVector.x, c.y + arc.radius * arc.endVector.y};
}

// How far a point lies off the ellipse a × b along x, in its radial direction.
double OffEllipse(Point2D p, Point2D centre, double a, double b) {
    const double x = p.x - centre.x, y = p.y - centre.y;
    return std::fabs(std::sqrt(x * x + y * y) * (1 - 1 / std::sqrt(x * x / (a * a) + y * y / (b * b))));
}

TEST_F(GeometryEllipseArcs, FourCentreConstruction) {
    ArcRecord arcs[5];
    int32_t first = -1, last = -1;
    ASSERT_EQ(EllipseArcApproximation(0, {0, 0}, 2, 1, {1, 0}, {0, 0}, {0, 0}, arcs, &first, &last), 4);
    EXPECT_POINT_NEAR(arcs[0].centre.point, 1.3904, 0, 1e-4);
    EXPECT_NEAR(+arcs[0].radius, 0.6096, 1e-4);
    EXPECT_POINT_NEAR(arcs[1].centre.point, 0, -2.2808, 1e-4);
    EXPECT_NEAR(+arcs[1].radius, 3.2808, 1e-4);
    // Tangent arcs: the centres lie r2 − r1 apart.
    EXPECT_NEAR(Distance2D(arcs[0].centre.point, arcs[1].centre.point), arcs[1].radius - arcs[0].radius, 1e-12);
    for (int i = 0; i < 4; ++i) {
        const Point2D end = ArcEnd(arcs[i]);
        const Point2D next = ArcStart(arcs[(i + 1) % 4]);
        EXPECT_POINT_NEAR(end, next.x, next.y, 1e-14);
        EXPECT_EQ(+arcs[i].direction, 0);
        EXPECT_EQ(+arcs[i].header.type, kArc);
        for (double t = 0; t <= 1; t += 0.125) {
            const Point2D u = NormalizeVector(arcs[i].startVector.x * (1 - t) + arcs[i].endVector.x * t,
                                              arcs[i].startVector.y * (1 - t) + arcs[i].endVector.y * t);
            const Point2D p{arcs[i].centre.point.x + arcs[i].radius * u.x, arcs[i].centre.point.y + arcs[i].radius * u.y};
            EXPECT_LT(OffEllipse(p, {0, 0}, 2, 1), 0.05) << i << " " << t;
        }
    }
    EXPECT_EQ(first, -1);  // mode 0 reports no indices
}

TEST_F(GeometryEllipseArcs, CirclesAndRefusals) {
    ArcRecord arcs[5];
    int32_t first = -1, last = -1;
    ASSERT_EQ(EllipseArcApproximation(0, {1, 1}, 3, 3, {1, 0}, {0, 0}, {0, 0}, arcs, &first, &last), 2);
    EXPECT_POINT_EQ(arcs[0].startVector, 1, 0);
    EXPECT_POINT_EQ(arcs[0].endVector, -1, 0);
    EXPECT_POINT_NEAR(arcs[1].startVector, -1, 0, 1e-15);
    EXPECT_POINT_NEAR(arcs[1].endVector, 1, 0, 1e-15);
    EXPECT_EQ(+arcs[1].radius, 3);
    ASSERT_EQ(EllipseArcApproximation(1, {1, 1}, 3, 3, {1, 0}, Unit(10), Unit(80), arcs, &first, &last), 1);
    EXPECT_POINT_EQ(arcs[0].startVector, Unit(10).x, Unit(10).y);
    EXPECT_EQ(EllipseArcApproximation(1, {0, 0}, 2, 1, {1, 0}, Unit(10), Unit(10), arcs, &first, &last), -1);
    EXPECT_EQ(EllipseArcApproximation(2, {0, 0}, 2, 1, {1, 0}, Unit(10), Unit(80), arcs, &first, &last), -1);
    // Radii below 1 work with the tolerance 0.0001, whatever the host's.
    SetTolerances(0.4, 1e-6);
    EXPECT_EQ(EllipseArcApproximation(0, {0, 0}, 0.5, 0.3, {1, 0}, {0, 0}, {0, 0}, arcs, &first, &last), 4);
    SetTolerances(1.5, 1e-6);
    EXPECT_EQ(EllipseArcApproximation(0, {0, 0}, 2, 1.2, {1, 0}, {0, 0}, {0, 0}, arcs, &first, &last), -1);
}

TEST_F(GeometryEllipseArcs, ArcsOfAnEllipticArc) {
    ArcRecord arcs[5];
    int32_t first = -1, last = -1;
    // Inside piece 0 (the small arc at +x, polar angles within about ±16.9°).
    ASSERT_EQ(EllipseArcApproximation(1, {0, 0}, 2, 1, {1, 0}, Unit(-10), Unit(10), arcs, &first, &last), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    // The ends lie on the rays from the piece's centre through the arc's ends.
    const Point2D c = arcs[0].centre.point;
    const Point2D ps = PointOnEllipseAtAngle({0, 0}, 2, 1, {1, 0}, Unit(-10));
    const Point2D pe = PointOnEllipseAtAngle({0, 0}, 2, 1, {1, 0}, Unit(10));
    EXPECT_NEAR(CrossProduct(arcs[0].startVector, VectorBetween(c, ps)), 0, 1e-12);
    EXPECT_NEAR(CrossProduct(arcs[0].endVector, VectorBetween(c, pe)), 0, 1e-12);
    EXPECT_GT(DotProduct(arcs[0].endVector, VectorBetween(c, pe)), 0);
    // Nearly the whole ellipse: piece 0 is split around the gap.
    ASSERT_EQ(EllipseArcApproximation(1, {0, 0}, 2, 1, {1, 0}, Unit(10), Unit(-10), arcs, &first, &last), 5);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(first, 1);
    EXPECT_NEAR(CrossProduct(arcs[0].endVector, VectorBetween(c, ps)), 0, 1e-12);
    EXPECT_NEAR(CrossProduct(arcs[1].startVector, VectorBetween(c, pe)), 0, 1e-12);
    // From 30° to 250°: part of the upper large arc, the small arc at −x and
    // part of the lower large arc, meeting where the pieces meet.
    ASSERT_EQ(EllipseArcApproximation(1, {0, 0}, 2, 1, {1, 0}, Unit(30), Unit(250), arcs, &first, &last), 3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    for (int i = 0; i + 1 < 3; ++i) {
        const Point2D end = ArcEnd(arcs[i]);
        EXPECT_POINT_NEAR(ArcStart(arcs[i + 1]), end.x, end.y, 1e-9);
    }
}

TEST_F(GeometryEllipseArcs, RecordsOfEllipses) {
    ElementBuffer ellipse = Ellipse(5, 5, 2, 30, 0.5);
    ellipse.ellipse.header.layer = 33;
    ellipse.ellipse.header.code = 120;
    ellipse.ellipse.attributes.colour = 6;
    ArcRecord arcs[4];
    ASSERT_EQ(EllipseToArcRecords(&ellipse.ellipse, arcs), 4);
    for (const ArcRecord& arc : arcs) {
        EXPECT_EQ(+arc.header.type, kArc);
        EXPECT_EQ(+arc.header.layer, 33);
        EXPECT_EQ(+arc.header.code, 0);
        EXPECT_EQ(+arc.attributes.colour, 6);
        EXPECT_EQ(+arc.direction, 0);
    }
    // The small arcs sit on the major axis, turned by 30 degrees.
    EXPECT_NEAR(LineAngle({5, 5}, arcs[0].centre.point), 30 * kPi / 180, 1e-12);

    ElementBuffer flat = EllipticArc(0, 0, 2, 0, 0.5, 10, 10);
    EXPECT_EQ(EllipticArcToArcRecords(&flat.ellipticArc, arcs), 0);
}

TEST_F(GeometryEllipseArcs, ElliptIcArcRecordsCarryTheTerminators) {
    ArcRecord arcs[5];
    ElementBuffer one = EllipticArc(0, 0, 2, 0, 0.5, 10, -10, 1);  // clockwise from 10° to −10°
    one.ellipticArc.attributes.startEnd = 3;
    one.ellipticArc.attributes.endEnd = 5;
    ASSERT_EQ(EllipticArcToArcRecords(&one.ellipticArc, arcs), 1);
    EXPECT_EQ(+arcs[0].attributes.startEnd, 5);
    EXPECT_EQ(+arcs[0].attributes.endEnd, 5);

    ElementBuffer many = EllipticArc(0, 0, 2, 0, 0.5, 30, 250, 0);
    many.ellipticArc.attributes.startEnd = 3;
    many.ellipticArc.attributes.endEnd = 5;
    ASSERT_EQ(EllipticArcToArcRecords(&many.ellipticArc, arcs), 3);
    EXPECT_EQ(+arcs[0].attributes.startEnd, 3);
    EXPECT_EQ(+arcs[0].attributes.endEnd, 0);
    EXPECT_EQ(+arcs[1].attributes.startEnd, 0);
    EXPECT_EQ(+arcs[1].attributes.endEnd, 0);
    EXPECT_EQ(+arcs[2].attributes.endEnd, 5);

    // Clockwise, it runs from 250° counter-clockwise to 30°: the arcs come in
    // piece order (0, then 1 holding the end, then 3 holding the start), and
    // the terminators go to the arcs at the ends, exchanged.
    many.ellipticArc.direction = 1;
    ASSERT_EQ(EllipticArcToArcRecords(&many.ellipticArc, arcs), 3);
    EXPECT_EQ(+arcs[2].attributes.startEnd, 5);
    EXPECT_EQ(+arcs[1].attributes.endEnd, 3);
    EXPECT_EQ(+arcs[0].attributes.startEnd, 0);
    EXPECT_EQ(+arcs[0].attributes.endEnd, 0);
}

}  // namespace

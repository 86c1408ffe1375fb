// A running simulated host with chosen tolerances, and record builders for
// the geometry tests.
#pragma once

#include <cmath>
#include <cstring>

#include "host/element_records.h"
#include "host_fixture.h"

class GeometryTest : public HostTest {
protected:
    // Writes straight into the running host's settings, so the derived fixtures call it after the
    // base SetUp.
    void SetTolerances(double distance, double angle) {
        host().Tolerances().distance = distance;
        host().Tolerances().angle = angle;
    }

    static kovren::host::ElementBuffer Blank(uint16_t type) {
        kovren::host::ElementBuffer e;
        // Clears the whole buffer, whichever record is used later, so fields a builder does not
        // set read as 0.
        std::memset(&e, 0, sizeof e);
        e.common.header.type = type;
        return e;
    }

    // The two end bytes matter to the point tests, where a low nibble of 0x0F makes that end open
    // and 0 leaves it closed.
    static kovren::host::ElementBuffer Line(double x1, double y1, double x2, double y2, uint8_t startEnd = 0,
                                            uint8_t endEnd = 0) {
        auto e = Blank(kovren::host::kLine);
        e.line.start.point = {x1, y1};
        e.line.end.point = {x2, y2};
        e.line.attributes.startEnd = startEnd;
        e.line.attributes.endEnd = endEnd;
        return e;
    }

    // Angles are in degrees and stored as unit vectors. Direction 0 sweeps counter-clockwise from
    // start to end, 1 clockwise, so 0 to 90 with direction 1 covers the other 270 degrees.
    static kovren::host::ElementBuffer Arc(double cx, double cy, double r, double startDeg, double endDeg,
                                           uint16_t direction = 0) {
        auto e = Blank(kovren::host::kArc);
        e.arc.centre.point = {cx, cy};
        e.arc.radius = r;
        e.arc.startVector = Unit(startDeg);
        e.arc.endVector = Unit(endDeg);
        e.arc.direction = direction;
        return e;
    }

    // The axis end is stored as an absolute point, not an offset. Ellipse(1, 2, 4, 0, 0.5) puts it
    // at (5, 2), and the other semi-axis is 4 · 0.5 = 2.
    static kovren::host::ElementBuffer Ellipse(double cx, double cy, double r, double axisDeg, double ratio) {
        auto e = Blank(kovren::host::kEllipse);
        e.ellipse.centre.point = {cx, cy};
        const kovren::geometry::Point2D u = Unit(axisDeg);
        e.ellipse.axisEnd.point = {cx + r * u.x, cy + r * u.y};
        e.ellipse.axisRatio = ratio;
        return e;
    }

    // The start and end angles are stored as given; axisDeg turns only the axis end and is not
    // added to them.
    static kovren::host::ElementBuffer EllipticArc(double cx, double cy, double r, double axisDeg, double ratio,
                                                   double startDeg, double endDeg, uint16_t direction = 0) {
        auto e = Blank(kovren::host::kEllipticArc);
        e.ellipticArc.centre.point = {cx, cy};
        const kovren::geometry::Point2D u = Unit(axisDeg);
        e.ellipticArc.axisEnd.point = {cx + r * u.x, cy + r * u.y};
        e.ellipticArc.axisRatio = ratio;
        e.ellipticArc.startVector = Unit(startDeg);
        e.ellipticArc.endVector = Unit(endDeg);
        e.ellipticArc.direction = direction;
        return e;
    }

    // Right angles are not exact: the cosine for 90 degrees is about 6e-17 rather than 0, so
    // results built on this need a tolerance.
    static kovren::geometry::Point2D Unit(double degrees) {
        const double t = degrees * 3.141592653589793 / 180.0;
        return {std::cos(t), std::sin(t)};
    }
};

// Packed fields are read as values, never bound to references.
#define EXPECT_POINT_NEAR(p, ex, ey, tol) \
    do {                                  \
        EXPECT_NEAR(+(p).x, +(ex), (tol)); \
        EXPECT_NEAR(+(p).y, +(ey), (tol)); \
    } while (0)

// Compares exactly, though 0 and -0.0 count as equal. As in the macro above, p is expanded twice,
// so a call passed as p runs twice and must have no side effects.
#define EXPECT_POINT_EQ(p, ex, ey)      \
    do {                                \
        EXPECT_EQ(+(p).x, +(ex));       \
        EXPECT_EQ(+(p).y, +(ey));       \
    } while (0)

/*
 * Intersects two lines, given by angles or by direction vectors, and a line with a circle. Both
 * line routines reject near-parallel directions first, then treat a line too steep for a slope
 * separately, and otherwise equate y = m·x + k of the two. The circle routine drops the centre
 * onto the line and steps half a chord to either side of that foot.
 */
#include "curves/line_intersections.h"

#include <cmath>

#include "curves/perpendicular_feet.h"
#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::curves {

using namespace geometry;

namespace {
constexpr double kFar = 1e99;
constexpr double kVertical = 1e-9;
}  // namespace

uint16_t IntersectLinesByAngle(double x1, double y1, double angle1, double x2, double y2, double angle2,
                               Point2D* out) {
    *out = {0.0, 0.0};
    // Both vectors have length 1, so the cross product is the sine of the angle between the lines.
    if (std::fabs(CrossProduct(PolarVector(1, angle1), PolarVector(1, angle2))) < 1e-12) {
        *out = {kFar, kFar};
        return 0;
    }
    const double c1 = std::cos(angle1);
    const double c2 = std::cos(angle2);
    const bool vertical1 = std::fabs(c1) < kVertical;
    const bool vertical2 = std::fabs(c2) < kVertical;
    if (vertical1 && vertical2) return 0;
    if (vertical1) {
        const double m2 = std::sin(angle2) / c2;
        const double k2 = y2 - m2 * x2;
        *out = {x1, m2 * x1 + k2};
    } else if (vertical2) {
        const double m1 = std::sin(angle1) / c1;
        const double k1 = y1 - m1 * x1;
        *out = {x2, m1 * x2 + k1};
    } else {
        const double m1 = std::sin(angle1) / c1;
        const double k1 = y1 - m1 * x1;
        const double m2 = std::sin(angle2) / c2;
        const double k2 = y2 - m2 * x2;
        // The parallel test keeps m1 − m2 away from zero. For y = x and y = −x + 4 this gives x =
        // (4 − 0)/(1 + 1) = 2.
        const double x = (k2 - k1) / (m1 - m2);
        *out = {x, m1 * x + k1};
    }
    return 1;
}

uint16_t IntersectLinesByDirection(const Point2D* p1, double dx1, double dy1, const Point2D* p2, double dx2,
                                   double dy2, Point2D* out) {
    *out = {0.0, 0.0};
    // The vectors are not normalised, so the limit is relative to their lengths and not a pure
    // angle.
    if (std::fabs(CrossProduct({dx1, dy1}, {dx2, dy2})) < 1e-11) {
        *out = {kFar, kFar};
        return 0;
    }
    const bool vertical1 = std::fabs(dx1) < kVertical;
    const bool vertical2 = std::fabs(dx2) < kVertical;
    if (vertical1 && vertical2) return 0;
    if (vertical1) {
        const double m2 = dy2 / dx2;
        const double k2 = p2->y - m2 * p2->x;
        // y is read from the other line at p1's x; the result then shifts x by the small lean
        // dx1/dy1 of the steep line.
        const double y = m2 * p1->x + k2;
        *out = {(y - p1->y) * dx1 / dy1 + p1->x, y};
    } else if (vertical2) {
        const double m1 = dy1 / dx1;
        const double k1 = p1->y - m1 * p1->x;
        const double y = m1 * p2->x + k1;
        *out = {(y - p2->y) * dx2 / dy2 + p2->x, y};
    } else {
        const double m1 = dy1 / dx1;
        const double k1 = p1->y - m1 * p1->x;
        const double m2 = dy2 / dx2;
        const double k2 = p2->y - m2 * p2->x;
        const double x = (k2 - k1) / (m1 - m2);
        *out = {x, m1 * x + k1};
    }
    return 1;
}

uint16_t IntersectLineCircle(Point2D p1, Point2D p2, Point2D centre, double radius, Point2D* q1, Point2D* q2) {
    *q1 = {0.0, 0.0};
    *q2 = {0.0, 0.0};
    Point2D foot;
    PerpendicularFootByTwoPoints(centre, p1, p2, &foot);
    const double d = Distance2D(centre, foot);
    if (d - host::GetDistanceTolerance() > radius) return 0;
    const double scale = radius > 1 ? radius : 1;
    // The touching margin grows with the radius: 1e-12 up to radius 1, 1e-9 at radius 1000.
    if (std::fabs(d - radius) < scale * 1e-12) {
        *q1 = foot;
        return 1;
    }
    // Half the chord: radius 5 and d = 3 give h = 4. When d exceeds the radius within the
    // tolerance the argument is negative, and the single touching point relies on SafeSqrt giving
    // 0.
    const double h = SafeSqrt(radius * radius - d * d);
    const Point2D u = NormalizeVector(VectorBetween(p1, p2));
    *q1 = {foot.x - h * u.x, foot.y - h * u.y};
    if (h == 0.0) return 1;
    *q2 = {foot.x + h * u.x, foot.y + h * u.y};
    return 2;
}

}  // namespace kovren::curves

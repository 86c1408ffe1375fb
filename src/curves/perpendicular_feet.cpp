#include "curves/perpendicular_feet.h"

#include "geometry/vectors.h"

namespace kovren::curves {

using namespace geometry;

int PerpendicularFootByAngle(Point2D p, Point2D q, double angle, Point2D* out) {
    const Point2D u = PolarVector(1.0, angle);
    Point2D f = OffsetPoint(q, ScaleVector(DotProduct(VectorBetween(q, p), u), u));
    if (Distance2D(p, f) < 1e-10) f = p;
    *out = f;
    return 1;
}

int PerpendicularFootByTwoPoints(Point2D p, Point2D a, Point2D b, Point2D* out) {
    return PerpendicularFootByAngle(p, a, LineAngle(a, b), out);
}

}  // namespace kovren::curves

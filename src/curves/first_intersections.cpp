/*
 * Walks the shared intersection table once, with mode 3 and no predicate so that no foot is
 * filtered out, and keeps the closest.
 */
#include "curves/first_intersections.h"

#include "curves/intersection_table.h"
#include "geometry/vectors.h"

namespace kovren::curves {

using geometry::Distance2D;

void NearestPerpendicularFoot(Point2D q, const ElementRecord* e, Point2D* out, uint16_t* flags) {
    *out = {0.0, 0.0};
    *flags = 0;
    // PerpendicularFeet keeps at most six feet of a spline, whereas NearestFootOnElement compares
    // them all.
    if (e->header.type == host::kSpline) {
        if (NearestFootOnElement(e, q, out)) *flags = kOnFirst;
        return;
    }
    const PointRecord* foot = PerpendicularFeet(&q, e, 3, nullptr, 0);
    if (foot == nullptr) return;
    double best = Distance2D(q, foot->point);
    *out = foot->point;
    *flags = foot->flags;
    while ((foot = NextIntersection()) != nullptr) {
        const double d = Distance2D(q, foot->point);
        if (d < best) {
            best = d;
            *out = foot->point;
            *flags = foot->flags;
        }
    }
}

}  // namespace kovren::curves

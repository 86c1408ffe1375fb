/*
 * Tests a spline record field by field and collects the faults as bits, correcting the record on
 * the way when repair is asked for. The counts come first, in local variables, because the knot
 * loop depends on them; they are written back only in repair mode. Knots, weights, trim window and
 * control points follow. A repaired fault is still reported, so the result describes the record as
 * it came in.
 */
#include "curves/spline_record_check.h"

#include "geometry/vectors.h"

namespace kovren::curves {

uint16_t CheckSplineRecord(SplineRecord* s, uint16_t mode) {
    const bool repair = mode == 1;
    uint16_t faults = 0;
    if (s->closure < -1) {
        faults |= kSplineBadClosure;
        if (repair) s->closure = -1;
    }
    uint16_t p = s->degree;
    uint16_t m = s->knotCount;
    uint16_t n = s->controlCount;
    const uint16_t storedPoints = n;
    if (p == 0) {
        faults |= kSplineZeroDegree;
        // In int arithmetic p + 1 is then 65536, which no difference of two 16-bit counts reaches,
        // so the count rule is sure to fire.
        if (repair) p = 0xFFFF;  // the count rule below sets the real value
    }
    if (m == 0) {
        faults |= kSplineNoKnotCount;
        if (repair) m = 1;
    }
    if (n == 0) {
        faults |= kSplineNoControlCount;
        if (repair) n = 1;
    }
    if (m - n != p + 1) {
        faults |= kSplineCountsDisagree;
        // The counts are kept and the degree gives way: 8 knots and 4 points with degree 2 become
        // degree 3.
        if (repair) p = static_cast<uint16_t>(m - n - 1);
    }
    if (repair) {
        s->degree = p;
        s->knotCount = m;
        s->controlCount = n;
    }
    if (s->knots == nullptr) {
        faults |= kSplineKnotsOutOfOrder;
    } else {
        for (int i = 0; i + 1 < m; ++i) {
            if (s->knots[i] > s->knots[i + 1]) {
                faults |= kSplineKnotsOutOfOrder;
                // Raising the later knot carries forward through the loop: 0, 2, 1, 1 becomes 0,
                // 2, 2, 2.
                if (repair) s->knots[i + 1] = s->knots[i];
            }
        }
    }
    if (s->controlPoints == nullptr) faults |= kSplineNoControlArray;
    const bool rational = (s->splineFlags & host::kSplineRational) != 0;
    if (rational && s->weights == nullptr) {
        faults |= kSplineNoWeights;
        if (repair) s->splineFlags = static_cast<uint16_t>(s->splineFlags & ~host::kSplineRational);
    }
    if (!rational && s->weights != nullptr) faults |= kSplineStrayWeights;
    if ((s->splineFlags & host::kSplineTrimmed) != 0) {
        if (s->trimStart >= s->trimEnd) {
            faults |= kSplineEmptyTrim;
            if (repair) {
                s->splineFlags = static_cast<uint16_t>(s->splineFlags & ~host::kSplineTrimmed);
                s->trimStart = 0.0;
                s->trimEnd = 0.0;
            }
        }
    } else {
        if (s->trimStart != 0.0) {
            faults |= kSplineStrayTrim;
            if (repair) s->trimStart = 0.0;
        }
        if (s->trimEnd != 0.0) {
            faults |= kSplineStrayTrim;
            if (repair) s->trimEnd = 0.0;
        }
    }
    // Only the points the record really holds are read: a count repaired from
    // 0 has no point behind it.
    if (s->controlPoints != nullptr && storedPoints > 0) {
        // A single point counts as coincident, as the loop then has nothing to compare.
        bool all = true;
        const geometry::Point2D first = s->controlPoints[0];
        for (int i = 1; i < storedPoints && all; ++i) all = geometry::PointsCoincide(s->controlPoints[i], first) != 0;
        if (all) faults |= kSplineAllPointsCoincide;
    }
    return faults;
}

}  // namespace kovren::curves

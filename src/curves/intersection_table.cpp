/*
 * Collects the perpendicular feet on an element in one shared table and hands them out one by one.
 * PerpendicularFeet fills the entries, FilterEntries marks the accepted ones and sets the cursor
 * behind the first, and NextIntersection continues from there. The returned pointers lead into the
 * table, so their contents last only until the next query. NearestFootOnElement skips the filter
 * and copies its answer out.
 */
#include "curves/intersection_table.h"

#include "curves/perpendicular_feet.h"
#include "curves/spline_feet.h"
#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::curves {

using geometry::Distance2D;

namespace {

IntersectionTable table{};

// The closed-form feet of the element's type written to the entries; the
// count, or 0 for a type without them.
uint16_t ClosedFormFeet(Point2D q, const ElementRecord* e) {
    // Only the entries are written here, not the count: PerpendicularFeet stores the returned
    // number, while NearestFootOnElement keeps it to itself.
    PointRecord* out = table.entries;
    switch (e->header.type) {
        case host::kLine:
            return static_cast<uint16_t>(PerpendicularFootOnLine(q, reinterpret_cast<const host::LineRecord*>(e), out));
        case host::kCircle: return PerpendicularFeetOnCircle(q, reinterpret_cast<const host::CircleRecord*>(e), out);
        case host::kArc: return PerpendicularFeetOnArc(q, reinterpret_cast<const host::ArcRecord*>(e), out);
        case host::kEllipse: return PerpendicularFeetOnEllipse(q, reinterpret_cast<const host::EllipseRecord*>(e), out);
        case host::kEllipticArc:
            return PerpendicularFeetOnEllipticArc(q, reinterpret_cast<const host::EllipticArcRecord*>(e), out);
        default: return 0;
    }
}

// The filter over the table's count entries: a mode test, then the
// predicate, which sees every entry the mode let through, in order.
template <typename Skip>
const PointRecord* FilterEntries(const void* first, const ElementRecord* second, Skip skip,
                                 IntersectionPredicate predicate, uint32_t user) {
    table.acceptedCount = 0;
    table.cursor = 0;
    const PointRecord* result = nullptr;
    // The loop runs on after the first hit so that later entries are marked for NextIntersection.
    // With flags 2, 1, 1 and mode 2, the marks are 0, 1, 1, the second entry is returned and the
    // cursor stands at 2.
    for (uint16_t i = 0; i < table.count; ++i) {
        table.accepted[i] = 0;
        const uint16_t flags = table.entries[i].flags;
        if (skip(flags)) continue;
        if (predicate != nullptr && predicate(first, second, table.entries[i].point, flags, user) == 0) continue;
        table.acceptedCount = static_cast<uint16_t>(table.acceptedCount + 1);
        table.accepted[i] = 1;
        if (result == nullptr) {
            table.cursor = static_cast<uint16_t>(i + 1);
            result = &table.entries[i];
        }
    }
    return result;
}

// Index of the point nearest to q, the first of equal distances.
uint16_t NearestOf(const Point2D* points, uint16_t n, Point2D q) {
    uint16_t best = 0;
    // Reads the first point unconditionally, so n must be at least 1; the strict comparison below
    // lets the earlier of two equal distances win.
    double d = Distance2D(q, points[0]);
    for (uint16_t i = 1; i < n; ++i) {
        const double di = Distance2D(q, points[i]);
        if (di < d) {
            d = di;
            best = i;
        }
    }
    return best;
}

}  // namespace

const IntersectionTable& CurrentIntersectionTable() { return table; }

const PointRecord* NextIntersection() {
    // Marks are refreshed only up to the current count, so the walk must stop there.
    for (uint16_t i = table.cursor; i < table.count; ++i) {
        if (table.accepted[i] == 1) {
            table.cursor = static_cast<uint16_t>(i + 1);
            return &table.entries[i];
        }
    }
    return nullptr;
}

const PointRecord* PerpendicularFeet(const Point2D* q, const ElementRecord* e, uint16_t mode,
                                     IntersectionPredicate predicate, uint32_t user) {
    // Emptied first, so that when the spline query fails, a following NextIntersection returns
    // null instead of an entry from an earlier query.
    table.count = 0;
    if (e->header.type == host::kSpline) {
        uint16_t n = 0;
        Point2D* feet = nullptr;
        double* parameters = nullptr;
        if (!PerpendicularFeetOnSpline(*q, reinterpret_cast<const host::SplineRecord*>(e), &n, &feet, &parameters))
            return nullptr;
        // A spline can have more feet than the table has entries; those after the sixth are
        // dropped.
        const uint16_t kept = n < kIntersectionTableSize ? n : kIntersectionTableSize;
        for (uint16_t i = 0; i < kept; ++i) table.entries[i] = {feet[i], kOnFirst};
        table.count = kept;
        if (n > 0) {
            // Both arrays belong to this function once the query succeeds with feet, and are
            // released after the copy.
            host::TrackedHostFree(feet);
            host::TrackedHostFree(parameters);
        }
    } else {
        table.count = ClosedFormFeet(*q, e);
    }
    if (table.count == 0) return nullptr;
    // True drops the entry, the opposite of the predicate, where non-zero accepts.
    auto skip = [mode](uint16_t flags) {
        if (mode == 1) return (flags & kOnFirst) != 0;
        if (mode == 2) return (flags & kOnFirstExtension) != 0;
        return false;
    };
    return FilterEntries(q, e, skip, predicate, user);
}

int NearestFootOnElement(const ElementRecord* e, Point2D q, Point2D* out) {
    uint16_t n = 0;
    Point2D* feet = nullptr;
    if (e->header.type == host::kSpline) {
        double* parameters = nullptr;
        if (!PerpendicularFeetOnSpline(q, reinterpret_cast<const host::SplineRecord*>(e), &n, &feet, &parameters))
            return 0;
        if (n == 0) return 0;
        host::TrackedHostFree(parameters);
    } else {
        // This overwrites the entries of an earlier query while its count and cursor stay, so
        // finish any walk before calling.
        n = ClosedFormFeet(q, e);
        if (n == 0) return 0;
        // The points are copied into a plain array so that both branches share the selection and
        // the release below; a failed allocation counts as no foot.
        feet = static_cast<Point2D*>(host::TrackedHostAlloc(n * static_cast<uint32_t>(sizeof(Point2D))));
        if (feet == nullptr) return 0;
        for (uint16_t i = 0; i < n; ++i) feet[i] = table.entries[i].point;
    }
    *out = feet[NearestOf(feet, n, q)];
    host::TrackedHostFree(feet);
    return 1;
}

}  // namespace kovren::curves

/*
 * Finds the nearest point of a spline by minimising the squared distance over the parameter. It
 * works on a scaled copy whose origin is the query point, so the distance is simply the length of
 * the curve point. The ends of the knot spans supply a first candidate; spans whose control box
 * could come nearer are then cut into intervals, and a queue refines these until none can win. All
 * steps share the one candidate, which is replaced only by a smaller value, and a value of 0 ends
 * the search. The final point is evaluated on the original spline at the parameter found.
 */
#include "curves/spline_closest_point.h"

#include <cmath>
#include <cstdint>

#include "curves/interval_division.h"
#include "curves/spline_evaluation.h"
#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::curves {

using namespace geometry;

namespace {

struct ClosestCandidate {
    bool found;
    double f;
    double t;
};

// f = |C|², f′ and f″ on the normalised copy.
struct Distance {
    double f;
    double d1;
    double d2;
};

// An interval [a, b] waiting for refinement, with the values at both ends kept so that they need
// not be evaluated again. batchLast names the last node of the batch the node was built in, which
// lets a whole batch be appended without walking it.
struct DistanceIntervalNode {
    double a;
    double b;
    Distance fa;
    Distance fb;
    DistanceIntervalNode* next;
    int32_t depth;
    DistanceIntervalNode* batchLast;
};

bool Trimmed(const SplineRecord* s) { return (s->splineFlags & host::kSplineTrimmed) != 0; }

// Needs a copy already normalised about the query point; on any other record it would measure the
// distance to the origin.
int EvaluateSquaredDistance(const SplineRecord* copy, double t, Distance* out) {
    NurbsEvaluation e;
    if (!EvaluateSplineRecordForSearch(2, t, copy, &e)) return 0;
    out->f = DotProduct(e.point, e.point);
    out->d1 = 2 * DotProduct(e.point, e.first);
    out->d2 = 2 * (DotProduct(e.first, e.first) + DotProduct(e.point, e.second));
    return 1;
}

void FreeList(DistanceIntervalNode* node) {
    while (node != nullptr) {
        DistanceIntervalNode* next = node->next;
        host::TrackedHostFree(node);
        node = next;
    }
}

// Pieces of [ends[0], ends[1]] at depth 0, or between count + 1 division
// points deeper; the nodes go at the head of the list.
DistanceIntervalNode* BuildDistanceIntervals(int count, const double* points, const SplineRecord* copy, int depth,
                                             ClosestCandidate* best) {
    DistanceIntervalNode* head = nullptr;
    DistanceIntervalNode* firstMade = nullptr;
    for (int i = 0; i < count; ++i) {
        double lo, hi;
        IntervalPiece(count, points, depth, i, &lo, &hi);
        Distance at[2];
        bool skip = false;
        const double ends[2] = {lo, hi};
        for (int e = 0; e < 2 && !skip; ++e) {
            if (!EvaluateSquaredDistance(copy, ends[e], &at[e])) {
                skip = true;
                break;
            }
            // Each evaluated end may improve the candidate, so building intervals is also what
            // advances the search. A value that is not a number fails the comparison and is not
            // taken.
            if (at[e].f < best->f) *best = {true, at[e].f, ends[e]};
            // Nothing can be nearer than an exact hit, so the batch is thrown away. Callers must
            // check best->f, because an empty batch also returns nullptr.
            if (at[e].f <= 0) {
                FreeList(head);
                return nullptr;
            }
        }
        if (skip) continue;
        auto* node = static_cast<DistanceIntervalNode*>(host::TrackedHostAlloc(sizeof(DistanceIntervalNode)));
        // Without memory the nodes made so far are still returned as a valid list.
        if (node == nullptr) break;
        *node = {lo, hi, at[0], at[1], head, depth, nullptr};
        head = node;
        if (firstMade == nullptr) firstMade = node;
    }
    // Nodes are put in front, so pieces 0, 1 and 2 form the list 2, 1, 0 and the first node made
    // is its tail.
    for (DistanceIntervalNode* n = head; n != nullptr; n = n->next) n->batchLast = firstMade;
    return head;
}

void RefineDistanceIntervals(DistanceIntervalNode* queue, const SplineRecord* copy, double tau,
                             ClosestCandidate* best) {
    // While the queue is not empty, tail must be its last node, since new batches are linked on
    // there; it is reset when the queue runs empty.
    DistanceIntervalNode* tail = queue ? queue->batchLast : nullptr;
    while (queue != nullptr) {
        DistanceIntervalNode* node = queue;
        queue = node->next;
        if (queue == nullptr) tail = nullptr;
        const double a = node->a;
        const double b = node->b;
        // The tangents at both ends are followed to the middle of the interval. Where f is convex
        // it stays above them, so bound is a true lower limit; elsewhere it is an estimate. With f
        // = 4, f′ = −6 and width 1, ea is 4 − 3 = 1.
        const double ea = node->fa.f + node->fa.d1 * (b - a) / 2;
        const double eb = node->fb.f + node->fb.d1 * (a - b) / 2;
        const double bound = std::fmin(std::fmin(node->fa.f, node->fb.f), std::fmin(ea, eb));
        // A bound equal to the best is dropped as well, since it cannot improve it. The width
        // limit tau guarantees that the subdivision ends.
        if (!(bound < best->f) || b - a < tau) {
            host::TrackedHostFree(node);
            continue;
        }
        // Newton points of f′ at the two ends.
        double division[5];
        const int pieces =
            DivideAtNewtonPoints(a, b, node->fa.d1, node->fa.d2, node->fb.d1, node->fb.d2, tau, division);
        // The depth is saved because the node is freed before its pieces are built; division
        // already holds the interval ends.
        const int depth = node->depth;
        host::TrackedHostFree(node);
        // A depth of at least 1 makes IntervalPiece read neighbouring division points instead of
        // cutting equal parts.
        DistanceIntervalNode* batch = BuildDistanceIntervals(pieces, division, copy, depth + 1, best);
        if (best->f <= 0) {
            FreeList(batch);
            FreeList(queue);
            return;
        }
        if (batch == nullptr) continue;
        if (queue == nullptr) {
            queue = batch;
        } else {
            tail->next = batch;
        }
        tail = batch->batchLast;
    }
}

}  // namespace

void NormaliseSplineAboutPoint(Point2D q, const SplineRecord* s, SplineRecord* copy) {
    copy->header.type = s->header.type;
    copy->closure = s->closure;
    copy->spanCount = s->spanCount;
    // Only the two lowest flag bits come from the source; the copy keeps its other bits.
    copy->splineFlags = static_cast<uint16_t>((copy->splineFlags & ~3u) | (s->splineFlags & 3u));
    copy->trimStart = s->trimStart;
    copy->trimEnd = s->trimEnd;
    copy->controlCount = s->controlCount;
    copy->degree = s->degree;
    copy->knotCount = s->knotCount;
    copy->knots = s->knots;
    // A null pointer marks the copy as non-rational, which ClosestPointOnSpline uses to choose the
    // number of pieces.
    copy->weights = (s->splineFlags & host::kSplineRational) ? s->weights : nullptr;
    const int n = s->controlCount;
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const Point2D a = s->controlPoints[i];
        const Point2D b = s->controlPoints[i + 1];
        length += std::fabs(b.x - a.x) + std::fabs(b.y - a.y);
    }
    for (int i = 0; i < n; ++i) {
        const Point2D p = s->controlPoints[i];
        Point2D v{p.x - q.x, p.y - q.y};
        // Shifting and uniform scaling leave the parameter of the nearest point unchanged, so t
        // found on the copy holds for the original. When all control points coincide the length is
        // 0 and only the shift is applied.
        if (length != 0.0) v = {v.x / length, v.y / length};
        copy->controlPoints[i] = v;
    }
}

double LongestKnotSpan(const SplineRecord* s) {
    if (s->knots == nullptr) return 0.0;
    const double* u = s->knots;
    const int p = s->degree;
    const int m = s->knotCount;
    const bool trimmed = Trimmed(s);
    double longest = 0.0;
    for (int k = p; k <= m - p - 2; ++k) {
        if (!(u[k] < u[k + 1])) continue;
        double lo = u[k];
        double hi = u[k + 1];
        if (trimmed) {
            // Spans are clipped to the trim window: spans [0, 1] and [1, 3] in the window [0.5, 2]
            // count as 0.5 and 1, so the result is 1.
            if (hi < s->trimStart) continue;
            if (lo > s->trimEnd) break;
            lo = std::fmax(lo, s->trimStart);
            hi = std::fmin(hi, s->trimEnd);
        }
        if (hi - lo > longest) longest = hi - lo;
    }
    return longest;
}

// Here 0 means success and 1 means skipped, unlike the evaluation routines, where 1 is success.
int ControlPointBox(Point2D* min, Point2D* max, double* ends, int spanNumber, const SplineRecord* s) {
    const double* u = s->knots;
    const int p = s->degree;
    const int m = s->knotCount;
    const int n = s->controlCount;
    const double gap = 0.0;
    int firstPoint;
    int lastPoint;
    if (ends != nullptr) {
        const int k = spanNumber;
        if (u == nullptr || k < p + 1 || k > m - p - 1 || k - 1 >= n) return 1;
        if (!(u[k] - u[k - 1] > gap)) return 1;
        double lo = u[k - 1];
        double hi = u[k];
        if (Trimmed(s)) {
            if (hi <= s->trimStart || s->trimEnd <= lo) return 1;
            lo = std::fmax(lo, s->trimStart);
            hi = std::fmin(hi, s->trimEnd);
        }
        ends[0] = lo;
        ends[1] = hi;
        // A span is shaped by degree + 1 control points: for a cubic, span number 4 uses points 0
        // to 3. With positive weights the curve stays inside their box, which is what makes the
        // box usable for rejection.
        firstPoint = k - p - 1;
        lastPoint = k - 1;
    } else {
        firstPoint = 0;
        if (u != nullptr) {
            for (int k = p + 1; k <= m - p - 1; ++k) {
                if (Trimmed(s) && u[k - 1] > s->trimEnd) break;
                if (u[k] - u[k - 1] > gap && (!Trimmed(s) || u[k] >= s->trimStart)) {
                    firstPoint = k - p - 1;
                    break;
                }
            }
        }
        lastPoint = n - 1;
    }
    if (n < 1 || firstPoint > lastPoint) return 1;
    Point2D lo = s->controlPoints[firstPoint];
    Point2D hi = lo;
    for (int i = firstPoint + 1; i <= lastPoint; ++i) {
        const Point2D c = s->controlPoints[i];
        lo = {std::fmin(lo.x, c.x), std::fmin(lo.y, c.y)};
        hi = {std::fmax(hi.x, c.x), std::fmax(hi.y, c.y)};
    }
    *min = lo;
    *max = hi;
    return 0;
}

int ClosestPointOnSpline(Point2D q, const SplineRecord* s, Point2D* out, double* t) {
    const int n = s->controlCount;
    if (n == 0 || s->controlPoints == nullptr || s->knots == nullptr) return 0;
    auto* points = static_cast<Point2D*>(host::TrackedHostAlloc(static_cast<uint32_t>(n) * sizeof(Point2D)));
    if (points == nullptr) return 0;
    SplineRecord copy = *s;
    // The pointer must be swapped before normalising, which writes through it; otherwise the
    // caller's control points would be overwritten.
    copy.controlPoints = points;
    NormaliseSplineAboutPoint(q, s, &copy);
    const int p = s->degree;
    ClosestCandidate best{false, 0.0, 0.0};
    auto consider = [&](double at) -> int {  // 1 on an exact hit, written to the outputs
        Distance d;
        // A value that is not a number (weights summing to 0 there) would
        // stay the best against every later one.
        if (!EvaluateSquaredDistance(&copy, at, &d) || std::isnan(d.f)) return 0;
        // best.f starts at 0, so the found flag, not the value, must admit the first candidate.
        if (!best.found || d.f < best.f) best = {true, d.f, at};
        if (d.f == 0.0) {
            PointRecord hit;
            if (EvaluateSplinePoint(s, at, &hit)) {
                *out = hit.point;
                *t = at;
                return 1;
            }
        }
        return 0;
    };
    for (int k = p + 1; k <= n; ++k) {
        Point2D lo, hi;
        double ends[2];
        if (ControlPointBox(&lo, &hi, ends, k, &copy) != 0) continue;
        // The start of a span is tried only until a candidate exists. After that the end is
        // enough, because the next span begins where this one stops.
        if ((!best.found && consider(ends[0])) || consider(ends[1])) {
            host::TrackedHostFree(points);
            return 1;
        }
    }
    if (!best.found) {
        host::TrackedHostFree(points);
        return 0;
    }
    // Intervals narrower than a ten-thousandth of the longest span are not divided further; tau is
    // a parameter width, not a distance.
    const double tau = 1e-4 * LongestKnotSpan(s);
    // The number of pieces follows the degree of the derivative of the squared distance: 2p − 1
    // for a polynomial spline, at most 3p − 1 for the numerator of a rational one. A cubic starts
    // with 5 or 8 pieces. Degree 0 would give a negative count, hence the minimum of 1.
    int pieces = copy.weights != nullptr ? 3 * p - 1 : 2 * p - 1;
    if (pieces < 1) pieces = 1;
    for (int k = p + 1; k <= n && best.f > 0; ++k) {
        Point2D lo, hi;
        double ends[2];
        if (ControlPointBox(&lo, &hi, ends, k, &copy) != 0) continue;
        // The gap between the origin, where the query point lies, and the box along each axis; it
        // is 0 when the box spans the origin. A box from −0.5 to −0.1 has a gap of 0.1.
        const double gx = lo.x > 0 ? lo.x : (hi.x < 0 ? -hi.x : 0.0);
        const double gy = lo.y > 0 ? lo.y : (hi.y < 0 ? -hi.y : 0.0);
        // Both sides are squared distances in the scale of the copy. A box no nearer than the best
        // candidate is left out.
        if (!(gx * gx + gy * gy < best.f)) continue;
        DistanceIntervalNode* list = BuildDistanceIntervals(pieces, ends, &copy, 0, &best);
        if (best.f <= 0) {
            FreeList(list);
            break;
        }
        RefineDistanceIntervals(list, &copy, tau, &best);
    }
    host::TrackedHostFree(points);
    *t = best.t;
    PointRecord r{{0.0, 0.0}, 0};
    // The copy is shifted and scaled, so the point itself has to come from the original spline.
    EvaluateSplinePoint(s, best.t, &r);
    *out = r.point;
    return 1;
}

}  // namespace kovren::curves

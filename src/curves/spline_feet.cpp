/*
 * Finds the feet by refining parameter intervals on a shifted copy of the record and reading the
 * final points from the original. PerpendicularFeetOnSpline has the copy's control points
 * rewritten about the query point, derives the tolerances tau and eps, and visits each usable knot
 * span of the window. BuildFootIntervals turns a span into nodes that carry g and its slope at
 * both ends, and RefineFootIntervals discards, divides or accepts them from a queue. One result
 * list runs through all spans, so a foot found from both sides of a knot is folded into one.
 */
#include "curves/spline_feet.h"

#include <cmath>

#include "curves/interval_division.h"
#include "curves/spline_closest_point.h"
#include "curves/spline_evaluation.h"
#include "curves/spline_record_check.h"
#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::curves {

using namespace geometry;

namespace {

// Trim and closure faults are not refused here; a missing control point array is tested separately
// before the points are used.
constexpr uint16_t kRefusedFaults = kSplineAllPointsCoincide | kSplineKnotsOutOfOrder | kSplineStrayWeights;
// Limits the accepted nodes with a weak slope at one end or both. The counter restarts for each
// span and runs before merging, so a stretch where g stays near 0 cannot flood the results.
constexpr int kFlatFeetPerSpan = 20;
// Refinement ends here: an interval still unresolved this deep brackets a
// jump of g (a corner at a knot), not a root, and would be divided forever.
constexpr int kDeepestInterval = 100;

// Shared by all calls: a positive sample count given to EstimateFootFunctionScale stays in force
// for later calls that pass 0 or less.
int keptSamples = 3;

// A node belongs to one list at a time, the queue or the results, and is freed by whichever step
// drops it.
struct FootIntervalNode {
    double a;
    double b;
    FootValue ga;
    FootValue gb;
    double best;     // the end with the smaller |g|
    double bestAbs;  // its |g|
    FootIntervalNode* next;
    int32_t depth;  // 1 in the result list
    int32_t slope;  // 0 the better end has a usable slope, 1 only the other, 2 neither
    // Nodes are pushed at the head, so the first one made is the tail of its batch; the queue uses
    // it to append without walking the list.
    FootIntervalNode* batchFirst;
};

// The spans k′ = p + 1 … of the parameter window, clipped to it.
template <typename F>
void ForEachWindowSpan(const SplineRecord* s, F f) {
    const double* u = s->knots;
    if (u == nullptr) return;
    const int p = s->degree;
    // The smaller bound keeps u[k] inside the knot array. A cubic with 8 knots and 4 control
    // points gives last = 4, hence the single span u[3] to u[4].
    const int last = s->controlCount < s->knotCount - p - 1 ? s->controlCount : s->knotCount - p - 1;
    const bool trimmed = (s->splineFlags & host::kSplineTrimmed) != 0;
    for (int k = p + 1; k <= last; ++k) {
        if (!(u[k - 1] < u[k])) continue;
        double lo = u[k - 1];
        double hi = u[k];
        if (trimmed) {
            if (hi < s->trimStart) continue;
            if (lo > s->trimEnd) break;
            lo = std::fmax(lo, s->trimStart);
            hi = std::fmin(hi, s->trimEnd);
        }
        // A span that only touches the window collapses to one parameter when clipped and is
        // skipped.
        if (!(lo < hi)) continue;
        f(lo, hi);
    }
}

// The quotient is the sine of the slope angle, so it stays between 0 and 1 however steep g is; for
// small slopes it is practically the slope itself.
int UsableSlope(double slope) { return std::fabs(slope) / std::hypot(slope, 1.0) > 1e-6 ? 1 : 0; }

void FreeList(FootIntervalNode* node) {
    while (node != nullptr) {
        FootIntervalNode* next = node->next;
        host::TrackedHostFree(node);
        node = next;
    }
}

// Pieces of [points[0], points[1]] at depth 0, or between count + 1 division
// points deeper; the nodes go at the head of the list.
FootIntervalNode* BuildFootIntervals(int count, const double* points, const SplineRecord* copy, int depth) {
    FootIntervalNode* head = nullptr;
    FootIntervalNode* firstMade = nullptr;
    for (int i = 0; i < count; ++i) {
        double lo, hi;
        IntervalPiece(count, points, depth, i, &lo, &hi);
        FootValue at[2];
        // A piece with an end that cannot be evaluated is left out; running out of memory below
        // keeps the nodes made so far.
        if (!EvaluateFootFunction(copy, lo, &at[0]) || !EvaluateFootFunction(copy, hi, &at[1])) continue;
        auto* node = static_cast<FootIntervalNode*>(host::TrackedHostAlloc(sizeof(FootIntervalNode)));
        if (node == nullptr) break;
        const int better = std::fabs(at[1].g) < std::fabs(at[0].g) ? 1 : 0;
        int32_t slope = 2;
        if (UsableSlope(at[better].slope))
            slope = 0;
        else if (UsableSlope(at[1 - better].slope))
            slope = 1;
        *node = {lo, hi, at[0], at[1], better ? hi : lo, std::fabs(at[better].g), head, depth, slope, nullptr};
        head = node;
        if (firstMade == nullptr) firstMade = node;
    }
    for (FootIntervalNode* n = head; n != nullptr; n = n->next) n->batchFirst = firstMade;
    return head;
}

// Measures on the original record, so the host's distance tolerance applies to true coordinates. A
// failed evaluation counts as not close, and the interval is divided further.
bool SplinePointsClose(const SplineRecord* s, double a, double b) {
    PointRecord pa, pb;
    if (!EvaluateSplinePoint(s, a, &pa) || !EvaluateSplinePoint(s, b, &pb)) return false;
    return Distance2D(pa.point, pb.point) < host::GetDistanceTolerance();
}

// Folds an accepted node into the results, ordered by |g|; a result within
// tau keeps whichever of the two has the smaller |g|.
FootIntervalNode* AddFoot(FootIntervalNode* results, FootIntervalNode* node, double tau) {
    FootIntervalNode** link = &results;
    for (; *link != nullptr; link = &(*link)->next) {
        if (std::fabs((*link)->best - node->best) < tau) break;
    }
    if (*link != nullptr) {
        FootIntervalNode* twin = *link;
        if (!(twin->bestAbs > node->bestAbs)) {
            host::TrackedHostFree(node);
            return results;
        }
        *link = twin->next;
        host::TrackedHostFree(twin);
    }
    node->depth = 1;
    // The search starts again from the head because a node that replaced its twin has a smaller
    // |g| and may belong further forward.
    link = &results;
    while (*link != nullptr && (*link)->bestAbs < node->bestAbs) link = &(*link)->next;
    node->next = *link;
    *link = node;
    return results;
}

// Takes over the queue: each node is freed or moved to the results. New pieces go to the tail, so
// the intervals are handled level by level.
FootIntervalNode* RefineFootIntervals(FootIntervalNode* results, FootIntervalNode* queue, const SplineRecord* s,
                                      const SplineRecord* copy, double tau, double eps) {
    int flatFeet = 0;
    FootIntervalNode* tail = queue ? queue->batchFirst : nullptr;
    while (queue != nullptr) {
        FootIntervalNode* node = queue;
        queue = node->next;
        if (queue == nullptr) tail = nullptr;
        const double a = node->a;
        const double b = node->b;
        const FootValue ga = node->ga;
        const FootValue gb = node->gb;
        // The tangents at both ends are followed to the middle, so a dip between two ends of equal
        // sign is noticed. With a = 0, b = 2, g = 1 at both ends and slope -3 at a, ea is 1 - 3 =
        // -2 and the interval is kept.
        const double ea = ga.g + ga.slope * (b - a) / 2;
        const double eb = gb.g + gb.slope * (a - b) / 2;
        const double lowest = std::fmin(std::fmin(ga.g, gb.g), std::fmin(ea, eb));
        const double highest = std::fmax(std::fmax(ga.g, gb.g), std::fmax(ea, eb));
        // No sign change possible; values that are not numbers (weights
        // summing to 0) cannot change sign either, and would be divided
        // down to the deepest level everywhere.
        if (!(lowest <= 0 && highest >= 0)) {
            host::TrackedHostFree(node);
            continue;
        }
        // Small |g|, a short interval and close end points are all required. The width must
        // normally be below tau; up to 10 tau is enough only where neither end has a usable slope.
        const bool accepted = node->bestAbs < eps && b - a < 10 * tau && SplinePointsClose(s, a, b) &&
                              (b - a < tau || (node->slope == 2 && ga.g < eps && gb.g < eps));
        if (accepted) {
            if (node->slope > 0 && ++flatFeet > kFlatFeetPerSpan) {
                host::TrackedHostFree(node);
                continue;
            }
            node->next = nullptr;
            results = AddFoot(results, node, tau);
            continue;
        }
        if (node->depth >= kDeepestInterval) {
            host::TrackedHostFree(node);
            continue;
        }
        double division[5];
        const int pieces = DivideAtNewtonPoints(a, b, ga.g, ga.slope, gb.g, gb.slope, tau, division);
        // The depth is read before the node is freed, since the pieces are built afterwards.
        const int depth = node->depth;
        host::TrackedHostFree(node);
        FootIntervalNode* batch = BuildFootIntervals(pieces, division, copy, depth + 1);
        if (batch == nullptr) continue;
        if (queue == nullptr)
            queue = batch;
        else
            tail->next = batch;
        tail = batch->batchFirst;
    }
    return results;
}

}  // namespace

int EvaluateFootFunction(const SplineRecord* copy, double t, FootValue* out) {
    NurbsEvaluation e;
    if (!EvaluateSplineRecordForSearch(2, t, copy, &e)) return 0;
    // The copy has the query point at its origin, so C itself is the difference vector. The slope
    // follows from the product rule and needs C″, hence order 2. For C = (t - 2, 1) at t = 2, g is
    // 0 and the slope 1.
    out->g = DotProduct(e.point, e.first);
    out->slope = DotProduct(e.first, e.first) + DotProduct(e.point, e.second);
    return 1;
}

double EstimateFootFunctionScale(const SplineRecord* copy, int samples) {
    if (samples > 0) keptSamples = samples;
    const int n = keptSamples;
    double scale = 0.0;
    ForEachWindowSpan(copy, [&](double lo, double hi) {
        const double h = (hi - lo) / n;
        for (int i = 0; i < n; ++i) {
            const double t0 = lo + i * h;
            NurbsEvaluation c0, c1;
            if (!EvaluateSplineRecordForSearch(0, t0, copy, &c0) ||
                !EvaluateSplineRecordForSearch(0, t0 + h, copy, &c1))
                continue;
            const Point2D d{(c1.point.x - c0.point.x) / h, (c1.point.y - c0.point.y) / h};
            scale = std::fmax(scale, std::fmax(std::fabs(DotProduct(c0.point, d)), std::fabs(DotProduct(c1.point, d))));
        }
    });
    return scale;
}

int PerpendicularFeetOnSpline(Point2D q, const SplineRecord* s, uint16_t* count, Point2D** points,
                              double** parameters) {
    *count = 0;
    SplineRecord probe = *s;  // the check only reads in this mode
    if ((CheckSplineRecord(&probe, 0) & kRefusedFaults) != 0) return 0;
    const int n = s->controlCount;
    if (n == 0 || s->controlPoints == nullptr) return 0;
    auto* block = static_cast<Point2D*>(host::TrackedHostAlloc(static_cast<uint32_t>(n) * sizeof(Point2D)));
    if (block == nullptr) return 0;
    // A shallow copy: knots and weights are shared with the caller's record and only the control
    // point block is owned here.
    SplineRecord copy = *s;
    copy.controlPoints = block;
    NormaliseSplineAboutPoint(q, s, &copy);

    const double tau = 1e-4 * LongestKnotSpan(s);
    double scale = EstimateFootFunctionScale(&copy, 3);
    // Three steps can yield 0, so four steps sample other parameters. The last resort of 1.0 keeps
    // eps positive, without which no node could pass the acceptance test.
    if (!(scale > 0)) scale = EstimateFootFunctionScale(&copy, 4);
    if (!(scale > 0)) scale = 1.0;
    const double eps = 1e-4 * scale;
    const int p = s->degree;
    // The degree of g bounds its roots in a span: p + (p - 1) for a polynomial curve, at most 3p -
    // 1 for the numerator of a rational one. A cubic starts with 5 or 8 pieces.
    int pieces = copy.weights != nullptr ? 3 * p - 1 : 2 * p - 1;
    if (pieces < 1) pieces = 1;

    FootIntervalNode* results = nullptr;
    ForEachWindowSpan(&copy, [&](double lo, double hi) {
        const double ends[2] = {lo, hi};
        results = RefineFootIntervals(results, BuildFootIntervals(pieces, ends, &copy, 0), s, &copy, tau, eps);
    });
    host::TrackedHostFree(block);

    uint32_t found = 0;
    for (FootIntervalNode* r = results; r != nullptr && found < 0xFFFF; r = r->next) ++found;
    if (found == 0) return 1;
    auto* feet = static_cast<Point2D*>(host::TrackedHostAlloc(found * sizeof(Point2D)));
    auto* ts = static_cast<double*>(host::TrackedHostAlloc(found * sizeof(double)));
    if (feet == nullptr || ts == nullptr) {
        host::TrackedHostFree(feet);
        host::TrackedHostFree(ts);
        FreeList(results);
        return 0;
    }
    uint16_t taken = 0;
    for (FootIntervalNode* r = results; r != nullptr && taken < found; r = r->next) {
        PointRecord at;
        // A parameter that fails here is skipped, so fewer feet may be returned than the blocks
        // have room for.
        if (!EvaluateSplinePoint(s, r->best, &at)) continue;
        feet[taken] = at.point;
        ts[taken] = r->best;
        ++taken;
    }
    FreeList(results);
    if (taken == 0) {
        host::TrackedHostFree(feet);
        host::TrackedHostFree(ts);
        *points = nullptr;
        *parameters = nullptr;
        return 1;
    }
    *count = taken;
    *points = feet;
    *parameters = ts;
    return 1;
}

}  // namespace kovren::curves

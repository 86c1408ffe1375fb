/*
 * Evaluates polynomial and rational B-splines at a parameter, with derivatives up to the second.
 * Each evaluation looks up the knot span, builds the basis functions there in a scratch block and
 * sums the control points with them. The entry points differ mainly in which span they choose for
 * a parameter lying exactly on a knot, and this decides the derivatives where the curve has a
 * corner. The point and derivative routines also test the parameter against the usable knot range
 * first, while the record variants rely on the span search alone.
 */
#include "curves/spline_evaluation.h"

#include "host/run_frame.h"

namespace kovren::curves {

namespace {

struct Interval {
    double lo;
    double hi;
};

// Ordering the ends lets a window stored in reverse still work.
Interval MakeInterval(double a, double b) { return a >= b ? Interval{b, a} : Interval{a, b}; }

// 0 lies before the interval, 1 inside it with both ends included, 2 after it. EvaluateSplinePoint
// passes this value on as the point's flags.
uint16_t Classify(Interval i, double t) { return t < i.lo ? 0 : (t <= i.hi ? 1 : 2); }

// The span holding t, or -1. The control points of span k are k − p … k, so
// a record whose counts do not agree has no span beyond its control points.
int FindSpan(const SplineRecord* s, double t, bool closed) {
    const int p = s->degree;
    const int m = s->knotCount;
    const double* u = s->knots;
    if (u == nullptr || m < 2 || s->controlPoints == nullptr || !(u[0] < u[m - 1])) return -1;
    for (int k = p; k <= m - p - 2; ++k) {
        // Skipping empty spans also keeps the knot differences used as divisors in the basis from
        // being zero.
        if (u[k] >= u[k + 1]) continue;
        if (k >= s->controlCount) break;
        // The first match wins. With knots 0, 0, 1, 2, 2 and degree 1, t = 1 gives span 1 when
        // closed and span 2 when half-open; t = 2 is found only when closed.
        if (u[k] <= t && (closed ? t <= u[k + 1] : t < u[k + 1])) return k;
    }
    return -1;
}

// One derivative step: from the q − 1 values of order q − 1 in lower to the
// q values of order q in out.
void DerivativeStep(int q, int k, const double* u, const double* lower, double* out) {
    // Each value is a difference of two neighbouring lower functions divided by their knot widths;
    // the first and last have just one neighbour. Every divisor covers the span k itself, so it is
    // positive on a non-empty span.
    for (int i = 0; i < q; ++i) {
        double d = 0.0;
        if (i > 0) d += lower[i - 1] / (u[k + i] - u[k + i - q + 1]);
        if (i < q - 1) d -= lower[i] / (u[k + i + 1] - u[k + i - q + 2]);
        out[i] = (q - 1) * d;
    }
}

// Point and derivatives up to the order (0 to 2) on span k. The basis is
// built level by level (Cox–de Boor) in one scratch block.
int EvaluateOnSpan(const SplineRecord* s, int order, double t, int k, NurbsEvaluation* out) {
    // q is the order, one more than the degree, and also the number of control points that act on
    // a span.
    const int q = s->degree + 1;
    const double* u = s->knots;
    const bool rational = (s->splineFlags & host::kSplineRational) != 0;
    if (rational && s->weights == nullptr) return 0;
    // Levels 1 … q (q(q+1)/2 values), then the first derivatives of orders
    // q and q − 1 and the second derivatives of order q.
    const uint64_t bytes = (static_cast<uint64_t>(q) * (q + 1) / 2 + 3 * static_cast<uint64_t>(q)) * sizeof(double);
    // The allocator is given a 32-bit size, so a larger request must fail here before the cast
    // would cut it short.
    if (bytes > 0xFFFFFFFFu) return 0;
    auto* scratch = static_cast<double*>(host::TrackedHostAlloc(static_cast<uint32_t>(bytes)));
    if (scratch == nullptr) return 0;
    // The levels are packed as a triangle: for a cubic, level 4 starts at index 6 and ends at 9,
    // and the derivative arrays follow from index 10. The whole block is 22 doubles.
    auto level = [scratch](int r) { return scratch + r * (r - 1) / 2; };  // level r ≥ 1
    level(1)[0] = 1.0;
    // Level r holds the r functions of degree r − 1 that are non-zero on span k, each a blend of
    // two from the level below. On a span from 0 to 1 at t = 0.25, level 2 is 0.75 and 0.25.
    for (int r = 2; r <= q; ++r) {
        const double* lower = level(r - 1);
        double* n = level(r);
        for (int j = 0; j < r; ++j) {
            double a = 0.0;
            double b = 0.0;
            if (j > 0) a = (t - u[k + j - r + 1]) * lower[j - 1] / (u[k + j] - u[k + j - r + 1]);
            if (j < r - 1) b = (u[k + j + 1] - t) * lower[j] / (u[k + j + 1] - u[k + j - r + 2]);
            n[j] = a + b;
        }
    }
    const double* basis = level(q);
    double* first = scratch + q * (q + 1) / 2;
    double* lowerFirst = first + q;
    double* second = lowerFirst + q;
    // Derivatives beyond the degree stay at these zeros, such as the second derivative of a
    // straight segment.
    for (int i = 0; i < q; ++i) first[i] = second[i] = 0.0;
    if (order >= 1 && q >= 2) DerivativeStep(q, k, u, level(q - 1), first);
    if (order >= 2 && q >= 3) {
        // The second derivative takes two steps: the first derivatives of the next lower order,
        // then the derivative of those.
        DerivativeStep(q - 1, k, u, level(q - 2), lowerFirst);
        DerivativeStep(q, k, u, lowerFirst, second);
    }
    // FindSpan returns k between the degree and controlCount − 1, so the q points from here lie
    // within the array.
    const int firstPoint = k - (q - 1);
    Point2D a[3] = {{0, 0}, {0, 0}, {0, 0}};
    double w[3] = {0, 0, 0};
    const double* values[3] = {basis, first, second};
    for (int i = 0; i < q; ++i) {
        const Point2D c = s->controlPoints[firstPoint + i];
        const double weight = rational ? s->weights[firstPoint + i] : 1.0;
        for (int d = 0; d <= order; ++d) {
            a[d].x += values[d][i] * weight * c.x;
            a[d].y += values[d][i] * weight * c.y;
            w[d] += values[d][i] * weight;
        }
    }
    host::TrackedHostFree(scratch);
    // Without weights the sums are already the result. Derivatives above the requested order are
    // not written, so the caller must not read them.
    if (!rational) {
        out->point = a[0];
        if (order >= 1) out->first = a[1];
        if (order >= 2) out->second = a[2];
        return 1;
    }
    // For rational splines the sums are the weighted curve A and its weight w. The quotient rule
    // gives C′ = (A′ − w′C)/w and C″ = (A″ − 2w′C′ − w″C)/w, so each order needs the ones before
    // it.
    const Point2D c{a[0].x / w[0], a[0].y / w[0]};
    out->point = c;
    if (order >= 1) {
        const Point2D c1{(a[1].x - w[1] * c.x) / w[0], (a[1].y - w[1] * c.y) / w[0]};
        out->first = c1;
        if (order >= 2)
            out->second = {(a[2].x - 2 * w[1] * c1.x - w[2] * c.x) / w[0],
                           (a[2].y - 2 * w[1] * c1.y - w[2] * c.y) / w[0]};
    }
    return 1;
}

int EvaluateBySearch(const SplineRecord* s, int order, double t, bool closed, NurbsEvaluation* out) {
    if (s == nullptr || s->knots == nullptr) return 0;
    const int k = FindSpan(s, t, closed);
    if (k < 0) return 0;
    return EvaluateOnSpan(s, order, t, k, out);
}

// With the range test, the span starting at t first, then the one ending there.
int Evaluate(const SplineRecord* s, int order, double t, NurbsEvaluation* out) {
    if (s == nullptr || s->knots == nullptr || s->knotCount < 2) return 0;
    if (Classify(MakeInterval(SplineKnotStart(s), SplineKnotEnd(s)), t) != 1) return 0;
    // The closed search is needed for the end of the range, which no half-open span contains.
    return EvaluateBySearch(s, order, t, false, out) || EvaluateBySearch(s, order, t, true, out);
}

// The knot at index i, or 0 when the record has no such knot.
double Knot(const SplineRecord* s, int i) {
    if (s->knots == nullptr || i < 0 || i >= s->knotCount) return 0.0;
    return s->knots[i];
}

}  // namespace

// The usable range leaves out degree knots at either end: with 8 knots and degree 3 it runs from
// knot 3 to knot 4.
double SplineKnotStart(const SplineRecord* s) { return Knot(s, s->degree); }
double SplineKnotEnd(const SplineRecord* s) { return Knot(s, s->knotCount - s->degree - 1); }

double SplineStartParameter(const SplineRecord* s) {
    return (s->splineFlags & host::kSplineTrimmed) ? s->trimStart : SplineKnotStart(s);
}

double SplineEndParameter(const SplineRecord* s) {
    return (s->splineFlags & host::kSplineTrimmed) ? s->trimEnd : SplineKnotEnd(s);
}

int EvaluateSplinePoint(const SplineRecord* s, double t, PointRecord* out) {
    if (s == nullptr || s->knots == nullptr || s->knotCount < 2) return 0;
    if (Classify(MakeInterval(SplineKnotStart(s), SplineKnotEnd(s)), t) != 1) return 0;
    // The flags refer to the trim window, while the test above refers to the full knot range. A
    // point outside the window is therefore still evaluated and comes back flagged 0 or 2.
    out->flags = Classify(MakeInterval(SplineStartParameter(s), SplineEndParameter(s)), t);
    NurbsEvaluation e;
    if (!Evaluate(s, 0, t, &e)) return 0;
    out->point = e.point;
    return 1;
}

int EvaluateSplineDerivative(const SplineRecord* s, double t, Point2D* out) {
    NurbsEvaluation e;
    if (!Evaluate(s, 1, t, &e)) return 0;
    *out = e.first;
    return 1;
}

int EvaluateSplineRecordClosedSpan(int order, double t, const SplineRecord* s, NurbsEvaluation* out) {
    return EvaluateBySearch(s, order, t, true, out);
}

int EvaluateSplineRecordHalfOpenSpan(int order, double t, const SplineRecord* s, NurbsEvaluation* out) {
    return EvaluateBySearch(s, order, t, false, out);
}

// On an inner knot this prefers the span that ends there, the opposite of Evaluate, so the
// derivatives are those from the left. The start of the range has no span before it and takes the
// half-open search.
int EvaluateSplineRecordForSearch(int order, double t, const SplineRecord* s, NurbsEvaluation* out) {
    if (s == nullptr || s->knots == nullptr) return 0;
    if (t > SplineKnotStart(s) && EvaluateSplineRecordClosedSpan(order, t, s, out)) return 1;
    return EvaluateSplineRecordHalfOpenSpan(order, t, s, out);
}

uint16_t CountSplineSpans(const SplineRecord* s) {
    if (s == nullptr || s->knots == nullptr) return 0;
    const int p = s->degree;
    const int m = s->knotCount;
    const double* u = s->knots;
    const bool windowed = (s->splineFlags & host::kSplineTrimmed) != 0;
    const Interval window = MakeInterval(SplineStartParameter(s), SplineEndParameter(s));
    uint16_t counted = 0;
    for (int k = p; k <= m - p - 2; ++k) {
        // Spans no wider than 1e-8 count as repeated knots.
        if (!(u[k + 1] - u[k] > 1e-8)) continue;
        if (windowed) {
            // A span that only touches the start of the window contributes nothing and is not
            // counted.
            if (u[k + 1] <= window.lo) continue;
            if (u[k] > window.hi) break;
        }
        ++counted;
    }
    return counted;
}

Point2D SplineStartPoint(const SplineRecord* s) {
    // When the evaluation fails the result stays at (0, 0), with no other sign to the caller.
    PointRecord r{{0.0, 0.0}, 0};
    EvaluateSplinePoint(s, SplineStartParameter(s), &r);
    return r.point;
}

Point2D SplineEndPoint(const SplineRecord* s) {
    PointRecord r{{0.0, 0.0}, 0};
    EvaluateSplinePoint(s, SplineEndParameter(s), &r);
    return r.point;
}

// Moving the control points moves the whole curve, because B-splines, rational ones included,
// follow affine maps; knots and weights stay as they are. The result is 1 even when there is
// nothing to transform.
int TransformSplinePoints(SplineRecord* s, const AffineMatrix2D* m) {
    if (s == nullptr || m == nullptr || s->controlPoints == nullptr) return 1;
    for (int i = 0; i < s->controlCount; ++i) {
        const Point2D c = s->controlPoints[i];
        // The first four entries are the linear part, row by row, and the last two the shift. The
        // point is copied beforehand because both new coordinates need the old x and y.
        s->controlPoints[i] = {m->m[0] * c.x + m->m[1] * c.y + m->m[4], m->m[2] * c.x + m->m[3] * c.y + m->m[5]};
    }
    return 1;
}

}  // namespace kovren::curves

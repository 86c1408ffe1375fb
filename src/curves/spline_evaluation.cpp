#include "curves/spline_evaluation.h"

#include "host/run_frame.h"

namespace kovren::curves {

namespace {

struct Interval {
    double lo;
    double hi;
};

Interval MakeInterval(double a, double b) { return a >= b ? Interval{b, a} : Interval{a, b}; }

uint16_t Classify(Interval i, double t) { return t < i.lo ? 0 : (t <= i.hi ? 1 : 2); }

// The span holding t, or -1. The control points of span k are k − p … k, so
// a record whose counts do not agree has no span beyond its control points.
int FindSpan(const SplineRecord* s, double t, bool closed) {
    const int p = s->degree;
    const int m = s->knotCount;
    const double* u = s->knots;
    if (u == nullptr || m < 2 || s->controlPoints == nullptr || !(u[0] < u[m - 1])) return -1;
    for (int k = p; k <= m - p - 2; ++k) {
        if (u[k] >= u[k + 1]) continue;
        if (k >= s->controlCount) break;
        if (u[k] <= t && (closed ? t <= u[k + 1] : t < u[k + 1])) return k;
    }
    return -1;
}

// Point (order 0) or first derivative (order 1) on span k. The basis is
// built level by level (Cox–de Boor) in one scratch block.
int EvaluateOnSpan(const SplineRecord* s, int order, double t, int k, Point2D* out) {
    const int q = s->degree + 1;
    const double* u = s->knots;
    const bool rational = (s->splineFlags & host::kSplineRational) != 0;
    if (rational && s->weights == nullptr) return 0;
    // Levels 1 … q (q(q+1)/2 values) and the q derivative values.
    const uint64_t bytes = (static_cast<uint64_t>(q) * (q + 1) / 2 + q) * sizeof(double);
    if (bytes > 0xFFFFFFFFu) return 0;
    auto* scratch = static_cast<double*>(host::TrackedHostAlloc(static_cast<uint32_t>(bytes)));
    if (scratch == nullptr) return 0;
    double* level = scratch;  // level r starts at r(r−1)/2
    level[0] = 1.0;
    for (int r = 2; r <= q; ++r) {
        const double* lower = scratch + (r - 1) * (r - 2) / 2;
        double* n = scratch + r * (r - 1) / 2;
        for (int j = 0; j < r; ++j) {
            double a = 0.0;
            double b = 0.0;
            if (j > 0) a = (t - u[k + j - r + 1]) * lower[j - 1] / (u[k + j] - u[k + j - r + 1]);
            if (j < r - 1) b = (u[k + j + 1] - t) * lower[j] / (u[k + j + 1] - u[k + j - r + 2]);
            n[j] = a + b;
        }
    }
    const double* basis = scratch + q * (q - 1) / 2;
    double* derivative = scratch + q * (q + 1) / 2;
    if (order >= 1) {
        const double* lower = scratch + (q - 1) * (q - 2) / 2;
        for (int i = 0; i < q; ++i) {
            double d = 0.0;
            if (i > 0) d += lower[i - 1] / (u[k + i] - u[k + i - q + 1]);
            if (i < q - 1) d -= lower[i] / (u[k + i + 1] - u[k + i - q + 2]);
            derivative[i] = (q - 1) * d;
        }
    }
    const int first = k - (q - 1);
    Point2D a{0.0, 0.0};
    Point2D a1{0.0, 0.0};
    double w = 0.0;
    double w1 = 0.0;
    for (int i = 0; i < q; ++i) {
        const Point2D c = s->controlPoints[first + i];
        const double weight = rational ? s->weights[first + i] : 1.0;
        a.x += basis[i] * weight * c.x;
        a.y += basis[i] * weight * c.y;
        w += basis[i] * weight;
        if (order >= 1) {
            a1.x += derivative[i] * weight * c.x;
            a1.y += derivative[i] * weight * c.y;
            w1 += derivative[i] * weight;
        }
    }
    host::TrackedHostFree(scratch);
    if (!rational) {
        *out = order == 0 ? a : a1;
        return 1;
    }
    const Point2D point{a.x / w, a.y / w};
    if (order == 0)
        *out = point;
    else
        *out = {(a1.x - w1 * point.x) / w, (a1.y - w1 * point.y) / w};
    return 1;
}

int Evaluate(const SplineRecord* s, int order, double t, Point2D* out) {
    if (s == nullptr || s->knots == nullptr || s->knotCount < 2) return 0;
    if (Classify(MakeInterval(SplineKnotStart(s), SplineKnotEnd(s)), t) != 1) return 0;
    int k = FindSpan(s, t, false);
    if (k < 0) k = FindSpan(s, t, true);
    if (k < 0) return 0;
    return EvaluateOnSpan(s, order, t, k, out);
}

// The knot at index i, or 0 when the record has no such knot.
double Knot(const SplineRecord* s, int i) {
    if (s->knots == nullptr || i < 0 || i >= s->knotCount) return 0.0;
    return s->knots[i];
}

}  // namespace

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
    out->flags = Classify(MakeInterval(SplineStartParameter(s), SplineEndParameter(s)), t);
    Point2D point;
    if (!Evaluate(s, 0, t, &point)) return 0;
    out->point = point;
    return 1;
}

int EvaluateSplineDerivative(const SplineRecord* s, double t, Point2D* out) { return Evaluate(s, 1, t, out); }

uint16_t CountSplineSpans(const SplineRecord* s) {
    if (s == nullptr || s->knots == nullptr) return 0;
    const int p = s->degree;
    const int m = s->knotCount;
    const double* u = s->knots;
    const bool windowed = (s->splineFlags & host::kSplineTrimmed) != 0;
    const Interval window = MakeInterval(SplineStartParameter(s), SplineEndParameter(s));
    uint16_t counted = 0;
    for (int k = p; k <= m - p - 2; ++k) {
        if (!(u[k + 1] - u[k] > 1e-8)) continue;
        if (windowed) {
            if (u[k + 1] <= window.lo) continue;
            if (u[k] > window.hi) break;
        }
        ++counted;
    }
    return counted;
}

Point2D SplineStartPoint(const SplineRecord* s) {
    PointRecord r{{0.0, 0.0}, 0};
    EvaluateSplinePoint(s, SplineStartParameter(s), &r);
    return r.point;
}

Point2D SplineEndPoint(const SplineRecord* s) {
    PointRecord r{{0.0, 0.0}, 0};
    EvaluateSplinePoint(s, SplineEndParameter(s), &r);
    return r.point;
}

int TransformSplinePoints(SplineRecord* s, const AffineMatrix2D* m) {
    if (s == nullptr || m == nullptr || s->controlPoints == nullptr) return 1;
    for (int i = 0; i < s->controlCount; ++i) {
        const Point2D c = s->controlPoints[i];
        s->controlPoints[i] = {m->m[0] * c.x + m->m[1] * c.y + m->m[4], m->m[2] * c.x + m->m[3] * c.y + m->m[5]};
    }
    return 1;
}

}  // namespace kovren::curves

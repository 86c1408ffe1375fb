/*
 * Works out the axis-aligned box around one element record. ElementExtents reads the type from the
 * header, casts the record and hands it to the routine for that type; those routines take their
 * pointers unchecked. Shapes with a short formula are computed from their defining points, while
 * the other curves are sampled into an inverted box that AddPoint grows. A result of 1 means the
 * box is complete; after 0 its contents must not be used.
 */
#include "geometry/extents.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "curves/spline_evaluation.h"
#include "geometry/conics.h"
#include "geometry/point_tests.h"
#include "geometry/text_metrics.h"
#include "host/run_frame.h"

namespace kovren::geometry {

namespace {

constexpr int kEllipseSamples = 17;

// Starts inverted, with left at DBL_MAX and right at -DBL_MAX, so the first finite point added
// sets all four sides. Without points the box stays inverted.
void StartBox(Box2D* box) { *box = {DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX}; }

void AddPoint(Box2D* box, Point2D p) {
    if (p.x < box->left) box->left = p.x;
    if (p.x > box->right) box->right = p.x;
    if (p.y < box->bottom) box->bottom = p.y;
    if (p.y > box->top) box->top = p.y;
}

int AddSamples(const Point2D* points, int n, Box2D* box) {
    StartBox(box);
    for (int i = 0; i < n; ++i) AddPoint(box, points[i]);
    return 1;
}

// Quadrants 1 to 4; a zero component counts as non-negative.
int Quadrant(Point2D v) {
    if (v.x >= 0) return v.y >= 0 ? 1 : 4;
    return v.y >= 0 ? 2 : 3;
}

int AddSplinePoint(const SplineRecord* spline, double t, Box2D* box) {
    PointRecord p;
    if (!curves::EvaluateSplinePoint(spline, t, &p)) return 0;
    AddPoint(box, p.point);
    return 1;
}

}  // namespace

int LineExtents(const LineRecord* line, Box2D* box) {
    if (IsUnboundedLineEnd(line->attributes.startEnd) || IsUnboundedLineEnd(line->attributes.endEnd)) return 0;
    const Point2D s = line->start.point;
    const Point2D e = line->end.point;
    box->left = std::min(s.x, e.x);
    box->right = std::max(s.x, e.x);
    box->bottom = std::min(s.y, e.y);
    box->top = std::max(s.y, e.y);
    return 1;
}

int PointExtents(const PointElementRecord* point, Box2D* box) {
    const Point2D p = point->point.point;
    *box = {p.x, p.y, p.x, p.y};
    return 1;
}

int CircleExtents(const CircleRecord* circle, Box2D* box) {
    const Point2D c = circle->centre.point;
    const double r = circle->radius;
    *box = {c.x - r, c.y + r, c.x + r, c.y - r};
    return 1;
}

int ArcExtents(const ArcRecord* arc, Box2D* box) {
    Point2D s, e;
    ArcEndPoints(arc, &s, &e);
    Point2D u = arc->startVector;
    Point2D v = arc->endVector;
    // A nonzero direction is a clockwise sweep. Swapping the vectors and the end points together
    // gives the counter-clockwise sweep over the same points, the one sense the cases below
    // handle.
    if (arc->direction != 0) {
        std::swap(u, v);
        std::swap(s, e);
    }
    const Point2D c = arc->centre.point;
    const double r = arc->radius;
    // Starts as the whole circle's box. Each case pulls in only the sides whose axis extreme the
    // sweep misses: from quadrant 1 to 3 it passes the top and the left, so only right and bottom
    // move to the end points.
    double left = c.x - r, right = c.x + r, bottom = c.y - r, top = c.y + r;
    // The box of the end points, widened to each axis extreme the sweep passes.
    switch (Quadrant(u) * 10 + Quadrant(v)) {
        case 11:
            // Both ends in one quadrant leave two choices. About (0, 0) with radius 10, from (10,
            // 0) to (0, 10) x falls, so the sweep is the short one and the box runs from 0 to 10
            // both ways. If x does not fall, the sweep goes round through the other quadrants and
            // the whole circle's box stands.
            if (s.x > e.x) left = e.x, right = s.x, bottom = s.y, top = e.y;
            break;
        case 12: left = e.x, right = s.x, bottom = std::min(s.y, e.y); break;
        case 13: right = s.x, bottom = e.y; break;
        case 14: right = std::max(s.x, e.x); break;
        case 21: top = std::max(s.y, e.y); break;
        case 22:
            if (s.x > e.x) left = e.x, right = s.x, bottom = e.y, top = s.y;
            break;
        case 23: right = std::max(s.x, e.x), bottom = e.y, top = s.y; break;
        case 24: right = e.x, top = s.y; break;
        case 31: left = s.x, top = e.y; break;
        case 32: left = std::min(s.x, e.x); break;
        case 33:
            if (s.x < e.x) left = s.x, right = e.x, bottom = e.y, top = s.y;
            break;
        case 34: left = s.x, right = e.x, top = std::max(s.y, e.y); break;
        case 41: left = std::min(s.x, e.x), bottom = s.y, top = e.y; break;
        case 42: left = e.x, bottom = s.y; break;
        case 43: bottom = std::min(s.y, e.y); break;
        case 44:
            if (s.x < e.x) left = s.x, right = e.x, bottom = s.y, top = e.y;
            break;
        default: break;
    }
    *box = {left, top, right, bottom};
    return 1;
}

// The box spans the sample points alone, so the curve can reach slightly past it between two of
// them. If sampling fails the box is untouched.
int EllipseExtents(const EllipseRecord* ellipse, Box2D* box) {
    Point2D points[kEllipseSamples];
    if (!EllipsePointsByDirection(ellipse, kEllipseSamples, points)) return 0;
    return AddSamples(points, kEllipseSamples, box);
}

int EllipticArcExtents(const EllipticArcRecord* arc, Box2D* box) {
    Point2D points[kEllipseSamples];
    if (!EllipticArcPointsByDirection(arc, kEllipseSamples, points)) return 0;
    return AddSamples(points, kEllipseSamples, box);
}

// The frame may be turned to any angle, so all four corners count; the stored corner and its
// opposite alone would not bound it.
int TextBoxExtents(const TextBox* textBox, Box2D* box) {
    Point2D c[4];
    TextBoxCorners(textBox, &c[0], &c[1], &c[2], &c[3]);
    *box = {c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Point2D& p : c) AddPoint(box, p);
    return 1;
}

int TextElementExtents(const TextRecord* text, Box2D* box) {
    const TextBox b = text->box;
    return TextBoxExtents(&b, box);
}

int BoxedDataExtents(const BoxedDataRecord* boxed, Box2D* box) {
    const TextBox b = boxed->box;
    return TextBoxExtents(&b, box);
}

// Looks for a parameter where the curve turns in x or y, that is where a derivative component is
// zero. An end that already qualifies is returned at once; otherwise a sign change between the
// ends is bisected. One parameter at most is reported, x before y, and 0 also covers a derivative
// that could not be evaluated.
int FindSplineSpanExtremum(const SplineRecord* spline, double t1, double t2, double* t) {
    const double tol = host::GetDistanceTolerance();
    if (t1 > t2) std::swap(t1, t2);
    if (t1 == t2) return 0;
    double h = t2 - t1;
    Point2D d1, d2;
    if (!curves::EvaluateSplineDerivative(spline, t1, &d1) || !curves::EvaluateSplineDerivative(spline, t2, &d2))
        return 0;
    if (std::fabs(d1.x) < tol || std::fabs(d1.y) < tol) {
        *t = t1;
        return 1;
    }
    if (std::fabs(d2.x) < tol || std::fabs(d2.y) < tol) {
        *t = t2;
        return 1;
    }
    bool onX;
    if (d1.x * d2.x < 0)
        onX = true;
    else if (d1.y * d2.y < 0)
        onX = false;
    else
        return 0;
    const double c1 = onX ? d1.x : d1.y;
    double u = t2;
    // Bisection that moves the far end towards the sign change.
    while (std::fabs(onX ? d2.x : d2.y) >= tol) {
        // The step halves on each pass; u goes back while its derivative has the opposite sign to
        // that at t1, and forward otherwise. With t1 = 0, t2 = 1 and a turn at 0.3, u runs 1, 0.5,
        // 0.25, 0.375.
        h /= 2;
        if (h < 10 * tol || !(h > 0)) break;  // a zero tolerance still ends
        u = c1 * (onX ? d2.x : d2.y) < 0 ? u - h : u + h;
        if (!curves::EvaluateSplineDerivative(spline, u, &d2)) return 0;
    }
    *t = u;
    return 1;
}

int SplineExtents(const SplineRecord* spline, Box2D* box) {
    const double tol = host::GetDistanceTolerance();
    const int m = curves::CountSplineSpans(spline);
    if (m < 1) return 0;
    // Degree 0 gives no sample interval, and so no box.
    const int n = spline->degree * m;
    if (n < 1) return 0;
    const double t0 = curves::SplineStartParameter(spline);
    const double t1 = curves::SplineEndParameter(spline);
    const double dt = (t1 - t0) / n;
    StartBox(box);
    for (int i = 0; i < n; ++i) {
        const double ta = t0 + i * dt;
        const double tb = t0 + (i + 1) * dt;
        if (!AddSplinePoint(spline, ta, box)) return 0;
        if (i == n - 1 && !AddSplinePoint(spline, tb, box)) return 0;
        double t;
        // An interval without a turning point is no failure; only a found one that cannot be
        // evaluated gives up, with the box partly filled.
        if (FindSplineSpanExtremum(spline, ta, tb, &t) && !AddSplinePoint(spline, t, box)) return 0;
    }
    box->left -= tol;
    box->right += tol;
    box->bottom -= tol;
    box->top += tol;
    return 1;
}

int ElementExtents(const ElementRecord* e, Box2D* box) {
    if (e == nullptr || box == nullptr) return 0;
    switch (e->header.type) {
        case host::kLine: return LineExtents(reinterpret_cast<const LineRecord*>(e), box);
        case host::kPoint: return PointExtents(reinterpret_cast<const PointElementRecord*>(e), box);
        case host::kCircle: return CircleExtents(reinterpret_cast<const CircleRecord*>(e), box);
        case host::kArc: return ArcExtents(reinterpret_cast<const ArcRecord*>(e), box);
        case host::kText: return TextElementExtents(reinterpret_cast<const TextRecord*>(e), box);
        case host::kEllipse: return EllipseExtents(reinterpret_cast<const EllipseRecord*>(e), box);
        case host::kEllipticArc: return EllipticArcExtents(reinterpret_cast<const EllipticArcRecord*>(e), box);
        case host::kSpline: return SplineExtents(reinterpret_cast<const SplineRecord*>(e), box);
        case host::kBoxedData: return BoxedDataExtents(reinterpret_cast<const BoxedDataRecord*>(e), box);
        default: return 0;
    }
}

}  // namespace kovren::geometry

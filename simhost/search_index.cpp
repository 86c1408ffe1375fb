/*
 * Answers the window, circle, polygon and point searches over the drawing. An element's record
 * becomes an outline of segments and arcs, with a filled area for framed elements, and an exact
 * test of that outline against the search shape decides the result. A grid of outline boxes
 * narrows the candidates first, except when the search is limited to a list or takes the whole
 * drawing. Before the grid is asked, it is brought up to date from the drawing order, the model's
 * hooks and the request log. The index state and the result record are shared by the searches and
 * outlive a run, so they are reset when the requests are registered and when the host stops.
 */
#include "simhost/search_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "host/element_lists.h"
#include "host/element_records.h"
#include "host/input_items.h"
#include "host/messages.h"
#include "simhost/drawing_model.h"
#include "simhost/input_requests.h"

namespace simhost {

namespace kh = kovren::host;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// A quarter arc gets 96 / 4 = 24 chords. More steps bring the chords closer to the curve but make
// each test slower.
constexpr int kCurveSteps = 96;  // per full turn of an ellipse or a tessellated arc
// A cubic with 7 control points has 7 - 3 = 4 spans, so it is drawn with 64 chords.
constexpr int kSplineStepsPerSpan = 16;

// Border slack: coordinates are compared with this much room, scaled by
// their size, so that a point computed on the border stays on it.
double Slack(double a, double b) { return 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// fmod keeps the sign of its argument, so -90 degrees stays negative and is lifted by a full turn
// to 270.
double NormalAngle(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

double AngleOf(Point2D v) { return std::atan2(v.y, v.x); }

Point2D OnArc(const ElementOutline::Arc& arc, double angle) {
    return Point2D{arc.centre.x + arc.radius * std::cos(angle), arc.centre.y + arc.radius * std::sin(angle)};
}

// The second comparison catches an angle just before the start: the difference wraps to nearly a
// full turn instead of a small negative number. With slack 0 the end of the sweep still counts.
bool AngleOnArc(const ElementOutline::Arc& arc, double angle, double slack) {
    if (arc.sweep >= kTwoPi) return true;
    double d = NormalAngle(angle - arc.start);
    return d <= arc.sweep + slack || d >= kTwoPi - slack;
}

// The flag belongs to the caller, so several shapes can grow one box. Without it a zeroed box
// would pull the origin into every result.
void Grow(SearchBox& box, Point2D p, bool& first) {
    if (first) {
        box = SearchBox{p.x, p.y, p.x, p.y};
        first = false;
        return;
    }
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.top = std::max(box.top, p.y);
}

// An arc reaches its extremes at its ends or where it passes an axis direction. A unit half circle
// from 0 to 180 degrees has both ends at y = 0; only the test at 90 degrees raises the top to 1.
void GrowByArc(SearchBox& box, const ElementOutline::Arc& arc, bool& first) {
    Grow(box, OnArc(arc, arc.start), first);
    Grow(box, OnArc(arc, arc.start + arc.sweep), first);
    for (int k = 0; k < 4; ++k) {
        double a = k * kPi / 2;
        if (AngleOnArc(arc, a, 0.0)) Grow(box, OnArc(arc, a), first);
    }
}

// Must run after all the geometry is in the outline, since the index finds an element only through
// this box.
void FinishBox(ElementOutline& out) {
    bool first = true;
    for (const auto& s : out.segments) {
        Grow(out.box, s.a, first);
        Grow(out.box, s.b, first);
    }
    for (const auto& a : out.arcs) GrowByArc(out.box, a, first);
    for (const auto& p : out.area) Grow(out.box, p, first);
}

// A lone point becomes a segment of zero length, so it still has a box and can be found. An empty
// list adds nothing.
void AddPolyline(ElementOutline& out, const std::vector<Point2D>& points) {
    if (points.size() == 1) out.segments.push_back({points[0], points[0]});
    for (size_t i = 1; i < points.size(); ++i) out.segments.push_back({points[i - 1], points[i]});
}

// An arc from its start and end vectors: direction 0 runs counter-clockwise
// from start to end, 1 clockwise.
void ArcSpan(Point2D startVector, Point2D endVector, uint16_t direction, double& start, double& sweep) {
    double a0 = AngleOf(startVector);
    double a1 = AngleOf(endVector);
    // Outline arcs run counter-clockwise. A clockwise arc from 90 to 0 degrees is the same curve
    // as the counter-clockwise one from 0 to 90, so swapping the ends gives start 0 and sweep 90.
    if (direction == 1) std::swap(a0, a1);
    start = a0;
    sweep = NormalAngle(a1 - a0);
    // Equal start and end directions mean a full turn, not an empty arc.
    if (sweep == 0.0) sweep = kTwoPi;
}

// Points are centre + cos(t) * a + sin(t) * b, where b is the axis a turned by 90 degrees and
// scaled by the ratio. With a = (2, 0) and ratio 0.5, b is (0, 1), so t = 90 degrees gives the
// point one unit above the centre.
void AddEllipse(ElementOutline& out, Point2D centre, Point2D axisEnd, double ratio, double start, double sweep) {
    Point2D a{axisEnd.x - centre.x, axisEnd.y - centre.y};
    Point2D b{-a.y * ratio, a.x * ratio};
    // At least four chords, so that a very short arc does not collapse to a single straight line.
    int steps = std::max(4, static_cast<int>(std::ceil(kCurveSteps * sweep / kTwoPi)));
    std::vector<Point2D> points;
    for (int i = 0; i <= steps; ++i) {
        double t = start + sweep * i / steps;
        points.push_back(Point2D{centre.x + std::cos(t) * a.x + std::sin(t) * b.x,
                                 centre.y + std::cos(t) * a.y + std::sin(t) * b.y});
    }
    AddPolyline(out, points);
}

// De Boor's evaluation of a (rational) B-spline at t.
Point2D SplinePoint(const kh::SplineRecord& s, double t) {
    const int p = s.degree;
    const int n = s.controlCount;
    // Looks for the knot span that holds t. The search stops at the last real span, so t at the
    // very end of the curve is still evaluated there and not one span beyond it.
    int span = p;
    while (span < n - 1 && t >= s.knots[span + 1]) ++span;
    // Holds the degree + 1 control points that act on the span. AddSpline lets only degrees below
    // 31 through, so at most 31 places are used.
    double x[32], y[32], w[32];
    for (int j = 0; j <= p; ++j) {
        int i = span - p + j;
        // Points are multiplied by their weights here and divided by the blended weight at the
        // end; without weights both steps change nothing.
        double wi = (s.splineFlags & kh::kSplineRational) ? s.weights[i] : 1.0;
        x[j] = s.controlPoints[i].x * wi;
        y[j] = s.controlPoints[i].y * wi;
        w[j] = wi;
    }
    for (int r = 1; r <= p; ++r) {
        // Runs downwards because place j needs the value of j - 1 from the previous round, which
        // an upward loop would already have overwritten.
        for (int j = p; j >= r; --j) {
            int i = span - p + j;
            double den = s.knots[i + p - r + 1] - s.knots[i];
            // Repeated knots give an interval of zero length; alpha 0 then keeps the left
            // neighbour instead of dividing by zero.
            double alpha = den == 0 ? 0 : (t - s.knots[i]) / den;
            x[j] = (1 - alpha) * x[j - 1] + alpha * x[j];
            y[j] = (1 - alpha) * y[j - 1] + alpha * y[j];
            w[j] = (1 - alpha) * w[j - 1] + alpha * w[j];
        }
    }
    double wp = w[p] == 0 ? 1 : w[p];
    return Point2D{x[p] / wp, y[p] / wp};
}

void AddSpline(ElementOutline& out, const kh::SplineRecord& s) {
    const int p = s.degree;
    const int n = s.controlCount;
    if (s.controlPoints == nullptr || n == 0) return;
    // SplinePoint reads knots and weights without checks of its own, so they are checked here. A
    // cubic with 4 control points needs exactly 4 + 3 + 1 = 8 knots.
    bool evaluable = s.knots != nullptr && p >= 1 && p < 31 && n > p && s.knotCount == n + p + 1 &&
                     (!(s.splineFlags & kh::kSplineRational) || s.weights != nullptr);
    std::vector<Point2D> points;
    if (!evaluable) {
        // Without a usable knot vector the control polygon stands in.
        for (int i = 0; i < n; ++i) points.push_back(s.controlPoints[i]);
        AddPolyline(out, points);
        return;
    }
    // The curve is defined only between these two knots; the ones outside merely shape its ends.
    double t0 = s.knots[p], t1 = s.knots[n];
    if (s.splineFlags & kh::kSplineTrimmed) {
        // The trim ends may come in either order, and they can only shorten the curve, never
        // extend it past its knots.
        t0 = std::max(t0, std::min(s.trimStart, s.trimEnd));
        t1 = std::min(t1, std::max(s.trimStart, s.trimEnd));
    }
    int steps = kSplineStepsPerSpan * (n - p);
    for (int i = 0; i <= steps; ++i) points.push_back(SplinePoint(s, t0 + (t1 - t0) * i / steps));
    AddPolyline(out, points);
}

// Builds a rectangle from two opposite corners and the direction of one side. The diagonal
// projected on that direction gives the width: corners (0, 0) and (4, 2) along x give w = 4 and
// the other corners (4, 0) and (0, 2). A zero direction counts as the x axis.
void AddFrame(ElementOutline& out, Point2D c, Point2D o, Point2D d) {
    double len = std::hypot(d.x, d.y);
    d = len > 0 ? Point2D{d.x / len, d.y / len} : Point2D{1, 0};
    double w = (o.x - c.x) * d.x + (o.y - c.y) * d.y;
    Point2D c2{c.x + w * d.x, c.y + w * d.y};
    Point2D c4{o.x - w * d.x, o.y - w * d.y};
    // The corners are kept as an area besides the four border segments, so that a point or a small
    // window in the middle of the frame also hits the element.
    out.area = {c, c2, o, c4};
    AddPolyline(out, {c, c2, o, c4, c});
}

// Tessellated arcs: for the searches that test segments only.
std::vector<ElementOutline::Segment> AllSegments(const ElementOutline& outline) {
    std::vector<ElementOutline::Segment> all = outline.segments;
    for (const auto& arc : outline.arcs) {
        // The number of chords follows the sweep, as for ellipses: a full circle gets 96, and even
        // the shortest arc gets 4.
        int steps = std::max(4, static_cast<int>(std::ceil(kCurveSteps * arc.sweep / kTwoPi)));
        Point2D last = OnArc(arc, arc.start);
        for (int i = 1; i <= steps; ++i) {
            Point2D next = OnArc(arc, arc.start + arc.sweep * i / steps);
            all.push_back({last, next});
            last = next;
        }
    }
    return all;
}

// A point is inside when it lies on the same side of each edge. Only the agreement of the signs
// matters, so the corners may run in either direction. Points on an edge line within the slack
// give no sign and are left to the other edges.
bool InConvex(const std::vector<Point2D>& polygon, Point2D p) {
    if (polygon.size() < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        Point2D a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        double slack = Slack(std::hypot(b.x - a.x, b.y - a.y), std::hypot(p.x - a.x, p.y - a.y));
        if (std::fabs(cross) <= slack) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

// Even-odd rule; the border counts as inside.
bool InPolygon(const std::vector<Point2D>& polygon, Point2D p) {
    bool inside = false;
    // j trails i by one and starts at the last corner, so the closing edge is tested as well.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        Point2D a = polygon[i], b = polygon[j];
        double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // The border is tested before the crossing count, because rounding would otherwise decide
        // whether a point on an edge is in or out.
        if (std::fabs(cross) <= Slack(b.x - a.x, b.y - a.y) * std::max(1.0, std::hypot(p.x - a.x, p.y - a.y)) &&
            p.x >= std::min(a.x, b.x) - Slack(a.x, b.x) && p.x <= std::max(a.x, b.x) + Slack(a.x, b.x) &&
            p.y >= std::min(a.y, b.y) - Slack(a.y, b.y) && p.y <= std::max(a.y, b.y) + Slack(a.y, b.y))
            return true;
        // One end is strictly above and the other is not, so a ray through a shared corner counts
        // once: at height 1, the edge from 0 to 1 does not count but the edge from 1 to 2 does. It
        // also means the division never sees a horizontal edge.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool SegmentsCross(Point2D a, Point2D b, Point2D c, Point2D d) {
    auto orient = [](Point2D p, Point2D q, Point2D r) {
        double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        // The slack grows with both lengths, since the cross product does too. Below it the three
        // points count as lying on one line.
        double slack = 1e-12 * std::max(1.0, std::fabs(q.x - p.x) + std::fabs(q.y - p.y)) *
                       std::max(1.0, std::fabs(r.x - p.x) + std::fabs(r.y - p.y));
        return std::fabs(v) <= slack ? 0 : (v > 0 ? 1 : -1);
    };
    auto within = [](Point2D p, Point2D q, Point2D r) {
        return r.x >= std::min(p.x, q.x) - Slack(p.x, q.x) && r.x <= std::max(p.x, q.x) + Slack(p.x, q.x) &&
               r.y >= std::min(p.y, q.y) - Slack(p.y, q.y) && r.y <= std::max(p.y, q.y) + Slack(p.y, q.y);
    };
    int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    // A zero differs from either side, so an end that just touches the other segment counts as a
    // crossing.
    if (o1 != o2 && o3 != o4) return true;
    // Segments on one line have equal orientations and fail the test above; they meet only if an
    // end of one lies within the extent of the other.
    return (o1 == 0 && within(a, b, c)) || (o2 == 0 && within(a, b, d)) || (o3 == 0 && within(c, d, a)) ||
           (o4 == 0 && within(c, d, b));
}

// Projects the point on the line and clamps the foot to the segment. For p = (5, 3) and the
// segment (0, 0) to (4, 0), t is 20 / 16 = 1.25, clamped to 1, and the distance is measured to (4,
// 0). A segment of zero length is measured as its first point.
double DistanceToSegment(Point2D p, Point2D a, Point2D b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double l2 = dx * dx + dy * dy;
    double t = l2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The window's own frame: corner 1 at the origin, the x axis along the
// direction.
struct Frame {
    // The direction has unit length once the constructor is done; both conversions rely on that to
    // keep distances unchanged.
    Point2D origin, d;
    double left, bottom, right, top;

    explicit Frame(const SearchWindow& w) : origin(w.corner1), d(w.direction) {
        double len = std::hypot(d.x, d.y);
        d = len > 0 ? Point2D{d.x / len, d.y / len} : Point2D{1, 0};
        Point2D c2 = To(w.corner2);
        // Corner 1 is the origin here, so corner 2 may lie on either side of it. Corners (10, 10)
        // and (4, 15) without a turn give left -6, right 0, bottom 0 and top 5.
        left = std::min(0.0, c2.x), right = std::max(0.0, c2.x);
        bottom = std::min(0.0, c2.y), top = std::max(0.0, c2.y);
    }
    Point2D To(Point2D p) const {
        double x = p.x - origin.x, y = p.y - origin.y;
        if (d.x == 1 && d.y == 0) return Point2D{x, y};
        return Point2D{x * d.x + y * d.y, -x * d.y + y * d.x};
    }
    // The inverse of To; it takes a point of the window's frame back to the drawing.
    Point2D From(Point2D p) const {
        return Point2D{origin.x + p.x * d.x - p.y * d.y, origin.y + p.x * d.y + p.y * d.x};
    }
    bool Holds(Point2D p) const {
        return p.x >= left - Slack(left, p.x) && p.x <= right + Slack(right, p.x) && p.y >= bottom - Slack(bottom, p.y) &&
               p.y <= top + Slack(top, p.y);
    }
    // Two corners are enough, because the box must be given in this frame and its sides are then
    // parallel to the window's.
    bool HoldsBox(const SearchBox& b) const {
        return Holds(Point2D{b.left, b.bottom}) && Holds(Point2D{b.right, b.top});
    }
    // Liang-Barsky against the closed window.
    bool Meets(Point2D a, Point2D b) const {
        // t0 to t1 is the part of the segment not yet cut away by a border. For a window from 0 to
        // 10 each way and the segment (-5, 5) to (5, 5), the left border raises t0 to 0.5 and the
        // right one leaves t1 at 1, so a part remains.
        double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
        double p[4] = {-dx, dx, -dy, dy};
        double q[4] = {a.x - left + Slack(a.x, left), right - a.x + Slack(a.x, right), a.y - bottom + Slack(a.y, bottom),
                       top - a.y + Slack(a.y, top)};
        for (int i = 0; i < 4; ++i) {
            // The segment runs parallel to this border: it is either outside for its whole length
            // or not limited by it.
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            double t = q[i] / p[i];
            // A negative value means the segment enters across this border and so moves the start;
            // a positive one means it leaves and moves the end.
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        return t0 <= t1;
    }
    bool Meets(const ElementOutline::Arc& arc) const {
        // With the start outside, the arc can reach the window only by crossing its border, so the
        // border lines below settle the rest.
        if (Holds(OnArc(arc, arc.start))) return true;
        const double slack = Slack(arc.radius, 0);
        // Turns the slack from a length into an angle at this radius; a zero radius has no such
        // angle.
        const double angleSlack = arc.radius > 0 ? slack / arc.radius : 0;
        // The circle against each border line, on the border's stretch.
        for (int k = 0; k < 4; ++k) {
            bool vertical = k < 2;
            double at = k == 0 ? left : k == 1 ? right : k == 2 ? bottom : top;
            double off = at - (vertical ? arc.centre.x : arc.centre.y);
            if (std::fabs(off) > arc.radius + slack) continue;
            double h = std::sqrt(std::max(0.0, arc.radius * arc.radius - off * off));
            for (double sign : {-1.0, 1.0}) {
                double along = (vertical ? arc.centre.y : arc.centre.x) + sign * h;
                double lo = vertical ? bottom : left, hi = vertical ? top : right;
                if (along < lo - Slack(lo, along) || along > hi + Slack(hi, along)) continue;
                Point2D p = vertical ? Point2D{at, along} : Point2D{along, at};
                // The crossing lies on the full circle and on the window's border; it counts only
                // if the arc's sweep covers it.
                if (AngleOnArc(arc, AngleOf(Point2D{p.x - arc.centre.x, p.y - arc.centre.y}), angleSlack))
                    return true;
            }
        }
        return false;
    }
};

}  // namespace

bool OutlineOfRecord(const void* record, ElementOutline& out) {
    out = ElementOutline{};
    if (record == nullptr) return false;
    kh::ElementBuffer r;
    // The header is copied first because the type in it decides how long the record is; only then
    // is the whole record read.
    std::memcpy(&r, record, sizeof(kh::ElementHeader));
    uint32_t size = kh::StoreRecordSize(r.common.header.type);
    if (size == 0) return false;
    std::memcpy(&r, record, size);
    // A hidden element has no outline, which is what keeps it out of the searches. IndexElement
    // clears the flag in its own copy to get a box all the same.
    if (r.common.header.flags & kh::kFlagHidden) return false;
    switch (r.common.header.type) {
        case kh::kLine: out.segments.push_back({r.line.start.point, r.line.end.point}); break;
        // A point is a segment of zero length, so the shape tests need no case of their own for
        // it.
        case kh::kPoint: out.segments.push_back({r.point.point.point, r.point.point.point}); break;
        case kh::kCircle: out.arcs.push_back({r.circle.centre.point, r.circle.radius, 0.0, kTwoPi}); break;
        case kh::kArc: {
            ElementOutline::Arc arc{r.arc.centre.point, r.arc.radius, 0, 0};
            ArcSpan(r.arc.startVector, r.arc.endVector, r.arc.direction, arc.start, arc.sweep);
            out.arcs.push_back(arc);
            break;
        }
        case kh::kText: AddFrame(out, r.text.box.corner, r.text.box.opposite, r.text.box.direction); break;
        case kh::kEllipse:
            AddEllipse(out, r.ellipse.centre.point, r.ellipse.axisEnd.point, r.ellipse.axisRatio, 0, kTwoPi);
            break;
        case kh::kEllipticArc: {
            double start, sweep;
            ArcSpan(r.ellipticArc.startVector, r.ellipticArc.endVector, r.ellipticArc.direction, start, sweep);
            AddEllipse(out, r.ellipticArc.centre.point, r.ellipticArc.axisEnd.point, r.ellipticArc.axisRatio, start,
                       sweep);
            break;
        }
        case kh::kSpline: AddSpline(out, r.spline); break;
        case kh::kBoxedData: {
            Point2D a = r.boxed.frameCorner, b = r.boxed.frameOpposite;
            // The two corners may be any opposite pair. They are put in order as upper left and
            // lower right, which gives AddFrame a width that is not negative along x.
            AddFrame(out, Point2D{std::min(a.x, b.x), std::max(a.y, b.y)}, Point2D{std::max(a.x, b.x), std::min(a.y, b.y)},
                     Point2D{1, 0});
            break;
        }
        // Only the insertion point stands for the instance, so a search must reach that point to
        // find it.
        case kh::kSymbolInstance:
            out.segments.push_back({r.symbolInstance.insertion.point, r.symbolInstance.insertion.point});
            break;
        default: return false;
    }
    // A spline without control points ends up here with nothing to test or to box.
    if (out.segments.empty() && out.arcs.empty()) return false;
    FinishBox(out);
    return true;
}

// The upright box around the window, used only to pick candidates. A 10 by 10 window turned by 45
// degrees gives a box about 14.1 wide, so it may bring in elements that RelateToWindow then
// refuses.
SearchBox BoxOfWindow(const SearchWindow& window) {
    Frame f(window);
    SearchBox box{};
    bool first = true;
    for (Point2D p : {Point2D{f.left, f.bottom}, Point2D{f.right, f.bottom}, Point2D{f.right, f.top},
                      Point2D{f.left, f.top}})
        Grow(box, f.From(p), first);
    return box;
}

Relation RelateToWindow(const ElementOutline& outline, const SearchWindow& window) {
    Frame f(window);
    bool inside = true, meets = false;
    for (const auto& s : outline.segments) {
        Point2D a = f.To(s.a), b = f.To(s.b);
        bool in = f.Holds(a) && f.Holds(b);
        inside = inside && in;
        meets = meets || in || f.Meets(a, b);
    }
    for (const auto& world : outline.arcs) {
        ElementOutline::Arc arc = world;
        arc.centre = f.To(world.centre);
        // Turning into the window's frame moves the centre and shifts the start angle; radius and
        // sweep stay as they are.
        arc.start = world.start - AngleOf(f.d);
        SearchBox box{};
        bool first = true;
        // The arc is boxed anew in the window's frame, because the box in drawing coordinates
        // would be too large for a turned window.
        GrowByArc(box, arc, first);
        bool in = f.HoldsBox(box);
        inside = inside && in;
        meets = meets || in || f.Meets(arc);
    }
    if (!meets && !outline.area.empty()) {
        // A window that lies within a text's frame touches the text.
        std::vector<Point2D> area;
        for (Point2D p : outline.area) area.push_back(f.To(p));
        // No border segment meets the window at this point, so the window lies wholly within the
        // frame or wholly outside it, and one corner tells which.
        meets = InConvex(area, Point2D{f.left, f.bottom});
    }
    if (!meets) return Relation::Outside;
    return inside ? Relation::Inside : Relation::Crossing;
}

Relation RelateToCircle(const ElementOutline& outline, Point2D centre, double radius) {
    const double reach = radius + Slack(radius, 0);
    bool inside = true, meets = false;
    for (const auto& s : AllSegments(outline)) {
        // A circle has no dents, so a segment with both ends inside is inside for its whole
        // length.
        bool in = std::hypot(s.a.x - centre.x, s.a.y - centre.y) <= reach &&
                  std::hypot(s.b.x - centre.x, s.b.y - centre.y) <= reach;
        inside = inside && in;
        meets = meets || DistanceToSegment(centre, s.a, s.b) <= reach;
    }
    // The circle may lie in the middle of a text's frame without reaching its border; its centre
    // then decides.
    if (!meets && !outline.area.empty()) meets = InConvex(outline.area, centre);
    if (!meets) return Relation::Outside;
    return inside ? Relation::Inside : Relation::Crossing;
}

Relation RelateToPolygon(const ElementOutline& outline, const std::vector<Point2D>& polygon) {
    if (polygon.size() < 3) return Relation::Outside;
    bool inside = true, meets = false;
    for (const auto& s : AllSegments(outline)) {
        bool in = InPolygon(polygon, s.a) && InPolygon(polygon, s.b);
        // Both ends inside is not enough here, since the polygon may have dents that the segment
        // passes over. Touching the border counts as crossing too, so such an element is Crossing
        // and not Inside.
        bool crosses = false;
        for (size_t i = 0; i < polygon.size() && !crosses; ++i)
            crosses = SegmentsCross(s.a, s.b, polygon[i], polygon[(i + 1) % polygon.size()]);
        inside = inside && in && !crosses;
        // Testing only the first end is enough: if just the second one were inside, the segment
        // would have to cross the border.
        meets = meets || in || crosses || InPolygon(polygon, s.a);
    }
    if (!meets && !outline.area.empty()) meets = InConvex(outline.area, polygon[0]);
    if (!meets) return Relation::Outside;
    return inside ? Relation::Inside : Relation::Crossing;
}

double DistanceToOutline(const ElementOutline& outline, Point2D p) {
    // Anywhere within a frame counts as distance 0, so a text can be picked between its border
    // lines.
    if (!outline.area.empty() && InConvex(outline.area, p)) return 0;
    double best = INFINITY;
    for (const auto& s : outline.segments) best = std::min(best, DistanceToSegment(p, s.a, s.b));
    for (const auto& arc : outline.arcs) {
        double a = AngleOf(Point2D{p.x - arc.centre.x, p.y - arc.centre.y});
        // Within the sweep the nearest point lies straight towards the centre; elsewhere it is one
        // of the ends. For a quarter arc of radius 5 from 0 to 90 degrees, (6, 8) is 10 - 5 = 5
        // away, while (0, -5) is measured to the end (5, 0), about 7.07.
        if (AngleOnArc(arc, a, 0.0)) {
            best = std::min(best, std::fabs(std::hypot(p.x - arc.centre.x, p.y - arc.centre.y) - arc.radius));
        } else {
            Point2D s = OnArc(arc, arc.start), e = OnArc(arc, arc.start + arc.sweep);
            best = std::min({best, std::hypot(p.x - s.x, p.y - s.y), std::hypot(p.x - e.x, p.y - e.y)});
        }
    }
    return best;
}

// The grid.
namespace {
constexpr int64_t kWideCells = 256;  // an entry spanning more cells is kept aside
// Keeps the cell size usable as a divisor when many entries without extent lie on one spot.
constexpr double kMinCell = 1e-6;
}  // namespace

// Cell size 0 means that none is chosen yet; the next Insert takes one from its box.
void SearchIndex::Clear() {
    cell_ = 0;
    entries_.clear();
    slots_.clear();
    cells_.clear();
    wide_.clear();
    dead_ = 0;
}

// floor and not a plain cast, which would round towards zero and put -0.5 and 0.5 in the same
// column.
int64_t SearchIndex::Column(double x) const { return static_cast<int64_t>(std::floor(x / cell_)); }
int64_t SearchIndex::Row(double y) const { return static_cast<int64_t>(std::floor(y / cell_)); }

void SearchIndex::Place(uint32_t index) {
    const SearchBox& b = entries_[index].box;
    int64_t x0 = Column(b.left), x1 = Column(b.right), y0 = Row(b.bottom), y1 = Row(b.top);
    // A box over 16 by 16 cells is still placed in each of them; 17 by 16 is 272 cells and goes to
    // the wide list, which grid queries go through in full.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kWideCells) {
        wide_.push_back(index);
        return;
    }
    for (int64_t ix = x0; ix <= x1; ++ix)
        for (int64_t iy = y0; iy <= y1; ++iy) cells_[KeyOf(ix, iy)].push_back(index);
}

// Chooses the cell size from the live entries (about two per cell on
// average) and places them again.
void SearchIndex::Rebuild() {
    std::vector<Entry> live;
    for (const Entry& e : entries_)
        if (e.live) live.push_back(e);
    entries_ = std::move(live);
    // Dropping the dead entries moved the others to new positions, so the slots and cells, which
    // hold positions, are filled again from nothing.
    slots_.clear();
    cells_.clear();
    wide_.clear();
    dead_ = 0;
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY, sizes = 0;
    for (const Entry& e : entries_) {
        left = std::min(left, e.box.left), right = std::max(right, e.box.right);
        bottom = std::min(bottom, e.box.bottom), top = std::max(top, e.box.top);
        sizes += std::max(e.box.right - e.box.left, e.box.top - e.box.bottom);
    }
    // Entries on one horizontal or vertical line span no area; the small floor keeps the spread
    // above zero.
    double area = entries_.empty() ? 1.0 : std::max((right - left) * (top - bottom), 1e-12);
    // 200 entries over 100 by 100 units give sqrt(2 * 10000 / 200) = 10, that is 100 cells for 200
    // entries.
    double spread = std::sqrt(2.0 * area / std::max<size_t>(entries_.size(), 1));
    // Twice the average larger side, so that an entry of ordinary size falls into only a few cells
    // even when the entries overlap heavily.
    double typical = entries_.empty() ? 1.0 : 2.0 * sizes / static_cast<double>(entries_.size());
    cell_ = std::max({spread, typical, kMinCell});
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        slots_[entries_[i].element] = i;
        Place(i);
    }
}

// An element has at most one live entry, so an older one is removed first. The grid is rebuilt
// when the number of entries, dead ones included, reaches 1024, 2048, 4096 and so on, which keeps
// rebuilds rare as it grows.
void SearchIndex::Insert(uint32_t element, uint64_t seq, const SearchBox& box) {
    Remove(element);
    if (cell_ == 0) cell_ = std::max({box.right - box.left, box.top - box.bottom, 1.0});
    uint32_t index = static_cast<uint32_t>(entries_.size());
    entries_.push_back(Entry{element, seq, box, true, 0});
    slots_[element] = index;
    // During a bulk load the entry is recorded but put in no cell; EndBulk places them all at once
    // with a cell size that suits the whole set.
    if (bulk_) return;
    Place(index);
    // Grown well beyond what the cell size was chosen for: choose again.
    if (entries_.size() >= 1024 && (entries_.size() & (entries_.size() - 1)) == 0) Rebuild();
}

// Must follow a bulk load before the next query, since entries added meanwhile are in no cell. The
// flag is cleared first so that later inserts are placed directly.
void SearchIndex::EndBulk() {
    bulk_ = false;
    Rebuild();
}

void SearchIndex::Remove(uint32_t element) {
    auto it = slots_.find(element);
    if (it == slots_.end()) return;
    // The entry is only marked dead, because the cells still hold its position and Query skips it
    // there. A rebuild clears such entries away once there are more than 1024 and they outnumber
    // the live ones.
    entries_[it->second].live = false;
    slots_.erase(it);
    if (++dead_ > 1024 && dead_ > entries_.size() / 2 && !bulk_) Rebuild();
}

std::vector<uint32_t> SearchIndex::Query(const SearchBox& box) {
    std::vector<uint32_t> hits;
    if (entries_.empty()) return hits;
    // An entry may sit in several of the visited cells. Each query has a new mark, so an entry
    // already seen is recognised without clearing anything between queries.
    ++mark_;
    auto take = [&](uint32_t index) {
        Entry& e = entries_[index];
        if (!e.live || e.mark == mark_) return;
        e.mark = mark_;
        // Only boxes that lie clearly apart are refused; boxes that touch remain candidates.
        if (e.box.right < box.left || e.box.left > box.right || e.box.top < box.bottom || e.box.bottom > box.top)
            return;
        hits.push_back(index);
    };
    // Counted in floating point, because a huge box could overflow the integer cell numbers.
    double columns = std::floor(box.right / cell_) - std::floor(box.left / cell_) + 1;
    double rows = std::floor(box.top / cell_) - std::floor(box.bottom / cell_) + 1;
    // When the box covers more cells than there are entries, going through the entries is cheaper.
    // The negated form also sends a count that is not a number this way.
    if (!(columns * rows <= static_cast<double>(entries_.size()))) {
        for (uint32_t i = 0; i < entries_.size(); ++i) take(i);
    } else {
        int64_t x0 = Column(box.left), x1 = Column(box.right), y0 = Row(box.bottom), y1 = Row(box.top);
        for (int64_t ix = x0; ix <= x1; ++ix)
            for (int64_t iy = y0; iy <= y1; ++iy) {
                auto cell = cells_.find(KeyOf(ix, iy));
                if (cell == cells_.end()) continue;
                for (uint32_t index : cell->second) take(index);
            }
        for (uint32_t index : wide_) take(index);
    }
    // Cells are visited by position, so the hits are sorted back into the order of the drawing;
    // PointSearch needs this for its ties.
    std::sort(hits.begin(), hits.end(), [&](uint32_t a, uint32_t b) { return entries_[a].seq < entries_[b].seq; });
    std::vector<uint32_t> elements;
    elements.reserve(hits.size());
    for (uint32_t index : hits) elements.push_back(entries_[index].element);
    return elements;
}

// The searches over the drawing.
namespace {

namespace msg = kovren::host::msg;
using kovren::host::CodeRange;

constexpr int kSearchItem = 4;
constexpr int kFilterItem = 6;
constexpr uint32_t kTypeFlagMask = 0xFFFF;  // bit t - 1: element type t
constexpr double kPickPixels = 4.0;          // reach of the point search

// Requests after which a stored record may hold other geometry than when it
// was indexed.
bool ChangesGeometry(UINT message) { return message == 2038 || message == 2487 || message == 2490; }

struct IndexState {
    SearchIndex index;
    std::unordered_map<uint32_t, uint64_t> seq;  // element -> its place
    size_t seen = 0;                              // entries of the drawing order taken in
    uint64_t nextSeq = 1;
    // Elements that replaced others; their records are read at the next Sync and not within the
    // hook.
    std::unordered_set<uint32_t> dirty;
    // The requests before this position have been checked for changes to geometry.
    size_t logCursor = 0;
    // The request just before the cursor, kept to notice a log that was started anew and has
    // already grown past the cursor.
    Request lastRequest{0, 0, 0};
    bool hooked = false;
    // A shape search answers with the address of this record, so its contents hold only until the
    // next such search.
    kovren::host::SearchResultRecord result{};
};

IndexState& State() {
    static IndexState state;
    return state;
}

// Leaves the hook flag and the log cursor alone; the callers reset those two themselves.
void Forget() {
    IndexState& s = State();
    s.index.Clear();
    s.seq.clear();
    s.dirty.clear();
    s.seen = 0;
    s.nextSeq = 1;
}

void IndexElement(uint32_t element) {
    IndexState& s = State();
    s.index.Remove(element);
    ElementOutline outline;
    // Hidden elements keep their place: they may be shown again.
    kovren::host::ElementRecord* record = DrawingModel::Get().Record(element);
    if (record == nullptr) return;
    kovren::host::ElementBuffer copy;
    uint32_t size = kovren::host::StoreRecordSize(record->header.type);
    if (size == 0) return;
    std::memcpy(&copy, record, size);
    // Cleared in the copy only. The hidden element keeps its box in the index, while the searches
    // read the stored record again and still pass it over.
    copy.common.header.flags &= ~kovren::host::kFlagHidden;
    if (OutlineOfRecord(&copy, outline)) s.index.Insert(element, s.seq[element], outline.box);
}

// Brings the index up to the drawing: new elements join at the end of the
// order, the model's hooks report removals and replacements, and a request
// that changes stored geometry makes the index take every element again.
void Sync() {
    IndexState& s = State();
    DrawingModel& model = DrawingModel::Get();
    if (!s.hooked) {
        s.hooked = true;
        model.OnElementGone([](ElementHandle element) {
            IndexState& st = State();
            // Taken-in elements form the front of the drawing order. After 10 are taken in and one
            // goes, the count must drop to 9, or the next new element at position 9 would be
            // missed. An element not yet taken in does not change the count.
            if (st.seq.erase(element) != 0) --st.seen;
            st.index.Remove(element);
            st.dirty.erase(element);
        });
        model.OnElementReplaced([](ElementHandle old, ElementHandle now) {
            IndexState& st = State();
            auto it = st.seq.find(old);
            if (it == st.seq.end()) return;
            uint64_t place = it->second;
            st.seq.erase(it);
            st.index.Remove(old);
            st.dirty.erase(old);
            // The new element inherits the old one's place, so a replacement does not change the
            // order of the results.
            st.seq[now] = place;
            st.dirty.insert(now);
        });
    }
    const std::vector<Request>& log = Host::Get().Log();
    // A log shorter than the cursor has been started anew, and what happened in between is
    // unknown.
    bool retake = s.logCursor > log.size();
    if (!retake && s.logCursor > 0) {
        const Request& r = log[s.logCursor - 1];
        retake = r.message != s.lastRequest.message || r.wParam != s.lastRequest.wParam ||
                 r.lParam != s.lastRequest.lParam;
    }
    // Looks only at requests added since the last call, and stops at the first that may change
    // geometry, since one is enough to retake everything.
    for (size_t i = retake ? 0 : s.logCursor; i < log.size() && !retake; ++i) retake = ChangesGeometry(log[i].message);
    s.logCursor = log.size();
    if (!log.empty()) s.lastRequest = log.back();

    const std::vector<ElementHandle>& order = model.Order();
    if (order.size() < s.seen) retake = true;  // the drawing went past the hooks
    if (retake) {
        // The old places are kept aside so that known elements get their numbers back; only
        // elements not seen before receive new ones.
        std::unordered_map<uint32_t, uint64_t> places = std::move(s.seq);
        s.index.Clear();
        s.seq.clear();
        s.dirty.clear();
        s.index.BeginBulk();
        for (ElementHandle element : order) {
            auto it = places.find(element);
            s.seq[element] = it != places.end() ? it->second : s.nextSeq++;
            IndexElement(element);
        }
        s.index.EndBulk();
        s.seen = order.size();
        return;
    }
    // Above 256 new elements one rebuild at the end replaces placing them singly; a smaller number
    // does not justify rebuilding the grid.
    bool bulk = order.size() - s.seen > 256;
    if (bulk) s.index.BeginBulk();
    for (size_t i = s.seen; i < order.size(); ++i) {
        s.seq[order[i]] = s.nextSeq++;
        IndexElement(order[i]);
    }
    if (bulk) s.index.EndBulk();
    s.seen = order.size();
    // Comes after the new elements, so that each replaced element is indexed with the place its
    // hook saved.
    for (uint32_t element : s.dirty) IndexElement(element);
    s.dirty.clear();
}

// What a search may find besides its shape: the element types of the mode
// flags and the element codes of the code filter, of the search item and of
// the filter item alike.
struct Restrictions {
    // One mask from the search record and one from the filter item; an element must pass both, and
    // a mask of 0 sets no limit.
    uint32_t types[2] = {0, 0};
    struct Filter {
        bool exclude;
        std::vector<CodeRange> ranges;
    };
    std::vector<Filter> filters;

    explicit Restrictions(int32_t recordFlags) {
        types[0] = static_cast<uint32_t>(recordFlags) & kTypeFlagMask;
        const auto& items = input::Items();
        auto six = items.find(kFilterItem);
        if (six != items.end() && six->second.block != nullptr)
            types[1] = static_cast<uint32_t>(six->second.block->tail.modeFlags) & kTypeFlagMask;
        for (int number : {kSearchItem, kFilterItem}) {
            auto it = items.find(number);
            if (it == items.end() || !it->second.hasFilter || it->second.filter.empty()) continue;
            // A negative count turns the filter round: its ranges then name the codes to leave
            // out.
            filters.push_back(Filter{it->second.filterCount < 0, it->second.filter});
        }
    }

    bool Admit(const kovren::host::ElementRecord* record) const {
        uint16_t type = record->header.type;
        if (type == kovren::host::kGroup || type == kovren::host::kDimensionGroup) return false;
        for (uint32_t mask : types) {
            if (mask == 0) continue;
            // Type 3 is tested against bit 2, the value 4. Types outside 1 to 16 have no bit and
            // fail as soon as a mask is set.
            if (type < 1 || type > 16 || (mask & (1u << (type - 1))) == 0) return false;
        }
        for (const Filter& f : filters) {
            bool in = false;
            for (const CodeRange& r : f.ranges) in = in || (record->header.code >= r.low && record->header.code <= r.high);
            // With the range 10 to 20, code 15 passes a normal filter and fails an excluding one;
            // code 30 does the opposite. Each filter must agree.
            if (in == f.exclude) return false;
        }
        return true;
    }
};

// Two result lists: the first takes the elements wholly inside, the second
// those that cross the border. One list: shape 1 takes the elements wholly
// inside, every other shape every element it touches.
struct Results {
    bool twoLists;
    uint8_t shape;
    uint32_t first = 0, second = 0;

    // The lists are made before anything is searched, and RunSearch gives up if one comes back as
    // 0. A search without hits therefore still answers with an empty list.
    Results(bool two, uint8_t s) : twoLists(two), shape(s) {
        first = NewHostList(kDocumentHandle);
        if (twoLists) second = NewHostList(kDocumentHandle);
    }
    void Take(uint32_t element, Relation relation) {
        if (relation == Relation::Outside) return;
        if (twoLists)
            AppendToHostList(relation == Relation::Inside ? first : second, element);
        else if (shape != 1 || relation == Relation::Inside)
            AppendToHostList(first, element);
    }
    LRESULT Answer() {
        IndexState& s = State();
        s.result = kovren::host::SearchResultRecord{0, first, second};
        return first == 0 ? LRESULT(0) : reinterpret_cast<LRESULT>(&s.result);
    }
};

// The candidates of a search: the elements of the list it is limited to, or
// the index's elements around the box; null for a list the host does not know.
bool Candidates(uint32_t list, const SearchBox* box, std::vector<uint32_t>& out) {
    if (list != 0) {
        const std::vector<uint32_t>* elements = HostListElements(list);
        if (elements == nullptr) return false;
        // A copy, so that filling the result lists cannot disturb the walk through the candidates.
        // The box is not applied here; the exact test sorts out elements that lie elsewhere.
        out = *elements;
        return true;
    }
    if (box == nullptr) {
        out = DrawingModel::Get().Order();
        return true;
    }
    Sync();
    out = State().index.Query(*box);
    return true;
}

// The common course of the shape searches: collect candidates, apply the restrictions, then let
// the given relation decide on the outline. The outline is built from the stored record each time,
// so the index's box is never taken as the answer.
template <class Relate>
LRESULT RunSearch(uint8_t shape, bool twoLists, uint32_t list, const SearchBox* box, int32_t flags, Relate relate) {
    if (!Host::Get().State().hasDocument) return 0;
    std::vector<uint32_t> candidates;
    if (!Candidates(list, box, candidates)) return 0;
    Restrictions restrictions(flags);
    Results results(twoLists, shape);
    if (results.first == 0 || (twoLists && results.second == 0)) return 0;
    DrawingModel& model = DrawingModel::Get();
    for (uint32_t element : candidates) {
        const kovren::host::ElementRecord* record = model.Record(element);
        // Temporary elements are passed over even when the given list names them.
        if (record == nullptr || model.Find(element)->temporary || !restrictions.Admit(record)) continue;
        ElementOutline outline;
        if (!OutlineOfRecord(record, outline)) continue;
        results.Take(element, relate(outline));
    }
    return results.Answer();
}

// The tail starts with the four bytes of the list, and the flags follow. Both are copied out
// bytewise, as the tail is a plain byte array without promised alignment.
int32_t TailFlags(const uint8_t* tail) {
    int32_t flags;
    std::memcpy(&flags, tail + 4, sizeof flags);
    return flags;
}

uint32_t TailList(const uint8_t* tail) {
    uint32_t list;
    std::memcpy(&list, tail, sizeof list);
    return list;
}

LRESULT WindowSearch(LPARAM lParam) {
    if (lParam == 0) return 0;
    kovren::host::WindowSearchRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(lParam), sizeof r);
    SearchWindow window{r.corner1, r.corner2, r.direction};
    // Only the low three bits choose the shape: a value of 9 counts as shape 1.
    uint8_t shape = r.shape & 7;
    SearchBox box = BoxOfWindow(window);
    bool everything = shape == kovren::host::kShapeCount;
    int32_t flags;
    std::memcpy(&flags, reinterpret_cast<const uint8_t*>(&r) + 54, sizeof flags);
    // The shape that takes everything passes no box and calls each outline Inside, so in a search
    // with two lists all hits go to the first one.
    return RunSearch(shape, r.twoLists != 0, r.list, everything ? nullptr : &box, flags, [&](const ElementOutline& o) {
        return everything ? Relation::Inside : RelateToWindow(o, window);
    });
}

LRESULT CircleSearch(LPARAM lParam) {
    if (lParam == 0) return 0;
    kovren::host::CircleSearchRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(lParam), sizeof r);
    // Written as a negation so that a radius that is not a number is refused along with negative
    // ones. Radius 0 is allowed and searches at the point.
    if (!(r.radius >= 0)) return 0;
    SearchBox box{r.centre.x - r.radius, r.centre.y - r.radius, r.centre.x + r.radius, r.centre.y + r.radius};
    return RunSearch(r.shape, r.twoLists != 0, TailList(r.tail), &box, TailFlags(r.tail),
                     [&](const ElementOutline& o) { return RelateToCircle(o, r.centre, r.radius); });
}

LRESULT PolygonSearch(LPARAM lParam) {
    if (lParam == 0) return 0;
    kovren::host::PolygonSearchRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(lParam), sizeof r);
    // Fewer than three points enclose nothing, and the code below reads the first point without
    // asking.
    if (r.points == nullptr || r.count < 3) return 0;
    std::vector<Point2D> polygon(r.points, r.points + r.count);
    SearchBox box{polygon[0].x, polygon[0].y, polygon[0].x, polygon[0].y};
    for (Point2D p : polygon) {
        box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y), box.top = std::max(box.top, p.y);
    }
    return RunSearch(r.shape, r.twoLists != 0, TailList(r.tail), &box, TailFlags(r.tail),
                     [&](const ElementOutline& o) { return RelateToPolygon(o, polygon); });
}

// The element nearest the point within the pick reach, 0 when none.
LRESULT PointSearch(LPARAM lParam) {
    if (lParam == 0 || !Host::Get().State().hasDocument) return 0;
    kovren::host::PointSearchRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(lParam), sizeof r);
    // The reach is fixed on the screen, so it grows in drawing units as the view zooms out: at 0.5
    // units per pixel it is 2 units.
    double reach = kPickPixels * Host::Get().State().unitsPerPixel;
    SearchBox box{r.point.x - reach, r.point.y - reach, r.point.x + reach, r.point.y + reach};
    std::vector<uint32_t> candidates;
    if (!Candidates(TailList(r.tail), &box, candidates)) return 0;
    Restrictions restrictions(TailFlags(r.tail));
    DrawingModel& model = DrawingModel::Get();
    uint32_t best = 0;
    // Starting at the reach makes it the limit as well: an element exactly that far away still
    // counts, one beyond it does not.
    double bestDistance = reach;
    for (uint32_t element : candidates) {
        const kovren::host::ElementRecord* record = model.Record(element);
        ElementOutline outline;
        if (record == nullptr || !restrictions.Admit(record) || !OutlineOfRecord(record, outline)) continue;
        double d = DistanceToOutline(outline, r.point);
        if (d <= bestDistance) {
            if (best != 0 && d == bestDistance) continue;  // the earlier one keeps a tie
            best = element;
            bestDistance = d;
        }
    }
    // Answers with the element itself, unlike the shape searches, which answer with the address of
    // a result record.
    return LRESULT(best);
}

}  // namespace

bool ElementIsKnown(uint32_t element) { return DrawingModel::Get().IsLive(element); }

void RegisterSearchRequests(Host& host) {
    // The state is static and may still hold the elements of an earlier run, whose numbers mean
    // nothing in this one.
    Forget();
    // Makes the next Sync put its hooks on the model again.
    State().hooked = false;
    State().logCursor = 0;
    host.OnStop([] {
        Forget();
        State().hooked = false;
        State().logCursor = 0;
    });
    host.On(msg::SearchWindow, [](WPARAM, LPARAM lParam) { return WindowSearch(lParam); });
    host.On(msg::SearchCircle, [](WPARAM, LPARAM lParam) { return CircleSearch(lParam); });
    host.On(msg::SearchPolygon, [](WPARAM, LPARAM lParam) { return PolygonSearch(lParam); });
    // Both polygon requests carry the same record and share one handler.
    host.On(msg::SearchPolygon2485, [](WPARAM, LPARAM lParam) { return PolygonSearch(lParam); });
    host.On(msg::SearchPoint, [](WPARAM, LPARAM lParam) { return PointSearch(lParam); });
}

}  // namespace simhost

/*
 * Samples points in the ellipse's own frame, joins them into circular arcs and takes only the
 * finished arcs to the world. FrameOf supplies the radii and the matrix, FitArcSamplingRadius
 * solves for the sampling radius, and Sampling then yields the points that ArcThrough takes three
 * at a time and passes to EmitArc. Neighbouring arcs share a sampled end point, so the chain has
 * no gaps.
 */
#include "curves/ellipse_fitted_arcs.h"

#include <cmath>
#include <cstring>

#include "curves/ellipse_four_arcs.h"
#include "geometry/conics.h"
#include "geometry/element_transform.h"
#include "geometry/matrix.h"
#include "geometry/root_search.h"
#include "geometry/vectors.h"

namespace kovren::curves {

using namespace geometry;

namespace {

struct FitRecord {
    double a;
    double b;
    double delta;
};

// x is a trial second radius of the sampling ellipse. The result is the minor-axis arc's deviation
// minus the major-axis arc's, so the root is where both are equal.
double ArcFitDeviationDifference(double x, void* user) {
    const FitRecord& r = *static_cast<const FitRecord*>(user);
    const double a = r.a, b = r.b, delta = r.delta;
    // The arc at the end of the major axis.
    const double x1 = a * std::cos(EllipseParameterAngle(a, x, 0, delta));
    const double y1 = EllipseOrdinateAt(x1, delta, a, b);
    const Point2D c1 = CircleCentreFromThreePoints({x1, -y1}, {a, 0}, {x1, y1});
    const double theta = LineAngle(c1, {x1, y1});
    const double r1 = Distance2D(c1, {a, 0});
    // The deviation is measured halfway between the axis end at angle 0 and the arc's end at
    // theta, against the ellipse point with the same abscissa.
    const double xm = c1.x + r1 * std::cos(theta / 2);
    const double ym = EllipseOrdinateAt(xm, delta, a, b);
    const double d1 = std::fabs(r1 - Distance2D(c1, {xm, ym}));
    // The arc at the end of the minor axis.
    const double x2 = a * std::cos(EllipseParameterAngle(a, x, 0, kHalfPi - delta));
    const double y2 = EllipseOrdinateAt(x2, delta, a, b);
    const Point2D c2 = CircleCentreFromThreePoints({x2, y2}, {0, b}, {-x2, y2});
    const double x3 = a * std::cos(EllipseParameterAngle(a, x, 0, kHalfPi - delta / 2));
    const double y3 = EllipseOrdinateAt(x3, kHalfPi - delta / 2, a, b);
    const double d2 = std::fabs(Distance2D(c2, {0, b}) - Distance2D(c2, {x3, y3}));
    return d2 - d1;
}

// The ellipse in its own frame: major radius a along x, minor radius b, and
// the frame-to-world matrix (rotation by the major axis, then the centre).
struct EllipseFrame {
    double a;
    double b;
    Point2D axis;
    AffineMatrix2D toWorld;
};

template <typename Record, typename Axes>
EllipseFrame FrameOf(const Record* e, Axes axes) {
    EllipseFrame f{};
    axes(e, &f.a, &f.b, &f.axis);
    const AffineMatrix2D move = TranslationMatrix(e->centre.point.x, e->centre.point.y);
    const AffineMatrix2D turn = RotationMatrix(f.axis.x, f.axis.y);
    // The rotation has to act first; the other order would swing the centre about the origin.
    f.toWorld = ComposeMatrices(&move, &turn);
    return f;
}

// The arc record centred at k, completed with the ellipse's attributes and
// taken to the world.
void EmitArc(Point2D k, double radius, double from, double to, const host::ElementAttributes& attributes,
             const AffineMatrix2D* toWorld, ArcRecord* out) {
    host::ElementBuffer local;
    std::memset(&local, 0, sizeof local);
    // MakeArcRecord carries over the attributes it finds in the record, so the buffer is cleared
    // before this call and the real attributes are stored after it.
    MakeArcRecord(k.x, k.y, radius, from, to, 0, &local.arc);
    local.arc.attributes = attributes;
    host::ElementBuffer world;
    TransformElement(&world, &local.common, toWorld);
    std::memcpy(out, &world, sizeof *out);
}

// The points must come in counter-clockwise order, because EmitArc writes direction 0: p0 gives
// the start angle, p2 the end angle.
void ArcThrough(Point2D p0, Point2D p1, Point2D p2, const host::ElementAttributes& attributes,
                const AffineMatrix2D* toWorld, ArcRecord* out) {
    const Point2D k = CircleCentreFromThreePoints(p0, p1, p2);
    EmitArc(k, Distance2D(k, p1), LineAngle(k, p0), LineAngle(k, p2), attributes, toWorld, out);
}

struct Sampling {
    double samplingA;
    double samplingB;
    double a;
    double b;
    // The abscissa comes from the sampling ellipse but the ordinate from the true one, so the
    // point lies on the true ellipse however good the fit is.
    Point2D At(double t) const {
        const double x = samplingA * std::cos(EllipseParameterAngle(samplingA, samplingB, 0, t));
        return {x, EllipseOrdinateAt(x, t, a, b)};
    }
};

}  // namespace

// t only chooses the sign: with a = 10, b = 5 and x = 6, q is 0.64 and the result 4, or -4 for t =
// -0.5.
double EllipseOrdinateAt(double x, double t, double a, double b) {
    const double q = 1 - x * x / (a * a);
    const double y = b * std::sqrt(q > 0 ? q : 0.0);  // rounding may put x a hair beyond a
    // The lower half turn, for angles of any number of turns.
    return NormalizeAnglePositive(t) > kPi ? -y : y;
}

int FitArcSamplingRadius(double a, double b, double delta, double* samplingA, double* samplingB) {
    double s0 = a * a / (5 * b);
    // For a = 10 and b = 5 the quotient is 4 and is raised to 5; the search then starts at x = 10
    // with step 0.5.
    if (s0 < b) s0 = b;
    *samplingA = a;
    *samplingB = s0;
    FitRecord record{a, b, delta};
    double x = s0 + a / 2;
    double step = s0 / 10;
    // The outputs already hold a and s0, so a failed search still leaves radii that both callers
    // go on to use.
    if (!FindRootWithCallback(b, a * a / b, &x, &step, &ArcFitDeviationDifference, &record)) return 0;
    *samplingB = x;
    return 1;
}

int ApproximateEllipseByArcs(const EllipseRecord* e, int32_t n, ArcRecord* arcs) {
    const EllipseFrame frame = FrameOf(e, &EllipseAxes);
    const double a = frame.a, b = frame.b;
    const AffineMatrix2D& toWorld = frame.toWorld;
    if (n < 2) return 0;
    const host::ElementAttributes attributes = e->attributes;
    if (n == 2) {
        // For a = 10 and b = 5 the centre is (0, -7.5) and the radius 12.5; the second arc is the
        // first turned half round the origin.
        const Point2D k = CircleCentreFromThreePoints({a, 0}, {0, b}, {-a, 0});
        const double t1 = LineAngle(k, {a, 0});
        const double t2 = LineAngle(k, {-a, 0});
        const double r = Distance2D(k, {0, b});
        EmitArc(k, r, t1, t2, attributes, &toWorld, &arcs[0]);
        EmitArc({k.x, -k.y}, r, t1 + kPi, t2 + kPi, attributes, &toWorld, &arcs[1]);
        return 1;
    }
    const double delta = kPi / n;
    Sampling s{0, 0, a, b};
    FitArcSamplingRadius(a, b, delta, &s.samplingA, &s.samplingB);
    // Arc i is centred on angle 2ih and reaches h to either side; with n = 4 the first runs from
    // -45 to 45 degrees.
    const double h = kTwoPi / (2 * n);
    const Point2D first = s.At(-h);
    Point2D previous = first;
    for (int i = 0; i < n; ++i) {
        const Point2D mid = s.At(2 * i * h);
        // The last arc reuses the very first point, so rounding cannot leave the ring open.
        const Point2D next = i == n - 1 ? first : s.At((2 * i + 1) * h);
        ArcThrough(previous, mid, next, attributes, &toWorld, &arcs[i]);
        previous = next;
    }
    return 1;
}

int ApproximateEllipticArcByArcs(const EllipticArcRecord* e, int32_t n, ArcRecord* arcs) {
    const EllipseFrame frame = FrameOf(e, &EllipticArcAxes);
    const double a = frame.a, b = frame.b;
    const Point2D u = frame.axis;
    const AffineMatrix2D& toWorld = frame.toWorld;
    if (n < 2) return 0;
    const int m = 2 * n;
    Point2D firstDirection, secondDirection;
    EllipticArcSweepDirections(e, &firstDirection, &secondDirection);
    const double alpha0 = VectorAngle(RotateVectorBack(firstDirection, u));
    double alpha1 = VectorAngle(RotateVectorBack(secondDirection, u));
    // The sweep runs counter-clockwise, so 300 to 60 degrees becomes 300 to 420.
    if (alpha1 < alpha0) alpha1 += kTwoPi;
    // Equal ends give no sweep, and no circle passes through coincident points.
    if (alpha1 == alpha0) return 0;
    const double delta = (alpha1 - alpha0) / m;
    Sampling s{0, 0, a, b};
    FitArcSamplingRadius(a, b, delta, &s.samplingA, &s.samplingB);
    // At expects angles on the sampling ellipse, not the true one. Each end's abscissa is
    // therefore taken from the true ellipse and its ordinate from the sampling ellipse; the polar
    // angle of that point makes At return the arc's real end.
    const double x0 = a * std::cos(EllipseParameterAngle(a, b, 0, alpha0));
    const double y0 = EllipseOrdinateAt(x0, alpha0, s.samplingA, s.samplingB);
    const double x1 = a * std::cos(EllipseParameterAngle(a, b, 0, alpha1));
    const double y1 = EllipseOrdinateAt(x1, alpha1, s.samplingA, s.samplingB);
    const double beta0 = LineAngle({0, 0}, {x0, y0});
    double beta1 = LineAngle({0, 0}, {x1, y1});
    if (beta1 < beta0) beta1 += kTwoPi;
    const double h = (beta1 - beta0) / m;
    Point2D previous = s.At(beta0);
    for (int i = 0; i < n; ++i) {
        const Point2D mid = s.At(beta0 + (2 * i + 1) * h);
        // The last end uses beta1 itself rather than a sum of steps, which could miss it by
        // rounding.
        const Point2D next = s.At(i == n - 1 ? beta1 : beta0 + (2 * i + 2) * h);
        ArcThrough(previous, mid, next, e->attributes, &toWorld, &arcs[i]);
        previous = next;
    }
    return 1;
}

}  // namespace kovren::curves

/*
 * Builds planar affine matrices and maps points, directions and text frames through them, forwards
 * or back. Simple builders go through MakeMatrix, and compound ones chain ComposeMatrices from the
 * innermost step outwards, so the matrix named last acts first. Composing and inverting do not
 * check for non-finite entries; these travel on until a point or direction is mapped, where a
 * fixed fallback value is returned. No state is kept between calls.
 */
#include "geometry/matrix.h"

#include <cmath>
#include <cstring>

#include "geometry/text_metrics.h"
#include "geometry/vectors.h"

namespace kovren::geometry {

namespace {

bool Finite(double v) { return std::isfinite(v); }

bool LinearPartFinite(const AffineMatrix2D* m) {
    return Finite(m->m[0]) && Finite(m->m[1]) && Finite(m->m[2]) && Finite(m->m[3]);
}

bool AllFinite(const AffineMatrix2D* m) { return LinearPartFinite(m) && Finite(m->m[4]) && Finite(m->m[5]); }

constexpr Point2D kBadPoint{kBadMapping, kBadMapping};

// The six entries in aligned locals; matrices sit at any offset in records.
struct Entries {
    double v[6];
    // Copies 48 bytes, the six entries alone; the flags word behind them is left out.
    explicit Entries(const AffineMatrix2D* m) { std::memcpy(v, static_cast<const void*>(m), sizeof v); }
    double operator[](int i) const { return v[i]; }
};
constexpr Point2D kDefaultDirection{1.0, 0.0};

}  // namespace

AffineMatrix2D MakeMatrix(double m0, double m1, double m2, double m3, double m4, double m5) {
    return AffineMatrix2D{{m0, m1, m2, m3, m4, m5}, 0};
}

AffineMatrix2D IdentityMatrix() { return MakeMatrix(1, 0, 0, 1, 0, 0); }

AffineMatrix2D TranslationMatrix(double dx, double dy) { return MakeMatrix(1, 0, 0, 1, dx, dy); }

// Takes a direction, not an angle, and does not normalise it: (2, 0) would also scale by 2. A zero
// or non-finite direction gives no turn at all.
AffineMatrix2D RotationMatrix(double cos, double sin) {
    if ((cos == 0.0 && sin == 0.0) || !Finite(cos) || !Finite(sin)) return IdentityMatrix();
    return MakeMatrix(cos, -sin, sin, cos, 0, 0);
}

AffineMatrix2D UniformScaleMatrix(double s) { return MakeMatrix(s, 0, 0, s, 0, 0); }

AffineMatrix2D ScaleMatrix(double sx, double sy) { return MakeMatrix(sx, 0, 0, sy, 0, 0); }

// Mirrors in the line through the origin along (cos, sin), using the double angle. A line at 45
// degrees gives c2 = 0 and s2 = 1, which swaps x and y. The pair must have length 1, or the result
// also scales.
AffineMatrix2D MirrorMatrix(double cos, double sin) {
    const double c2 = cos * cos - sin * sin;
    const double s2 = 2 * cos * sin;
    return MakeMatrix(c2, s2, s2, -c2, 0, 0);
}

// Order matters, since b's translation passes through a's linear part. Moving by 5 after doubling
// gives 2x + 5; doubling after moving gives 2x + 10.
AffineMatrix2D ComposeMatrices(const AffineMatrix2D* a, const AffineMatrix2D* b) {
    const Entries A(a);
    const Entries B(b);
    return MakeMatrix(A[0] * B[0] + A[1] * B[2], A[0] * B[1] + A[1] * B[3], A[2] * B[0] + A[3] * B[2],
                      A[2] * B[1] + A[3] * B[3], A[0] * B[4] + A[1] * B[5] + A[4], A[2] * B[4] + A[3] * B[5] + A[5]);
}

AffineMatrix2D ComposeMatrixValues(AffineMatrix2D a, AffineMatrix2D b) { return ComposeMatrices(&a, &b); }

AffineMatrix2D InvertMatrix(const AffineMatrix2D* m) {
    const Entries M(m);
    double det = M[0] * M[3] - M[1] * M[2];
    // For a singular matrix the division stays defined, but the result does not undo m;
    // InverseTransformPoint answers kBadPoint for such a matrix instead.
    if (det == 0.0) det = 1.0;
    const double k = 1.0 / det;
    return MakeMatrix(k * M[3], -k * M[1], -k * M[2], k * M[0], k * (M[1] * M[5] - M[3] * M[4]),
                      k * (M[2] * M[4] - M[0] * M[5]));
}

AffineMatrix2D RotateAboutPointMatrix(Point2D p, double cos, double sin) {
    const AffineMatrix2D back = TranslationMatrix(p.x, p.y);
    const AffineMatrix2D turn = RotationMatrix(cos, sin);
    const AffineMatrix2D to = TranslationMatrix(-p.x, -p.y);
    const AffineMatrix2D inner = ComposeMatrices(&turn, &to);
    return ComposeMatrices(&back, &inner);
}

AffineMatrix2D ScaleAboutPointMatrix(Point2D p, double s) { return ScaleXYAboutPointMatrix(p, s, s); }

AffineMatrix2D ScaleXYAboutPointMatrix(Point2D p, double sx, double sy) {
    const AffineMatrix2D back = TranslationMatrix(p.x, p.y);
    const AffineMatrix2D scale = ScaleMatrix(sx, sy);
    const AffineMatrix2D to = TranslationMatrix(-p.x, -p.y);
    const AffineMatrix2D inner = ComposeMatrices(&scale, &to);
    return ComposeMatrices(&back, &inner);
}

// Moves the origin first and then turns by the opposite angle. With origin (10, 0) and direction
// (0, 1), the point (10, 5) becomes (5, 0), five units along the local x axis.
AffineMatrix2D ToLocalFrameMatrix(Point2D origin, double cos, double sin) {
    const AffineMatrix2D turn = RotationMatrix(cos, -sin);
    const AffineMatrix2D to = TranslationMatrix(-origin.x, -origin.y);
    return ComposeMatrices(&turn, &to);
}

// Takes p to q, scaling and turning about p on the way. For p = (1, 1), s = 2, no turn and q =
// (10, 10), the point (2, 1) becomes (12, 10).
AffineMatrix2D PlacementMatrix(Point2D p, double s, double cos, double sin, Point2D q) {
    const AffineMatrix2D move = TranslationMatrix(q.x, q.y);
    const AffineMatrix2D turn = RotationMatrix(cos, sin);
    const AffineMatrix2D scale = UniformScaleMatrix(s);
    const AffineMatrix2D to = TranslationMatrix(-p.x, -p.y);
    const AffineMatrix2D a = ComposeMatrices(&scale, &to);
    const AffineMatrix2D b = ComposeMatrices(&turn, &a);
    return ComposeMatrices(&move, &b);
}

double MatrixDeterminant(const AffineMatrix2D* m) { return m->m[0] * m->m[3] - m->m[1] * m->m[2]; }

Point2D MatrixRotation(const AffineMatrix2D* m) {
    const double det = MatrixDeterminant(m);
    if (det > 0) {
        // In a similarity the determinant is the squared scale, so dividing the first column by
        // its root leaves the cosine and sine.
        const double s = SafeSqrt(det);
        if (s == 0.0) return {1.0, 0.0};
        return {m->m[0] / s, m->m[2] / s};
    }
    if (det < 0) {
        const double s = SafeSqrt(-det);
        if (s == 0.0) return {1.0, 0.0};
        const double c = m->m[0] / s;
        // Here c is the cosine of the double angle, which the half-angle formulas bring back to
        // the line's own. A mirror line at 30 degrees has c = 0.5 and gives about (0.866, 0.5).
        const double sine = SafeSqrt((1 - c) / 2);
        return {SafeSqrt((1 + c) / 2), m->m[2] < 0 ? -sine : sine};
    }
    return {1.0, 0.0};
}

Point2D TransformPoint(const Point2D* p, const AffineMatrix2D* m) {
    if (p == nullptr || m == nullptr || !AllFinite(m) || !Finite(p->x) || !Finite(p->y)) return kBadPoint;
    const Entries M(m);
    const double ax = M[0] * p->x;
    const double bx = M[1] * p->y;
    const double ay = M[2] * p->x;
    const double by = M[3] * p->y;
    // Finite factors can still overflow when multiplied, as 1e200 times 1e200 does.
    if (!Finite(ax) || !Finite(bx) || !Finite(ay) || !Finite(by)) return kBadPoint;
    return {ax + bx + M[4], ay + by + M[5]};
}

Point2D TransformPointCopy(const Point2D* p, const AffineMatrix2D* m) {
    if (p == nullptr) return kBadPoint;
    const Point2D copy = *p;
    return TransformPoint(&copy, m);
}

Point2D InverseTransformPoint(const Point2D* p, const AffineMatrix2D* m) {
    if (p == nullptr || m == nullptr || !AllFinite(m) || !Finite(p->x) || !Finite(p->y)) return kBadPoint;
    const Entries M(m);
    const double a = M[0] * M[3];
    const double b = M[1] * M[2];
    if (!Finite(a) || !Finite(b)) return kBadPoint;
    const double det = a - b;
    if (det == 0.0) return kBadPoint;
    const double k = 1.0 / det;
    const double u = (p->x - M[4]) * k;
    const double v = k * (p->y - M[5]);
    return {M[3] * u - M[1] * v, M[0] * v - M[2] * u};
}

Point2D InverseTransformPointCopy(const Point2D* p, const AffineMatrix2D* m) {
    if (p == nullptr) return kBadPoint;
    const Point2D copy = *p;
    return InverseTransformPoint(&copy, m);
}

Point2D TransformDirection(const Point2D* d, const AffineMatrix2D* m) {
    if (d == nullptr || m == nullptr || !LinearPartFinite(m) || !Finite(d->x) || !Finite(d->y))
        return kDefaultDirection;
    const Entries M(m);
    const Point2D w{M[0] * d->x + M[1] * d->y, M[2] * d->x + M[3] * d->y};
    double length = SafeSqrt(DotProduct(w, w));
    // A mapped vector of length zero comes back as (0, 0) instead of causing a division by zero.
    if (length == 0.0) length = 1.0;
    return {w.x / length, w.y / length};
}

Point2D InverseTransformDirection(const Point2D* d, const AffineMatrix2D* m) {
    if (d == nullptr || m == nullptr || !LinearPartFinite(m) || !Finite(d->x) || !Finite(d->y))
        return kDefaultDirection;
    const Entries M(m);
    // The transpose stands in for the inverse, which needs m to be a similarity: divided by the
    // root of the absolute determinant, it is then the inverse rotation or mirror. The length of d
    // is kept, not set to 1.
    double a = SafeSqrt(std::fabs(MatrixDeterminant(m)));
    if (a == 0.0) a = 1.0;
    return {(M[0] * d->x + M[2] * d->y) / a, (M[1] * d->x + M[3] * d->y) / a};
}

TextBox TransformTextBox(const TextBox* box, const AffineMatrix2D* m) {
    TextBox out;
    if (MatrixDeterminant(m) > 0) {
        out.corner = TransformPoint(&box->corner, m);
        out.opposite = TransformPoint(&box->opposite, m);
        out.direction = TransformDirection(&box->direction, m);
        return out;
    }
    // A mirrored box keeps its first corner at the start of its reading
    // direction.
    Point2D c1, c2, c3, c4;
    TextBoxCorners(box, &c1, &c2, &c3, &c4);
    out.corner = TransformPoint(&c4, m);
    out.opposite = TransformPoint(&c2, m);
    const Point2D d = TransformDirection(&box->direction, m);
    out.direction = {-d.x, -d.y};
    return out;
}

}  // namespace kovren::geometry

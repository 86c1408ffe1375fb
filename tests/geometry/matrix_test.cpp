/*
 * Checks the 2D affine matrix functions: building, composing, inverting, applying to points and
 * directions, and reading back the rotation. Builders are compared entry by entry, while composed
 * and placed matrices are mostly judged by where they send a point. Much of the rest pins down
 * what comes back for bad input, where points and directions have different failure values. Exact
 * comparison is used where the arithmetic allows it and a small tolerance elsewhere.
 */
#include "geometry/matrix.h"

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/vectors.h"
#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Expects exactly six values, as the vector is indexed unchecked. The order is the 2×2 part by
// rows, then the translation, so x' = m0·x + m1·y + m4. A NaN entry fails because it equals
// nothing.
void ExpectMatrix(const AffineMatrix2D& m, std::vector<double> expected) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.m[i], expected[i]) << "m" << i;
    EXPECT_EQ(m.flags, 0u);
}

// A temporary's address for the length of one call.
const Point2D* Ptr(const Point2D& p) { return &p; }

// Taking the point by value gives it an address, so tests can pass a braced literal.
Point2D Apply(const AffineMatrix2D& m, Point2D p) { return TransformPoint(&p, &m); }

TEST(GeometryMatrix, BuildersTable) {
    ExpectMatrix(TranslationMatrix(2, 3), {1, 0, 0, 1, 2, 3});
    ExpectMatrix(RotationMatrix(0.6, 0.8), {0.6, -0.8, 0.8, 0.6, 0, 0});
    // A zero or non-finite direction falls back to the identity instead of spreading NaN through
    // the matrix.
    ExpectMatrix(RotationMatrix(0, 0), {1, 0, 0, 1, 0, 0});
    ExpectMatrix(RotationMatrix(kNaN, 1), {1, 0, 0, 1, 0, 0});
    ExpectMatrix(RotationMatrix(1, kInf), {1, 0, 0, 1, 0, 0});
    // The direction is not normalised: a vector of length 2 also scales by 2.
    ExpectMatrix(RotationMatrix(2, 0), {2, -0.0, 0, 2, 0, 0});
    ExpectMatrix(UniformScaleMatrix(3), {3, 0, 0, 3, 0, 0});
    ExpectMatrix(ScaleMatrix(2, 5), {2, 0, 0, 5, 0, 0});
    ExpectMatrix(MirrorMatrix(1, 0), {1, 0, 0, -1, 0, 0});
    ExpectMatrix(MirrorMatrix(0, 1), {-1, 0, 0, 1, 0, 0});
    const AffineMatrix2D a = TranslationMatrix(1, 0);
    const AffineMatrix2D b = RotationMatrix(0, 1);
    // The right-hand matrix acts first: (1, 0) turns to (0, 1), then shifts to (1, 1). The other
    // order would give (0, 2).
    const AffineMatrix2D ab = ComposeMatrices(&a, &b);
    EXPECT_POINT_EQ(Apply(ab, {1, 0}), 1, 1);  // the rotation first
    ExpectMatrix(ComposeMatrixValues(a, b), {0, -1, 1, 0, 1, 0});
}

TEST(GeometryMatrix, InversionAndDeterminant) {
    const AffineMatrix2D singular = MakeMatrix(1, 2, 2, 4, 5, 6);
    EXPECT_EQ(MatrixDeterminant(&singular), 0);
    // With determinant 0 the inverse is the adjugate without the division; its last two entries
    // are -(4·5 - 2·6) = -8 and -(-2·5 + 1·6) = 4. Inverse-transforming a point reports failure
    // instead.
    ExpectMatrix(InvertMatrix(&singular), {4, -2, -2, 1, -8, 4});
    EXPECT_POINT_EQ(InverseTransformPoint(Ptr({1, 1}), &singular), 1e10, 1e10);
    // Takes (1, 2) to (-3, 4), turning and doubling about it. For (7, -5) the offset (6, -7) turns
    // to (9.2, 0.6), doubles to (18.4, 1.2) and lands at (15.4, 5.2).
    const AffineMatrix2D m = PlacementMatrix({1, 2}, 2, 0.6, 0.8, {-3, 4});
    const AffineMatrix2D inverse = InvertMatrix(&m);
    const Point2D p{7, -5};
    const Point2D there = TransformPoint(&p, &m);
    EXPECT_POINT_NEAR(TransformPoint(&there, &inverse), 7, -5, 1e-12);
    EXPECT_POINT_NEAR(InverseTransformPoint(&there, &m), 7, -5, 1e-12);
    EXPECT_POINT_NEAR(there, -3 + 2 * (0.6 * 6 - 0.8 * -7), 4 + 2 * (0.8 * 6 + 0.6 * -7), 1e-12);
}

TEST(GeometryMatrix, AboutPointAndFrames) {
    EXPECT_POINT_NEAR(Apply(RotateAboutPointMatrix({1, 1}, 0, 1), {2, 1}), 1, 2, 1e-15);
    EXPECT_POINT_EQ(Apply(ScaleAboutPointMatrix({1, 1}, 3), {2, 2}), 4, 4);
    EXPECT_POINT_EQ(Apply(ScaleXYAboutPointMatrix({1, 1}, 2, 3), {2, 2}), 3, 4);
    // The local x axis points along +y here, so (1, 3), two units above the origin (1, 1), becomes
    // (2, 0).
    const AffineMatrix2D local = ToLocalFrameMatrix({1, 1}, 0, 1);
    EXPECT_POINT_NEAR(Apply(local, {1, 3}), 2, 0, 1e-15);
}

TEST(GeometryMatrix, BadInputGivesTheFailureValues) {
    const AffineMatrix2D id = IdentityMatrix();
    // All inputs are finite, but 1e300 · 1e10 exceeds the range of a double, so the result has to
    // be checked as well as the arguments.
    const AffineMatrix2D big = MakeMatrix(1e300, 0, 0, 1, 0, 0);
    const AffineMatrix2D nanMatrix = MakeMatrix(1, 0, 0, 1, kNaN, 0);
    EXPECT_POINT_EQ(TransformPoint(Ptr({kNaN, 0}), &id), 1e10, 1e10);
    EXPECT_POINT_EQ(TransformPoint(Ptr({1e10, 0}), &big), 1e10, 1e10);
    EXPECT_POINT_EQ(TransformPoint(Ptr({1, 0}), &nanMatrix), 1e10, 1e10);
    EXPECT_POINT_EQ(TransformPoint(nullptr, &id), 1e10, 1e10);
    EXPECT_POINT_EQ(TransformPoint(Ptr({1, 0}), nullptr), 1e10, 1e10);
    EXPECT_POINT_EQ(InverseTransformPoint(Ptr({1, 0}), &nanMatrix), 1e10, 1e10);
    // Each entry is finite while the determinant, 1e400, overflows to infinity.
    const AffineMatrix2D hugeDet = MakeMatrix(1e200, 0, 0, 1e200, 0, 0);
    EXPECT_POINT_EQ(InverseTransformPoint(Ptr({1, 0}), &hugeDet), 1e10, 1e10);
    // A zero linear part leaves no direction, giving (0, 0); the translation plays no part. A
    // non-finite input direction gives (1, 0) instead.
    const AffineMatrix2D collapse = MakeMatrix(0, 0, 0, 0, 5, 5);
    EXPECT_POINT_EQ(TransformDirection(Ptr({1, 0}), &collapse), 0, 0);
    EXPECT_POINT_EQ(TransformDirection(Ptr({kNaN, 0}), &id), 1, 0);
    EXPECT_POINT_EQ(InverseTransformDirection(Ptr({kInf, 0}), &id), 1, 0);
}

TEST(GeometryMatrix, CopyVariantsMayOverwriteTheirInput) {
    const AffineMatrix2D m = MakeMatrix(0, -1, 1, 0, 2, 0);
    // The result is stored over its own input: (1, 0) goes to (2, 1) and back.
    Point2D p{1, 0};
    p = TransformPointCopy(&p, &m);
    EXPECT_POINT_EQ(p, 2, 1);
    p = InverseTransformPointCopy(&p, &m);
    EXPECT_POINT_EQ(p, 1, 0);
}

TEST(GeometryMatrix, DirectionsThroughSimilarities) {
    // Scale 3 and the shift (5, 5) must both drop out, leaving a unit direction turned by 90
    // degrees.
    const AffineMatrix2D m = PlacementMatrix({0, 0}, 3, 0, 1, {5, 5});
    EXPECT_POINT_NEAR(TransformDirection(Ptr({1, 0}), &m), 0, 1, 1e-15);
    EXPECT_POINT_NEAR(InverseTransformDirection(Ptr({0, 1}), &m), 1, 0, 1e-15);
}

TEST(GeometryMatrix, RotationContained) {
    struct Case {
        AffineMatrix2D m;
        double c, s;
    };
    const double r = std::sqrt(0.5);
    // A mirror in an axis at angle θ has m0 = cos 2θ, so the expected pair is the half angle: √((1
    // + m0) / 2) and √((1 - m0) / 2), the sine negative for the axis (r, -r). Using the matrix's
    // own m0 lets the expectation follow its rounding.
    const std::vector<Case> cases = {
        {PlacementMatrix({0, 0}, 4, 0.6, 0.8, {1, 1}), 0.6, 0.8},
        {MakeMatrix(0, 0, 0, 0, 0, 0), 1, 0},
        {MakeMatrix(1e-10, 0, 0, 1e-10, 0, 0), 1, 0},  // determinant reads as no length
        {MirrorMatrix(1, 0), 1, 0},
        {MirrorMatrix(0, 1), 0, 1},
        {MirrorMatrix(r, r), SafeSqrt((1 + MirrorMatrix(r, r).m[0]) / 2), SafeSqrt((1 - MirrorMatrix(r, r).m[0]) / 2)},
        {MirrorMatrix(r, -r), SafeSqrt((1 + MirrorMatrix(r, -r).m[0]) / 2), -SafeSqrt((1 - MirrorMatrix(r, -r).m[0]) / 2)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Point2D got = MatrixRotation(&cases[i].m);
        EXPECT_NEAR(got.x, cases[i].c, 1e-15) << i;
        EXPECT_NEAR(got.y, cases[i].s, 1e-15) << i;
    }
}

}  // namespace

/*
 * Checks the solvers for polynomials of degree two to four against known roots, a double-root
 * decision that depends on the host tolerances, and coefficients that could upset the arithmetic.
 * Table rows hold coefficients from the constant term upwards, and ExpectRoots compares count,
 * order and the cleared rest of the output array. The Ferrari rows go round it and sort the roots
 * first, so their order is left open. The threshold test sets the host tolerances before each
 * solve, since they decide how many roots come back.
 */
#include <cmath>
#include <vector>

#include "curves/polynomial_roots.h"
#include "geometry/geometry_fixture.h"

namespace {

using namespace kovren::curves;

class CurvesRoots : public GeometryTest {};

struct RootCase {
    const char* name;
    std::vector<double> c;  // ascending
    std::vector<double> roots;  // in the solver's order
};

// Callers fill the array with 7 beforehand, so the second loop proves that the solver itself
// writes 0 into unused slots. c.size() - 1 is the nominal degree: {4, 2, 1e-8} has two slots but
// one root, so roots[1] must be 0.
void ExpectRoots(const RootCase& k, uint16_t n, const double* roots, double tol) {
    ASSERT_EQ(n, k.roots.size()) << k.name;
    for (size_t i = 0; i < k.roots.size(); ++i) EXPECT_NEAR(roots[i], k.roots[i], tol) << k.name << " root " << i;
    for (size_t i = k.roots.size(); i < k.c.size() - 1; ++i) EXPECT_EQ(roots[i], 0.0) << k.name << " unused " << i;
}

TEST_F(CurvesRoots, QuadraticsAndCubicsInFormulaOrder) {
    const std::vector<RootCase> quadratics = {
        {"near-zero leading term is linear", {4, 2, 1e-8}, {-2}},
        {"double root", {1, -2, 1}, {1}},
        {"two roots, larger first", {2, -3, 1}, {2, 1}},
        {"no real root", {1, 0, 1}, {}},
        {"no variable at all", {3, 1e-9, 0}, {}},
    };
    for (const RootCase& k : quadratics) {
        double roots[2] = {7, 7};
        // Tolerance 0 asks for exact values. For {2, -3, 1} the discriminant is 9 - 8 = 1, and (3
        // + 1) / 2 = 2 and (3 - 1) / 2 = 1 need no rounding.
        ExpectRoots(k, SolveQuadratic(k.c.data(), roots), roots, 0.0);
    }
    const std::vector<RootCase> cubics = {
        {"zero discriminant", {2, -3, 0, 1}, {-2, 1, 1}},
        {"three roots, q = 0", {0, -1, 0, 1}, {1, -1, 0}},
        {"three roots, shifted", {-6, 11, -6, 1}, {3, 1, 2}},
        {"one real root", {-1, 0, 0, 1}, {1}},
        {"scaled", {-12, 22, -12, 2}, {3, 1, 2}},
        {"near-zero leading term is quadratic", {2, -3, 1, 1e-8}, {2, 1}},
    };
    for (const RootCase& k : cubics) {
        double roots[3] = {7, 7, 7};
        // SolveCubic has to leave its input alone, even in the scaled row with leading term 2.
        // SolveQuartic differs: it divides the caller's array in place.
        const std::vector<double> before = k.c;
        ExpectRoots(k, SolveCubic(k.c.data(), roots), roots, 1e-14);
        EXPECT_EQ(k.c, before) << k.name;
    }
}

TEST_F(CurvesRoots, DoubleRootThresholdFollowsTheHostTolerance) {
    const double c[3] = {1 - 1e-12, -2, 1};  // D = 4e-12
    double roots[2];
    // The thresholds equal the product of the two tolerances, here 0.001 × 1e-6. D = 4e-12 lies
    // below 1e-9 and counts as zero, giving the one root 2 / 2 = 1; above 1e-12 it gives 1 ±
    // √(4e-12) / 2 = 1 ± 1e-6.
    SetTolerances(0.001, 1e-6);  // threshold 1e-9
    EXPECT_EQ(SolveQuadratic(c, roots), 1);
    EXPECT_EQ(roots[0], 1.0);
    SetTolerances(1e-6, 1e-6);  // threshold 1e-12
    EXPECT_EQ(SolveQuadratic(c, roots), 2);
    EXPECT_NEAR(roots[0], 1 + 1e-6, 1e-10);
    EXPECT_NEAR(roots[1], 1 - 1e-6, 1e-10);
}

TEST_F(CurvesRoots, Quartics) {
    const std::vector<RootCase> cases = {
        {"biquadratic, outer pair first", {4, 0, -5, 0, 1}, {2, -2, 1, -1}},
        {"x^4 has the single root 0", {0, 0, 0, 0, 1}, {0}},
        {"no real root", {1, 0, 0, 0, 1}, {}},
        {"near-zero leading term is cubic", {2, -3, 0, 1, 1e-8}, {-2, 1, 1}},
    };
    for (const RootCase& k : cases) {
        std::vector<double> c = k.c;
        double roots[4] = {7, 7, 7, 7};
        ExpectRoots(k, SolveQuartic(c.data(), roots), roots, 1e-15);
    }
    // Ferrari: every root of the polynomial, each once.
    struct Ferrari {
        std::vector<double> c;
        std::vector<double> sorted;
    };
    const std::vector<Ferrari> ferrari = {
        {{24, -50, 35, -10, 1}, {1, 2, 3, 4}},
        {{-2, 1, -1, 1, 1}, {-2, 1}},         // (x² + 1)(x − 1)(x + 2)
        {{-6, 5, 5, -5, 1}, {-1, 1, 2, 3}},  // (x² − 1)(x − 2)(x − 3)
        // The resolvent's one real root gives e = 0: (x² + x − 1/2)² = 5/4.
        {{-1, -1, 0, 2, 1}, {(-1 - std::sqrt(3 + 2 * std::sqrt(5.0))) / 2, (-1 + std::sqrt(3 + 2 * std::sqrt(5.0))) / 2}},
    };
    for (const Ferrari& f : ferrari) {
        std::vector<double> c = f.c;
        double roots[4];
        const uint16_t n = SolveQuartic(c.data(), roots);
        ASSERT_EQ(n, f.sorted.size());
        std::vector<double> got(roots, roots + n);
        std::sort(got.begin(), got.end());
        for (size_t i = 0; i < n; ++i) EXPECT_NEAR(got[i], f.sorted[i], 1e-9);
    }
}

TEST_F(CurvesRoots, QuarticNormalisesTheCallersArray) {
    double c[5] = {8, 0, -10, 0, 2};
    double roots[4];
    EXPECT_EQ(SolveQuartic(c, roots), 4);
    const double monic[5] = {4, 0, -5, 0, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i], monic[i]) << i;
}

TEST_F(CurvesRoots, QuarticWithAVanishingResolventTermStaysFinite) {
    // (x − a)⁴ for small a: e is zero up to rounding, and for these a too
    // small for its square root; the roots found are finite and near a.
    for (double a : {1e-3, 7e-4, 2.626e-8, 2.652e-8, 2.704e-8}) {
        double c[5] = {a * a * a * a, -4 * a * a * a, 6 * a * a, -4 * a, 1};
        double roots[4];
        // The count is only bounded, because rounding decides how a fourfold root splits. A
        // coefficient error moves such a root by about the error's fourth root, hence the wide
        // 1e-3 below.
        const uint16_t n = SolveQuartic(c, roots);
        ASSERT_LE(n, 4);
        for (uint16_t i = 0; i < n; ++i) {
            EXPECT_TRUE(std::isfinite(roots[i])) << a;
            EXPECT_NEAR(roots[i], a, 1e-3) << a;
        }
    }
}

}  // namespace

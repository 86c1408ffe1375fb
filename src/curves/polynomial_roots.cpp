/*
 * Finds real roots by closed formulas, with coefficients stored from the constant term upwards. A
 * quartic is split into two quadratics with the help of a cubic resolvent, and a cubic is handled
 * by the sign of its discriminant. Tolerance tests, not exact zeros, decide which branch runs and
 * so how many roots are reported. Each solver first zeroes as many roots as its degree, so the
 * array needs that room even when fewer are returned.
 */
#include "curves/polynomial_roots.h"

#include <cmath>

#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::curves {

using geometry::NearlyEqual;
using geometry::NearlyEqualTight;
using geometry::SafeSqrt;

namespace {

constexpr double kThird = 1.0 / 3.0;

// std::pow gives no real result for a negative base with a fractional exponent, so the sign is
// taken out first: −8 gives −2.
double CubeRoot(double h) { return h > 0 ? std::pow(h, kThird) : -std::pow(std::fabs(h), kThird); }

}  // namespace

uint16_t SolveQuadratic(const double* c, double* roots) {
    roots[0] = roots[1] = 0.0;
    if (NearlyEqual(c[2], 0.0)) {
        if (NearlyEqual(c[1], 0.0)) return 0;
        roots[0] = -c[0] / c[1];
        return 1;
    }
    const double d = c[1] * c[1] - 4 * c[0] * c[2];
    // A d just below zero counts as a double root too, so a touching case is not lost to rounding.
    if (std::fabs(d) < host::GetDistanceTolerance() * 1e-6) {
        roots[0] = -0.5 * c[1] / c[2];
        return 1;
    }
    if (d >= 0) {
        const double s = SafeSqrt(d);
        roots[0] = (s - c[1]) * 0.5 / c[2];
        roots[1] = (s + c[1]) * -0.5 / c[2];
        return 2;
    }
    return 0;
}

uint16_t SolveCubic(const double* c, double* roots) {
    roots[0] = roots[1] = roots[2] = 0.0;
    if (NearlyEqual(c[3], 0.0)) return SolveQuadratic(c, roots);
    const double a0 = c[0] / c[3];
    const double a1 = c[1] / c[3];
    const double a2 = c[2] / c[3];
    // Substituting x = y − a2/3 removes the square term and leaves y³ + 3p·y + q = 0. The sign of
    // d then separates one real root (d > 0) from three (d < 0).
    const double p = a1 / 3 - a2 * a2 / 9;
    const double q = 2 * a2 * a2 * a2 / 27 - a1 * a2 / 3 + a0;
    const double d = p * p * p + q * q / 4;
    const double shift = a2 / 3;
    // Repeated roots: x³ − 3x + 2 has p = −1, q = 2 and d = 0, so u = −1 and the roots are −2, 1
    // and 1.
    if (NearlyEqualTight(d, 0.0)) {
        const double u = CubeRoot(-0.5 * q);
        roots[0] = 2 * u - shift;
        roots[1] = roots[2] = -u - shift;
        return 3;
    }
    if (d > 0) {
        const double s = SafeSqrt(d);
        // Cardano's formula: x³ + 3x − 4 has d = 5, and the cube roots 1.618 and −0.618 add up to
        // the root 1.
        roots[0] = CubeRoot(s - q / 2) + CubeRoot(-s - q / 2) - shift;
        return 1;
    }
    double phi;
    if (NearlyEqual(q, 0.0)) {
        phi = geometry::kHalfPi;
    } else {
        // φ is the angle whose cosine is −q/(2r³). The arctangent covers only acute angles, so a
        // positive q needs π added to reach the second quadrant.
        phi = std::atan(-2 * SafeSqrt(-d) / q);
        if (q > 0) phi += geometry::kPi;
    }
    const double r = SafeSqrt(-p);
    const double g = std::cos(phi / 3);
    const double h = std::sin(phi / 3);
    const double root3 = SafeSqrt(3);
    roots[0] = 2 * r * g - shift;
    roots[1] = -r * g - root3 * r * h - shift;
    roots[2] = root3 * r * h - r * g - shift;
    return 3;
}

uint16_t SolveQuartic(double* c, double* roots) {
    roots[0] = roots[1] = roots[2] = roots[3] = 0.0;
    if (NearlyEqual(c[4], 0.0)) return SolveCubic(c, roots);
    if (c[4] != 1.0) {
        for (int i = 0; i < 4; ++i) c[i] /= c[4];
        c[4] = 1.0;
    }
    const double a0 = c[0];
    const double a1 = c[1];
    const double a2 = c[2];
    const double a3 = c[3];
    uint16_t n = 0;
    // Without odd powers this is a quadratic in x²: x⁴ − 5x² + 4 gives x² = 4 and 1, hence 2, −2,
    // 1 and −1. Negative values of x² have no real root.
    if (NearlyEqual(a3, 0.0) && NearlyEqual(a1, 0.0)) {
        const double inner[3] = {a0, a2, 1.0};
        double y[2];
        const uint16_t k = SolveQuadratic(inner, y);
        for (uint16_t i = 0; i < k; ++i) {
            if (NearlyEqual(y[i], 0.0)) {
                roots[n++] = 0.0;
            } else if (y[i] > 0) {
                roots[n++] = SafeSqrt(y[i]);
                roots[n++] = -SafeSqrt(y[i]);
            }
        }
        return n;
    }
    // Ferrari's resolvent: at its roots y, (x² + a3·x/2 + y)² minus the quartic is the square of a
    // linear term whose x² coefficient is e/4. Only a positive e has a usable real √e, so the loop
    // takes the first such y.
    const double resolvent[4] = {(4 * a2 - a3 * a3) * a0 - a1 * a1, 2 * a1 * a3 - 8 * a0, -4 * a2, 8.0};
    double ys[3];
    const uint16_t k = SolveCubic(resolvent, ys);
    int chosen = -1;
    double e = 0.0;
    for (uint16_t i = 0; i < k && chosen < 0; ++i) {
        e = 8 * ys[i] + a3 * a3 - 4 * a2;
        if (e > 0) chosen = i;
    }
    if (chosen < 0 || SafeSqrt(e) == 0.0) {
        // e counts as 0 (x⁴ + 2x³ − x − 1 has it exactly): the quartic is then
        // (x² + a3·x/2 + y)² − (y² − a0), whose factors need no division by
        // √e; without them real roots would be lost or divided by zero.
        for (uint16_t i = 0; i < k; ++i) {
            if (!NearlyEqual(8 * ys[i] + a3 * a3 - 4 * a2, 0.0)) continue;
            const double m = SafeSqrt(ys[i] * ys[i] - a0);
            const double first[3] = {ys[i] + m, a3 / 2, 1.0};
            const double second[3] = {ys[i] - m, a3 / 2, 1.0};
            n = SolveQuadratic(first, roots);
            return static_cast<uint16_t>(n + SolveQuadratic(second, roots + n));
        }
        return 0;
    }
    const double y = ys[chosen];
    const double s = SafeSqrt(e);
    // The difference of the two squares factors into two quadratics with linear terms (a3 ± s)/2
    // and constants y ± m.
    const double m = (a3 * y - a1) / s;
    const double first[3] = {y + m, (a3 + s) / 2, 1.0};
    const double second[3] = {y - m, (a3 - s) / 2, 1.0};
    n = SolveQuadratic(first, roots);
    n = static_cast<uint16_t>(n + SolveQuadratic(second, roots + n));
    return n;
}

}  // namespace kovren::curves

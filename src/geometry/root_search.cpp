/*
 * Finds a zero of f near the guess *x, first walking with step *h until the sign changes and then
 * bisecting. It makes at most 100 calls; success writes the root and the last step back, while
 * failure leaves both as they were.
 */
#include "geometry/root_search.h"

#include <cmath>

namespace kovren::geometry {

namespace {
constexpr double kHuge = 1e50;
}  // namespace

int FindRootWithCallback(double lo, double hi, double* x, double* h, RootCallback f, void* user) {
    double cx = *x;
    double ch = *h;
    double xp = cx;
    double fp = 0.0;
    double positive = 0.0;  // an end where f > 0
    double negative = 0.0;  // an end where f ≤ 0
    bool bisecting = false;
    bool growing = false;
    double v = 0.0;
    for (int i = 0; i < 100; ++i) {
        v = f(cx, user);
        if (std::fabs(v) <= 1e-8) break;
        if (bisecting) {
            if (v < 0)
                negative = cx;
            else
                positive = cx;
            cx = (positive + negative) / 2;
            if (std::fabs(positive - negative) < 1e-12 || cx < lo || cx > hi) break;
            continue;
        }
        if (i == 0) {
            xp = cx;
            fp = v;
            cx += ch;  // the first step is not clamped
            continue;
        }
        // Both values must be below kHuge, so that a sign change beside a blow-up is not taken for
        // a bracket.
        if (fp * v <= 0 && std::fabs(fp) < kHuge && std::fabs(v) < kHuge) {
            bisecting = true;
            if (v > 0) {
                positive = cx;
                negative = xp;
            } else {
                negative = cx;
                positive = xp;
            }
            cx = (positive + negative) / 2;
        } else if (std::fabs(fp) < kHuge && std::fabs(v) > kHuge) {
            // The function blew up: halfway back from the last step.
            ch /= 2;
            // From xp = 1 with step 4, the point 5 falls back to 3.
            cx -= ch;
            continue;
        } else {
            // A worse value turns the walk round at two thirds of the step, so 0.9 becomes -0.6;
            // doubling waits for a second better value.
            if (std::fabs(v) > std::fabs(fp) || (v < -kHuge && ch < 0) || (v > kHuge && ch > 0))
                ch = -2 * ch / 3;
            else if (!growing)
                growing = true;
            else if (std::fabs(fp) < kHuge && std::fabs(v) < kHuge) {
                ch *= 2;
                growing = false;
            }
            xp = cx;
            fp = v;
            cx += ch;
        }
        if (cx < lo) {
            cx = lo;
            // Keeps the step really taken, so later scaling starts from it.
            ch = lo - xp;
        }
        if (cx > hi) {
            cx = hi;
            ch = hi - xp;
        }
        if (xp == cx) break;
    }
    // Looser than the 1e-8 that ends the loop early; written as a negation, it also rejects NaN.
    if (!(std::fabs(v) <= 1e-4)) return 0;
    *x = cx;
    *h = ch;
    return 1;
}

}  // namespace kovren::geometry

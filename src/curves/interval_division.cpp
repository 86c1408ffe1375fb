/*
 * Splits an interval for a root search, either evenly or around Newton estimates taken from its
 * two ends. DivideAtNewtonPoints fills an ascending array of the kind IntervalPiece reads at
 * depths above 0.
 */
#include "curves/interval_division.h"

#include <cmath>
#include <utility>

namespace kovren::curves {

void IntervalPiece(int count, const double* points, int depth, int i, double* lo, double* hi) {
    if (depth > 0) {
        *lo = points[i];
        *hi = points[i + 1];
        return;
    }
    // The upper end is measured back from b, so the last piece ends exactly there: from 0 to 8 in
    // four, piece 1 is 2 to 4.
    const double a = points[0];
    const double b = points[1];
    *lo = a + (static_cast<double>(i) / count) * (b - a);
    *hi = b - (static_cast<double>(count - 1 - i) / count) * (b - a);
}

int DivideAtNewtonPoints(double a, double b, double valueA, double slopeA, double valueB, double slopeB, double tau,
                         double* division) {
    double found[2];
    int points = 0;
    const double ends[2] = {a, b};
    const double values[2] = {valueA, valueB};
    const double slopes[2] = {slopeA, slopeB};
    for (int e = 0; e < 2; ++e) {
        // Skips slopes too flat to divide by and steps longer than the interval.
        if (!(std::fabs((b - a) * slopes[e]) >= std::fabs(values[e]) && std::fabs(slopes[e]) > 1e-9)) continue;
        const double x = ends[e] - values[e] / slopes[e];
        if (!(a < x && x < b)) continue;
        if (points == 0) {
            found[points++] = x;
        } else if (std::fabs(x - found[0]) > tau) {
            found[points++] = x;
            if (found[1] < found[0]) std::swap(found[0], found[1]);
        }
    }
    // The array needs room for five values, and the result counts pieces: from 0 to 10 with one
    // estimate at 4, it holds 0, 2, 4, 7, 10 and 4 is returned.
    division[0] = a;
    if (points == 0) {
        division[1] = (a + b) / 2;
        division[2] = b;
        return 2;
    }
    if (points == 1) {
        division[1] = (a + found[0]) / 2;
        division[2] = found[0];
        division[3] = (found[0] + b) / 2;
        division[4] = b;
        return 4;
    }
    division[1] = found[0];
    division[2] = found[1];
    division[3] = b;
    return 3;
}

}  // namespace kovren::curves

// The next level of a subdivision search over a parameter interval: it is
// divided at the Newton points of its two ends, or halved without them.
#pragma once

namespace kovren::curves {

// Piece i of count: at depth 0 of [points[0], points[1]] in equal parts,
// deeper between the division points i and i + 1.
void IntervalPiece(int count, const double* points, int depth, int i, double* lo, double* hi);

// A Newton point e − v(e)/s(e) of an end e counts when the step fits the
// interval (|(b − a)·s| ≥ |v|, |s| > 1e-9) and it lies strictly inside; a
// second one only more than tau from the first. division gets a, the inner
// division points and b (room for 5); the result is the number of pieces:
// 2 (the midpoint), 4 (one point x: (a + x)/2, x, (x + b)/2) or 3 (two
// points).
int DivideAtNewtonPoints(double a, double b, double valueA, double slopeA, double valueB, double slopeB, double tau,
                         double* division);

}  // namespace kovren::curves

// One-dimensional root search: a growing or shrinking step search until the
// sign changes, then bisection.
#pragma once

namespace kovren::geometry {

using RootCallback = double (*)(double x, void* user);

// Searches [lo, hi] from *x with the step *h. 1 with *x and *h written when
// the last value is within 1e-4 of zero; 0 with both unchanged otherwise.
int FindRootWithCallback(double lo, double hi, double* x, double* h, RootCallback f, void* user);

}  // namespace kovren::geometry

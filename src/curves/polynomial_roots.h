// Real roots of polynomials of degree two to four in closed form. Each
// solver drops to the next lower degree when its leading coefficient
// vanishes; roots come in the order of the formulas, neither sorted nor
// merged.
#pragma once

#include <cstdint>

namespace kovren::curves {

// c0 + c1·x + c2·x² = 0; a double root counts once. The discriminant counts
// as zero below a millionth of the host's distance tolerance.
uint16_t SolveQuadratic(const double* c, double* roots);
// c0 + … + c3·x³ = 0; the caller's coefficients are left as they are.
uint16_t SolveCubic(const double* c, double* roots);
// c0 + … + c4·x⁴ = 0; the caller's array holds the monic coefficients
// afterwards.
uint16_t SolveQuartic(double* c, double* roots);

}  // namespace kovren::curves

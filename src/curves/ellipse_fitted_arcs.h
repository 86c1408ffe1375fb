// An ellipse or elliptic arc replaced by n circular arcs, each through three
// points of the ellipse, the points spread by an auxiliary ellipse fitted so
// that the arcs at the ends of the two axes deviate alike.
#pragma once

#include <cstdint>

#include "host/element_records.h"

namespace kovren::curves {

using host::ArcRecord;
using host::EllipseRecord;
using host::EllipticArcRecord;

// n complete arc records (layer 0, the ellipse's attributes, counter-
// clockwise); 0 when n < 2 or, for an arc, when it has no sweep.
int ApproximateEllipseByArcs(const EllipseRecord* e, int32_t n, ArcRecord* arcs);
int ApproximateEllipticArcByArcs(const EllipticArcRecord* e, int32_t n, ArcRecord* arcs);

// The second radius of the sampling ellipse for a half step delta; 0 with the
// start values when the fit fails.
int FitArcSamplingRadius(double a, double b, double delta, double* samplingA, double* samplingB);
// The ordinate of the ellipse a × b at abscissa x, below the axis for polar
// angles in the lower half turn.
double EllipseOrdinateAt(double x, double t, double a, double b);

}  // namespace kovren::curves

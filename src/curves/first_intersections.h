// Fixed-result forms of the foot queries: a point and its flag word written
// to the caller's places, (0, 0) and 0 when there is no result.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::curves {

using geometry::Point2D;
using host::ElementRecord;

// The foot from q nearest to q: flags 1 on the element, 2 on its extension
// (a spline's foot is always 1). The first of equal distances wins. Leaves
// the intersection table at the end of its walk.
void NearestPerpendicularFoot(Point2D q, const ElementRecord* element, Point2D* out, uint16_t* flags);

}  // namespace kovren::curves

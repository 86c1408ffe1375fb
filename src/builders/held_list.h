// The held element list: while a dimension is committed, the window
// searches for existing lines at its extension lines are limited to the
// elements found along its dimension line and under its picked points.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_lists.h"
#include "host/element_records.h"

namespace kovren::builders {

using geometry::Point2D;
using host::ElementHandle;
using host::ElementList;

// Directions agree when they differ by less than this, modulo a half turn.
constexpr double kParallelTolerance = 0.0005;

// Modes of FindParallelLineAtPoint.
constexpr int kParallelLineAtEnd = 0;   // a parallel line with an end at the point
constexpr int kAnyLine = 1;              // any line, dimension members too
constexpr int kParallelLine = 2;         // a parallel line that is not a dimension member

// Frees the held list, if any; afterwards no list is held and the search
// flag is 0.
void ReleaseHeldHostList();
// Replaces the held list with the elements of one window search along the
// dimension line: mode 1 horizontal, 2 vertical (a strip 1/scale wide), 3
// free (between the feet of first and last on the line through position at
// angle). Any other mode leaves no list.
void BuildHeldHostList(uint16_t mode, Point2D first, Point2D last, Point2D position, double angle);
// Appends to the held list; nothing without one.
void AppendToHeldHostList(ElementHandle element);
ElementList HeldHostList();
int IsHeldHostListActive();

// The last line in the search window around the point that the mode
// accepts, or 0 in *found. With a reference line, value is the window's half
// size and the reference's direction and group apply; without one, value is
// the reference angle (radians). Always 0.
int FindParallelLineAtPoint(int mode, Point2D point, ElementHandle* found, ElementHandle reference, double value);
// 1 when the element's end nearest to the point lies within limit of it in
// the direction angle (modulo a half turn); type 28 counts as its point.
int NearestEndPointOfElement(ElementHandle element, Point2D point, double limit, double angle);

// Whether two directions (radians) are parallel, either way round.
int IsParallelDirection(double angle, double reference);

}  // namespace kovren::builders

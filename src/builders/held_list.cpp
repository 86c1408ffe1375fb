/*
 * Collects the host's lines, circles and arcs in a narrow window into one held list, then looks
 * within that list for a line passing a point in a given direction. BuildHeldHostList fills the
 * list, AppendToHeldHostList adds to it, and FindParallelLineAtPoint searches it, testing
 * directions with IsParallelDirection and ends with NearestEndPointOfElement. The list and its
 * active flag are shared state of the module, so build before finding and release when done. Both
 * searches change the host's input item settings, and so run between a save and a restore of them.
 */
#include "builders/held_list.h"

#include <cmath>
#include <cstring>

#include "dimension/element_codes.h"
#include "dimension/search_support.h"
#include "geometry/conics.h"
#include "geometry/vectors.h"
#include "host/drawing_info.h"
#include "host/element_storage.h"
#include "host/groups.h"
#include "host/input_items.h"

namespace kovren::builders {

namespace {

constexpr int kModeItem = 6;
constexpr int kSearchItem = 4;
constexpr int32_t kHeldSearchFlags = 0x0a10000d;  // lines, circles and arcs
constexpr int32_t kAnyLineFlags = 0x0a200001;
constexpr int kHeldSearchMode = 3;
constexpr int kPointSearchMode = 2;
constexpr uint16_t kCodeAngularArcLine = 132;
constexpr uint16_t kMatrixType = 28;
constexpr double kReferenceReach = 100.0;  // drawing units, not scaled
constexpr double kSamePoint = 1e-15;       // below it a vector has no angle

// Owned here: ReleaseHeldHostList frees it, and a new build releases the old one first. 0 means no
// list.
ElementList heldList = 0;
// Stays 1 only after a build whose search succeeded; a failed search resets it through
// ReleaseHeldHostList.
int heldActive = 0;

// Callers divide by the result, so a zero, negative or non-finite scale becomes 1.
double ScaleOrOne() {
    const double scale = host::GetDrawingScale();
    return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

// Item 6 as the searches here want it; item 4 takes part in the search.
void PrepareSearch(int32_t flags, bool propertyB, int searchMode) {
    host::SetInputModeFlags(kModeItem, flags);
    host::SetInputProperty13(kModeItem, 32);
    if (propertyB)
        host::SetInputProperty12B(kModeItem, 1);
    else
        host::SetInputProperty12(kModeItem, 1);
    host::SetInputProperty31(kModeItem, 128);
    host::SetInputSearchMode(searchMode);
    host::SetInputProperty11(kSearchItem, 1);
}

// Swapping a line's ends turns this angle by a half turn, which IsParallelDirection ignores.
double LineDirection(const host::LineRecord& line) {
    return geometry::VectorAngleYX(line.end.point.y - line.start.point.y, line.end.point.x - line.start.point.x);
}

}  // namespace

// Angles are in radians. For 0 against pi, d is 0; for 0 against a hair less than pi, d is just
// under pi and the second test catches it.
int IsParallelDirection(double angle, double reference) {
    // Lines have no sense of direction: compare modulo a half turn, on both
    // sides of every multiple of it.
    const double d = std::fmod(std::fabs(angle - reference), geometry::kPi);
    // An infinite or NaN angle gives a NaN remainder, which counts as not parallel.
    if (!std::isfinite(d)) return 0;
    return (d < kParallelTolerance || geometry::kPi - d < kParallelTolerance) ? 1 : 0;
}

void ReleaseHeldHostList() {
    if (heldList != 0) host::FreeElementList(heldList);
    heldList = 0;
    heldActive = 0;
}

void BuildHeldHostList(uint16_t mode, Point2D first, Point2D last, Point2D position, double angle) {
    const double scale = ScaleOrOne();
    // Done before the mode is looked at, so an unknown mode still drops the old list.
    ReleaseHeldHostList();
    // Half the width of the band in modes 1 and 2: at scale 2 it is 0.25, so the band is 0.5 high
    // or wide.
    const double h = 0.5 / scale;
    Point2D corner1, corner2;
    switch (mode) {
        case 1:
            corner1 = {first.x - h, position.y - h};
            corner2 = {last.x + h, position.y + h};
            break;
        case 2:
            corner1 = {position.x - h, first.y - h};
            corner2 = {position.x + h, last.y + h};
            break;
        case 3: {
            const double dx = kReferenceReach * std::cos(angle);
            const double dy = kReferenceReach * std::sin(angle);
            // The corners are first and last dropped onto the line through position at the angle.
            // With position (0, 0) and angle 0, a first of (5, 3) gives corner1 (5, 0).
            dimension::PerpendicularFoot(&corner1, position.x - dx, position.y - dy, position.x + dx, position.y + dy,
                                         first.x, first.y, 0);
            dimension::PerpendicularFoot(&corner2, position.x - dx, position.y - dy, position.x + dx, position.y + dy,
                                         last.x, last.y, 0);
            break;
        }
        default:
            return;  // the command passes no other mode
    }
    heldActive = 1;
    dimension::SaveInputItemState();
    PrepareSearch(kHeldSearchFlags, false, kHeldSearchMode);
    ElementList found = 0, second = 0;
    if (host::SearchElementsInWindow(corner1, corner2, &found, &second)) {
        heldList = found;
        // Only the first result list is kept, so the second must be freed here.
        if (second != 0) host::FreeElementList(second);
    } else {
        ReleaseHeldHostList();
    }
    dimension::RestoreInputItemState();
}

void AppendToHeldHostList(ElementHandle element) {
    if (heldList != 0) host::AppendToElementList(heldList, element);
}

// The handle stays owned by this module and dies with the next build or release, so callers must
// not free it.
ElementList HeldHostList() { return heldList; }
int IsHeldHostListActive() { return heldActive; }

// Returns a yes or no, not the point: 1 when the end nearer to point is within limit and lies from
// it in the given direction or the opposite one.
int NearestEndPointOfElement(ElementHandle element, Point2D point, double limit, double angle) {
    host::ElementBuffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    if (host::ReadElement(element, 0, &buffer) == 0) return 0;
    Point2D end;
    switch (buffer.common.header.type) {
        case host::kLine:
        case host::kArc: {
            Point2D start, finish;
            if (buffer.common.header.type == host::kLine) {
                start = buffer.line.start.point;
                finish = buffer.line.end.point;
            } else {
                geometry::ArcEndPoints(&buffer.arc, &start, &finish);
            }
            // On equal distances the start.
            end = geometry::Distance2D(point, finish) < geometry::Distance2D(point, start) ? finish : start;
            // Written as a negated <= so that a NaN distance is refused too.
            if (!(geometry::Distance2D(point, end) <= limit)) return 0;
            break;
        }
        case kMatrixType:
            // Taking the point itself makes both differences zero, so this type passes whatever
            // the limit and angle.
            end = point;
            break;
        default:
            return 0;
    }
    // An end on the point itself lies in every direction.
    const double dx = end.x - point.x, dy = end.y - point.y;
    if (std::fabs(dx) < kSamePoint && std::fabs(dy) < kSamePoint) return 1;
    return IsParallelDirection(geometry::VectorAngleYX(dy, dx), angle);
}

// The return value is 0 in every case; the answer comes only through found, which is 0 when
// nothing fits. What value means depends on reference: without one it is the direction sought,
// with one it is half the window's side and the direction comes from the reference line.
int FindParallelLineAtPoint(int mode, Point2D point, ElementHandle* found, ElementHandle reference, double value) {
    ElementHandle result = 0;
    if (found != nullptr) *found = 0;
    // The build succeeded but gave no list, so there is nothing to search.
    if (heldActive == 1 && heldList == 0) return 0;
    dimension::RefreshSharedTolerances();
    const double scale = ScaleOrOne();

    double r = value;
    double half = 0.0001 / scale;
    ElementHandle referenceGroup = 0;
    if (reference != 0) {
        host::ElementBuffer buffer;
        std::memset(&buffer, 0, sizeof buffer);
        if (host::ReadElement(reference, 0, &buffer) == 0) return 0;
        // The record is read as a line without looking at its type, so reference must be a line.
        r = LineDirection(buffer.line);
        half = value;
        referenceGroup = host::GetOwningGroup(reference);
    }
    const Point2D corner1{point.x - half, point.y + half};
    const Point2D corner2{point.x + half, point.y - half};

    dimension::SaveInputItemState();
    const bool parallelModes = mode == kParallelLineAtEnd || mode == kParallelLine;
    // Only the two parallel modes let circles and arcs through, and mode 0 needs them to end its
    // scan.
    PrepareSearch(parallelModes ? kHeldSearchFlags : kAnyLineFlags, !parallelModes, kPointSearchMode);
    ElementList list = 0, second = 0;
    if (!host::SearchElementsInWindowOfList(heldList, corner1, corner2, &list, &second)) {
        dimension::RestoreInputItemState();
        return 0;
    }
    if (second != 0) host::FreeElementList(second);

    host::BeginElementListRead(list);
    // Both 0 and kListNotBeingRead end the loop; the latter is a marker, not an element to read.
    for (ElementHandle e = host::NextListElement(list); e != 0 && e != host::kListNotBeingRead;
         e = host::NextListElement(list)) {
        if (e == reference) continue;
        host::ElementBuffer buffer;
        std::memset(&buffer, 0, sizeof buffer);
        if (host::ReadElement(e, 0, &buffer) == 0) continue;
        if (buffer.common.header.type != host::kLine) {
            // In mode 0 an element that is no line ends the scan unless its
            // end lies at the point.
            if (mode == kParallelLineAtEnd && !NearestEndPointOfElement(e, point, half, r)) break;
            continue;
        }
        const uint16_t code = buffer.line.header.code;
        if (code == kCodeAngularArcLine) continue;
        if (parallelModes && dimension::IsDimensionCode(code)) continue;
        if (reference != 0) {
            const ElementHandle group = host::GetOwningGroup(e);
            // Ungrouped lines pass, as do those in the reference's own group. If the reference has
            // no group, every grouped line is skipped.
            if (group != 0 && group != referenceGroup) continue;
        }
        if (parallelModes && !IsParallelDirection(LineDirection(buffer.line), r)) continue;
        if (mode == kParallelLineAtEnd && !NearestEndPointOfElement(e, point, half, r)) continue;
        result = e;  // the last one in the host's order wins
    }
    host::EndElementListRead(list);
    host::FreeElementList(list);
    dimension::RestoreInputItemState();

    if (mode == kParallelLineAtEnd && result != 0 && !NearestEndPointOfElement(result, point, half, r)) result = 0;
    if (found != nullptr) *found = result;
    return 0;
}

}  // namespace kovren::builders

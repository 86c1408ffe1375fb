/*
 * Holds single program-wide copies of a tolerance record, a saved input state, the settings page
 * flags, a switch and a stopwatch start, with the functions that read and change them.
 * SaveInputItemState has to run before RestoreInputItemState, which puts back what the latest save
 * left. Both geometry functions read the tolerances from the host again, so a length tolerance set
 * by hand in the shared record does not outlast a successful read.
 */
#include "dimension/search_support.h"

#include <cmath>
#include <cstring>

#include "geometry/vectors.h"
#include "host/element_storage.h"
#include "platform/win32.h"

namespace kovren::dimension {

namespace {

namespace p = host::input_property;

constexpr int kSearchItem = 4;
constexpr int kFilterItem = 6;

host::DrawingToleranceRecord sharedTolerances{};
host::InputItemBlock savedBlock{};
int savedInputType = 0;
int pageFlags[kSettingsPageSlots] = {};
int pageState = 0;
int autoAccept = 0;
DWORD stopwatchStart = 0;

// The two ends of a line element, when it can be read as a line.
bool LineEnds(ElementHandle line, double& x1, double& y1, double& x2, double& y2) {
    // On failure the four coordinates stay untouched, so callers pass their own points in and go
    // on with them when no line can be read.
    if (line == 0) return false;
    host::ElementBuffer buffer;
    if (host::ReadElement(line, 0, &buffer) == 0 || buffer.common.header.type != host::kLine) return false;
    x1 = buffer.line.start.point.x;
    y1 = buffer.line.start.point.y;
    x2 = buffer.line.end.point.x;
    y2 = buffer.line.end.point.y;
    return true;
}

}  // namespace

host::DrawingToleranceRecord& SharedDrawingTolerances() { return sharedTolerances; }
double SharedLengthTolerance() { return sharedTolerances.lengthTolerance; }
int RefreshSharedTolerances() { return host::ReadDrawingTolerances(&sharedTolerances); }

host::InputItemBlock* SaveInputItemState() {
    savedInputType = host::GetCurrentInputItem();
    host::InputItemBlock* block = host::GetInputItemBlock(kSearchItem);
    // Without a block the copy of an earlier save stays, although the input type is already the
    // new one.
    if (block != nullptr) std::memcpy(&savedBlock, block, sizeof savedBlock);
    return block;
}

void RestoreInputItemState() {
    host::SetInputCodeFilter(kFilterItem, 0, nullptr);
    host::SetInputType(savedInputType);
    // Of the saved block only the mode flags are written back.
    host::SetCurrentInputItemProperty(p::ModeFlags, savedBlock.tail.modeFlags);
}

const host::InputItemBlock& SavedInputItemBlock() { return savedBlock; }
int SavedInputType() { return savedInputType; }

Point2D* PerpendicularFoot(Point2D* out, double x1, double y1, double x2, double y2, double px, double py,
                           ElementHandle line) {
    RefreshSharedTolerances();
    // Must follow the refresh, which would otherwise overwrite it with the drawing's own
    // tolerance.
    sharedTolerances.lengthTolerance = kFootTolerance;
    LineEnds(line, x1, y1, x2, y2);
    double t = sharedTolerances.lengthTolerance;
    Point2D foot;
    // Nearly vertical lines are handled first because the slope below divides by x1 - x2. Two
    // coinciding points end here as well and give (x2, py).
    if (std::fabs(x1 - x2) < t) {
        foot = {x2, py};
    } else if (std::fabs(y1 - y2) < t) {
        foot = {px, y2};
    } else {
        // For the line (0,0)-(2,2) and the point (2,0), k is 1 and d is 2, which gives the foot
        // (1,1). The foot may lie beyond the two ends.
        double k = (y1 - y2) / (x1 - x2);
        double d = 1.0 + k * k;
        foot = {(k * k * x2 + px + k * (py - y2)) / d, (k * k * py + y2 + k * (px - x2)) / d};
    }
    if (out != nullptr) *out = foot;
    return out;
}

int IsFarFromSegmentMidpoint(double x1, double y1, double x2, double y2, double px, double py, Point2D* midpoint,
                             double limit, ElementHandle line) {
    RefreshSharedTolerances();
    LineEnds(line, x1, y1, x2, y2);
    Point2D m{(x1 + x2) / 2.0, (y1 + y2) / 2.0};
    if (midpoint != nullptr) *midpoint = m;
    double h = geometry::Distance2D(Point2D{x1, y1}, m);
    double d = geometry::Distance2D(Point2D{px, py}, m);
    // Here h is half the segment's length. With h = 5 and limit 3, a point 1.5 from the midpoint
    // is far, as 1.5 > 1 and 5 > 3; with limit 8 it has to be more than 5 away.
    return d > h / 5.0 && (h > limit || d > h) ? 1 : 0;
}

void MarkSettingsPageChanged(int state, int pageIndex) {
    // Slot 29 keeps the last page; an index outside the pages marks nothing.
    if (pageIndex >= 0 && pageIndex < kLastPageSlot) {
        pageFlags[pageIndex] = 1;
        pageFlags[kLastPageSlot] = pageIndex;
    }
    pageState = state;
}

void GetSettingsPageChanges(int* state, int flags[kSettingsPageSlots]) {
    if (state != nullptr) *state = pageState;
    // Copies all 30 slots, so the caller's array needs room for that many.
    if (flags != nullptr) std::memcpy(flags, pageFlags, sizeof pageFlags);
}

// The page state is kept. Slot 29 then reads 0, the same as after a change on page 0, so only the
// page's own flag tells the two apart.
void ClearSettingsPageChanges() { std::memset(pageFlags, 0, sizeof pageFlags); }

void SetAutoAcceptCandidate(int flag) { autoAccept = flag; }
int GetAutoAcceptCandidate() { return autoAccept; }

double ElapsedSeconds(int flag) {
    if (flag == 0) {
        stopwatchStart = GetTickCount();
        return 0.0;
    }
    // The unsigned subtraction stays right when the tick count wraps around once between start and
    // reading.
    return static_cast<double>(GetTickCount() - stopwatchStart) / 1000.0;
}

}  // namespace kovren::dimension

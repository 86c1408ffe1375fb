// Small services of the searches and the layout: the input item state kept
// around every area search, the shared length tolerance and the foot of a
// perpendicular, the change flags of the settings pages and two switches.
#pragma once

#include "geometry/point.h"
#include "host/drawing_info.h"
#include "host/element_records.h"
#include "host/input_items.h"

namespace kovren::dimension {

using geometry::Point2D;
using host::ElementHandle;

constexpr int kSettingsPageSlots = 30;
constexpr int kLastPageSlot = 29;
constexpr double kFootTolerance = 1e-5;

// The program's one copy of the drawing's tolerance record; its length
// tolerance is the shared one.
host::DrawingToleranceRecord& SharedDrawingTolerances();
double SharedLengthTolerance();
// Reads the record from the host again; 1, or 0 without a document.
int RefreshSharedTolerances();

// The input type and input item 4's block, kept once (not nested).
host::InputItemBlock* SaveInputItemState();
void RestoreInputItemState();
const host::InputItemBlock& SavedInputItemBlock();
int SavedInputType();

// The foot from (px, py) on the line through the two points, or through
// the ends of the line element when one is given. Leaves the shared length
// tolerance at 1e-5.
Point2D* PerpendicularFoot(Point2D* out, double x1, double y1, double x2, double y2, double px, double py,
                           ElementHandle line);
int IsFarFromSegmentMidpoint(double x1, double y1, double x2, double y2, double px, double py, Point2D* midpoint,
                             double limit, ElementHandle line);

void MarkSettingsPageChanged(int state, int pageIndex);
void GetSettingsPageChanges(int* state, int flags[kSettingsPageSlots]);
void ClearSettingsPageChanges();

// Read and cleared by the arc search at member ends.
void SetAutoAcceptCandidate(int flag);
int GetAutoAcceptCandidate();

// 0: starts the stopwatch and answers 0; else the seconds since.
double ElapsedSeconds(int flag);

}  // namespace kovren::dimension

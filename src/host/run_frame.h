// The frame of one run of the command: the host window and command data,
// acceptance, the host's tolerance record, tracked host memory, temporary
// marks and view positions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "platform/win32.h"

namespace kovren::host {

using geometry::Point2D;

#pragma pack(push, 1)
struct ToleranceRecord {
    uint8_t distanceSet;
    uint8_t angleSet;
    double distance;  // drawing units
    double angle;     // radians
};
#pragma pack(pop)
static_assert(sizeof(ToleranceRecord) == 18);
static_assert(offsetof(ToleranceRecord, distance) == 2);
static_assert(offsetof(ToleranceRecord, angle) == 10);

// Run frame state.
const char* CommandData();
void SetCommandData(const char* data);
int StartAnswer();
ToleranceRecord* HostToleranceRecord();

// Command acceptance.
int GetCurrentCommandNumber();
int AcceptCommand(int number);
int NotifyCommandStart();
int SendCommandValue1767(int32_t value);

// Tolerances and scale.
int RequestToleranceRecord();
int RequestToleranceRecordAgain();
double GetDistanceTolerance();
double GetAngleTolerance();
int SetDistanceTolerance(double value);
int SetAngleTolerance(double value);
double GetCurrentDrawingScale();
int IsSingleByteHalfWidth();
double ReadHostDouble1939();
double ReadHostDouble1840();

// Tracked host memory: blocks that the end of the run frees.
void* TrackedHostAlloc(uint32_t size);
int TrackedHostFree(void* block);
void FreeAllTrackedHostMemory();
int TrackedTableCapacity();
void* const* TrackedTable();

// Temporary marks.
int GetTemporaryMarkCount();
int EraseTemporaryMark(int n);
int EraseLastTemporaryMark();
int EraseAllTemporaryMarks();

// View and cursor positions in drawing coordinates.
int ViewPointToDrawing(int x, int y, Point2D* out);
int GetViewDrawingCorners(Point2D corners[2]);
int GetCursorDrawingPoint(Point2D* out);

// A host registration handler that accepts everything.
int CALLBACK AcceptEverything(int32_t value);

}  // namespace kovren::host

extern "C" int WINAPI StartExtrCmd(HWND hostWindow, const char* commandData);

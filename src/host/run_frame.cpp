/*
 * Keeps the state shared during one run of the command and wraps host messages in plain functions.
 * The host window, command data, start answer, tolerance pointer and tracking table are file-level
 * variables, so every caller sees the same run. RequestToleranceRecord has to succeed before the
 * tolerance getters and setters have anything to work on. Tracked blocks are entered in a growing
 * table, which lets one call at the end release whatever is still held. The view functions find a
 * window first and then pass its client coordinates through one shared conversion.
 */
#include "host/run_frame.h"

#include <cmath>
#include <cstring>

#include "host/drawing_info.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

HWND hostWindow = nullptr;
const char* commandData = nullptr;
// Points at a record obtained from the host rather than a copy, so the setters below write
// straight into that record. Null until a request fills it.
ToleranceRecord* toleranceRecord = nullptr;
int startAnswer = 0;

// Tracked blocks; a free slot is 0. The table is itself a host block.
void** trackTable = nullptr;
// Counted in slots, not bytes; it is 0 exactly when there is no table.
int trackCapacity = 0;
constexpr int kTrackStep = 256;

void ReleaseHostBlock(void* block) { SendHost(msg::HostFree, 0, AddressOf(block)); }

}  // namespace

HWND HostWindow() { return hostWindow; }
void SetHostWindow(HWND window) { hostWindow = window; }
const char* CommandData() { return commandData; }
void SetCommandData(const char* data) { commandData = data; }
int StartAnswer() { return startAnswer; }
ToleranceRecord* HostToleranceRecord() { return toleranceRecord; }

int GetCurrentCommandNumber() { return static_cast<int>(SendHost(msg::CurrentCommand)); }

// Only the low 16 bits of the number are sent, so 65537 would go out as 1.
int AcceptCommand(int number) {
    return static_cast<int>(SendHost(msg::AcceptCommand, 0, static_cast<uint16_t>(number)));
}

int NotifyCommandStart() {
    startAnswer = static_cast<int>(SendHost(msg::CommandStart));
    return startAnswer;
}

int SendCommandValue1767(int32_t value) { return static_cast<int>(SendHost(msg::CommandValue, 0, value)); }

// Passes the address of the pointer itself, so the host can set toleranceRecord directly. The
// return value is the host's answer, not the record.
int RequestToleranceRecord() {
    return static_cast<int>(SendHost(msg::ToleranceRecord, 0, AddressOf(&toleranceRecord)));
}

int RequestToleranceRecordAgain() { return RequestToleranceRecord(); }

double GetDistanceTolerance() { return toleranceRecord ? toleranceRecord->distance : 0.0; }
double GetAngleTolerance() { return toleranceRecord ? toleranceRecord->angle : 0.0; }

// The negated comparison also refuses NaN, which a plain value < 0.0 test would let through. Zero
// is accepted. The flag and the value are written together, and a refused call changes neither.
int SetDistanceTolerance(double value) {
    if (!(value >= 0.0) || toleranceRecord == nullptr) return 0;
    toleranceRecord->distanceSet = 1;
    toleranceRecord->distance = value;
    return 1;
}

int SetAngleTolerance(double value) {
    if (!(value >= 0.0) || toleranceRecord == nullptr) return 0;
    toleranceRecord->angleSet = 1;
    toleranceRecord->angle = value;
    return 1;
}

double GetCurrentDrawingScale() { return GetDrawingScale(); }

int IsSingleByteHalfWidth() { return static_cast<int>(SendHost(msg::HalfWidthSingleByte)); }

// The host is given room for two doubles, and only the first is handed on.
double ReadHostDouble1939() {
    double buffer[2] = {0.0, 0.0};
    SendHost(msg::HostDouble1939, 0, AddressOf(buffer));
    return buffer[0];
}

double ReadHostDouble1840() {
    double value = 0.0;
    SendHost(msg::HostDouble1840, 0, AddressOf(&value));
    return value;
}

// Returns a block only once it is recorded in the table, so FreeAllTrackedHostMemory can always
// reach it. The first free slot is reused; the table grows only when none is left.
void* TrackedHostAlloc(uint32_t size) {
    void* block = FromAddress<void>(SendHost(msg::HostAlloc, 0, static_cast<LPARAM>(size)));
    if (block == nullptr) return nullptr;
    for (int i = 0; i < trackCapacity; ++i) {
        if (trackTable[i] == nullptr) {
            trackTable[i] = block;
            return block;
        }
    }
    // A slot takes 4 bytes, the size of a pointer in a 32-bit process. The first growth asks for 0
    // * 4 + 256 * 4 = 1024 bytes, the second for 2048.
    const uint32_t newBytes = static_cast<uint32_t>(trackCapacity) * 4 + kTrackStep * 4;
    void** grown = FromAddress<void*>(SendHost(msg::HostAlloc, 0, static_cast<LPARAM>(newBytes)));
    if (grown == nullptr) {
        // Without a slot the new block could not be found again at the end, so it is given back
        // and the call fails. The old table stays as it was.
        ReleaseHostBlock(block);
        return nullptr;
    }
    // The slot search takes null for free, so the new part must not hold leftover bytes.
    std::memset(grown, 0, newBytes);
    if (trackTable != nullptr) {
        std::memcpy(grown, trackTable, static_cast<size_t>(trackCapacity) * 4);
        ReleaseHostBlock(trackTable);
    }
    trackTable = grown;
    // The old table was full, so its former capacity is the index of the first new slot.
    int slot = trackCapacity;
    trackCapacity += kTrackStep;
    trackTable[slot] = block;
    return block;
}

// Returns 1 for null or a released block, and 0 for a block that is not in the table.
int TrackedHostFree(void* block) {
    if (block == nullptr) return 1;
    bool found = false;
    bool inUse = false;
    // Runs to the end even after a match, because it also has to learn whether another block is
    // still held.
    for (int i = 0; i < trackCapacity; ++i) {
        if (trackTable[i] == block) {
            trackTable[i] = nullptr;
            found = true;
        } else if (trackTable[i] != nullptr) {
            inUse = true;
        }
    }
    // An unknown pointer, or one already released, never reaches the host.
    if (found) ReleaseHostBlock(block);
    if (!inUse) {
        ReleaseHostBlock(trackTable);
        trackTable = nullptr;
        trackCapacity = 0;
    }
    return found ? 1 : 0;
}

void FreeAllTrackedHostMemory() {
    for (int i = 0; i < trackCapacity; ++i)
        if (trackTable[i] != nullptr) ReleaseHostBlock(trackTable[i]);
    // The table goes last, since the loop reads the blocks from it.
    ReleaseHostBlock(trackTable);
    trackTable = nullptr;
    trackCapacity = 0;
}

int TrackedTableCapacity() { return trackCapacity; }
void* const* TrackedTable() { return trackTable; }

int GetTemporaryMarkCount() { return static_cast<int>(SendHost(msg::TemporaryMarkCount)); }

// Marks are numbered from 1 to the current count. The check also keeps -1 out, the value
// EraseAllTemporaryMarks sends to erase them all.
int EraseTemporaryMark(int n) {
    int count = GetTemporaryMarkCount();
    if (n <= 0 || n > count) return 0;
    SendHost(msg::EraseTemporaryMark, 0, n);
    return 1;
}

int EraseLastTemporaryMark() {
    int count = GetTemporaryMarkCount();
    if (count > 0) SendHost(msg::EraseTemporaryMark, 0, count);
    return 1;
}

int EraseAllTemporaryMarks() {
    SendHost(msg::EraseTemporaryMark, 0, -1);
    return 1;
}

namespace {

HWND ActiveViewWindow() { return FromAddress<HWND__>(SendHost(msg::ActiveView)); }

// Client position of a view window to drawing coordinates.
bool ConvertViewPoint(HWND view, LONG x, LONG y, Point2D* out) {
    int32_t pair[2] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    const double* drawing =
        FromAddress<const double>(SendHost(msg::ViewToDrawing, reinterpret_cast<WPARAM>(view), AddressOf(pair)));
    if (drawing == nullptr) return false;
    // Copies the two doubles out at once, so callers do not hold on to the host's address.
    std::memcpy(out, drawing, sizeof(Point2D));
    return true;
}

}  // namespace

// The result is written only on success, and out may be null when just the answer matters.
int ViewPointToDrawing(int x, int y, Point2D* out) {
    HWND view = ActiveViewWindow();
    if (view == nullptr) return 0;
    Point2D result;
    if (!ConvertViewPoint(view, x, y, &result)) return 0;
    if (out) *out = result;
    return 1;
}

// Both corners are converted before either is stored, so a failure leaves the caller's array
// untouched.
int GetViewDrawingCorners(Point2D corners[2]) {
    HWND view = ActiveViewWindow();
    if (view == nullptr) return 0;
    RECT client{};
    GetClientRect(view, &client);
    Point2D first, second;
    if (!ConvertViewPoint(view, client.left, client.top, &first)) return 0;
    if (!ConvertViewPoint(view, client.right, client.bottom, &second)) return 0;
    corners[0] = first;
    corners[1] = second;
    return 1;
}

// Goes down two window levels from the drawing area's parent to the window under the cursor, then
// converts the position within that window.
int GetCursorDrawingPoint(Point2D* out) {
    POINT screen{};
    if (!GetCursorPos(&screen)) return 0;
    HWND parent = FromAddress<HWND__>(SendHost(msg::HostWindowOf, msg::DrawingAreaParent));
    POINT p = screen;
    if (!ScreenToClient(parent, &p)) return 0;
    HWND child = ChildWindowFromPoint(parent, p);
    // ChildWindowFromPoint returns the parent itself when the point lies on no child, and null
    // when it lies outside.
    if (child == nullptr || child == parent) return 0;
    // ScreenToClient overwrites its point, so each level starts again from the saved screen
    // position.
    p = screen;
    if (!ScreenToClient(child, &p)) return 0;
    HWND target = ChildWindowFromPoint(child, p);
    // Unlike the level above, the target may equal child: a window with no child at that point is
    // converted itself.
    if (target == nullptr) return 0;
    p = screen;
    if (!ScreenToClient(target, &p)) return 0;
    Point2D result;
    if (!ConvertViewPoint(target, p.x, p.y, &result)) return 0;
    if (out) *out = result;
    return 1;
}

int CALLBACK AcceptEverything(int32_t) { return 1; }

}  // namespace kovren::host

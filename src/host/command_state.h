// The running command's state in the host, the host's modes and units, and
// the conversion of points, directions, angles, lengths and records between
// the user's view and the drawing's world.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

#pragma pack(push, 1)
struct ConversionPointRecord {
    Point2D point;
    uint16_t layerGroup;
};
struct ConversionLengthRecord {
    int32_t layerGroup;
    double* length;  // converted in place
};
#pragma pack(pop)
static_assert(sizeof(ConversionPointRecord) == 18);
static_assert(offsetof(ConversionPointRecord, layerGroup) == 16);
static_assert(sizeof(ConversionLengthRecord) == 8);

// Conversion flags (message 1773).
constexpr int kUserCoordinates = 0x0001;
constexpr int kLayerGroupScales = 0x0002;
constexpr WPARAM kConvertToWorld = 0x8000;

// The layer group of a layer code as the conversions send it.
inline uint16_t ConversionLayerGroup(LayerCode code) { return static_cast<uint16_t>((code >> 4) & 0xFFF); }

// Command and host state. (Command acceptance is in the run frame.)
int SetHostMode(int mode);
int SetHostCommandFlag(int flag, LPARAM value);
LRESULT ConfirmHighlightedCandidate();
LRESULT ConfirmHighlightedCandidateSecond();
int GetHostLanguage();
int GetTextSizeMode();
LRESULT SetTextSizeMode(int mode);
int GetHostLengthUnit();
int GetHostAngleUnit();
int GetHostDecimalPlaces();
int GetConversionFlags();
// Whether the flags ask for any conversion.
inline bool ConversionActive(int flags) { return (flags & (kUserCoordinates | kLayerGroupScales)) != 0; }

// The pass-through requests of the host's state, sent as each takes its
// words; an unknown number or a word the request does not allow sends
// nothing and answers 0.
LRESULT SendStateRequest(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendStatePairRequest1909(WPARAM wParam, int32_t first, int32_t second);
LRESULT SendStateRecordRequest1917(const int32_t words[6]);

// Moves a window to (x, y) of its parent, keeping its size and z-order.
BOOL MoveHostWindow(HWND window, int x, int y);

// Conversions; each returns 1 on success and leaves its value as it was
// on failure.
int ConvertPointToWorld(int flags, LayerCode code, Point2D* point);
int ConvertPointToUser(int flags, LayerCode code, Point2D* point);
int ConvertDirectionToWorld(Point2D* direction);
int ConvertDirectionToUser(Point2D* direction);
double ConvertAngleToWorld(double angle);
double ConvertAngleToUser(double angle);
int ConvertLengthToReal(LayerCode code, double* length);
int ConvertLengthToDrawing(LayerCode code, double* length);
int ConvertRecordToWorld(int flags, ElementRecord* record);
int ConvertRecordToUser(int flags, ElementRecord* record);

}  // namespace kovren::host

// Input assistance (the callback the host calls while the cursor moves) and
// temporary figures, which the host shows but are no part of the drawing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

// Called by the host with five 32-bit words; a callback that takes
// (pointer, double x, double y) receives x and y as two halves each.
typedef int32_t(CALLBACK* InputCallback)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

constexpr uint16_t kRubberBandCallbackFlags = 318;
constexpr int32_t kEndMarkArrow = 3;

// wParam of message 1621.
namespace figure {
constexpr WPARAM Line = 0;
constexpr WPARAM Line2 = 1;
constexpr WPARAM Circle = 2;
constexpr WPARAM Arc = 3;
constexpr WPARAM Ellipse = 4;
constexpr WPARAM EllipticArc = 5;
constexpr WPARAM Spline = 6;
constexpr WPARAM Quad = 7;
constexpr WPARAM EndMark = 8;
constexpr WPARAM Line3 = 9;
constexpr WPARAM Text = 10;
}  // namespace figure

// wParam of message 1614.
namespace assist {
constexpr WPARAM InputRequest = 0;
constexpr WPARAM InstallCallback = 1;
constexpr WPARAM InputRequestUser = 23;
}  // namespace assist

#pragma pack(push, 1)

struct CallbackInstallRecord {
    uint32_t data;
    uint16_t flags;
    uint32_t callback;
};

struct EndMarkRecord {
    double x;
    double y;
    double angle;  // radians
    int32_t kind;
};

struct QuadFigureRecord {
    double values[4];
};

struct InputRequestRecord {
    uint16_t code;
    uint8_t zero2[16];
    uint32_t value;
    uint8_t host22[62];
};

#pragma pack(pop)

static_assert(sizeof(CallbackInstallRecord) == 10);
static_assert(offsetof(CallbackInstallRecord, flags) == 4);
static_assert(offsetof(CallbackInstallRecord, callback) == 6);
static_assert(sizeof(EndMarkRecord) == 28);
static_assert(offsetof(EndMarkRecord, angle) == 16);
static_assert(offsetof(EndMarkRecord, kind) == 24);
static_assert(sizeof(QuadFigureRecord) == 32);
static_assert(sizeof(InputRequestRecord) == 84);
static_assert(offsetof(InputRequestRecord, value) == 18);

constexpr uint16_t kInputRequestCode = 601;

// The callback.
LRESULT InstallInputCallback(void* data, uint16_t flags, InputCallback callback);
LRESULT RemoveInputCallback();
LRESULT RemoveInputCallbackWith(uint16_t code);

// Temporary figures: the record is copied and its type word set first.
LRESULT DrawTemporaryLine(const LineRecord& line);
LRESULT DrawTemporaryLine2(const LineRecord& line);
LRESULT DrawTemporaryLine3(const LineRecord& line);
LRESULT DrawTemporaryCircle(const CircleRecord& circle);
LRESULT DrawTemporaryArc(const ArcRecord& arc);
LRESULT DrawTemporaryEllipse(const EllipseRecord& ellipse);
LRESULT DrawTemporaryEllipticArc(const EllipticArcRecord& arc);
LRESULT DrawTemporarySpline(const SplineRecord& spline);
// Sent only for a record of type 5; otherwise the type word comes back.
LRESULT DrawTemporaryText(const TextRecord& text);
LRESULT DrawTemporaryQuad(double a, double b, double c, double d);
LRESULT DrawTemporaryMarker(double x, double y, double angle, int32_t kind);

// The input request; sent with wParam 23 first under a user coordinate system.
LRESULT SendInputRequest(const InputRequestRecord& record);
LRESULT SendInputRequestValue(uint32_t value);  // 0 sends nothing

// Queries of the family.
LRESULT InputAssistQuery101();
LRESULT InputAssistQuery102();
LRESULT InputAssistQuery108();
double ReadInputAssistDouble103();
Point2D ReadInputAssistPoint105();
double ReadInputAssistDouble107();  // 1.0 unless the host writes it
uint16_t ReadInputAssistWord109();
double CachedInputAssistDouble104();  // refreshed only while query 102 gives 0
double CachedInputAssistDouble106();
LRESULT SendInputAssist21(uint16_t value);
LRESULT SendInputAssist22();
LRESULT SendInputAssist30(LPARAM value);
LRESULT SendInputAssist1616(WPARAM which, uint16_t value);
LRESULT SendHostValue2020(LPARAM value);

}  // namespace kovren::host

/*
 * Sends temporary figures, input requests and assist queries to the host. Figures are copied and
 * given their type before sending, so the caller's records stay unchanged. Nearly everything else
 * goes through one assist message whose wParam picks the operation, with either a plain value or
 * the address of a local that the host fills. Two of the assist values are cached in static
 * variables and refreshed only when query 102 answers 0.
 */
#include "host/input_assist.h"

#include <cstring>

#include "host/command_state.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// The type is set on the copy, so a caller need not fill it in. The copy is a local, which means
// the host can read it only during the call.
template <class Record>
LRESULT SendFigure(WPARAM which, const Record& source, uint16_t type) {
    Record copy;
    std::memcpy(&copy, &source, sizeof copy);
    copy.header.type = type;
    return SendHost(msg::TemporaryFigure, which, AddressOf(&copy));
}

LRESULT Assist(WPARAM which, LPARAM value = 0) { return SendHost(msg::InputAssist, which, value); }

// start is what the caller gets when the host writes nothing: 0.0 for 103 and 1.0 for 107.
double AssistDouble(WPARAM which, double start) {
    double value = start;
    Assist(which, AddressOf(&value));
    return value;
}

double CachedAssistDouble(WPARAM which, double& cache) {
    // While query 102 answers anything but 0, the last value is returned without asking again.
    // Before the first refresh that is 0.0.
    if (InputAssistQuery102() == 0) Assist(which, AddressOf(&cache));
    return cache;
}

double cached104 = 0.0;
double cached106 = 0.0;

}  // namespace

LRESULT InstallInputCallback(void* data, uint16_t flags, InputCallback callback) {
    CallbackInstallRecord record;
    // The data and callback addresses are stored as 32-bit values, which holds them whole only in
    // a 32-bit process.
    record.data = static_cast<uint32_t>(AddressOf(data));
    record.flags = flags;
    record.callback = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(callback));
    return Assist(assist::InstallCallback, AddressOf(&record));
}

LRESULT RemoveInputCallback() { return SendHost(msg::RemoveInputCallback, 0, 0); }

LRESULT RemoveInputCallbackWith(uint16_t code) { return SendHost(msg::RemoveInputCallback, code, 0); }

LRESULT DrawTemporaryLine(const LineRecord& line) { return SendFigure(figure::Line, line, kLine); }
LRESULT DrawTemporaryLine2(const LineRecord& line) { return SendFigure(figure::Line2, line, kLine); }
LRESULT DrawTemporaryLine3(const LineRecord& line) { return SendFigure(figure::Line3, line, kLine); }
LRESULT DrawTemporaryCircle(const CircleRecord& circle) { return SendFigure(figure::Circle, circle, kCircle); }
LRESULT DrawTemporaryArc(const ArcRecord& arc) { return SendFigure(figure::Arc, arc, kArc); }
LRESULT DrawTemporaryEllipse(const EllipseRecord& ellipse) { return SendFigure(figure::Ellipse, ellipse, kEllipse); }

LRESULT DrawTemporaryEllipticArc(const EllipticArcRecord& arc) {
    return SendFigure(figure::EllipticArc, arc, kEllipticArc);
}

LRESULT DrawTemporarySpline(const SplineRecord& spline) { return SendFigure(figure::Spline, spline, kSpline); }

LRESULT DrawTemporaryText(const TextRecord& text) {
    // Unlike the other figures, a text must already carry its type. Otherwise nothing is sent and
    // the type found is returned instead of a host answer.
    if (text.header.type != kText) return text.header.type;
    return SendFigure(figure::Text, text, kText);
}

LRESULT DrawTemporaryQuad(double a, double b, double c, double d) {
    QuadFigureRecord record{{a, b, c, d}};
    return SendHost(msg::TemporaryFigure, figure::Quad, AddressOf(&record));
}

LRESULT DrawTemporaryMarker(double x, double y, double angle, int32_t kind) {
    EndMarkRecord record{x, y, angle, kind};
    return SendHost(msg::TemporaryFigure, figure::EndMark, AddressOf(&record));
}

LRESULT SendInputRequest(const InputRequestRecord& record) {
    InputRequestRecord copy;
    std::memcpy(&copy, &record, sizeof copy);
    // In user coordinates the same copy goes to the host twice, the user form first, so anything
    // the host changes in it is carried into the second request. The answer is that of the second.
    if (GetConversionFlags() & kUserCoordinates) Assist(assist::InputRequestUser, AddressOf(&copy));
    return Assist(assist::InputRequest, AddressOf(&copy));
}

LRESULT SendInputRequestValue(uint32_t value) {
    if (value == 0) return 0;
    InputRequestRecord record;
    // Clearing the whole record first makes every field other than code and value go out as 0.
    std::memset(&record, 0, sizeof record);
    record.code = kInputRequestCode;
    record.value = value;
    return SendInputRequest(record);
}

LRESULT InputAssistQuery101() { return Assist(101); }
LRESULT InputAssistQuery102() { return Assist(102); }
LRESULT InputAssistQuery108() { return Assist(108); }
double ReadInputAssistDouble103() { return AssistDouble(103, 0.0); }

Point2D ReadInputAssistPoint105() {
    Point2D point{0.0, 0.0};
    Assist(105, AddressOf(&point));
    return point;
}

double ReadInputAssistDouble107() { return AssistDouble(107, 1.0); }

uint16_t ReadInputAssistWord109() {
    uint16_t word = 0;
    Assist(109, AddressOf(&word));
    return word;
}

double CachedInputAssistDouble104() { return CachedAssistDouble(104, cached104); }
double CachedInputAssistDouble106() { return CachedAssistDouble(106, cached106); }
// The value is unsigned, so 0xFFFF reaches the host as 65535 and not as -1.
LRESULT SendInputAssist21(uint16_t value) { return Assist(21, value); }
LRESULT SendInputAssist22() { return Assist(22); }
LRESULT SendInputAssist30(LPARAM value) { return Assist(30, value); }
LRESULT SendInputAssist1616(WPARAM which, uint16_t value) { return SendHost(msg::InputAssist1616, which, value); }
LRESULT SendHostValue2020(LPARAM value) { return SendHost(msg::HostValue2020, 0, value); }

}  // namespace kovren::host

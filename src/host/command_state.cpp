/*
 * Turns typed calls into SendHost messages and narrows arguments and answers to the widths used
 * here. The conversions go through a few shared helpers, and each public pair picks its direction
 * with bit 0x8000 of wParam. Points, directions and lengths are converted in a local copy that
 * reaches the caller only after a nonzero answer, while a record is copied from the address the
 * host answers with. No state is kept between calls.
 */
#include "host/command_state.h"

#include <cmath>
#include <cstring>

#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// The cast through uint16_t stops sign extension: -1 is sent as 65535, with the upper bits clear.
WPARAM Word16(int value) { return static_cast<WPARAM>(static_cast<uint16_t>(value)); }
LPARAM Param16(LPARAM value) { return static_cast<LPARAM>(static_cast<uint16_t>(value)); }

int ConvertPoint(WPARAM wParam, int flags, LayerCode code, Point2D* point) {
    if (point == nullptr) return 0;
    // The layer code is checked only when layer scales are asked for; without that flag it is
    // still sent, but no code is refused.
    if ((flags & kLayerGroupScales) != 0 && code >= kFirstInvalidLayer) return 0;
    ConversionPointRecord record{};
    std::memcpy(&record.point, point, sizeof(Point2D));
    // Drops the low four bits of the code: 0x123 gives group 0x12, or 18.
    record.layerGroup = ConversionLayerGroup(code);
    if (SendHost(msg::ConvertPoint, wParam, AddressOf(&record)) == 0) return 0;
    std::memcpy(point, &record.point, sizeof(Point2D));
    return 1;
}

int ConvertDirection(WPARAM wParam, Point2D* direction) {
    if (direction == nullptr) return 0;
    Point2D copy;
    std::memcpy(&copy, direction, sizeof copy);
    if (SendHost(msg::ConvertDirection, wParam, AddressOf(&copy)) == 0) return 0;
    std::memcpy(direction, &copy, sizeof copy);
    return 1;
}

double ConvertAngle(WPARAM wParam, double angle) {
    // An angle travels as a unit vector, so it can reuse the direction request. atan2 ignores the
    // vector's length and answers between -pi and pi, so 3pi/2 comes back as -pi/2 even if the
    // direction is unchanged. On failure the angle is returned as given.
    Point2D v{std::cos(angle), std::sin(angle)};
    if (!ConvertDirection(wParam, &v)) return angle;
    return std::atan2(v.y, v.x);
}

int ConvertLength(WPARAM wParam, LayerCode code, double* length) {
    if (length == nullptr) return 0;
    double value;
    std::memcpy(&value, length, sizeof value);
    // The record holds a pointer to the local value, which the host changes in place, so value
    // must live until SendHost returns.
    ConversionLengthRecord record{ConversionLayerGroup(code), &value};
    if (SendHost(msg::ConvertLength, wParam, AddressOf(&record)) == 0) return 0;
    std::memcpy(length, &value, sizeof value);
    return 1;
}

int ConvertRecord(UINT message, WPARAM wParam, ElementRecord* record) {
    if (record == nullptr) return 0;
    // The size comes from the type before anything is sent; a type with no known size is refused
    // here.
    uint32_t size = StoreRecordSize(record->header.type);
    if (size == 0) return 0;
    const void* converted = FromAddress<const void>(SendHost(message, wParam, AddressOf(record)));
    if (converted == nullptr) return 0;
    // The answer may be the address of this same record, and memmove allows such overlap where
    // memcpy does not.
    std::memmove(record, converted, size);
    return 1;
}

}  // namespace

int SetHostMode(int mode) { return static_cast<int>(SendHost(msg::SetHostMode, Word16(mode))); }

int SetHostCommandFlag(int flag, LPARAM value) {
    // Only the low 16 bits of the answer count: 0x10002 is returned as 2.
    return static_cast<uint16_t>(SendHost(msg::CommandFlag, Word16(flag), value));
}

LRESULT ConfirmHighlightedCandidate() { return SendHost(msg::ConfirmCandidate, 0); }
LRESULT ConfirmHighlightedCandidateSecond() { return SendHost(msg::ConfirmCandidate, 1); }

int GetHostLanguage() { return static_cast<int>(SendHost(msg::HostLanguage, 0, 1)); }

int GetTextSizeMode() { return static_cast<int>(SendHost(msg::TextSizeMode, 0)); }
// The same message reads with wParam 0 and writes with 1.
LRESULT SetTextSizeMode(int mode) { return SendHost(msg::TextSizeMode, 1, Param16(mode)); }

int GetHostLengthUnit() { return static_cast<int>(SendHost(msg::HostUnits, 1)); }
int GetHostAngleUnit() { return static_cast<int>(SendHost(msg::HostUnits, 2)); }
int GetHostDecimalPlaces() { return static_cast<int>(SendHost(msg::HostUnits, 3)); }

int GetConversionFlags() { return static_cast<int>(SendHost(msg::ConversionFlags)); }

// An answer of 0 can mean a refused request or a host that answered 0; the caller can't tell them
// apart.
LRESULT SendStateRequest(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case 1778:
            // WPARAM is unsigned, so a negative number passed in becomes a huge one and is refused
            // as well.
            if (wParam > 1) return 0;
            return SendHost(message, wParam, Param16(lParam));
        case 1763:
            if (wParam == 0) return SendHost(message, 0);
            if (wParam != 1) return 0;
            return SendHost(message, 1, Param16(lParam));
        case 1863:
        case 1871:
        case 1777:
        case 1681:
        case 1824:
            return SendHost(message);
        case 1782:
            if (wParam != 1 && wParam != 2) return 0;
            return SendHost(message, wParam);
        case 1682:
            return SendHost(message, Word16(static_cast<int>(wParam)));
        case 1825:
        case 1878:
            return SendHost(message, wParam);
        case 1910:
        case 1914:
        case 1916:
            return SendHost(message, 0, lParam);
        case 1911:
            return SendHost(message, wParam, lParam);
        case 2011:
            // Only word 1 takes an lParam, which must not be 0; words 2 and 3 drop it.
            if (wParam == 1) return lParam == 0 ? 0 : SendHost(message, 1, lParam);
            if (wParam == 2 || wParam == 3) return SendHost(message, wParam);
            return 0;
        case 2021:
            if (wParam > 1) return 0;
            return SendHost(message, wParam);
        default:
            return 0;
    }
}

LRESULT SendStatePairRequest1909(WPARAM wParam, int32_t first, int32_t second) {
    int32_t record[2] = {first, second};
    return SendHost(1909, Word16(static_cast<int>(wParam)), AddressOf(record));
}

LRESULT SendStateRecordRequest1917(const int32_t words[6]) {
    int32_t record[6] = {};
    // A null pointer sends six zero words.
    if (words) std::memcpy(record, words, sizeof record);
    return SendHost(1917, 0, AddressOf(record));
}

BOOL MoveHostWindow(HWND window, int x, int y) {
    // The two flags make the system ignore the zero size and the null insert-after window.
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

int ConvertPointToWorld(int flags, LayerCode code, Point2D* point) {
    // Masking first keeps the addition from carrying: flags 0x8003 become 3, then 0x8003, not
    // 0x10003.
    return ConvertPoint((static_cast<WPARAM>(flags) & 0x7FFF) + kConvertToWorld, flags, code, point);
}

int ConvertPointToUser(int flags, LayerCode code, Point2D* point) {
    // Clears bit 15, so the caller's flags can't turn this into a conversion to world.
    return ConvertPoint(static_cast<WPARAM>(flags) & 0x7FFF, flags, code, point);
}

// The 1 is kUserCoordinates: directions and angles ask for that conversion whatever the current
// flags are.
int ConvertDirectionToWorld(Point2D* direction) { return ConvertDirection(kConvertToWorld | 1, direction); }
int ConvertDirectionToUser(Point2D* direction) { return ConvertDirection(1, direction); }

double ConvertAngleToWorld(double angle) { return ConvertAngle(kConvertToWorld | 1, angle); }
double ConvertAngleToUser(double angle) { return ConvertAngle(1, angle); }

// The 2 is kLayerGroupScales, so lengths are converted by layer group alone.
int ConvertLengthToReal(LayerCode code, double* length) { return ConvertLength(kConvertToWorld | 2, code, length); }
int ConvertLengthToDrawing(LayerCode code, double* length) { return ConvertLength(2, code, length); }

int ConvertRecordToWorld(int flags, ElementRecord* record) {
    // The direction is given twice, by the message and by the bit.
    return ConvertRecord(msg::ConvertRecordToWorld, static_cast<WPARAM>(flags) | kConvertToWorld, record);
}

int ConvertRecordToUser(int flags, ElementRecord* record) {
    return ConvertRecord(msg::ConvertRecordToUser, static_cast<WPARAM>(flags) & 0x7FFF, record);
}

}  // namespace kovren::host

// Documents and their information blocks, tolerances, layer records, the
// current attributes, the host's modes and the coordinate conversions.
#include <cmath>
#include <cstring>
#include <vector>

#include "host/command_state.h"
#include "host/drawing_info.h"
#include "host/element_records.h"
#include "host/layers.h"
#include "host/messages.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"
#include "simhost/settings_store.h"

namespace simhost {

namespace msg = kovren::host::msg;
using namespace kovren::host;

namespace {

HostDrawingState& State() { return HostDrawingState::Get(); }

LPARAM Address(const void* p) { return reinterpret_cast<LPARAM>(p); }

// The request {document; buffer}; false for anything but a known document
// and a buffer.
bool ReadRequest(Host& host, LPARAM lParam, DocumentRequest& out, bool subDocumentToo = false) {
    // Tests in order that a document is open, the request is there, its buffer is there and the
    // document is known. out may be filled even when the answer is false, so callers use it after
    // true only.
    if (!host.State().hasDocument || lParam == 0) return false;
    std::memcpy(&out, reinterpret_cast<const void*>(lParam), sizeof out);
    if (out.buffer == nullptr) return false;
    if (out.document == kDocumentHandle) return true;
    return subDocumentToo && out.document == kSubDocumentHandle && State().subDocumentOpen;
}

// Accepts the same documents as ReadRequest with subDocumentToo set, so a handler that passed that
// check can copy from or to the result without a null test. Keep the two in step.
LayerTableRecord* LayersOf(uint32_t document) {
    if (document == kDocumentHandle) return &State().layers;
    if (document == kSubDocumentHandle && State().subDocumentOpen) return &State().subLayers;
    return nullptr;
}

// The factor from user to world lengths of a layer group: its scale against
// that of the current layer's group.
bool GroupFactor(int group, double& factor) {
    if (group < 0 || group >= kLayerGroupCount) return false;
    // With the group at scale 2 and the current layer's group at 4 the factor is 0.5, so 10 user
    // units are 5 in the world. The current layer is the main drawing's, even while a sub-document
    // is open.
    double own = State().GroupScale(group);
    double current = State().GroupScale(LayerGroupOf(State().layers.currentLayer));
    // Written as a negated comparison so that NaN is refused along with zero and negative scales;
    // Conversion divides by the factor.
    if (!(own > 0.0) || !(current > 0.0)) return false;
    factor = own / current;
    return true;
}

// To the world it scales, rotates, then adds the origin; to the user it undoes these in reverse
// order. factor must not be zero, and MakeConversion fills it with 1 or a ratio of two positive
// scales.
struct Conversion {
    bool toWorld;
    bool rotate;  // the user coordinate system
    double factor;
    double c, s;  // of the rotation user -> world

    // Factor 2, a quarter turn and origin (10, 0) take (1, 0) to (2, 0) and then to (10, 2). The
    // way back subtracts the origin to get (0, 2), turns that to (2, 0) and divides to (1, 0).
    Point2D Point(Point2D p) const {
        if (toWorld) {
            p = {p.x * factor, p.y * factor};
            // Both coordinates are worked out from the old p before the assignment, so x is not
            // overwritten while y still needs it.
            if (rotate) p = {State().ucsOrigin.x + c * p.x - s * p.y, State().ucsOrigin.y + s * p.x + c * p.y};
            return p;
        }
        if (rotate) {
            Point2D d{p.x - State().ucsOrigin.x, p.y - State().ucsOrigin.y};
            p = {c * d.x + s * d.y, -s * d.x + c * d.y};
        }
        return {p.x / factor, p.y / factor};
    }
    // Directions take neither origin nor factor, so a unit vector keeps its length of 1.
    Point2D Direction(Point2D v) const {
        if (!rotate) return v;
        if (toWorld) return {c * v.x - s * v.y, s * v.x + c * v.y};
        return {c * v.x + s * v.y, -s * v.x + c * v.y};
    }
    double Length(double d) const { return toWorld ? d * factor : d / factor; }
};

bool MakeConversion(WPARAM wParam, int group, Conversion& out) {
    // In wParam the value 1 asks for the rotation, 2 for the scale, and ToWorld sets the way. The
    // group matters only with 2, and when the answer is false the sine and cosine are not filled.
    out.toWorld = (wParam & msg::ToWorld) != 0;
    out.rotate = (wParam & 1) != 0;
    out.factor = 1.0;
    if ((wParam & 2) != 0 && !GroupFactor(group, out.factor)) return false;
    out.c = std::cos(State().ucsAngle);
    out.s = std::sin(State().ucsAngle);
    return true;
}

// Copied with memcpy because fields lie at offsets such as 50, where a double is not aligned.
template <class T>
T Get(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
template <class T>
void Put(uint8_t* at, const T& v) {
    std::memcpy(at, &v, sizeof v);
}

// Where a record's geometry lies, by type; other types keep theirs.
struct GeometryField {
    enum Kind { Point, Direction, Length } kind;
    size_t offset;
};

// The offsets point at coordinates and leave the flag word after a point untouched: a line's start
// takes 16 bytes from 32, its flags two more, and the end begins at 50.
std::vector<GeometryField> GeometryOf(uint16_t type) {
    using F = GeometryField;
    constexpr size_t kTextDirection = 24 + offsetof(TextAttributeRecord, directionCos);
    switch (type) {
        case kLine:
            return {{F::Point, 32}, {F::Point, 50}};
        case kPoint:
            return {{F::Point, 32}};
        case kCircle:
            return {{F::Point, 32}, {F::Length, 50}};
        case kArc:
            return {{F::Point, 32}, {F::Length, 50}, {F::Direction, 58}, {F::Direction, 74}};
        // The axis ratio is not listed, since turning and scaling both axes alike leaves it as it
        // is.
        case kEllipse:
            return {{F::Point, 32}, {F::Point, 50}};
        case kEllipticArc:
            return {{F::Point, 32}, {F::Point, 50}, {F::Direction, 76}, {F::Direction, 92}};
        case kText:  // direction, position and the frame's corners and direction
            return {{F::Direction, kTextDirection}, {F::Point, 152}, {F::Point, 170}, {F::Point, 186},
                    {F::Direction, 202}};
        default:
            return {};
    }
}

// A converted copy of an element record, in a buffer the next conversion
// overwrites; null for a record the host cannot convert.
const void* ConvertRecord(WPARAM wParam, LPARAM lParam) {
    static ElementBuffer converted;
    if (lParam == 0) return nullptr;
    const auto* source = reinterpret_cast<const uint8_t*>(lParam);
    uint16_t type = Get<uint16_t>(source + 16);
    LayerCode layer = Get<uint16_t>(source + 22);
    uint32_t size = StoreRecordSize(type);
    // A type without a stored size is refused, and the upper bound keeps the copy below inside the
    // static buffer.
    if (size == 0 || size > sizeof converted) return nullptr;
    Conversion k;
    // The layer matters only for the scale, so a record with a code beyond the table can still be
    // rotated when the scale is not asked for.
    if ((wParam & 2) != 0 && layer >= kFirstInvalidLayer) return nullptr;
    if (!MakeConversion(wParam, LayerGroupOf(layer), k)) return nullptr;
    std::memcpy(converted.bytes, source, size);
    // The conversion works on the copy, so the source stays as it was; a type with no listed
    // geometry comes back as a plain copy.
    for (const GeometryField& f : GeometryOf(type)) {
        uint8_t* at = converted.bytes + f.offset;
        switch (f.kind) {
            case GeometryField::Point:
                Put(at, k.Point(Get<Point2D>(at)));
                break;
            case GeometryField::Direction:
                Put(at, k.Direction(Get<Point2D>(at)));
                break;
            case GeometryField::Length:
                Put(at, k.Length(Get<double>(at)));
                break;
        }
    }
    return converted.bytes;
}

// A request that copies a host record into the library's buffer.
Handler CopyOut(const void* from, size_t size) {
    // The address is captured, not the contents, so the handler answers the state at the time of
    // the request. What it points to must outlive the handler.
    return [from, size](WPARAM, LPARAM buffer) {
        if (buffer == 0) return LRESULT(0);
        std::memcpy(reinterpret_cast<void*>(buffer), from, size);
        return LRESULT(1);
    };
}

}  // namespace

void RegisterDocumentRequests(Host& host) {
    State().Reset(host.State());
    host.OnStop([] { State().subDocumentOpen = false; });

    host.On(msg::CurrentDocument, [&host](WPARAM, LPARAM) {
        return LRESULT(host.State().hasDocument ? kDocumentHandle : 0);
    });
    host.On(msg::ReadDrawingInfo, [&host](WPARAM, LPARAM lParam) {
        DocumentRequest request;
        if (!ReadRequest(host, lParam, request)) return LRESULT(0);
        std::memcpy(request.buffer, &State().info, sizeof(DrawingInfoBlock));
        return LRESULT(1);
    });
    host.On(msg::WriteDrawingInfo, [&host](WPARAM, LPARAM lParam) {
        DocumentRequest request;
        if (!ReadRequest(host, lParam, request)) return LRESULT(0);
        std::memcpy(&State().info, request.buffer, sizeof(DrawingInfoBlock));
        // The host's own state holds the scale a second time, so both have to change together.
        host.State().drawingScale = State().info.drawingScale;
        return LRESULT(1);
    });
    host.On(msg::ReadDrawingTolerances, [&host](WPARAM, LPARAM lParam) {
        DocumentRequest request;
        if (!ReadRequest(host, lParam, request)) return LRESULT(0);
        std::memcpy(request.buffer, &State().tolerances, sizeof(DrawingToleranceRecord));
        return LRESULT(1);
    });
    host.On(msg::WriteDrawingTolerances, [&host](WPARAM, LPARAM lParam) {
        DocumentRequest request;
        if (!ReadRequest(host, lParam, request)) return LRESULT(0);
        std::memcpy(&State().tolerances, request.buffer, sizeof(DrawingToleranceRecord));
        return LRESULT(1);
    });

    // Layer records.
    host.On(msg::LayerRecord, [&host](WPARAM wParam, LPARAM lParam) {
        if (!host.State().hasDocument) return LRESULT(0);
        // Here lParam is the document itself, not a request's address. The answer is the address
        // of the live table, or 0 for an unknown document; the copy variant below hands out a
        // snapshot.
        if (wParam == msg::LayerRecordAddress) return Address(LayersOf(static_cast<uint32_t>(lParam)));
        DocumentRequest request;
        if (wParam != msg::LayerRecordCopy || !ReadRequest(host, lParam, request, true)) return LRESULT(0);
        std::memcpy(request.buffer, LayersOf(request.document), sizeof(LayerTableRecord));
        return LRESULT(1);
    });
    host.On(msg::WriteLayerRecord, [&host](WPARAM, LPARAM lParam) {
        DocumentRequest request;
        if (!ReadRequest(host, lParam, request, true)) return LRESULT(0);
        // A record naming a current layer beyond the table is refused whole.
        LayerCode current;
        // The current layer is read from the start of the record. Testing it before the copy
        // leaves the old table whole on refusal.
        std::memcpy(&current, request.buffer, sizeof current);
        if (current >= kFirstInvalidLayer) return LRESULT(0);
        std::memcpy(LayersOf(request.document), request.buffer, sizeof(LayerTableRecord));
        return LRESULT(1);
    });
    host.On(msg::RefreshLayers, [](WPARAM, LPARAM) { return LRESULT(1); });
    host.On(msg::EditedSubDocument, [&host](WPARAM, LPARAM document) {
        bool open = host.State().hasDocument && State().subDocumentOpen && document == LPARAM(kDocumentHandle);
        return LRESULT(open ? kSubDocumentHandle : 0);
    });
    host.On(msg::LayerState2100, [](WPARAM wParam, LPARAM lParam) {
        // Code 1 judges the record's second number as a layer code and stores nothing; the first
        // number is not looked at.
        if (wParam == 1) {
            int32_t record[2] = {0, 0};
            if (lParam == 0) return LRESULT(0);
            std::memcpy(record, reinterpret_cast<const void*>(lParam), sizeof record);
            return LRESULT(record[1] >= 0 && record[1] < kFirstInvalidLayer ? 1 : 0);
        }
        return LRESULT(wParam == 2 || wParam == 3 ? 1 : 0);
    });
    host.On(msg::CurrentLayer, [&host](WPARAM, LPARAM) {
        return LRESULT(host.State().hasDocument ? State().ActiveLayers().currentLayer : 0);
    });
    host.On(msg::SetCurrentLayer, [&host](WPARAM code, LPARAM) {
        // Compared at full width before narrowing, so a number too large for a LayerCode is
        // refused instead of wrapping to a valid code.
        if (!host.State().hasDocument || code >= kFirstInvalidLayer) return LRESULT(0);
        State().SetCurrentLayer(static_cast<LayerCode>(code));
        return LRESULT(1);
    });

    // Current attributes.
    host.On(msg::CurrentAttributes, CopyOut(&State().attributes, sizeof(ElementAttributes)));
    host.On(msg::SetCurrentAttributes, [](WPARAM wParam, LPARAM block) {
        if (wParam != 1 || block == 0) return LRESULT(0);
        std::memcpy(&State().attributes, reinterpret_cast<const void*>(block), sizeof(ElementAttributes));
        return LRESULT(1);
    });
    host.On(msg::CurrentTextAttributes, CopyOut(&State().textAttributes, sizeof(TextAttributeRecord)));
    host.On(msg::SetCurrentTextAttributes, [](WPARAM wParam, LPARAM record) {
        if (wParam != 1 || record == 0) return LRESULT(0);
        // Held in a local copy until the font name is checked, so a refused record leaves the
        // current attributes alone.
        TextAttributeRecord copy;
        std::memcpy(&copy, reinterpret_cast<const void*>(record), sizeof copy);
        // The font name must end inside its field.
        if (std::memchr(copy.fontName, 0, sizeof copy.fontName) == nullptr) return LRESULT(0);
        State().textAttributes = copy;
        return LRESULT(1);
    });

    // Flushing: wParam 1 answers the work queued, wParam 0 does one piece
    // and answers what is left.
    host.On(msg::FlushHost, [](WPARAM wParam, LPARAM) {
        // With 3 pending, wParam 1 answers 3 and changes nothing; calls with 0 then answer 2, 1, 0
        // and stay at 0, which lets a caller loop until nothing is left.
        int& pending = State().pendingFlush;
        if (wParam == 1) return LRESULT(pending);
        if (pending > 0) --pending;
        return LRESULT(pending);
    });

    // Modes and units.
    host.On(msg::SetHostMode, [](WPARAM mode, LPARAM) {
        int previous = State().hostMode;
        State().hostMode = static_cast<int>(mode);
        return LRESULT(previous);
    });
    host.On(msg::CommandFlag, [](WPARAM flag, LPARAM value) {
        int& slot = State().commandFlags[static_cast<int>(flag)];
        int previous = slot;
        slot = static_cast<int>(value);
        return LRESULT(previous);
    });
    host.On(msg::ConfirmCandidate, [](WPARAM, LPARAM) { return LRESULT(1); });
    host.On(msg::HostLanguage, [](WPARAM, LPARAM) { return LRESULT(State().language); });
    host.On(msg::TextSizeMode, [](WPARAM wParam, LPARAM mode) {
        if (wParam == 0) return LRESULT(State().textSizeMode);
        if (wParam != 1 || (mode != 1 && mode != 2)) return LRESULT(0);
        State().textSizeMode = static_cast<int>(mode);
        return LRESULT(1);
    });
    host.On(msg::HostUnits, [](WPARAM which, LPARAM) {
        switch (which) {
            case 1:
                return LRESULT(State().lengthUnit);
            case 2:
                return LRESULT(State().angleUnit);
            case 3:
                return LRESULT(State().decimalPlaces);
            default:
                return LRESULT(0);
        }
    });

    // Conversions.
    host.On(msg::ConversionFlags, [](WPARAM, LPARAM) { return LRESULT(State().conversionFlags); });
    host.On(msg::ConvertPoint, [](WPARAM wParam, LPARAM lParam) {
        if (lParam == 0) return LRESULT(0);
        ConversionPointRecord record;
        std::memcpy(&record, reinterpret_cast<const void*>(lParam), sizeof record);
        Conversion k;
        if (!MakeConversion(wParam, record.layerGroup, k)) return LRESULT(0);
        record.point = k.Point(record.point);
        std::memcpy(reinterpret_cast<void*>(lParam), &record, sizeof record);
        return LRESULT(1);
    });
    host.On(msg::ConvertDirection, [](WPARAM wParam, LPARAM lParam) {
        if (lParam == 0) return LRESULT(0);
        Conversion k;
        // With the scale bit cleared no group is looked up and MakeConversion cannot fail, which
        // is why its answer is not tested.
        MakeConversion(wParam & ~WPARAM(2), 0, k);
        Point2D v;
        std::memcpy(&v, reinterpret_cast<const void*>(lParam), sizeof v);
        v = k.Direction(v);
        std::memcpy(reinterpret_cast<void*>(lParam), &v, sizeof v);
        return LRESULT(1);
    });
    host.On(msg::ConvertLength, [](WPARAM wParam, LPARAM lParam) {
        if (lParam == 0) return LRESULT(0);
        ConversionLengthRecord record;
        std::memcpy(&record, reinterpret_cast<const void*>(lParam), sizeof record);
        Conversion k;
        // The rotation bit is cleared because a length has no direction. The record holds the
        // address of the length, and the value there is replaced while the record stays as it is.
        if (record.length == nullptr || !MakeConversion(wParam & ~WPARAM(1), record.layerGroup, k)) return LRESULT(0);
        double value;
        std::memcpy(&value, record.length, sizeof value);
        value = k.Length(value);
        std::memcpy(record.length, &value, sizeof value);
        return LRESULT(1);
    });
    host.On(msg::ConvertRecordToWorld,
            [](WPARAM wParam, LPARAM lParam) { return Address(ConvertRecord(wParam, lParam)); });
    // Clearing the bit fixes the way to user coordinates whatever the caller passed; the handler
    // above follows the bit as it comes.
    host.On(msg::ConvertRecordToUser, [](WPARAM wParam, LPARAM lParam) {
        return Address(ConvertRecord(wParam & ~WPARAM(msg::ToWorld), lParam));
    });
}

}  // namespace simhost

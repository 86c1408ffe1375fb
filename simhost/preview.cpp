// The preview layer of the simulated host: input callback and temporary figures.
#include "simhost/preview.h"

#include <cmath>
#include <cstring>

#include "host/element_records.h"
#include "host/messages.h"
#include "simhost/host.h"

namespace simhost::preview {

namespace msg = kovren::host::msg;
namespace fig = kovren::host::figure;
using namespace kovren::host;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One state serves the whole process. Figures collect in shown until Erase moves them to last; the
// counters go back to zero only when the whole state is replaced at registration or stop.
struct State {
    Callback callback;
    int installs = 0;
    int removals = 0;
    int calls = 0;
    std::vector<Figure> shown;
    std::vector<Figure> last;
    AssistValues values;
    InputRequestRecord lastRequest{};
};

State& S() {
    static State state;
    return state;
}

// Copies the record out of the sender's memory twice: once as a typed value to decode, once as raw
// bytes that stay with the figure after the sender's record is gone. The address must point to a
// complete Record.
template <class Record>
Record Read(LPARAM address, std::vector<uint8_t>& bytes) {
    Record record;
    std::memcpy(&record, reinterpret_cast<const void*>(address), sizeof record);
    bytes.resize(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return record;
}

double AngleOf(Point2D v) { return std::atan2(v.y, v.x); }

// Counter-clockwise sweep from a to b, in (0, 2 pi].
double Sweep(double a, double b) {
    // The remainder takes the sign of b - a, so a negative one is lifted by a full turn: from 3.0
    // to -3.0 gives -6.0, then about 0.283. Equal angles give a full turn rather than an empty
    // arc.
    double s = std::fmod(b - a, kTwoPi);
    if (s <= 0.0) s += kTwoPi;
    return s;
}

// Fills f from the record that the request number selects. On an unknown number it returns false
// with only the request set, and the caller drops the figure.
bool Decode(WPARAM which, LPARAM address, Figure& f) {
    f.request = which;
    switch (which) {
        case fig::Line:
        case fig::Line2:
        case fig::Line3: {
            auto r = Read<LineRecord>(address, f.record);
            f.kind = Figure::Kind::Line;
            f.a = r.start.point;
            f.b = r.end.point;
            return true;
        }
        case fig::Circle: {
            auto r = Read<CircleRecord>(address, f.record);
            f.kind = Figure::Kind::Circle;
            f.a = r.centre.point;
            f.radius = r.radius;
            f.sweep = kTwoPi;
            return true;
        }
        case fig::Arc: {
            auto r = Read<ArcRecord>(address, f.record);
            f.kind = Figure::Kind::Arc;
            f.a = r.centre.point;
            f.radius = r.radius;
            double start = AngleOf(r.startVector), end = AngleOf(r.endVector);
            // A clockwise arc from 90 to 0 degrees becomes a start of 0 and a sweep of 90 degrees
            // counter-clockwise, so readers of Figure need no direction.
            if (r.direction != 0) std::swap(start, end);  // clockwise: the same arc from its end
            f.startAngle = start;
            f.sweep = Sweep(start, end);
            return true;
        }
        case fig::Ellipse: {
            // Only the centre and the axis end are decoded for ellipses and elliptic arcs;
            // anything else about their shape has to be read from the kept bytes.
            auto r = Read<EllipseRecord>(address, f.record);
            f.kind = Figure::Kind::Ellipse;
            f.a = r.centre.point;
            f.b = r.axisEnd.point;
            return true;
        }
        case fig::EllipticArc: {
            auto r = Read<EllipticArcRecord>(address, f.record);
            f.kind = Figure::Kind::EllipticArc;
            f.a = r.centre.point;
            f.b = r.axisEnd.point;
            return true;
        }
        case fig::Spline:
            // Called for the bytes it stores in f.record; no field of the typed copy is taken
            // over.
            Read<SplineRecord>(address, f.record);
            f.kind = Figure::Kind::Spline;
            return true;
        case fig::Text: {
            auto r = Read<TextRecord>(address, f.record);
            f.kind = Figure::Kind::Text;
            f.a = r.position.point;
            return true;
        }
        case fig::Quad: {
            auto r = Read<QuadFigureRecord>(address, f.record);
            f.kind = Figure::Kind::Quad;
            // Just the first two points go into a and b. The other values remain available in
            // f.record.
            f.a = Point2D{r.values[0], r.values[1]};
            f.b = Point2D{r.values[2], r.values[3]};
            return true;
        }
        case fig::EndMark: {
            auto r = Read<EndMarkRecord>(address, f.record);
            f.kind = Figure::Kind::EndMark;
            f.a = Point2D{r.x, r.y};
            f.angle = r.angle;
            f.mark = r.kind;
            return true;
        }
        default: return false;
    }
}

// Answers a query by writing through the caller's address. The buffer there must hold a whole T:
// two bytes for the word query, a full Point2D for the point query.
template <class T>
LRESULT Fill(LPARAM address, const T& value) {
    if (address == 0) return 0;
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
    return 1;
}

LRESULT Assist(WPARAM which, LPARAM lParam) {
    State& s = S();
    AssistValues& v = s.values;
    switch (which) {
        case assist::InstallCallback: {
            if (lParam == 0) return 0;
            CallbackInstallRecord record;
            std::memcpy(&record, reinterpret_cast<const void*>(lParam), sizeof record);
            // A record without a function is refused before anything is stored, so a callback
            // installed earlier stays in force.
            if (record.callback == 0) return 0;
            s.callback.installed = true;
            s.callback.data = record.data;
            s.callback.flags = record.flags;
            s.callback.function = reinterpret_cast<InputCallback>(static_cast<uintptr_t>(record.callback));
            ++s.installs;
            return 1;
        }
        case assist::InputRequest:
        case assist::InputRequestUser:
            if (lParam == 0) return 0;
            std::memcpy(&s.lastRequest, reinterpret_cast<const void*>(lParam), sizeof s.lastRequest);
            return 1;
        case 101: return v.answer101;
        case 102: return v.answer102;
        case 108: return v.answer108;
        case 103: return Fill(lParam, v.double103);
        case 104: return Fill(lParam, v.double104);
        case 106: return Fill(lParam, v.double106);
        case 105: return Fill(lParam, v.point105);
        // The answer is 1 whether or not a value is written; with write107 off the caller's
        // variable keeps what it held.
        case 107: return v.write107 ? Fill(lParam, v.double107) : 1;
        case 109: return Fill(lParam, v.word109);
        case 21:
        case 22:
        case 30: return 1;
        default: return 0;
    }
}

}  // namespace

const Callback& InstalledCallback() { return S().callback; }
int InstallCount() { return S().installs; }
int RemoveCount() { return S().removals; }
int CallbackCalls() { return S().calls; }

void Erase() {
    State& s = S();
    // Without this test a second Erase in a row would replace the last picture with an empty one.
    if (s.shown.empty()) return;
    s.last = std::move(s.shown);
    s.shown.clear();
}

bool MoveCursor(double x, double y) {
    // The old figures go first, even when no callback is installed, so what the callback draws
    // below forms a fresh set.
    Erase();
    State& s = S();
    if (!s.callback.installed || s.callback.function == nullptr) return false;
    // The callback takes each double as two 32-bit halves in memory order. On a little-endian
    // machine 1.0 arrives as 0 and then 0x3FF00000.
    uint32_t xs[2], ys[2];
    std::memcpy(xs, &x, sizeof xs);
    std::memcpy(ys, &y, sizeof ys);
    ++s.calls;
    Callback call = s.callback;  // the callback may remove itself
    call.function(call.data, xs[0], xs[1], ys[0], ys[1]);
    return true;
}

const std::vector<Figure>& Shown() { return S().shown; }
// The reference is to live state: the next figure, Erase or reset changes what it shows, so copy
// the vector to keep a picture.
const std::vector<Figure>& LastPreview() { return S().shown.empty() ? S().last : S().shown; }
AssistValues& Values() { return S().values; }

void RegisterPreviewRequests(Host& host) {
    // Starts from an empty state, so figures, counts and answers of an earlier run do not carry
    // over. Values for the queries therefore have to be set after registration.
    S() = State{};
    host.OnStop([] { S() = State{}; });
    host.On(msg::InputAssist, [](WPARAM w, LPARAM l) { return Assist(w, l); });
    host.On(msg::RemoveInputCallback, [](WPARAM, LPARAM) {
        State& s = S();
        s.callback = Callback{};
        // Counts removal requests, including one that arrives when no callback is installed. The
        // figures still on show are kept as the last preview.
        ++s.removals;
        Erase();
        return LRESULT(1);
    });
    host.On(msg::InputAssist1616, [](WPARAM, LPARAM) { return LRESULT(1); });
    host.On(msg::HostValue2020, [](WPARAM, LPARAM) { return LRESULT(1); });
    host.On(msg::TemporaryFigure, [](WPARAM w, LPARAM l) {
        Figure f;
        // A null address or an unknown figure number is answered with 0 and leaves the shown
        // figures as they were.
        if (l == 0 || !Decode(w, l, f)) return LRESULT(0);
        S().shown.push_back(std::move(f));
        return LRESULT(1);
    });
}

}  // namespace simhost::preview

/*
 * Drives the cursor preview requests and the small host queries against the simulated host. A test
 * queues scripted input with Play; nothing is consumed until WaitForInput runs, and during that
 * wait each move calls the installed callback, which draws temporary figures that the simulated
 * preview collects. The tests then read the preview, the message log and the calls vector, which
 * is shared by the whole file and cleared before each test. Figures drawn by the callback stay
 * until the next move or the removal of the callback, so their order and count matter.
 */
#include "host/input_assist.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/input_events.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/input_requests.h"
#include "simhost/preview.h"
#include "simhost/scenario.h"

namespace {

using namespace kovren::host;
namespace preview = simhost::preview;
namespace input = simhost::input;
using simhost::Request;

// The header type stays 0; the draw functions have to set it on a copy, which
// TemporaryFiguresSetTheirType checks.
LineRecord Line(double x1, double y1, double x2, double y2) {
    LineRecord r;
    std::memset(&r, 0, sizeof r);
    r.start.point = Point2D{x1, y1};
    r.end.point = Point2D{x2, y2};
    return r;
}

// What the rubber-band callback saw, call by call.
struct Call {
    uint32_t data;
    double x, y;
    bool insideWait;
    size_t shownBefore;
};
std::vector<Call> calls;

// A double does not fit a 32-bit argument, so each coordinate arrives as two halves, low half
// first. Joining them by memcpy relies on the platform being little-endian.
int32_t CALLBACK RubberBand(uint32_t data, uint32_t xLow, uint32_t xHigh, uint32_t yLow, uint32_t yHigh) {
    uint32_t xs[2] = {xLow, xHigh}, ys[2] = {yLow, yHigh};
    // The figures are counted before the drawing below, or the number would include this call's
    // own two.
    Call c{data, 0, 0, input::InWait(), preview::Shown().size()};
    std::memcpy(&c.x, xs, sizeof c.x);
    std::memcpy(&c.y, ys, sizeof c.y);
    calls.push_back(c);
    // Draws the preview as the command does: a line to the cursor and an end mark.
    DrawTemporaryLine(Line(0, 0, c.x, c.y));
    DrawTemporaryMarker(c.x, c.y, std::atan2(c.y, c.x), kEndMarkArrow);
    return 0;
}

class InputAssistTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        calls.clear();
    }
    void Play(const std::string& text) {
        simhost::Scenario s;
        simhost::ParseError error;
        ASSERT_TRUE(simhost::ParseScenario(text, s, error)) << error.line << ": " << error.message;
        simhost::PlayScenarioInput(s.input);
    }
};

TEST_F(InputAssistTest, RubberBandIsCalledFromInsideTheWait) {
    // The event comes first because WaitForInput gets the address of the whole context and fills
    // the event at its start. The same address is handed to the callback as its data.
    struct Context {
        InputEvent event;
        uint32_t own;
    } context{};
    ASSERT_EQ(InstallInputCallback(&context, kRubberBandCallbackFlags, &RubberBand), 1);
    const Request& sent = host().Log().back();
    EXPECT_EQ(sent.message, msg::InputAssist);
    EXPECT_EQ(sent.wParam, 1u);
    EXPECT_TRUE(preview::InstalledCallback().installed);
    EXPECT_EQ(preview::InstalledCallback().flags, kRubberBandCallbackFlags);

    // One script serves both waits: the first takes two moves and stops at the point, the second
    // takes the last move and stops at the key.
    Play("move 10 5\nmove -2.5 7.25\npoint 3 4\nmove 1 1\nkey end\n");
    EXPECT_TRUE(calls.empty());  // nothing moves before the command waits
    EXPECT_EQ(WaitForInput(&context), 1);
    EXPECT_EQ(+context.event.kind, kEventPoint);  // the moves were no events
    ASSERT_EQ(calls.size(), 2u);
    // The callback's data is 32 bits wide, so in a 64-bit build it holds just the low half of the
    // address and is compared in that form.
    EXPECT_EQ(calls[0].data, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&context)));
    EXPECT_EQ(calls[0].x, 10.0);
    EXPECT_EQ(calls[0].y, 5.0);
    EXPECT_EQ(calls[1].x, -2.5);
    EXPECT_EQ(calls[1].y, 7.25);
    EXPECT_TRUE(calls[0].insideWait);
    EXPECT_TRUE(calls[1].insideWait);
    EXPECT_EQ(calls[1].shownBefore, 0u);  // each move erases the last preview first
    EXPECT_FALSE(input::InWait());

    // The preview of the last move: its line and its mark.
    ASSERT_EQ(preview::Shown().size(), 2u);
    EXPECT_EQ(preview::Shown()[0].kind, preview::Figure::Kind::Line);
    EXPECT_EQ(preview::Shown()[0].b.x, -2.5);
    EXPECT_EQ(preview::Shown()[1].kind, preview::Figure::Kind::EndMark);
    EXPECT_EQ(preview::Shown()[1].mark, kEndMarkArrow);

    // The command removes the callback once the position is picked.
    host().ClearLog();
    EXPECT_EQ(RemoveInputCallback(), 1);
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::RemoveInputCallback}));
    EXPECT_EQ(host().Log()[0].wParam, 0u);
    EXPECT_FALSE(preview::InstalledCallback().installed);
    EXPECT_TRUE(preview::Shown().empty());  // the rubber band goes with it
    EXPECT_EQ(preview::LastPreview().size(), 2u);

    // Moves without a callback only move the cursor.
    EXPECT_EQ(WaitForInput(&context), 1);
    EXPECT_EQ(+context.event.key.key, 1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(preview::CallbackCalls(), 2);
    EXPECT_EQ(preview::InstallCount(), 1);
    EXPECT_EQ(preview::RemoveCount(), 1);
    EXPECT_EQ(RemoveInputCallbackWith(3), 1);
    EXPECT_EQ(host().Log().back().wParam, 3u);
}

TEST_F(InputAssistTest, CursorMovesPlaceThePlatformCursor) {
    Start(simhost::Setup{});
    Play("move 100 50\n");
    InputEvent e;
    WaitForInput(&e);
    Point2D p{};
    ASSERT_EQ(GetCursorDrawingPoint(&p), 1);
    // The position passes through whole pixels of the platform's cursor, hence half a unit of
    // tolerance.
    EXPECT_NEAR(p.x, 100.0, 0.5);
    EXPECT_NEAR(p.y, 50.0, 0.5);
}

TEST_F(InputAssistTest, TemporaryFiguresSetTheirType) {
    struct Row {
        // A plain function pointer takes only lambdas without captures. The records they draw are
        // therefore static, because a lambda can use static locals without capturing them.
        LRESULT (*draw)();
        WPARAM which;
        uint16_t type;
        preview::Figure::Kind kind;
    };
    static ArcRecord arc;
    std::memset(&arc, 0, sizeof arc);
    arc.centre.point = Point2D{1, 1};
    arc.radius = 2;
    arc.startVector = Point2D{1, 0};
    arc.endVector = Point2D{0, 1};
    static CircleRecord circle;
    std::memset(&circle, 0, sizeof circle);
    circle.radius = 3;
    static EllipseRecord ellipse;
    std::memset(&ellipse, 0, sizeof ellipse);
    static EllipticArcRecord ellipticArc;
    std::memset(&ellipticArc, 0, sizeof ellipticArc);
    static SplineRecord spline;
    std::memset(&spline, 0, sizeof spline);
    static LineRecord line = Line(0, 0, 1, 1);
    // The three line requests differ in wParam 0, 1 and 9 but share the type kLine, so the request
    // number and the type are checked apart.
    const Row rows[] = {
        {[] { return DrawTemporaryLine(line); }, 0, kLine, preview::Figure::Kind::Line},
        {[] { return DrawTemporaryLine2(line); }, 1, kLine, preview::Figure::Kind::Line},
        {[] { return DrawTemporaryLine3(line); }, 9, kLine, preview::Figure::Kind::Line},
        {[] { return DrawTemporaryCircle(circle); }, 2, kCircle, preview::Figure::Kind::Circle},
        {[] { return DrawTemporaryArc(arc); }, 3, kArc, preview::Figure::Kind::Arc},
        {[] { return DrawTemporaryEllipse(ellipse); }, 4, kEllipse, preview::Figure::Kind::Ellipse},
        {[] { return DrawTemporaryEllipticArc(ellipticArc); }, 5, kEllipticArc, preview::Figure::Kind::EllipticArc},
        {[] { return DrawTemporarySpline(spline); }, 6, kSpline, preview::Figure::Kind::Spline},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.draw(), 1);
        const preview::Figure& f = preview::Shown().back();
        EXPECT_EQ(f.request, row.which);
        EXPECT_EQ(f.kind, row.kind);
        uint16_t type;
        // The type follows the 16 leading bytes of a record; it is copied out because the stored
        // bytes need not be aligned for a 16-bit read.
        std::memcpy(&type, f.record.data() + 16, sizeof type);
        EXPECT_EQ(type, row.type);
    }
    EXPECT_EQ(line.header.type, 0);  // the caller's record is not touched
    EXPECT_EQ(preview::Shown().back().request, 6u);
    // Figures pile up here because no move erases them, so index 4 is the fifth row, the arc.
    const preview::Figure& a = preview::Shown()[4];
    EXPECT_EQ(a.record.size(), 92u);
    EXPECT_EQ(a.radius, 2.0);
    EXPECT_NEAR(a.startAngle, 0.0, 1e-12);
    // From (1, 0) to (0, 1) with direction 0 is a quarter turn counterclockwise, about 1.5708, and
    // not the three quarters of the other way round.
    EXPECT_NEAR(a.sweep, 1.5707963267948966, 1e-12);
    EXPECT_EQ(preview::Shown()[0].record.size(), 68u);

    DrawTemporaryQuad(1, 2, 3, 4);
    EXPECT_EQ(preview::Shown().back().b.y, 4.0);
    DrawTemporaryMarker(5, 6, 0.5, 3);
    const preview::Figure& m = preview::Shown().back();
    EXPECT_EQ(m.record.size(), 28u);
    EXPECT_EQ(m.a.x, 5.0);
    EXPECT_EQ(m.angle, 0.5);
    EXPECT_EQ(m.mark, 3);
}

TEST_F(InputAssistTest, TextFigureNeedsATextRecord) {
    TextRecord text;
    std::memset(&text, 0, sizeof text);
    text.header.type = kLine;
    // Both calls in this test return 1, so the empty message list is what tells the refusal from a
    // real draw.
    EXPECT_EQ(DrawTemporaryText(text), 1);  // the type word comes back, nothing sent
    EXPECT_TRUE(messages().empty());
    text.header.type = kText;
    text.position.point = Point2D{7, 8};
    EXPECT_EQ(DrawTemporaryText(text), 1);
    EXPECT_EQ(preview::Shown().back().kind, preview::Figure::Kind::Text);
    EXPECT_EQ(preview::Shown().back().a.y, 8.0);
}

TEST_F(InputAssistTest, InputRequests) {
    EXPECT_EQ(SendInputRequestValue(0), 0);  // nothing sent
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(SendInputRequestValue(0x1234), 1);
    std::vector<UINT> got = messages();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), msg::InputAssist);
    EXPECT_EQ(host().Log().back().wParam, 0u);

    // Under a user coordinate system the record goes with wParam 23 first.
    host().On(1773, [](WPARAM, LPARAM) { return LRESULT(1); });
    std::vector<InputRequestRecord> seen;
    // The record is copied during the call, since the pointer in lParam need not stay valid once
    // the request has returned.
    host().On(msg::InputAssist, [&](WPARAM, LPARAM l) {
        InputRequestRecord r;
        std::memcpy(&r, reinterpret_cast<const void*>(l), sizeof r);
        seen.push_back(r);
        return LRESULT(9);
    });
    host().ClearLog();
    EXPECT_EQ(SendInputRequestValue(77), 9);
    ASSERT_EQ(seen.size(), 2u);
    // An earlier request takes entry 0 of the log, so the two records are at 1 and 2.
    EXPECT_EQ(host().Log()[1].wParam, 23u);
    EXPECT_EQ(host().Log()[2].wParam, 0u);
    EXPECT_EQ(+seen[0].code, kInputRequestCode);
    EXPECT_EQ(+seen[1].value, 77u);
    EXPECT_EQ(seen[1].zero2[15], 0);
}

TEST_F(InputAssistTest, QueriesAndTheCachedValues) {
    preview::AssistValues& v = preview::Values();
    v.answer101 = 5;
    v.double103 = 2.5;
    v.point105 = Point2D{1, 2};
    v.word109 = 9;
    v.double104 = 4.0;
    v.double106 = 6.0;
    EXPECT_EQ(InputAssistQuery101(), 5);
    EXPECT_EQ(ReadInputAssistDouble103(), 2.5);
    EXPECT_EQ(ReadInputAssistPoint105().y, 2.0);
    // 1.0 is the fallback for a host that leaves the output alone; it does not come from the
    // host's values.
    EXPECT_EQ(ReadInputAssistDouble107(), 1.0);  // the host wrote nothing
    v.write107 = true;
    v.double107 = 3.0;
    EXPECT_EQ(ReadInputAssistDouble107(), 3.0);
    EXPECT_EQ(ReadInputAssistWord109(), 9);
    EXPECT_EQ(CachedInputAssistDouble104(), 4.0);
    EXPECT_EQ(CachedInputAssistDouble106(), 6.0);
    v.answer102 = 1;  // no refresh now: the cached values stay
    v.double104 = 40.0;
    host().ClearLog();
    EXPECT_EQ(CachedInputAssistDouble104(), 4.0);
    EXPECT_EQ(host().Log().size(), 1u);  // only query 102
    // With 102 answering 0 the cache is refreshed, and the 40.0 that was set earlier finally comes
    // through.
    v.answer102 = 0;
    EXPECT_EQ(CachedInputAssistDouble104(), 40.0);
    EXPECT_EQ(SendInputAssist21(2), 1);
    EXPECT_EQ(host().Log().back().wParam, 21u);
    EXPECT_EQ(SendInputAssist1616(1, 7), 1);
    EXPECT_EQ(SendHostValue2020(3), 1);
}

}  // namespace

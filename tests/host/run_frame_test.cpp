/*
 * Runs the command's entry point and its helpers for tracked memory, tolerances, temporary marks
 * and view coordinates against the simulated host. Entry point tests start the host themselves,
 * either with a scenario text through RunWith or with Start, a handler and Stop. The others build
 * on the HostTest fixture and call Start again when they need a different setup. Many checks
 * compare the log of requests as well as the result, because which requests are sent, and in what
 * order, is part of the behaviour under test.
 */
#include "host/run_frame.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/scenario.h"

namespace {

using namespace kovren::host;
using simhost::Request;

// Parses the text and runs StartExtrCmd on it. The parse check is an EXPECT because ASSERT cannot
// be used in a function that returns a value, so after a bad text the failure is recorded and the
// run still goes ahead.
simhost::RunResult RunWith(const std::string& text) {
    simhost::Scenario scenario;
    simhost::ParseError error;
    EXPECT_TRUE(simhost::ParseScenario(text, scenario, error)) << error.line << ": " << error.message;
    return simhost::RunScenario(scenario, &StartExtrCmd);
}

std::vector<UINT> Messages(const std::vector<Request>& log) {
    std::vector<UINT> out;
    for (const Request& r : log) out.push_back(r.message);
    return out;
}

TEST(EntryPoint, RefusedRunAsksTwiceAndReturns) {
    simhost::RunResult r = RunWith("command 4260\nrefuse\n");
    EXPECT_EQ(r.result, 0);
    // Compares the whole log, so it also shows that nothing more is sent after the refusal. The
    // second request carries the command's number.
    EXPECT_EQ(Messages(r.requests), (std::vector<UINT>{1766, 1772}));
    EXPECT_EQ(r.requests[1].lParam, 4260);
}

TEST(EntryPoint, AcceptedRunOpensTheFrameInOrder) {
    simhost::RunResult r = RunWith("command 4291\ndata \"2\"\n");
    EXPECT_EQ(r.result, 0);
    std::vector<UINT> got = Messages(r.requests);
    // Has to stop the test on a short log, since the next check builds a range of four elements.
    // Requests after the fourth are left open.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(std::vector<UINT>(got.begin(), got.begin() + 4), (std::vector<UINT>{1766, 1772, 2164, 1986}));
    EXPECT_EQ(r.liveLibraryBlocks, 0u);
    EXPECT_TRUE(r.unanswered.empty());
}

TEST(EntryPoint, KeepsWindowAndCommandData) {
    simhost::Scenario scenario;
    simhost::ParseError error;
    ASSERT_TRUE(simhost::ParseScenario("data \"3\"\n", scenario, error));
    HWND seen = nullptr;
    std::string data;
    simhost::Host& host = simhost::Host::Get();
    host.Start(scenario.setup);
    // Runs inside StartExtrCmd, so it shows that the window and the data are in place before this
    // request goes out. The handler holds references to locals and must not be called once the
    // test has returned.
    host.On(msg::CommandStart, [&](WPARAM, LPARAM) {
        seen = HostWindow();
        // A std::string cannot be built from a null pointer, so missing data is given a text of
        // its own.
        data = CommandData() ? CommandData() : "(null)";
        return LRESULT(7);
    });
    EXPECT_EQ(StartExtrCmd(host.Window(), "3"), 0);
    EXPECT_EQ(seen, host.Window());
    EXPECT_EQ(data, "3");
    // The host's answer stays readable after the run, while StartExtrCmd itself returned 0.
    EXPECT_EQ(StartAnswer(), 7);
    host.Stop();
}

TEST(EntryPoint, FreesWhatTheRunLeftTracked) {
    simhost::Host& host = simhost::Host::Get();
    host.Start(simhost::Setup{});
    // The host calls back into the library from inside a request, as it does
    // during a command, and the library takes memory there.
    host.On(msg::CommandStart, [](WPARAM, LPARAM) {
        // 300 blocks exceed the table's first 256 slots, so it has to grow during the run.
        // Afterwards the blocks and the table must both be gone.
        for (int i = 0; i < 300; ++i) TrackedHostAlloc(16);
        return LRESULT(1);
    });
    EXPECT_EQ(StartExtrCmd(host.Window(), nullptr), 0);
    EXPECT_EQ(host.LiveLibraryBlocks(), 0u);
    EXPECT_EQ(TrackedTableCapacity(), 0);
    host.Stop();
}

TEST(EntryPoint, InjectedRefusalOfAcceptance) {
    simhost::RunResult r = RunWith("fail 1772 1\n");
    // A failed 1772 ends the run just as a refusal does, with the same two requests.
    EXPECT_EQ(Messages(r.requests), (std::vector<UINT>{1766, 1772}));
}

using TrackedMemory = HostTest;

TEST_F(TrackedMemory, TheTwoHundredFiftySeventhBlockGrowsTheTable) {
    std::vector<void*> blocks;
    for (int i = 0; i < 256; ++i) blocks.push_back(TrackedHostAlloc(8));
    ASSERT_EQ(TrackedTableCapacity(), 256);
    void* const* oldTable = TrackedTable();
    // 256 slots in 1024 bytes are four bytes each, the size of a 32-bit pointer.
    EXPECT_EQ(host().BlockSize(oldTable), 1024u);

    void* extra = TrackedHostAlloc(8);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(TrackedTableCapacity(), 512);
    // Growing moves the table, so a pointer fetched earlier is stale. Entries keep their positions
    // and the old table is freed.
    void* const* table = TrackedTable();
    EXPECT_EQ(host().BlockSize(table), 2048u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], blocks[i]) << i;
    EXPECT_EQ(table[256], extra);
    EXPECT_FALSE(host().IsBlock(oldTable));
    // 257 tracked blocks and the table itself, which is a host block too.
    EXPECT_EQ(host().LiveLibraryBlocks(), 258u);
}

// The table lives from the first tracked block to the last: it is freed with the only entry and
// created anew, with 256 slots, by the next allocation.
TEST_F(TrackedMemory, FreeingTheOnlyBlockFreesTheTable) {
    void* block = TrackedHostAlloc(32);
    void* const* table = TrackedTable();
    EXPECT_EQ(TrackedHostFree(block), 1);
    EXPECT_EQ(TrackedTableCapacity(), 0);
    EXPECT_FALSE(host().IsBlock(table));
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
    ASSERT_NE(TrackedHostAlloc(32), nullptr);
    EXPECT_EQ(TrackedTableCapacity(), 256);
}

TEST_F(TrackedMemory, FreeOfAnUntrackedBlock) {
    void* tracked = TrackedHostAlloc(8);
    // Taken directly from the host, so the tracker does not know it, must not free it, and the
    // test has to release it at the end.
    void* stranger = host().Allocate(8, true);
    EXPECT_EQ(TrackedHostFree(stranger), 0);
    EXPECT_TRUE(host().IsBlock(stranger));
    EXPECT_TRUE(host().IsBlock(tracked));
    EXPECT_EQ(TrackedTableCapacity(), 256);

    // With no block left in it, the table goes even though nothing was found.
    ASSERT_EQ(TrackedHostFree(tracked), 1);
    host().ClearLog();
    EXPECT_EQ(TrackedHostFree(stranger), 0);
    EXPECT_TRUE(host().IsBlock(stranger));
    ASSERT_EQ(host().Log().size(), 1u);
    EXPECT_EQ(host().Log()[0].message, msg::HostFree);
    // The table already went with the last tracked block, so the request has no address to pass
    // and carries 0.
    EXPECT_EQ(host().Log()[0].lParam, 0);
    host().Release(stranger);
}

TEST_F(TrackedMemory, FreeOfNullIsAcceptedWithoutARequest) {
    // Null counts as freed and sends nothing, unlike an unknown block, which gives 0.
    EXPECT_EQ(TrackedHostFree(nullptr), 1);
    EXPECT_TRUE(host().Log().empty());
}

TEST_F(TrackedMemory, FreeAllWithoutATableStillSendsOneRequest) {
    FreeAllTrackedHostMemory();
    ASSERT_EQ(host().Log().size(), 1u);
    EXPECT_EQ(host().Log()[0].message, msg::HostFree);
    EXPECT_EQ(host().Log()[0].lParam, 0);
}

TEST_F(TrackedMemory, FailedAllocationsLeaveNothingBehind) {
    struct Case {
        const char* what;
        int failing;  // which host allocation fails
    };
    // The block is allocated first and the table second. In the second case the block already
    // exists when the table fails, so it has to be given back.
    for (Case c : {Case{"the block itself", 1}, Case{"the table for the block", 2}}) {
        host().FailAllocation(c.failing);
        EXPECT_EQ(TrackedHostAlloc(64), nullptr) << c.what;
        EXPECT_EQ(host().LiveLibraryBlocks(), 0u) << c.what;
        EXPECT_EQ(TrackedTableCapacity(), 0) << c.what;
    }
    // A table that is full keeps its size and entries when growing fails.
    std::vector<void*> blocks;
    for (int i = 0; i < 256; ++i) blocks.push_back(TrackedHostAlloc(4));
    void* const* table = TrackedTable();
    host().FailAllocation(2);
    EXPECT_EQ(TrackedHostAlloc(4), nullptr);
    EXPECT_EQ(TrackedTable(), table);
    EXPECT_EQ(TrackedTableCapacity(), 256);
    // The new block was obtained before the larger table failed and has been released again, which
    // leaves the 256 old blocks and their table.
    EXPECT_EQ(host().LiveLibraryBlocks(), 257u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], blocks[i]);
    host().FailAllAllocations(true);
    EXPECT_EQ(TrackedHostAlloc(4), nullptr);
}

using Tolerances = HostTest;

TEST_F(Tolerances, SettersRefuseNegativeAndNotANumber) {
    // Comparisons with NaN are false, so a check written as "less than zero" would let it through.
    // Infinity and 0 are accepted.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int accepted;
    };
    const Case cases[] = {{0.0, 1}, {1e-3, 1}, {-1e-9, 0}, {-1.0, 0}, {nan, 0},
                          {std::numeric_limits<double>::infinity(), 1}};
    for (auto setter : {&SetDistanceTolerance, &SetAngleTolerance}) {
        for (const Case& c : cases) {
            Start(simhost::Setup{});
            ToleranceRecord& record = host().Tolerances();
            // A full copy, so that a refused value can be shown to change no byte of the record,
            // flags included.
            const ToleranceRecord before = record;
            EXPECT_EQ(setter(c.value), c.accepted) << c.value;
            bool distance = setter == &SetDistanceTolerance;
            uint8_t flag = distance ? record.distanceSet : record.angleSet;
            double stored = distance ? record.distance : record.angle;
            if (c.accepted) {
                EXPECT_EQ(flag, 1);
                EXPECT_EQ(stored, c.value);
            } else {
                EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0) << c.value;
            }
        }
    }
}

TEST_F(Tolerances, GettersReadTheHostRecordEveryTime) {
    EXPECT_EQ(GetDistanceTolerance(), 1e-6);
    host().Tolerances().distance = 0.25;
    host().Tolerances().angle = 0.125;
    EXPECT_EQ(GetDistanceTolerance(), 0.25);
    EXPECT_EQ(GetAngleTolerance(), 0.125);
}

TEST_F(Tolerances, DrawingScaleAndHalfWidth) {
    simhost::Setup setup;
    setup.drawingScale = 50.0;
    setup.halfWidthSingleByte = 1;
    Start(setup);
    EXPECT_EQ(GetCurrentDrawingScale(), 50.0);
    EXPECT_EQ(IsSingleByteHalfWidth(), 1);
    setup.hasDocument = false;
    Start(setup);
    EXPECT_EQ(GetCurrentDrawingScale(), 1.0);
    // Without a document the scale falls back to 1.0 and the host is not asked for one.
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::CurrentDocument}));
}

using TemporaryMarks = HostTest;

// Marks count from 1, so with three of them 1 to 3 are valid. 1695 asks for the count, and 1698 is
// sent for a valid number alone. Refusing -1 matters because that value in the request erases all
// marks.
TEST_F(TemporaryMarks, EraseChecksTheCountFirst) {
    struct Case {
        int marks;
        int n;
        int result;
        std::vector<UINT> sent;
        int left;
    };
    const Case cases[] = {
        {3, 0, 0, {1695}, 3}, {3, 4, 0, {1695}, 3}, {3, -1, 0, {1695}, 3},
        {3, 3, 1, {1695, 1698}, 2}, {3, 1, 1, {1695, 1698}, 2},
    };
    for (const Case& c : cases) {
        simhost::Setup setup;
        setup.temporaryMarks = c.marks;
        Start(setup);
        EXPECT_EQ(EraseTemporaryMark(c.n), c.result) << c.n;
        EXPECT_EQ(messages(), c.sent) << c.n;
        EXPECT_EQ(host().TemporaryMarks(), c.left) << c.n;
    }
}

TEST_F(TemporaryMarks, LastAndAll) {
    // With no marks there is nothing to erase, which still counts as success and sends no erase
    // request.
    EXPECT_EQ(EraseLastTemporaryMark(), 1);
    EXPECT_EQ(messages(), (std::vector<UINT>{1695}));

    simhost::Setup setup;
    setup.temporaryMarks = 2;
    Start(setup);
    EXPECT_EQ(EraseLastTemporaryMark(), 1);
    ASSERT_EQ(host().Log().size(), 2u);
    // The last mark's number equals the count, here 2.
    EXPECT_EQ(host().Log()[1].lParam, 2);
    EXPECT_EQ(EraseAllTemporaryMarks(), 1);
    EXPECT_EQ(host().Log().back().lParam, -1);
    EXPECT_EQ(host().TemporaryMarks(), 0);
}

using ViewPositions = HostTest;

TEST_F(ViewPositions, ClientPointsBecomeDrawingPoints) {
    simhost::Setup setup;
    setup.viewOriginX = 100.0;
    setup.viewOriginY = 200.0;
    setup.unitsPerPixel = 0.5;
    Start(setup);
    Point2D p{-1, -1};
    // Client y runs down and drawing y runs up from the view's lower edge: x is 100 + 10 * 0.5 =
    // 105, and y is 200 + (768 - 768) * 0.5 = 200.
    ASSERT_EQ(ViewPointToDrawing(10, 768, &p), 1);
    EXPECT_EQ(p.x, 105.0);
    EXPECT_EQ(p.y, 200.0);
    Point2D corners[2];
    // The upper left corner comes first, (100, 584), then the lower right, (612, 200).
    ASSERT_EQ(GetViewDrawingCorners(corners), 1);
    EXPECT_EQ(corners[0].x, 100.0);
    EXPECT_EQ(corners[0].y, 200.0 + 768 * 0.5);
    EXPECT_EQ(corners[1].x, 100.0 + 1024 * 0.5);
    EXPECT_EQ(corners[1].y, 200.0);
}

TEST_F(ViewPositions, NoViewLeavesThePointAlone) {
    simhost::Setup setup;
    setup.hasView = false;
    Start(setup);
    Point2D p{7, 8};
    EXPECT_EQ(ViewPointToDrawing(1, 1, &p), 0);
    Point2D corners[2] = {{1, 2}, {3, 4}};
    // On failure the caller's points keep their values, so the result has to be tested before they
    // are used.
    EXPECT_EQ(GetViewDrawingCorners(corners), 0);
    EXPECT_EQ(GetCursorDrawingPoint(&p), 0);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    EXPECT_EQ(corners[0].x, 1);
}

TEST_F(ViewPositions, CursorOverTheViewOnly) {
    const simhost::Geometry& g = host().Windows();
    // Each rectangle is placed relative to the one around it, so the offsets add up to the screen
    // position that SetCursorPos expects.
    const LONG viewLeft = g.frame.left + g.drawingArea.left + g.view.left;
    const LONG viewTop = g.frame.top + g.drawingArea.top + g.view.top;
    struct Case {
        LONG x, y;
        int result;
        double dx, dy;
    };
    // At half a unit per pixel, 20 pixels right and 8 down give 10 and 760 * 0.5 = 380. Row 767 is
    // the last inside the view and lies one pixel, 0.5, above its lower edge. At 1100 the cursor
    // is beyond the view's width of 1024.
    const Case cases[] = {
        {viewLeft + 20, viewTop + 8, 1, 10.0, (768 - 8) * 0.5},
        {viewLeft, viewTop + 767, 1, 0.0, 0.5},
        {viewLeft + 1100, viewTop + 10, 0, 0, 0},  // drawing area beside the view
        {g.frame.left + 5, g.frame.top + 5, 0, 0, 0},  // frame above the drawing area
        {0, 0, 0, 0, 0},                              // off the host entirely
    };
    for (const Case& c : cases) {
        SetCursorPos(c.x, c.y);
        Point2D p{-5, -5};
        EXPECT_EQ(GetCursorDrawingPoint(&p), c.result) << c.x << "," << c.y;
        if (c.result) {
            EXPECT_EQ(p.x, c.dx);
            EXPECT_EQ(p.y, c.dy);
        } else {
            EXPECT_EQ(p.x, -5);
        }
    }
}

TEST(RunFrame, AcceptEverythingAccepts) { EXPECT_EQ(AcceptEverything(12345), 1); }

}  // namespace

// The held element list and the parallel-line search, through the simulated
// host's lists and window searches.
#include <cmath>
#include <cstring>
#include <vector>

#include "builders/held_list.h"
#include "geometry/vectors.h"
#include "host/element_lists.h"
#include "host/element_storage.h"
#include "host/groups.h"
#include "host/input_items.h"
#include "host/lists_drawing.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/drawing_model.h"
#include "simhost/search_index.h"

namespace {

using namespace kovren::builders;
namespace kh = kovren::host;
using kovren::geometry::kPi;
using lists_test::Drawing;

class HeldListTest : public HostTest {
protected:
    void TearDown() override {
        ReleaseHeldHostList();
        EXPECT_EQ(simhost::LiveHostLists(), 0u);  // every search list was freed
        HostTest::TearDown();
    }
    // A line of length 2 through the point at the angle.
    ElementHandle LineThrough(Point2D p, double angle, uint16_t code = 0) {
        const double c = std::cos(angle), s = std::sin(angle);
        return d.Line(p.x - c, p.y - s, p.x + c, p.y + s, code);
    }
    ElementHandle Find(int mode, Point2D p, ElementHandle reference, double value) {
        ElementHandle found = 0xDEAD;
        EXPECT_EQ(FindParallelLineAtPoint(mode, p, &found, reference, value), 0);
        return found;
    }
    ElementHandle Group(std::initializer_list<ElementHandle> members) {
        ElementList list = kh::NewElementList();
        for (ElementHandle m : members) kh::AppendToElementList(list, m);
        kh::GroupRecord record;
        std::memset(&record, 0, sizeof record);
        ElementHandle group = kh::CreateGroupFromList(&record, list);
        kh::FreeElementList(list);
        return group;
    }
    // Whether the property was set to the value since the log was cleared.
    static bool Sent(int property, LPARAM value) {
        for (const simhost::Request& r : host().Log())
            if (r.message == kh::msg::SetInputProperty && r.wParam == static_cast<WPARAM>(property) &&
                r.lParam == value)
                return true;
        return false;
    }
    static ElementHandle Matrix() {
        kh::MatrixElementRecord r;
        std::memset(&r, 0, sizeof r);
        r.header.type = kh::kMatrixElement;
        return simhost::DrawingModel::Get().Insert(&r);
    }
    static std::vector<ElementHandle> Held() { return lists_test::ReadList(HeldHostList()); }
    Drawing d;
};

TEST_F(HeldListTest, ParallelLinesByAngle) {
    const double e = 1e-5;
    struct Case {
        double line;       // the candidate's direction
        double reference;  // the reference angle
        bool found;
    } cases[] = {
        {0, 0, true},
        {kPi, 0, true},                       // drawn the other way round
        {kPi / 4, kPi / 4, true},
        {kPi / 4 + kPi, kPi / 4, true},
        {-3 * kPi / 4, kPi / 4, true},
        {kPi / 4 + 0.0004, kPi / 4, true},     // within the tolerance
        {kPi / 4 + 0.0006, kPi / 4, false},
        {kPi / 4 - 0.0006, kPi / 4, false},
        {kPi / 2, -kPi / 2, true},
        {kPi / 2, 3 * kPi / 2, true},
        {kPi / 2, 5 * kPi / 2, true},
        {-kPi / 2 - e, kPi / 2, true},
        {-kPi / 2 + e, kPi / 2, true},         // on both sides of the vertical
        {kPi / 2 + e, kPi / 2, true},
        {kPi / 2 - e, -kPi / 2, true},
        {e, -e, true},                         // on both sides of the horizontal
        {-e, e, true},
        {kPi - e, e, true},
        {3 * kPi / 4, kPi / 4, false},         // perpendicular
        {kPi / 2, 0, false},
        {0, kPi / 2, false},
        {0.3, 0.3 + 2 * kPi, true},
        {0.3, 0.3 - 4 * kPi, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "line " << c.line << " reference " << c.reference);
        EXPECT_EQ(IsParallelDirection(c.line, c.reference), c.found ? 1 : 0);
        const Point2D p{100.0 * static_cast<double>(i), 50.0};
        ElementHandle line = LineThrough(p, c.line);
        EXPECT_EQ(Find(kParallelLine, p, 0, c.reference), c.found ? line : 0u);
        // A reference line of that direction gives the same answer.
        const Point2D q{p.x, -50.0};
        ElementHandle candidate = LineThrough(q, c.line);
        ElementHandle reference = d.Line(q.x + 5, q.y, q.x + 5 + std::cos(c.reference), q.y + std::sin(c.reference));
        EXPECT_EQ(Find(kParallelLine, q, reference, 0.5), c.found ? candidate : 0u);
    }
    EXPECT_EQ(IsParallelDirection(std::nan(""), 0.0), 0);
}

TEST_F(HeldListTest, HeldListLifecycle) {
    // A horizontal dimension from (0, 0) to (10, 0) with its line at y = 5.
    ElementHandle across = d.Line(3, 4, 3, 6);       // crosses the dimension line
    ElementHandle along = d.Line(-1, 5.2, 12, 5.2);  // inside the strip
    ElementHandle away = d.Line(3, 8, 3, 9);
    ElementHandle picked = d.Line(0, -1, 0, 1);      // under a picked point
    d.Circle(5, 5, 0.3);
    EXPECT_EQ(HeldHostList(), 0u);
    EXPECT_EQ(IsHeldHostListActive(), 0);

    kh::SetInputType(3);
    BuildHeldHostList(1, {0, 0}, {10, 0}, {5, 5}, 0.0);
    ASSERT_NE(HeldHostList(), 0u);
    EXPECT_EQ(IsHeldHostListActive(), 1);
    EXPECT_EQ(kh::GetCurrentInputItem(), 3);  // the input state is restored
    EXPECT_TRUE(Sent(kh::input_property::ModeFlags, 0x0a10000d));  // lines, circles and arcs
    EXPECT_EQ(kh::GetInputSearchMode(), 3);
    std::vector<ElementHandle> held = Held();
    EXPECT_EQ(held.size(), 3u);
    EXPECT_NE(std::find(held.begin(), held.end(), across), held.end());
    EXPECT_NE(std::find(held.begin(), held.end(), along), held.end());
    EXPECT_EQ(std::find(held.begin(), held.end(), away), held.end());
    EXPECT_EQ(simhost::LiveHostLists(), 1u);

    AppendToHeldHostList(picked);
    EXPECT_EQ(Held().size(), 4u);
    // Searches are limited to the held list.
    EXPECT_EQ(Find(kParallelLine, {3, 8.5}, 0, kPi / 2), 0u);
    EXPECT_EQ(Find(kParallelLine, {0, 0}, 0, kPi / 2), picked);
    EXPECT_EQ(Find(kParallelLine, {3, 5}, 0, kPi / 2), across);
    EXPECT_EQ(simhost::LiveHostLists(), 1u);

    // A new build replaces the list.
    ElementList old = HeldHostList();
    BuildHeldHostList(1, {0, 0}, {10, 0}, {5, 5}, 0.0);
    EXPECT_NE(HeldHostList(), old);
    EXPECT_EQ(simhost::LiveHostLists(), 1u);
    EXPECT_EQ(Held().size(), 3u);

    ReleaseHeldHostList();
    EXPECT_EQ(HeldHostList(), 0u);
    EXPECT_EQ(IsHeldHostListActive(), 0);
    EXPECT_EQ(simhost::LiveHostLists(), 0u);
    host().ClearLog();
    AppendToHeldHostList(picked);
    EXPECT_TRUE(messages().empty());
    ReleaseHeldHostList();  // nothing held: nothing sent
    EXPECT_TRUE(messages().empty());
    // Without a list the whole drawing is searched.
    EXPECT_EQ(Find(kParallelLine, {3, 8.5}, 0, kPi / 2), away);
}

TEST_F(HeldListTest, HeldListWindowsByMode) {
    ElementHandle vertical = d.Line(20, 0, 20, 10);  // at x = 20, from y 0 to 10
    ElementHandle slanted = d.Line(30, 30, 31, 29);  // across the line y = x near (30, 30)
    ElementHandle low = d.Line(19.5, -3, 20.5, -3);
    struct Case {
        int mode;
        Point2D first, last, position;
        double angle;
        std::vector<ElementHandle> held;
    } cases[] = {
        {1, {0, 0}, {40, 0}, {0, 5}, 0.0, {vertical}},
        {1, {0, 0}, {40, 0}, {0, -3}, 0.0, {low}},
        {2, {0, -2}, {0, 5}, {20, 0}, 0.0, {vertical}},
        {2, {0, -5}, {0, -2.6}, {20, 0}, 0.0, {low}},
        {2, {0, -5}, {0, 5}, {20, 0}, 0.0, {vertical, low}},
        // The feet of (29, 31) and (31, 29) on y = x are both (30, 30): the
        // window shrinks to that point.
        {3, {29, 31}, {31, 29}, {0, 0}, kPi / 4, {slanted}},
        // Feet (10, 10) and (30, 30): the window between them touches the
        // top of the vertical line and the start of the slanted one.
        {3, {0, 20}, {20, 40}, {0, 0}, kPi / 4, {vertical, slanted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " position " << c.position.x << "," << c.position.y);
        BuildHeldHostList(static_cast<uint16_t>(c.mode), c.first, c.last, c.position, c.angle);
        EXPECT_EQ(Held(), c.held);
        EXPECT_EQ(IsHeldHostListActive(), 1);
    }
    // Another mode holds nothing.
    BuildHeldHostList(7, {0, 0}, {40, 0}, {0, 5}, 0.0);
    EXPECT_EQ(HeldHostList(), 0u);
    EXPECT_EQ(IsHeldHostListActive(), 0);
}

TEST_F(HeldListTest, SearchThatFindsNothingHoldsNoList) {
    ElementHandle elsewhere = d.Line(50, 0, 50, 10);
    kh::SetInputType(2);
    BuildHeldHostList(1, {0, 0}, {10, 0}, {5, 5}, 0.0);
    EXPECT_EQ(HeldHostList(), 0u);
    EXPECT_EQ(IsHeldHostListActive(), 0);
    EXPECT_EQ(kh::GetCurrentInputItem(), 2);
    AppendToHeldHostList(elsewhere);
    EXPECT_EQ(HeldHostList(), 0u);
    EXPECT_EQ(Find(kParallelLine, {50, 5}, 0, kPi / 2), elsewhere);

    // A search the host refuses.
    host().FailRequest(kh::msg::SearchWindow, 1);
    EXPECT_EQ(Find(kParallelLine, {50, 5}, 0, kPi / 2), 0u);
    EXPECT_EQ(kh::GetCurrentInputItem(), 2);
    host().FailRequest(kh::msg::SearchWindow, 1);
    BuildHeldHostList(2, {0, 0}, {0, 10}, {50, 0}, 0.0);
    EXPECT_EQ(HeldHostList(), 0u);
    EXPECT_EQ(IsHeldHostListActive(), 0);
}

TEST_F(HeldListTest, WhatEachModeAccepts) {
    // Candidates at the point (0, 0), in drawing order.
    ElementHandle member = LineThrough({0, 0}, kPi / 2, 110);
    ElementHandle arcLine = LineThrough({0, 0}, kPi / 2, 132);
    ElementHandle slanted = LineThrough({0, 0}, 1.0);
    ElementHandle plain = LineThrough({0, 0}, kPi / 2);
    ElementHandle later = LineThrough({0, 0}, -kPi / 2);
    EXPECT_EQ(Find(kParallelLine, {0, 0}, 0, kPi / 2), later);  // the last one passing wins
    EXPECT_EQ(Find(kAnyLine, {0, 0}, 0, kPi / 2), later);
    // The search asked for lines alone, one result list.
    EXPECT_TRUE(Sent(kh::input_property::ModeFlags, 0x0a200001));
    EXPECT_EQ(kh::GetInputItemProperty(6, 13), 32);
    EXPECT_EQ(kh::GetInputItemProperty(6, 31), 128);
    EXPECT_EQ(kh::GetInputItemProperty(4, 11), 1);
    EXPECT_EQ(kh::GetInputSearchMode(), 2);
    kh::DeleteElement(later, 0);
    kh::DeleteElement(plain, 0);
    EXPECT_EQ(Find(kParallelLine, {0, 0}, 0, kPi / 2), 0u);     // dimension members and 132 are passed over
    EXPECT_EQ(Find(kAnyLine, {0, 0}, 0, kPi / 2), slanted);      // any direction
    kh::DeleteElement(slanted, 0);
    EXPECT_EQ(Find(kAnyLine, {0, 0}, 0, kPi / 2), member);       // members too, but not 132
    (void)arcLine;
    ElementHandle found = 0xDEAD;
    EXPECT_EQ(FindParallelLineAtPoint(kAnyLine, {500, 500}, &found, 0, 0.0), 0);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(FindParallelLineAtPoint(kParallelLine, {0, 0}, nullptr, 0, kPi / 2), 0);
}

TEST_F(HeldListTest, ReferenceGroups) {
    ElementHandle loose = LineThrough({0, 0}, 0.0);
    ElementHandle grouped = LineThrough({0, 0}, 0.0);
    ElementHandle other = LineThrough({0, 0}, 0.0);
    ElementHandle reference = d.Line(5, 5, 6, 5);
    ElementHandle groupA = Group({grouped, reference});
    ElementHandle groupB = Group({other});
    ASSERT_NE(groupA, 0u);
    ASSERT_NE(groupB, 0u);
    // The reference in group A: lines of A and lines outside any group.
    EXPECT_EQ(Find(kAnyLine, {0, 0}, reference, 0.01), grouped);
    kh::RemoveFromGroup(groupA, grouped);
    EXPECT_EQ(Find(kAnyLine, {0, 0}, reference, 0.01), grouped);  // now outside any group
    kh::AddToGroup(groupB, grouped, 0);
    EXPECT_EQ(Find(kAnyLine, {0, 0}, reference, 0.01), loose);
    // A reference outside any group: only lines outside any group.
    kh::RemoveFromGroup(groupA, reference);
    kh::AddToGroup(groupB, loose, 0);
    EXPECT_EQ(Find(kAnyLine, {0, 0}, reference, 0.01), 0u);
    // The reference itself is never the answer, and its window is the value.
    EXPECT_EQ(Find(kAnyLine, {5.5, 5}, reference, 0.01), 0u);
    ElementHandle near = d.Line(5.5, 5.05, 6.5, 5.05);
    EXPECT_EQ(Find(kAnyLine, {5.5, 5}, reference, 0.01), 0u);
    EXPECT_EQ(Find(kAnyLine, {5.5, 5}, reference, 0.1), near);
    EXPECT_EQ(Find(kAnyLine, {5.5, 5}, 0x1234, 0.1), 0u);  // an unreadable reference
}

TEST_F(HeldListTest, EndPointCondition) {
    // Equal distances: the start is taken.
    ElementHandle bent = d.Line(-1, 0, 0, 1);
    ElementHandle arc = d.Arc(0, 0, 1, 0, kPi / 2);
    struct Case {
        ElementHandle element;
        Point2D point;
        double limit;
        double angle;
        int result;
    } cases[] = {
        {bent, {0, 0}, 1.0, 0.0, 1},           // towards the start (-1, 0)
        {bent, {0, 0}, 1.0, kPi / 2, 0},       // the end (0, 1) is not taken
        {bent, {0, 0}, 0.99, 0.0, 0},          // beyond the limit
        {bent, {-0.5, 0}, 1.0, kPi, 1},        // nearer the start, towards it
        {bent, {0, 0.5}, 1.0, kPi / 2, 1},     // nearer the end, towards it
        {arc, {0, 0}, 1.0, 0.0, 1},            // start (1, 0)
        {arc, {0, 0}, 1.0, kPi / 2, 0},
        {arc, {0, 0.6}, 1.0, kPi / 2, 1},      // end (0, 1)
        {d.Circle(0, 0, 1), {0, 0}, 5.0, 0.0, 0},
        {Matrix(), {3, 4}, 0.0, 1.0, 1},       // type 28: its end is the point itself
        {0, {0, 0}, 5.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " angle " << c.angle);
        EXPECT_EQ(NearestEndPointOfElement(c.element, c.point, c.limit, c.angle), c.result);
    }
}

TEST_F(HeldListTest, ModeZeroWantsAnEndAtThePoint) {
    const double h = 1e-4;  // the window's half size at scale 1
    // A line ending at the point, along the reference direction.
    ElementHandle ending = d.Line(0, 0, 0, 5);
    EXPECT_EQ(Find(kParallelLineAtEnd, {0, 0}, 0, kPi / 2), ending);
    // A line that passes through the point has no end there.
    EXPECT_EQ(Find(kParallelLineAtEnd, {0, 2.5}, 0, kPi / 2), 0u);
    // Its end lies within the window beside the point, in the reference
    // direction.
    EXPECT_EQ(Find(kParallelLineAtEnd, {0, -h / 2}, 0, kPi / 2), ending);
    EXPECT_EQ(Find(kParallelLineAtEnd, {h / 2, 0}, 0, kPi / 2), 0u);

    // A circle after the line ends the scan; the line found before stays.
    d.Circle(0, -1, 1);
    EXPECT_EQ(Find(kParallelLineAtEnd, {0, 0}, 0, kPi / 2), ending);
    ElementHandle after = d.Line(0, 0, 0, -3);
    EXPECT_EQ(Find(kParallelLineAtEnd, {0, 0}, 0, kPi / 2), ending);  // never reached
    EXPECT_EQ(Find(kParallelLine, {0, 0}, 0, kPi / 2), after);       // other modes pass over circles
    // An arc whose end lies in the window in the direction does not stop
    // the scan; a line after it, ending at the point, wins.
    kh::DeleteElement(after, 0);
    ElementHandle onArc = d.Line(10, 0, 10, 4);
    d.Arc(11, h / 2, 1, kPi / 2, kPi);  // ends at (10, h / 2)
    ElementHandle second = d.Line(10, 0, 10, -4);
    EXPECT_NE(onArc, 0u);
    EXPECT_EQ(Find(kParallelLineAtEnd, {10, 0}, 0, kPi / 2), second);
    // An arc that ends across the direction does stop it.
    d.Arc(10 + h / 2, -1, 1, kPi / 2, kPi);  // starts at (10 + h / 2, 0), beside the point
    ElementHandle third = d.Line(10, 0, 10, 2);
    EXPECT_EQ(Find(kParallelLineAtEnd, {10, 0}, 0, kPi / 2), second);
    (void)third;
}

}  // namespace

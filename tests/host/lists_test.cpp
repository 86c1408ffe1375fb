// Element lists and window searches through the simulated host.
#include <cmath>
#include <cstring>

#include "host/element_lists.h"
#include "host/element_storage.h"
#include "host/input_items.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "lists_drawing.h"
#include "simhost/drawing_model.h"
#include "simhost/search_index.h"

namespace {

using namespace kovren::host;
using lists_test::Drawing;

// Fixture that fills the simulated host's drawing through d and then runs the library's list and
// search functions on it. The host keeps a list alive until it is freed, so a test that receives a
// list has to free it; several tests end by checking that LiveHostLists is 0, which one forgotten
// list would break.
class ListsTest : public HostTest {
protected:
    // The search mode of item 4, which the searches read.
    void SearchMode(int mode) {
        SelectInputItem(kSearchItem);
        SetInputSearchMode(mode);
        // Drops the setup requests, so that messages() afterwards shows only what the search
        // itself sent.
        host().ClearLog();
    }
    // Only reads: the list stays alive and the caller still has to free it.
    static std::vector<ElementHandle> Read(ElementList list) { return lists_test::ReadList(list); }
    Drawing d;
};

TEST_F(ListsTest, ListLifecycleAndReadStates) {
    ElementHandle a = d.Line(0, 0, 1, 1), b = d.Line(1, 1, 2, 2), c = d.Point(3, 3);
    ElementList list = NewElementList();
    ASSERT_NE(list, 0u);
    EXPECT_EQ(ElementListCount(list), 0);
    // The second a is answered with 1 although it adds nothing: the result says that the element
    // was accepted, not that the count grew.
    for (ElementHandle e : {a, b, c, a}) EXPECT_EQ(AppendToElementList(list, e), 1);
    EXPECT_EQ(ElementListCount(list), 3);  // an element joins a list once
    EXPECT_EQ(AppendToElementList(list, 0x1234), 0);
    EXPECT_EQ(AppendToElementList(list, 0), 0);

    // Two answers mean that there is no next element: kListNotBeingRead outside a read, and 0 once
    // an open read has passed the last element. A loop that tests only for 0 therefore needs a
    // read that was opened.
    EXPECT_EQ(NextListElement(list), kListNotBeingRead);
    EXPECT_EQ(EndElementListRead(list), 0);
    ASSERT_EQ(BeginElementListRead(list), 1);
    EXPECT_EQ(ElementListReadState(list), kListBeingRead);
    EXPECT_EQ(BeginElementListRead(list), 0);  // no rewind while being read
    EXPECT_EQ(NextListElement(list), a);
    EXPECT_EQ(NextListElement(list), b);
    EXPECT_EQ(NextListElement(list), c);
    EXPECT_EQ(NextListElement(list), 0u);
    // Reaching the end does not close the read, so this call still returns 1; repeated, it returns
    // 0.
    EXPECT_EQ(EndElementListRead(list), 1);
    EXPECT_EQ(NextListElement(list), kListNotBeingRead);
    EXPECT_EQ(EndElementListRead(list), 0);

    EXPECT_EQ(FreeElementList(list), 1);
    // A freed list answers as a list that is not being read.
    EXPECT_EQ(FreeElementList(list), 0);
    EXPECT_EQ(ElementListCount(list), 0);
    EXPECT_EQ(AppendToElementList(list, a), 0);
    EXPECT_EQ(BeginElementListRead(list), 0);
    EXPECT_EQ(NextListElement(list), kListNotBeingRead);
    EXPECT_EQ(simhost::LiveHostLists(), 0u);
}

TEST_F(ListsTest, NullListsAndNoDocumentSendNothing) {
    host().ClearLog();
    EXPECT_EQ(FreeElementList(0), 0);
    EXPECT_EQ(ElementListCount(0), 0);
    EXPECT_EQ(AppendToElementList(0, 5), 0);
    EXPECT_EQ(BeginElementListRead(0), 0);
    // The null list answers 0 here, where a freed list answers kListNotBeingRead.
    EXPECT_EQ(NextListElement(0), 0u);
    EXPECT_EQ(EndElementListRead(0), 0);
    EXPECT_EQ(QueryElementList2067(0, 5), 0);
    EXPECT_EQ(AppendElementList(0, 5), 0);
    EXPECT_TRUE(messages().empty());

    simhost::Setup none;
    none.hasDocument = false;
    Start(none);
    EXPECT_EQ(NewElementList(), 0u);
    // Only the question for the current document was sent: without one, creation stops before it
    // asks for a new list.
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::CurrentDocument}));
}

TEST_F(ListsTest, FurtherListRequests) {
    ElementHandle a = d.Line(0, 0, 1, 1), b = d.Line(1, 1, 2, 2), c = d.Point(3, 3);
    ElementList first = NewElementList(), second = NewElementList();
    AppendToElementList(first, a);
    AppendToElementList(second, b);
    AppendToElementList(second, a);
    AppendToElementList(second, c);
    // second holds b, a, c. first already has a, so b and c are added behind it, which gives a, b,
    // c.
    EXPECT_EQ(AppendElementList(first, second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{a, b, c}));
    EXPECT_EQ(QueryElementList2067(first, b), 1);
    // Takes b out of first: the membership query answers 1 before this call and 0 after it, and
    // the others keep their order.
    EXPECT_EQ(SendElementListPair2065(first, b), 1);
    EXPECT_EQ(QueryElementList2067(first, b), 0);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{a, c}));
    FreeElementList(second);
    EXPECT_EQ(AppendElementList(first, second), 0);  // a freed list is refused
    FreeElementList(first);
}

// A 10 × 10 window from (0, 0), with elements inside, on its border, across
// it and beside it.
struct BorderDrawing {
    ElementHandle inside, onBorder, outside, across, atCorner, cornerPoint, tangentCircle, aroundCircle,
        insideArc, touchingArc, coveringText, hidden, ellipse;
};

// The order of creation matters: the searches return these elements in that order and the test
// compares whole vectors, so an element added here needs the same place in the expected lists.
BorderDrawing MakeBorderDrawing(Drawing& d) {
    BorderDrawing b{};
    b.inside = d.Line(2, 2, 8, 8);
    b.onBorder = d.Line(10, 0, 10, 10);
    b.outside = d.Line(12, 5, 20, 5);
    b.across = d.Line(5, 5, 15, 5);
    b.atCorner = d.Line(10, 10, 15, 15);
    b.cornerPoint = d.Point(0, 10);
    b.tangentCircle = d.Circle(15, 5, 5);
    // The window's corners are about 7.1 from the centre, well within the radius of 20. A circle
    // counts by its outline, so one that surrounds the window is not found.
    b.aroundCircle = d.Circle(5, 5, 20);
    b.insideArc = d.Arc(5, 5, 3, 0, M_PI / 2);
    b.touchingArc = d.Arc(5, -5, 5, 0, M_PI);  // its top (5, 0) on the bottom border
    // The text box reaches from -5 to 15 both ways and contains the whole window, with no edge
    // crossing it. Unlike the surrounding circle it is found, so a text counts by its area.
    b.coveringText = d.Text("ABC", {-5, 15}, {15, -5});
    // Lies wholly inside, yet is missing from the expected lists because it is hidden.
    b.hidden = d.Line(3, 3, 4, 4, 0, true);
    b.ellipse = d.Ellipse(5, 5, 2, 1);
    return b;
}

TEST_F(ListsTest, WindowSearchOnTheBorderByMode) {
    BorderDrawing b = MakeBorderDrawing(d);
    using V = std::vector<ElementHandle>;
    const V touching{b.inside,        b.onBorder,  b.across,      b.atCorner,     b.cornerPoint,
                     b.tangentCircle, b.insideArc, b.touchingArc, b.coveringText, b.ellipse};
    // Border points count as inside, so the line along x = 10 and the point on the corner (0, 10)
    // are wholly contained.
    const V wholly{b.inside, b.onBorder, b.cornerPoint, b.insideArc, b.ellipse};
    // The rest of touching: these reach the window but also leave it. atCorner shares just the
    // point (10, 10) with it.
    const V crossing{b.across, b.atCorner, b.tangentCircle, b.touchingArc, b.coveringText};
    struct {
        int mode;
        V first, second;
    } cases[] = {{2, touching, {}}, {3, touching, {}}, {1, wholly, {}}, {kTwoListSearchMode, wholly, crossing}};
    for (const auto& c : cases) {
        SearchMode(c.mode);
        // The 77 shows that a successful search writes both outs: in the modes with one list,
        // second becomes 0.
        ElementList first = 77, second = 77;
        ASSERT_EQ(SearchElementsInWindow({0, 0}, {10, 10}, &first, &second), 1) << c.mode;
        EXPECT_EQ(Read(first), c.first) << c.mode;
        if (c.mode == kTwoListSearchMode) {
            EXPECT_EQ(Read(second), c.second);
            FreeElementList(second);
        } else {
            EXPECT_EQ(second, 0u);
        }
        FreeElementList(first);
        // The corners in either order are the same window.
        ASSERT_EQ(SearchElementsInWindow({10, 0}, {0, 10}, &first, &second), 1) << c.mode;
        EXPECT_EQ(Read(first), c.first) << c.mode;
        FreeElementList(first);
        if (c.mode == kTwoListSearchMode) FreeElementList(second);
    }
    EXPECT_EQ(simhost::LiveHostLists(), 0u);
}

TEST_F(ListsTest, NothingFoundFreesTheListAndKeepsTheOuts) {
    d.Line(20, 20, 30, 30);
    for (int mode : {2, kTwoListSearchMode}) {
        SearchMode(mode);
        ElementList first = 77, second = 88;
        EXPECT_EQ(SearchElementsInWindow({0, 0}, {10, 10}, &first, &second), 0);
        // A miss leaves the caller's values alone, so the return value has to be checked before an
        // out is used as a list.
        EXPECT_EQ(first, 77u);
        EXPECT_EQ(second, 88u);
        EXPECT_EQ(simhost::LiveHostLists(), 0u);
    }
}

TEST_F(ListsTest, TwoListsWithAnEmptyFirstHandBothOut) {
    ElementHandle across = d.Line(5, 5, 15, 5);
    SearchMode(kTwoListSearchMode);
    ElementList first = 0, second = 0;
    ASSERT_EQ(SearchElementsInWindow({0, 0}, {10, 10}, &first, &second), 1);
    // One filled list is enough for success, and then both are handed out. The empty first one is
    // a real list that the caller has to free.
    ASSERT_NE(first, 0u);
    EXPECT_EQ(ElementListCount(first), 0);
    EXPECT_EQ(Read(second), (std::vector<ElementHandle>{across}));
    FreeElementList(first);
    FreeElementList(second);
}

TEST_F(ListsTest, SearchModeSetOnAnotherItemServesTheSearch) {
    // The dimension services set the mode while item 6 is selected.
    ElementHandle inside = d.Line(2, 2, 3, 3);
    ElementHandle across = d.Line(5, 5, 15, 5);
    // The mode is written while item 6 is selected, yet the search, which selects item 4 itself,
    // splits its result in two. The mode is thus not kept separately for each item.
    SelectInputItem(6);
    SetInputSearchMode(kTwoListSearchMode);
    ElementList first = 0, second = 0;
    ASSERT_EQ(SearchElementsInWindow({0, 0}, {10, 10}, &first, &second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{inside}));
    EXPECT_EQ(Read(second), (std::vector<ElementHandle>{across}));
    FreeElementList(first);
    FreeElementList(second);
}

TEST_F(ListsTest, AWindowWithoutWidthFindsTheLineAlongIt) {
    ElementHandle along = d.Line(5, 0, 5, 10);
    d.Line(6, 0, 6, 10);
    SearchMode(2);
    ElementList first = 0, second = 0;
    // Both corners have x = 5, so the window shrinks to the segment from (5, 2) to (5, 8), which
    // lies on the first line.
    ASSERT_EQ(SearchElementsInWindow({5, 2}, {5, 8}, &first, &second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{along}));
    FreeElementList(first);
}

TEST_F(ListsTest, TurnedWindowAndListLimitedSearch) {
    // The window of direction 45 degrees from (0, 0) to (0, 2) is the
    // diamond (0, 0), (1, 1), (0, 2), (-1, 1).
    ElementHandle centre = d.Point(0, 1), onEdge = d.Point(0.5, 0.5), beside = d.Point(0.9, 0.2);
    SearchMode(2);
    ElementList first = 0, second = 0;
    // (h, h) is the unit vector at 45 degrees. The diamond holds the points with |x| + |y - 1| <=
    // 1: centre gives 0, onEdge 0.5 + 0.5 = 1, and beside 0.9 + 0.8 = 1.7, so it stays out.
    const double h = std::sqrt(0.5);
    ASSERT_EQ(SearchElementsInWindowEx({{0, 0}, {0, 2}, {h, h}, &first, &second}), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{centre, onEdge}));
    FreeElementList(first);

    ElementList limit = NewElementList();
    AppendToElementList(limit, beside);
    AppendToElementList(limit, onEdge);
    // This window is upright, so beside lies in it now. centre lies on its corner (0, 1) as well,
    // but is not in limit and is therefore not returned.
    ASSERT_EQ(SearchElementsInWindowOfList(limit, {0, 0}, {1, 1}, &first, &second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{beside, onEdge}));  // in the list's order
    FreeElementList(first);
    FreeElementList(limit);
    // A search limited to a freed list finds nothing.
    EXPECT_EQ(SearchElementsInWindowOfList(limit, {0, 0}, {1, 1}, &first, &second), 0);
    EXPECT_EQ(simhost::LiveHostLists(), 0u);
}

TEST_F(ListsTest, TypeFlagsAndCodeFiltersRestrictTheSearch) {
    ElementHandle line = d.Line(1, 1, 2, 2, 112), circle = d.Circle(5, 5, 1, 113), text = d.Text("A", {6, 6}, {7, 5}, 0);
    // An element has to pass both filters. In the last case the flags combine the bits of the two
    // type cases before, and the code 113 then leaves only the circle.
    struct {
        int32_t flags;
        std::vector<uint16_t> codes;
        std::vector<ElementHandle> found;
    } cases[] = {
        {0, {}, {line, circle, text}},
        {static_cast<int32_t>(0x80000000), {}, {line, circle, text}},
        {0x0a100004, {}, {circle}},
        {0x0a200011, {}, {line, text}},
        {0, {112, 113}, {line, circle}},
        {0x0a300015, {113}, {circle}},
    };
    for (const auto& c : cases) {
        // The filters are written to item 6, although the search runs on item 4. A code count of 0
        // sets no restriction on codes.
        SetInputModeFlags(6, c.flags);
        SetInputCodeFilter(6, static_cast<int>(c.codes.size()), c.codes.data());
        SearchMode(2);
        ElementList first = 0, second = 0;
        ASSERT_EQ(SearchElementsInWindow({0, 0}, {10, 10}, &first, &second), 1);
        EXPECT_EQ(Read(first), c.found) << std::hex << c.flags;
        FreeElementList(first);
    }
}

TEST_F(ListsTest, SearchRecordAndConversion) {
    d.Point(1, 1);
    SearchMode(2);
    simhost::Request sent{};
    WindowSearchRecord record{};
    // Record what reaches the host, then let the host's own search answer.
    host().On(msg::SearchWindow, [&](WPARAM w, LPARAM l) {
        sent = {msg::SearchWindow, w, l};
        std::memcpy(&record, reinterpret_cast<const void*>(l), sizeof record);
        return LRESULT(0);
    });
    ElementList first = 5, second = 6;
    EXPECT_EQ(SearchElementsInWindow({1, 2}, {3, 4}, &first, &second), 0);
    // Without a user coordinate system the corners travel as given, and no conversion is
    // requested.
    EXPECT_EQ(lists_test::CountSent(2195), 0u);
    EXPECT_EQ(lists_test::CountSent(2196), 0u);
    Point2D c1 = record.corner1, c2 = record.corner2, dir = record.direction;
    EXPECT_EQ(record.shape, 2);
    EXPECT_EQ(record.twoLists, 0);
    EXPECT_EQ(c1.x, 1.0);
    EXPECT_EQ(c1.y, 2.0);
    EXPECT_EQ(c2.x, 3.0);
    EXPECT_EQ(c2.y, 4.0);
    EXPECT_EQ(dir.x, 1.0);
    EXPECT_EQ(dir.y, 0.0);
    const ElementList limitedTo = record.list;
    EXPECT_EQ(limitedTo, 0u);

    // A user coordinate system: corners through 2195 and the direction
    // through 2196, with bit 15 set in the flags.
    std::vector<WPARAM> conversions;
    // The host answers the request for conversion flags with 1. With bit 15 added, the three
    // conversions carry 0x8000 | 1 = 0x8001.
    host().On(1773, [](WPARAM, LPARAM) { return LRESULT(1); });
    host().On(2195, [&](WPARAM w, LPARAM l) {
        conversions.push_back(w);
        double xy[2];
        std::memcpy(xy, reinterpret_cast<const void*>(l), sizeof xy);
        // Shifting x in place shows that the search uses the converted corners: 1 becomes 101 and
        // 3 becomes 103.
        xy[0] += 100;
        std::memcpy(reinterpret_cast<void*>(l), xy, sizeof xy);
        return LRESULT(1);
    });
    host().On(2196, [&](WPARAM w, LPARAM l) {
        conversions.push_back(w);
        // The unconverted direction is (1, 0), so y = 1 in the record can come only from this
        // answer.
        Point2D turned{0, 1};
        std::memcpy(reinterpret_cast<void*>(l), &turned, sizeof turned);
        return LRESULT(1);
    });
    host().ClearLog();
    EXPECT_EQ(SearchElementsInWindow({1, 2}, {3, 4}, &first, &second), 0);
    EXPECT_EQ(conversions, (std::vector<WPARAM>{0x8001, 0x8001, 0x8001}));
    // The steps in order: item 4 selected, its block and its search mode,
    // the conversion flags, both corners, the direction, the search.
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::SelectInputItem, msg::GetInputProperty, msg::GetInputProperty,
                                             msg::ConversionFlags, msg::ConvertPoint, msg::ConvertPoint,
                                             msg::ConvertDirection, msg::SearchWindow}));
    const std::vector<simhost::Request>& log = host().Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].wParam, msg::SelectForProperties);
    EXPECT_EQ(log[0].lParam, kSearchItem);
    EXPECT_EQ(log[1].wParam, static_cast<WPARAM>(input_property::Block));
    EXPECT_EQ(log[2].wParam, static_cast<WPARAM>(input_property::SearchMode));
    c1 = record.corner1, c2 = record.corner2, dir = record.direction;
    EXPECT_EQ(c1.x, 101.0);
    EXPECT_EQ(c2.x, 103.0);
    EXPECT_EQ(dir.y, 1.0);
    EXPECT_EQ(first, 5u);
}

// The directed form leaves the list and the two-list byte as item 4's block
// holds them; the list form writes both.
TEST_F(ListsTest, DirectedSearchKeepsTheBlocksListAndTwoListByte) {
    SearchMode(2);
    WindowSearchRecord record{};
    host().On(msg::SearchWindow, [&](WPARAM, LPARAM l) {
        std::memcpy(&record, reinterpret_cast<const void*>(l), sizeof record);
        return LRESULT(0);
    });
    InputItemBlock* block = GetInputItemBlock(kSearchItem);
    ASSERT_NE(block, nullptr);
    block->tail.list = 0x1234;
    // Mode 2 asks for one list, so a 1 in the record can come only from the block. The same holds
    // for the list 0x1234, which the directed call is not given.
    block->twoLists = 1;
    ElementList first = 5, second = 6;
    EXPECT_EQ(SearchElementsInWindowEx({{0, 0}, {2, 2}, {0, 1}, &first, &second}), 0);
    ElementList limitedTo = record.list;
    Point2D direction = record.direction;
    EXPECT_EQ(limitedTo, 0x1234u);
    EXPECT_EQ(record.twoLists, 1);
    EXPECT_EQ(record.shape, 2);
    EXPECT_EQ(direction.y, 1.0);

    EXPECT_EQ(SearchElementsInWindowOfList(0x77, {0, 0}, {2, 2}, &first, &second), 0);
    limitedTo = record.list;
    direction = record.direction;
    EXPECT_EQ(limitedTo, 0x77u);
    // The seeded 1 is gone: the list form writes 0, as mode 2 asks for a single list.
    EXPECT_EQ(record.twoLists, 0);
    EXPECT_EQ(direction.x, 1.0);
    EXPECT_EQ(first, 5u);
    EXPECT_EQ(second, 6u);
}

TEST_F(ListsTest, CirclePolygonPointAndShapeSevenSearches) {
    ElementHandle near = d.Line(0, 0, 2, 0), far = d.Line(10, 10, 12, 10), ring = d.Circle(0, 5, 1);
    SearchMode(2);
    ElementList first = 0, second = 0;
    // The circle touches near at (1, 0), at a distance of exactly 1, and touching is enough. ring
    // is out of reach: its centre is about 4.1 away and its radius is 1.
    ASSERT_EQ(SearchElementsInCircle({1, 1}, 1.0, &first, &second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{near}));
    FreeElementList(first);
    EXPECT_EQ(SearchElementsInCircle({30, 30}, 1.0, &first, &second), 0);

    // The long side from (3, -1) to (-1, 7) follows 2x + y = 5. near ends at (2, 0), where the sum
    // is 4, and lies inside; the centre of ring, (0, 5), is on the side itself, so the side cuts
    // the circle.
    Point2D triangle[3] = {{-1, -1}, {3, -1}, {-1, 7}};
    ASSERT_EQ(SearchElementsInPolygon(triangle, 3, &first, &second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{near, ring}));
    EXPECT_EQ(second, 0u);  // the empty second list is freed
    FreeElementList(first);

    ElementHandle found = 0;
    // The point is 0.5 above far, so the search accepts an element close to the point, not only
    // one through it.
    EXPECT_EQ(SearchElementAtPoint({11, 10.5}, &found), 1);
    EXPECT_EQ(found, far);
    EXPECT_EQ(SearchElementAtPoint({50, 50}, &found), 0);
    // Unlike the window search, a miss overwrites the out with 0; found still held far.
    EXPECT_EQ(found, 0u);

    ElementList all = SearchElementsOfShape7();
    EXPECT_EQ(Read(all), (std::vector<ElementHandle>{near, far, ring}));
    FreeElementList(all);
    EXPECT_EQ(simhost::LiveHostLists(), 0u);
}

TEST_F(ListsTest, TheIndexFollowsTheDrawing) {
    SearchMode(2);
    ElementList first = 0, second = 0;
    ElementHandle a = d.Line(1, 1, 2, 2);
    ASSERT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 1);
    FreeElementList(first);
    // Added after the first search, and a deleted one.
    ElementHandle b = d.Line(2, 2, 2.5, 2.5);
    simhost::DrawingModel::Get().Delete(a);
    ASSERT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{b}));
    FreeElementList(first);
    // Moved, replaced and deleted through the library's store.
    LineRecord moved;
    std::memcpy(&moved, simhost::DrawingModel::Get().Record(b), sizeof moved);
    moved.start.point = {20, 20};
    moved.end.point = {21, 21};
    // The element keeps its handle: the next two searches miss b at its old place and find it at
    // the new one.
    ASSERT_NE(ModifyElement(b, 0, reinterpret_cast<ElementRecord*>(&moved)), 0u);
    EXPECT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 0);
    ASSERT_EQ(SearchElementsInWindow({19, 19}, {22, 22}, &first, &second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{b}));
    FreeElementList(first);
    moved.start.point = {1, 1};
    moved.end.point = {2, 2};
    ElementHandle replaced = ReplaceElement(b, 0, reinterpret_cast<ElementRecord*>(&moved));
    ASSERT_NE(replaced, 0u);
    ASSERT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 1);
    EXPECT_EQ(Read(first), (std::vector<ElementHandle>{replaced}));
    FreeElementList(first);
    EXPECT_NE(DeleteElement(replaced, 0), 0);
    EXPECT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 0);
    b = d.Line(2, 2, 2.5, 2.5);

    // Hidden and shown again.
    simhost::DrawingModel::Get().Record(b)->header.flags |= kFlagHidden;
    // The flag is written straight into the record, with no library call to announce it, so the
    // search has to read it when it runs.
    EXPECT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 0);
    simhost::DrawingModel::Get().Record(b)->header.flags &= ~kFlagHidden;
    ASSERT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 1);
    FreeElementList(first);
}

TEST_F(ListsTest, RefusedRequestsLeaveNothingBehind) {
    d.Line(1, 1, 2, 2);
    SearchMode(2);
    host().FailRequest(msg::NewList, 1);
    EXPECT_EQ(NewElementList(), 0u);
    // A search the host does not answer, or whose item has no block.
    ElementList first = 7, second = 8;
    host().FailRequest(msg::SearchWindow, 1);
    // The line lies in the window, so the 0 comes from the refused request and not from an empty
    // result.
    EXPECT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 0);
    host().FailRequest(msg::GetInputProperty, 1);
    EXPECT_EQ(SearchElementsInWindow({0, 0}, {3, 3}, &first, &second), 0);
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(second, 8u);
    EXPECT_EQ(simhost::LiveHostLists(), 0u);
}

// The index finds what a look at every element finds, on a drawing large
// enough to choose its cells again, with large elements and deletions.
TEST_F(ListsTest, TheIndexMissesNothing) {
    uint32_t seed = 7;
    auto next = [&] {
        // Unsigned overflow wraps modulo 2^32, which the generator relies on. Dropping the low 8
        // bits leaves 24, and dividing by 2^24 = 16777216 gives a value from 0 up to, but not
        // including, 1.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    std::vector<ElementHandle> all;
    for (int i = 0; i < 3000; ++i) {
        double x = next() * 1000, y = next() * 1000;
        switch (i % 4) {
            case 0: all.push_back(d.Line(x, y, x + next() * 30, y - next() * 30)); break;
            // i % 4 == 1 and i % 97 == 1 meet at i = 1, 389, 777 and so on, which gives eight
            // circles of radius 400 among otherwise small elements.
            case 1: all.push_back(d.Circle(x, y, i % 97 == 1 ? 400 : next() * 10)); break;
            case 2: all.push_back(d.Arc(x, y, next() * 10, next() * 6, next() * 6)); break;
            default: all.push_back(d.Point(x, y)); break;
        }
    }
    SearchMode(2);
    // The reference answer looks at the elements one by one, without the index. Taking whatever is
    // not Outside corresponds to mode 2, and walking Order() gives the sequence expected from the
    // search.
    auto brute = [](const simhost::SearchWindow& w) {
        std::vector<ElementHandle> found;
        for (ElementHandle e : simhost::DrawingModel::Get().Order()) {
            simhost::ElementOutline o;
            if (simhost::OutlineOfRecord(simhost::DrawingModel::Get().Record(e), o) &&
                simhost::RelateToWindow(o, w) != simhost::Relation::Outside)
                found.push_back(e);
        }
        return found;
    };
    for (int round = 0; round < 40; ++round) {
        // The first twenty rounds see the full drawing. Then every third element goes, 1000 of
        // 3000, and the later rounds show whether deleted elements still turn up.
        if (round == 20)
            for (size_t i = 0; i < all.size(); i += 3) simhost::DrawingModel::Get().Delete(all[i]);
        double x = next() * 1000, y = next() * 1000, half = 1 + next() * 40;
        // Even rounds use an upright window, odd ones a direction of up to 3 radians. The two
        // corners stay opposite corners, so the diagonal is kept while the sides change.
        double angle = round % 2 ? next() * 3 : 0;
        simhost::SearchWindow w{{x - half, y - half}, {x + half, y + half}, {std::cos(angle), std::sin(angle)}};
        ElementList first = 0, second = 0;
        std::vector<ElementHandle> got;
        // A miss returns 0 and hands out no list; got then stays empty and has to equal an empty
        // reference answer.
        if (SearchElementsInWindowEx({w.corner1, w.corner2, w.direction, &first, &second})) {
            got = Read(first);
            FreeElementList(first);
        }
        EXPECT_EQ(got, brute(w)) << round;
    }
}

}  // namespace

// The simulated host's drawing: records, host copies, order, groups.
#include "simhost/drawing_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host_fixture.h"

namespace {

using namespace kovren::host;
using simhost::DrawingModel;
using simhost::ElementHandle;

class DrawingModelTest : public HostTest {
protected:
    static DrawingModel& model() { return DrawingModel::Get(); }

    // The braces set every field to zero, so a test states just what matters to it.
    static LineRecord Line(double x1, double y1, double x2, double y2, uint16_t layer = 0) {
        LineRecord r{};
        r.header.type = kLine;
        r.header.layer = layer;
        r.start.point = {x1, y1};
        r.end.point = {x2, y2};
        return r;
    }
    // The record borrows the caller's buffer, which has to stay valid until the model has taken
    // its own copy in Insert or Overwrite.
    static TextRecord Text(char* string) {
        TextRecord r{};
        r.header.type = kText;
        r.string = string;
        return r;
    }
};

// Handles and ids are two ways to the same element. The handle is the address of the host's stored
// record, and the id is its position in the drawing order, counted from 1.
TEST_F(DrawingModelTest, InsertedRecordsAreAddressedByHandleAndIdInOrder) {
    LineRecord a = Line(0, 0, 1, 0);
    LineRecord b = Line(0, 0, 0, 1, 17);
    ElementHandle ha = model().Insert(&a);
    ElementHandle hb = model().Insert(&b);
    ASSERT_NE(ha, 0u);
    ASSERT_NE(hb, 0u);
    EXPECT_EQ(model().Order(), (std::vector<ElementHandle>{ha, hb}));
    EXPECT_EQ(model().IdOf(ha), 1u);
    EXPECT_EQ(model().ById(2), hb);
    auto* stored = reinterpret_cast<const LineRecord*>(static_cast<uintptr_t>(hb));
    EXPECT_EQ(+stored->header.layer, 17);
    EXPECT_EQ(+stored->end.point.y, 1.0);
    EXPECT_TRUE(host().IsBlock(stored));
    // The block has the size of a line record, 68 bytes, with nothing added by the host.
    EXPECT_EQ(host().BlockSize(stored), 68u);
    EXPECT_EQ(model().DocumentOf(ha), simhost::kDocumentHandle);
}

// A refused record gives handle 0 and leaves the order empty. Each record here differs from a
// storable one in one respect, so each refusal has one cause.
TEST_F(DrawingModelTest, RefusesRecordsItCannotStore) {
    LineRecord badLayer = Line(0, 0, 1, 0, 1072);
    LineRecord polyline = Line(0, 0, 1, 0);
    polyline.header.type = kPolyline;
    LineRecord unknown = Line(0, 0, 1, 0);
    unknown.header.type = 99;
    // The buffer is full to its last byte and has no terminator, so no end of the string is found
    // within the limit.
    char unterminated[simhost::kMaxTextBytes];
    std::memset(unterminated, 'A', sizeof unterminated);
    TextRecord text = Text(unterminated);
    TextRecord noString = Text(nullptr);
    for (const void* record : {static_cast<const void*>(&badLayer), static_cast<const void*>(&polyline),
                               static_cast<const void*>(&unknown), static_cast<const void*>(&text),
                               static_cast<const void*>(&noString)})
        EXPECT_EQ(model().Insert(record), 0u);
    EXPECT_TRUE(model().Order().empty());
    // 67 is one byte short of the 68 that other tests here ask for and get.
    EXPECT_EQ(model().NewRecord(67, false), 0u);
    EXPECT_EQ(model().NewRecord(0, false), 0u);

    SymbolInstanceRecord instance{};
    instance.header.type = kSymbolInstance;
    // 0xFFFF lies far above the last ordinary layer, yet a symbol instance may carry it.
    instance.header.layer = 0xFFFF;  // keeps the members' layers
    EXPECT_NE(model().Insert(&instance), 0u);
}

TEST_F(DrawingModelTest, KeepsItsOwnCopiesOfStringsAndArrays) {
    char string[] = "ABC";
    TextRecord text = Text(string);
    ElementHandle t = model().Insert(&text);
    ASSERT_NE(t, 0u);
    auto* stored = reinterpret_cast<TextRecord*>(static_cast<uintptr_t>(t));
    ASSERT_NE(stored->string, string);
    // Changing the caller's buffer after the insert shows that the host no longer depends on it.
    string[0] = 'X';
    EXPECT_STREQ(stored->string, "ABC");
    EXPECT_TRUE(host().IsBlock(stored->string));

    double knots[] = {0, 0, 1, 1};
    double weights[] = {1, 2};
    Point2D controls[] = {{0, 0}, {1, 1}};
    SplineRecord s{};
    s.header.type = kSpline;
    s.degree = 1;
    // A spline needs controls plus degree plus one knots: 2 + 1 + 1 = 4.
    s.knotCount = 4;
    s.controlCount = 2;
    s.splineFlags = kSplineRational;
    s.knots = knots;
    s.weights = weights;
    s.controlPoints = controls;
    ElementHandle sp = model().Insert(&s);
    ASSERT_NE(sp, 0u);
    auto* ss = reinterpret_cast<SplineRecord*>(static_cast<uintptr_t>(sp));
    EXPECT_NE(ss->knots, knots);
    EXPECT_EQ(+ss->weights[1], 2.0);
    EXPECT_EQ(+ss->controlPoints[1].y, 1.0);
    // Two points of two doubles take 2 * 16 = 32 bytes.
    EXPECT_EQ(host().BlockSize(ss->controlPoints), 32u);

    // New counts need new arrays: the host's copies would be too short.
    SplineRecord longer = *ss;
    longer.controlCount = 200;
    EXPECT_FALSE(model().Overwrite(sp, &longer));
    EXPECT_EQ(+ss->controlCount, 2);
    Point2D more[3] = {{0, 0}, {1, 1}, {2, 0}};
    double moreWeights[3] = {1, 1, 1};
    double moreKnots[5] = {0, 0, 0.5, 1, 1};
    longer.controlCount = 3;
    longer.knotCount = 5;
    longer.controlPoints = more;
    longer.weights = moreWeights;
    longer.knots = moreKnots;
    ASSERT_TRUE(model().Overwrite(sp, &longer));
    // Three control points now need 3 * 16 = 48 bytes, so the old block was not reused at its old
    // size.
    EXPECT_EQ(host().BlockSize(ss->controlPoints), 48u);
    EXPECT_EQ(+ss->knots[2], 0.5);

    size_t blocks = host().LiveBlocks();
    EXPECT_TRUE(model().Delete(sp));
    EXPECT_TRUE(model().Delete(t));
    // The four freed blocks are the text's string and the spline's knots, weights and control
    // points.
    EXPECT_EQ(host().LiveBlocks(), blocks - 4);  // the records stay until the host stops
    EXPECT_FALSE(model().IsLive(t));
    EXPECT_EQ(model().Resolve(0, t, 0), 0u);
    EXPECT_TRUE(model().Order().empty());
}

TEST_F(DrawingModelTest, OverwriteKeepsHostHeaderAndTakesCopies) {
    char first[] = "one";
    TextRecord text = Text(first);
    ElementHandle t = model().Insert(&text);
    auto* stored = reinterpret_cast<TextRecord*>(static_cast<uintptr_t>(t));
    // The flag is set on the host's record directly. The caller's record has flags 0, and the
    // overwrite must not carry that over.
    stored->header.flags = kFlagHidden;
    char second[] = "two";
    TextRecord changed = text;
    changed.header.flags = 0;
    changed.string = second;
    changed.position.point = {5, 6};
    ASSERT_TRUE(model().Overwrite(t, &changed));
    EXPECT_EQ(+stored->header.flags, kFlagHidden);
    EXPECT_EQ(+stored->position.point.x, 5.0);
    EXPECT_STREQ(stored->string, "two");
    EXPECT_NE(stored->string, second);

    changed.string = nullptr;
    EXPECT_FALSE(model().Overwrite(t, &changed));  // a stored text keeps a string
    // The string is put back so that the attempts below fail for their own reason and not for the
    // missing string.
    changed.string = second;
    LineRecord line = Line(0, 0, 1, 1);
    EXPECT_FALSE(model().Overwrite(t, &line));  // another type
    changed.header.layer = 2000;
    EXPECT_FALSE(model().Overwrite(t, &changed));
    // The refused overwrites have left the stored record as the last successful one made it.
    EXPECT_EQ(+stored->position.point.x, 5.0);
}

TEST_F(DrawingModelTest, GroupsHoldMembersAndReplacementKeepsPlace) {
    LineRecord a = Line(0, 0, 1, 0);
    ElementHandle la = model().Insert(&a);
    ElementHandle lb = model().Insert(&a);
    ElementHandle inner = model().NewGroup(kGroup, {lb});
    // An element belongs to at most one group. lb is already in the inner group, so NewGroup
    // leaves it out and still creates the outer group with the other two.
    ElementHandle outer = model().NewGroup(kDimensionGroup, {la, inner, lb});
    ASSERT_NE(outer, 0u);
    EXPECT_EQ(*model().Members(outer), (std::vector<ElementHandle>{la, inner}));  // lb already has a group
    EXPECT_EQ(model().OwningGroup(lb), inner);
    // A line cannot take members. In the next check the outer group already holds the inner one,
    // so adding it there would close a circle.
    EXPECT_FALSE(model().AddMember(lb, outer));
    EXPECT_FALSE(model().AddMember(inner, outer));  // no cycles
    EXPECT_EQ(model().Type(outer), kDimensionGroup);
    EXPECT_EQ(host().BlockSize(reinterpret_cast<void*>(static_cast<uintptr_t>(outer))), 54u);

    // The new record takes over the old one's id, its place in the order and its place in the
    // group. The old handle is dead afterwards, so callers have to go on with the new one.
    ElementHandle la2 = model().ReplaceRecord(la, 68);
    ASSERT_NE(la2, 0u);
    EXPECT_EQ(model().IdOf(la2), 1u);
    EXPECT_EQ(model().Order().front(), la2);
    EXPECT_EQ(model().Members(outer)->front(), la2);
    EXPECT_FALSE(model().IsLive(la));

    // Deleting a group frees its members but does not delete them: lb stays in the drawing without
    // an owner, and the outer group loses its entry for the deleted one.
    EXPECT_TRUE(model().Delete(inner));
    EXPECT_EQ(model().OwningGroup(lb), 0u);
    EXPECT_EQ(*model().Members(outer), (std::vector<ElementHandle>{la2}));
    EXPECT_TRUE(model().Dissolve(outer));
    EXPECT_EQ(model().OwningGroup(la2), 0u);
    EXPECT_EQ(model().Order(), (std::vector<ElementHandle>{la2, lb}));
}

TEST_F(DrawingModelTest, ResolvesByIdAndTheNewestElement) {
    LineRecord a = Line(0, 0, 1, 0);
    ElementHandle la = model().Insert(&a);
    ElementHandle lb = model().Insert(&a);
    model().NewRecord(68, true);  // temporaries are not the newest element of the drawing
    EXPECT_EQ(model().Resolve(0, la, 0), la);
    // 0xFFFFFFFF asks for the newest element, and the last argument counts back from it: 0 gives
    // lb, 1 gives la.
    EXPECT_EQ(model().Resolve(0, 0xFFFFFFFF, 0), lb);
    EXPECT_EQ(model().Resolve(0, 0xFFFFFFFF, 1), la);
    EXPECT_EQ(model().Resolve(0, 12345, 0), 0u);
    EXPECT_EQ(model().Resolve(77, la, 0), 0u);  // another document
    EXPECT_EQ(model().Temporaries().size(), 1u);
}

TEST_F(DrawingModelTest, StoppingTheHostForgetsTheDrawing) {
    LineRecord a = Line(0, 0, 1, 0);
    model().Insert(&a);
    Start(simhost::Setup{});
    EXPECT_TRUE(model().Order().empty());
    ElementHandle again = model().Insert(&a);
    // Numbering starts again with the new host, so the element inserted now has id 1.
    EXPECT_EQ(model().ById(1), again);
}

}  // namespace

// Element properties and the property search through the simulated host.
#include <algorithm>
#include <cstring>

#include "host/element_lists.h"
#include "host/element_properties.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "lists_drawing.h"
#include "simhost/drawing_model.h"
#include "simhost/search_index.h"

namespace {

using namespace kovren::host;
using lists_test::Drawing;

// Fixture for the integer, string and array properties of elements and for the search by property.
// The search filter outlives a single call, so TearDown resets it; otherwise a filter set in one
// test could narrow the searches of the next.
class PropertiesTest : public HostTest {
protected:
    void TearDown() override {
        ResetSearchFilter();
        HostTest::TearDown();
    }
    // The list's elements; the list is freed.
    static std::vector<ElementHandle> Take(ElementList list) {
        std::vector<ElementHandle> out = lists_test::ReadList(list);
        FreeElementList(list);
        return out;
    }
    Drawing d;
};

TEST_F(PropertiesTest, IntegerSlotsAndTheNotSetValue) {
    ElementHandle e = d.Line(0, 0, 1, 1);
    EXPECT_EQ(GetElementProperty(e, 0, 6), kPropertyNotSet);
    EXPECT_EQ(SetElementProperty(e, 0, 6, 42), kPropertyNotSet);  // the previous value
    EXPECT_EQ(SetElementProperty(e, 0, 6, 43), 42);
    // The second setter writes the same slot: it returns the 43 stored just before.
    EXPECT_EQ(SetElementPropertyAlt(e, 0, 6, 44), 43);
    EXPECT_EQ(GetElementProperty(e, 0, 6), 44);
    EXPECT_EQ(SetElementProperty(e, 0, 6, kPropertyNotSet), 44);  // writing "not set" clears it
    EXPECT_EQ(GetElementProperty(e, 0, 6), kPropertyNotSet);

    // Slots out of range and unknown elements: nothing is stored.
    for (int32_t slot : {0, -1, kStringPropertySlot, kArrayPropertySlot, 65}) {
        // The string and array slots are refused as well, since they have calls of their own; the
        // other values lie outside the range.
        EXPECT_EQ(SetElementProperty(e, 0, slot, 7), kPropertyNotSet) << slot;
        EXPECT_EQ(GetElementProperty(e, 0, slot), kPropertyNotSet) << slot;
    }
    EXPECT_EQ(SetElementProperty(0x1234, 0, 1, 7), kPropertyNotSet);
    EXPECT_EQ(GetElementProperty(0, 0, 1), kPropertyNotSet);
    simhost::DrawingModel::Get().Delete(e);
    EXPECT_EQ(GetElementProperty(e, 0, 6), kPropertyNotSet);
}

TEST_F(PropertiesTest, OnlyAContextIsResolved) {
    ElementHandle e = d.Line(0, 0, 1, 1);
    SetElementId(e, 0, 9);
    host().ClearLog();
    // Handle -1 without a context goes to the host as it is.
    EXPECT_EQ(GetElementProperty(0xFFFFFFFF, 0, 1), kPropertyNotSet);
    ASSERT_EQ(host().Log().size(), 1u);
    EXPECT_EQ(host().Log()[0].message, msg::GetProperty);
    EXPECT_EQ(host().Log()[0].lParam, -1);

    // A context names the element by its id: 2037 {0; handle; context} first.
    host().ClearLog();
    uint32_t id = simhost::DrawingModel::Get().IdOf(e);
    // Handle 0 with the element's id as context: request 2037 finds the element first, and the
    // property is then read from it.
    EXPECT_EQ(GetElementId(0, id), 9);
    EXPECT_EQ(messages(), (std::vector<UINT>{2037, msg::GetProperty}));
    EXPECT_EQ(GetElementId(0, 999), kPropertyNotSet);  // nothing resolves
}

TEST_F(PropertiesTest, SearchByIdWithTheFilter) {
    ElementHandle a = d.Line(0, 0, 1, 1), b = d.Circle(0, 0, 1), c = d.Line(2, 2, 3, 3), other = d.Line(4, 4, 5, 5);
    simhost::DrawingModel& model = simhost::DrawingModel::Get();
    // A layer number is group * 16 + position, so these three are 80, 81 and 82, all in group 5.
    model.Record(a)->header.layer = 5 * 16 + 0;
    model.Record(b)->header.layer = 5 * 16 + 1;
    model.Record(c)->header.layer = 5 * 16 + 2;
    for (ElementHandle e : {a, b, c}) SetElementId(e, 0, 77);
    SetElementId(other, 0, 78);

    EXPECT_EQ(Take(FindElementsById(77)), (std::vector<ElementHandle>{a, b, c}));
    // The high 16 bits name the group and the low 16 bits are a mask of its layers: 3 sets bits 0
    // and 1, which admits layers 80 and 81 and leaves out c on 82.
    SetSearchFilter(4, 5 * 65536 + 3);  // layers 0 and 1 of group 5
    EXPECT_EQ(Take(FindElementsById(77)), (std::vector<ElementHandle>{a, b}));
    SetSearchFilter(1, kCircle);
    EXPECT_EQ(Take(FindElementsById(77)), (std::vector<ElementHandle>{b}));
    EXPECT_EQ(Take(FindElementsById(79)), (std::vector<ElementHandle>{}));

    // f refers to the live filter, so later calls show through it. The layer mask 3 is still there
    // after the type filter was set: one criterion does not reset the other.
    const PropertySearchRecord& f = CurrentSearchFilter();
    EXPECT_EQ(f.layerMasks[5], 3);
    EXPECT_EQ(f.layerMasks[63], 0xFFFF);
    EXPECT_EQ(f.layerMasks[64], 0);
    SetSearchFilter(2, 12);
    EXPECT_EQ(f.filter[0], 12);
    EXPECT_EQ(f.filter[7], 0);
    SetSearchFilter(5, 1);
    EXPECT_EQ(f.filter[0], -1);
    int32_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Here the value is the address of eight integers, which replace the whole array. The value 1
    // above is not read as an address; it leaves -1 in the first entry.
    SetSearchFilter(5, static_cast<int32_t>(reinterpret_cast<uintptr_t>(values)));
    EXPECT_EQ(f.filter[7], 8);
    SetSearchFilter(4, 70 * 65536 + 1);  // no such layer group: nothing changes
    SetSearchFilter(9, 1);

    // Within a list.
    ResetSearchFilter();
    ElementList scope = NewElementList();
    AppendToElementList(scope, c);
    AppendToElementList(scope, other);
    // a and b have the id 77 too but are not in scope, and other is in scope with the id 78, so c
    // alone remains. The id is kept in slot 1.
    EXPECT_EQ(Take(static_cast<ElementList>(FindElementsByPropertyIn(scope, 1, 77))), (std::vector<ElementHandle>{c}));
    FreeElementList(scope);
    EXPECT_EQ(simhost::LiveHostLists(), 0u);
}

TEST_F(PropertiesTest, StringProperty) {
    ElementHandle e = d.Line(0, 0, 1, 1);
    EXPECT_EQ(GetElementStringProperty(e, 0), nullptr);
    EXPECT_EQ(SetElementStringProperty(e, 0, "HIDDEN"), 1);
    ASSERT_NE(GetElementStringProperty(e, 0), nullptr);
    EXPECT_STREQ(GetElementStringProperty(e, 0), "HIDDEN");
    uint32_t length;  // the host's copy keeps the length the library sent
    // The 4 bytes before the text hold its length: the six letters of HIDDEN and the terminator
    // make 7.
    std::memcpy(&length, GetElementStringProperty(e, 0) - 4, sizeof length);
    EXPECT_EQ(length, 7u);  // with its terminator
    EXPECT_EQ(SetElementStringProperty(e, 0, nullptr), 1);  // null deletes
    EXPECT_EQ(GetElementStringProperty(e, 0), nullptr);
    EXPECT_EQ(SetElementStringProperty(e, 0, nullptr), 0);
    EXPECT_EQ(SetElementStringProperty(0, 999, "x"), 0);  // nothing resolves
}

TEST_F(PropertiesTest, ArrayPropertyBounds) {
    ElementHandle e = d.Line(0, 0, 1, 1);
    uint16_t words[kArrayPropertyWords + 1];
    for (int i = 0; i <= kArrayPropertyWords; ++i) words[i] = static_cast<uint16_t>(1000 + i);
    int status = -1;

    // Word 0 is the count and counts itself, so kArrayPropertyWords is the largest valid value.
    // One more is refused by the library before a request is sent, as the empty log shows.
    words[0] = kArrayPropertyWords + 1;
    host().ClearLog();
    EXPECT_EQ(SetElementArrayProperty(e, words, &status), kArrayTooLong);
    EXPECT_EQ(status, kArrayTooLong);
    EXPECT_TRUE(messages().empty());
    words[0] = 0;
    EXPECT_EQ(SetElementArrayProperty(e, words, &status), kArrayEmpty);
    words[0] = 0xFFFF;  // a negative count
    EXPECT_EQ(SetElementArrayProperty(e, words, &status), kArrayEmpty);
    words[0] = 3;
    EXPECT_EQ(SetElementArrayProperty(0x1234, words, &status), kArrayNoElement);
    EXPECT_EQ(GetElementArrayProperty(e, words, &status), kArrayNone);

    words[0] = kArrayPropertyWords;
    EXPECT_EQ(SetElementArrayProperty(e, words, &status), kArrayDone);
    uint16_t back[kArrayPropertyWords] = {};
    EXPECT_EQ(GetElementArrayProperty(e, back, &status), kArrayDone);
    EXPECT_EQ(std::memcmp(back, words, sizeof back), 0);

    // A reader's buffer shorter than the array: nothing is copied.
    uint16_t small[4] = {9, 9, 9, 9};
    EXPECT_EQ(GetElementArrayProperty(e, small, &status, 4), kArrayTooLong);
    EXPECT_EQ(small[0], 9);
    words[0] = 3;
    SetElementArrayProperty(e, words, &status);
    // An array of 3 words fits the buffer of 4: the count, 1001 and 1002 are copied, and small[3]
    // keeps its 9.
    EXPECT_EQ(GetElementArrayProperty(e, small, &status, 4), kArrayDone);
    EXPECT_EQ(small[2], 1002);
    EXPECT_EQ(small[3], 9);

    EXPECT_EQ(DeleteElementArrayProperty(e, &status), kArrayDone);
    EXPECT_EQ(DeleteElementArrayProperty(e, &status), kArrayNone);
    EXPECT_EQ(DeleteElementArrayProperty(0x1234, &status), kArrayNoElement);
    // A null status pointer is accepted; the result is still returned.
    EXPECT_EQ(GetElementArrayProperty(0x1234, back, nullptr), kArrayNoElement);
}

TEST_F(PropertiesTest, PropertiesLeaveWithTheirElement) {
    ElementHandle e = d.Line(0, 0, 1, 1);
    SetElementProperty(e, 0, 1, 5);
    SetElementStringProperty(e, 0, "kept");
    // Counted after the string was stored, so the number includes the host's copy.
    size_t blocks = host().LiveBlocks();
    simhost::DrawingModel::Get().Delete(e);
    EXPECT_LT(host().LiveBlocks(), blocks);  // the host's copy of the string went too
    EXPECT_EQ(Take(FindElementsById(5)), (std::vector<ElementHandle>{}));
}

TEST_F(PropertiesTest, SavedPropertiesGoToTheNewElement) {
    ElementHandle old = d.Line(0, 0, 1, 1), renewed = d.Line(0, 0, 1, 1);
    SetElementProperty(old, 0, 1, 11);
    SetElementProperty(old, 0, 6, 66);
    SetElementProperty(old, 0, 9, 99);  // beyond the eight slots kept
    SetElementStringProperty(old, 0, "mask");
    uint16_t words[3] = {3, 5, 6};
    int status = -1;
    SetElementArrayProperty(old, words, &status);
    // Saving has to come before the deletion, because the properties leave with the element. The
    // saved set is held between the two calls and no handle links them: RestoreElementProperties
    // writes it to whichever element it is given.
    SaveElementProperties(old, 0);
    simhost::DrawingModel::Get().Delete(old);
    RestoreElementProperties(renewed, 0);
    EXPECT_EQ(GetElementProperty(renewed, 0, 1), 11);
    EXPECT_EQ(GetElementProperty(renewed, 0, 6), 66);
    EXPECT_EQ(GetElementProperty(renewed, 0, 2), kPropertyNotSet);
    EXPECT_EQ(GetElementProperty(renewed, 0, 9), kPropertyNotSet);
    ASSERT_NE(GetElementStringProperty(renewed, 0), nullptr);
    EXPECT_STREQ(GetElementStringProperty(renewed, 0), "mask");
    uint16_t back[kArrayPropertyWords] = {};
    EXPECT_EQ(GetElementArrayProperty(renewed, back, &status), kArrayDone);
    EXPECT_EQ(back[2], 6);

    // Saved without a string or an array: the new element keeps its own.
    ElementHandle bare = d.Line(0, 0, 1, 1), own = d.Line(0, 0, 1, 1);
    SetElementStringProperty(own, 0, "own");
    uint16_t mine[2] = {2, 7};
    SetElementArrayProperty(own, mine, &status);
    // This save has to displace the earlier one. If the string or array of old stayed in the saved
    // set, own would receive them here and lose its values.
    SaveElementProperties(bare, 0);
    RestoreElementProperties(own, 0);
    EXPECT_STREQ(GetElementStringProperty(own, 0), "own");
    EXPECT_EQ(GetElementArrayProperty(own, back, &status), kArrayDone);
    EXPECT_EQ(back[1], 7);
}

}  // namespace

// The drawing's relation counter, and relation data kept over saving and
// loading the drawing in the simulated host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/drawing_info.h"
#include "relations/group_relations.h"
#include "relations/relation_counter.h"
#include "relations/relation_data.h"
#include "relations/relation_records.h"
#include "relation_fixture.h"
#include "simhost/drawing_file.h"

namespace kr = kovren::relations;
namespace kh = kovren::host;

namespace {

// The counter is kept as named data of the drawing itself, not of an element, which is why it
// travels with the saved file. The tests drive it through the relation functions and look at the
// stored bytes to pin down the format.
class RelationCounterTest : public RelationHostTest {
protected:
    // Saves the drawing, starts a fresh host and loads the file into it.
    void SaveAndReload() {
        // The text must be taken before the host stops, as the drawing goes with it. A failed
        // ASSERT in this helper ends the helper only; the calling test runs on, with the failure
        // recorded.
        std::string file = simhost::SaveDrawingText();
        host().Stop();
        Start(simhost::Setup{});
        simhost::DrawingError error;
        ASSERT_TRUE(simhost::LoadDrawingText(file, error)) << error.Text();
    }
    // Writes the raw bytes past the counter functions, which allows shapes they would not produce.
    // The length is passed along, so zero bytes inside the data count.
    static void PutCounter(const std::string& data) {
        simhost::NamedDataStore::Get().Put(simhost::NamedDataStore::OfDrawing(simhost::kDocumentHandle),
                                           kr::kDimensionDataId, "RelationDim", data.data(), data.size());
    }
};

TEST_F(RelationCounterTest, CountsUpFromOneAndSurvivesSaving) {
    EXPECT_EQ(kr::ReadRelationDimensionCounter(), 0);
    EXPECT_EQ(kr::NextRelationDimensionSerial(), 1);
    EXPECT_EQ(kr::NextRelationDimensionSerial(), 2);
    auto records = simhost::NamedDataStore::Get().Records(simhost::NamedDataStore::OfDrawing(simhost::kDocumentHandle));
    ASSERT_EQ(records.size(), 1u);  // replaced in place, never a second record
    EXPECT_EQ(records[0].id, 10039);
    EXPECT_EQ(records[0].name, "RelationDim");
    // A 32-bit integer with the low byte first: the count 2 is followed by three zero bytes.
    EXPECT_EQ(records[0].data, (std::vector<uint8_t>{2, 0, 0, 0}));

    SaveAndReload();
    EXPECT_EQ(kr::ReadRelationDimensionCounter(), 2);
    // Continues from the loaded 2. Starting again at 1 would hand out a serial already used in
    // this drawing.
    EXPECT_EQ(kr::NextRelationDimensionSerial(), 3);
    SaveAndReload();
    EXPECT_EQ(kr::NextRelationDimensionSerial(), 4);
}

TEST_F(RelationCounterTest, StoredCountersOfOtherShapes) {
    // The strings are built with an explicit length because they contain zero bytes; without it
    // "\x05\x00\x00\x00" would end after its first byte.
    struct Case {
        std::string data;
        int32_t next;
    } cases[] = {
        {std::string("\x05\x00\x00\x00", 4), 6},
        {std::string("\x05\x00\x00\x00\x77\x77", 6), 6},  // only the first four bytes count
        {std::string("\x05\x00", 2), 1},                  // too short: none
        {std::string("\xff\xff\xff\x7f", 4), INT32_MIN},  // wraps at the top
    };
    for (const Case& c : cases) {
        PutCounter(c.data);
        EXPECT_EQ(kr::NextRelationDimensionSerial(), c.next);
    }
    // A refused write gives 0 instead of a serial, and the stored counter stays at the last value
    // that was accepted.
    host().FailRequest(2325, 1);  // the host refuses the new value
    EXPECT_EQ(kr::NextRelationDimensionSerial(), 0);
    EXPECT_EQ(kr::ReadRelationDimensionCounter(), INT32_MIN);
}

TEST_F(RelationCounterTest, RecordsReadTheSameAfterSaving) {
    Handle text = AddText(114);
    Handle member = AddLine(110);
    Handle group = AddDimensionGroup(1, {member, text});
    ASSERT_EQ(kr::WriteValueTextRelationRecord(text, 2, 17.25, 0), 1);
    kr::GroupRelationRecord g{};
    g.group = group;
    g.scale = 2.0;
    g.formDistance2 = 1.5;
    g.formDistance3 = 0.75;
    ASSERT_NE(kr::WriteGroupRelationRecord(g), 0);
    // The group was written with its member-value flag at 0; this call sets it, and the 1 is
    // expected after loading.
    ASSERT_NE(kr::StoreMemberDimensionValue(member, 4.0), 0);
    SaveAndReload();

    // The handles from before the reload are not used again. The new ones are found by type, which
    // is unambiguous because the drawing holds one text, one line and one dimension group.
    const auto& order = simhost::DrawingModel::Get().Order();
    Handle newText = 0, newMember = 0, newGroup = 0;
    for (Handle h : order) {
        uint16_t type = simhost::DrawingModel::Get().Type(h);
        if (type == kh::kText) newText = h;
        if (type == kh::kLine) newMember = h;
        if (type == kh::kDimensionGroup) newGroup = h;
    }
    ASSERT_NE(newText, 0u);
    kr::RelationRecord r{};
    r.text = newText;
    ASSERT_EQ(kr::ReadRelationRecord(&r), 1);
    EXPECT_DOUBLE_EQ(r.value, 17.25);
    EXPECT_EQ(r.decimalsCode, 2);
    kr::GroupRelationRecord back{};
    back.group = newGroup;
    ASSERT_EQ(kr::ReadGroupRelationRecord(&back), 1);
    EXPECT_DOUBLE_EQ(back.scale, 2.0);
    EXPECT_EQ(back.memberValueFlag, 1);
    double value = 0.0;
    // The member's own 4.0 must win over the group's second form distance of 1.5, so the value
    // record has to be attached to the right line after loading.
    EXPECT_EQ(kr::GetStoredDimensionValue(newMember, &value), 1);
    EXPECT_DOUBLE_EQ(value, 4.0);
}

}  // namespace

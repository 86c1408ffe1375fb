// Group relation records, member value records, the group's flag word and
// the decimal-format and drawing-exchange records, through the simulated
// host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dimension/build_context.h"
#include "host/groups.h"
#include "host/run_frame.h"
#include "relations/fixed_fields.h"
#include "relations/group_relations.h"
#include "relations/relation_data.h"
#include "relations/relation_records.h"
#include "relations/relation_settings.h"
#include "relations/text_decimals.h"
#include "relation_fixture.h"

namespace kr = kovren::relations;
namespace kh = kovren::host;

namespace {

// Most tests write a record through the relation functions, then check the raw stored text or tag
// as well as the values read back, so that an error made alike by writer and reader still shows.
// Groups and members live in the simulated host, and some tests change a group's header directly.
class GroupRelationTest : public RelationHostTest {
protected:
    // The pending scale, the pending point and the build flag are set through free functions and
    // do not belong to the fixture object, so a value left by one test would reach the next one.
    // They go back to scale 1.0, point (0, 0) and build off before the base class takes down its
    // part.
    void TearDown() override {
        kr::SetPendingGroupScale(1.0);
        kr::SetPendingGroupPoint({0.0, 0.0});
        kovren::dimension::SetDimensionBuildActive(0);
        RelationHostTest::TearDown();
    }
    // Gives the host's own record of the group, not a copy: the tests assign to its flagWord and
    // decimalsCode and the relation functions then see the change. The cast checks nothing, so the
    // handle must be that of a dimension group.
    static kh::DimensionGroupRecord* Header(Handle group) {
        return reinterpret_cast<kh::DimensionGroupRecord*>(simhost::DrawingModel::Get().Record(group));
    }
    static std::string Data(Handle group) {
        auto stored = Stored(group, kr::kRelationDataId);
        return stored.empty() ? std::string("<none>") : stored.back().second;
    }
    // The name half of the same last record. The tests tell the two forms by it: "V2.5-1-01" and
    // "V2.5-1-02".
    static std::string Tag(Handle group) {
        auto stored = Stored(group, kr::kRelationDataId);
        return stored.empty() ? std::string("<none>") : stored.back().first;
    }
};

// None of the fields set here is zero, so a field that a kind does not store shows up as 0 after
// reading. The fields not named, currentTagFlag among them, stay 0 from the value initialization,
// which makes this a record of the "-01" form unless a test changes it.
kr::GroupRelationRecord Sample(kh::ElementHandle group) {
    kr::GroupRelationRecord r{};
    r.group = group;
    r.unitCode = 4;
    r.terminatorKind = 12;
    r.memberValueFlag = 1;
    r.scale = 2.5;
    r.formDistance2 = 3.25;
    r.formDistance3 = -1.5;
    r.sortNumber = 2;
    r.detectionCount = 7;
    r.arcFlag = 1;
    r.basePoint = {123.456, -78.5};
    return r;
}

TEST_F(GroupRelationTest, StoredTextOfALinearGroup) {
    Handle group = AddDimensionGroup(1, {AddLine(110)});
    kr::GroupRelationRecord r{};
    r.group = group;
    r.terminatorKind = 1;
    r.scale = 1.0;
    r.formDistance2 = 2.0;
    r.formDistance3 = 1.0;
    ASSERT_NE(kr::WriteGroupRelationRecord(r), 0);
    EXPECT_EQ(Tag(group), "V2.5-1-01");
    // The text has no separators, so the columns alone tell the fields apart: unit code " 0" and
    // terminator " 1" in two columns each, the member-value flag "0" in one, then scale, second
    // and third form distance in twelve columns each. That makes 5 + 36 = 41 characters.
    EXPECT_EQ(Data(group), " 0 10" "1.0000000000" "2.0000000000" "1.0000000000");
}

TEST_F(GroupRelationTest, RecordsRoundTripByKind) {
    // Which fields each kind keeps.
    struct Case {
        uint16_t kind;
        bool formDistances, point, arc, multi;
        // The common part is 2 + 2 + 1 + 12 = 17 characters. The two form distances add 24, giving
        // 41. Kind 8 adds one column for the arc flag, 42; kind 9 adds two coordinates of 24
        // columns, 89; kind 12 has no distances but two one-column numbers, 19.
        size_t length;
    } cases[] = {
        {0, false, false, false, false, 17},  {1, true, false, false, false, 41},  {2, false, false, false, false, 17},
        {3, true, false, false, false, 41},   {4, false, false, false, false, 17}, {8, true, false, true, false, 42},
        {9, true, true, false, false, 89},    {11, false, false, false, false, 17}, {12, false, false, false, true, 19},
        {13, true, false, false, false, 41},  {15, false, false, false, false, 17},
    };
    for (const Case& c : cases) {
        Handle group = AddDimensionGroup(c.kind, {AddLine(110)});
        kr::GroupRelationRecord r = Sample(group);
        // Kind 9 is the one written with the flag set here, and the tag expected below changes
        // with it to "V2.5-1-02".
        r.currentTagFlag = c.kind == 9 ? 1 : 0;
        ASSERT_NE(kr::WriteGroupRelationRecordFrom(&r), 0) << c.kind;
        EXPECT_EQ(Data(group).size(), c.length) << c.kind;
        EXPECT_EQ(Tag(group), c.kind == 9 ? "V2.5-1-02" : "V2.5-1-01");

        // The group handle has to be filled in before the call, since it tells the reader whose
        // record to fetch. The other fields start at 0, so what is found in them afterwards came
        // from the stored text.
        kr::GroupRelationRecord back{};
        back.group = group;
        ASSERT_EQ(kr::ReadGroupRelationRecord(&back), 1) << c.kind;
        EXPECT_EQ(back.unitCode, 4);
        EXPECT_EQ(back.terminatorKind, 12);
        EXPECT_EQ(back.memberValueFlag, 1);
        EXPECT_DOUBLE_EQ(back.scale, 2.5);
        // Sample sets all these fields for all kinds. A kind without the column must therefore
        // lose the value on the way and read 0, not shift it into a neighbouring field.
        EXPECT_DOUBLE_EQ(back.formDistance2, c.formDistances ? 3.25 : 0.0) << c.kind;
        EXPECT_DOUBLE_EQ(back.formDistance3, c.formDistances ? -1.5 : 0.0);
        EXPECT_DOUBLE_EQ(back.basePoint.x, c.point ? 123.456 : 0.0);
        EXPECT_DOUBLE_EQ(back.basePoint.y, c.point ? -78.5 : 0.0);
        EXPECT_EQ(back.arcFlag, c.arc ? 1 : 0);
        EXPECT_EQ(back.sortNumber, c.multi ? 2 : 0);
        EXPECT_EQ(back.detectionCount, c.multi ? 7 : 0);
        EXPECT_EQ(back.currentTagFlag, c.kind == 9 ? 1 : 0);
    }
}

// Follows the tag of a kind 9 group through the different ways of writing. The settings path
// starts with "-02", the read hands that on as currentTagFlag, and both
// WriteGroupRelationRecordFrom and the rewrite made for a member value keep it.
TEST_F(GroupRelationTest, CurrentTagSurvivesRewrites) {
    Handle member = AddLine(110);
    Handle group = AddDimensionGroup(9, {member});
    kr::SetPendingGroupPoint({5.0, 6.0});
    ASSERT_NE(kr::WriteGroupRelationFromSettings(group), 0);
    EXPECT_EQ(Tag(group), "V2.5-1-02");
    // The point begins behind the 17 common columns and the 24 of the form distances, hence offset
    // 41. X fills 24 columns, so 5.0 is written with 22 decimals.
    EXPECT_EQ(Data(group).substr(41, 24), "5.0000000000000000000000");

    kr::GroupRelationRecord r{};
    r.group = group;
    ASSERT_EQ(kr::ReadGroupRelationRecord(&r), 1);
    EXPECT_EQ(r.currentTagFlag, 1);
    r.scale = 3.0;
    ASSERT_NE(kr::WriteGroupRelationRecordFrom(&r), 0);
    EXPECT_EQ(Tag(group), "V2.5-1-02");
    ASSERT_NE(kr::StoreMemberDimensionValue(member, 4.5), 0);  // sets the member-value flag, same tag
    // The flag change replaces the group's record. A second record beside the old one would make
    // the result depend on which of them a reader picks.
    EXPECT_EQ(Stored(group, kr::kRelationDataId).size(), 1u);
    EXPECT_EQ(Tag(group), "V2.5-1-02");
    // Column 4 is the member-value flag, behind two columns each for unit code and terminator.
    EXPECT_EQ(Data(group)[4], '1');
    // A write that is not from a read record is of the older form again.
    EXPECT_NE(kr::WriteGroupRelationRecord(r), 0);
    EXPECT_EQ(Tag(group), "V2.5-1-01");
}

// The pending scale is good for one write: the first record gets 4.0, and the next one, with
// nothing set in between, gets 1.0 again.
TEST_F(GroupRelationTest, FromSettingsTakesThePendingScaleOnce) {
    Handle group = AddDimensionGroup(1, {AddLine(110)});
    kr::SetPendingGroupScale(4.0);
    ASSERT_NE(kr::WriteGroupRelationFromSettings(group), 0);
    kr::GroupRelationRecord r{};
    r.group = group;
    ASSERT_EQ(kr::ReadGroupRelationRecord(&r), 1);
    EXPECT_DOUBLE_EQ(r.scale, 4.0);
    // The buffer must start zeroed because the append functions continue at the end of the text
    // already in it. The two distances form the expected 24 characters, compared with everything
    // behind the 17 common columns.
    char fields[64] = {};
    kr::AppendFixedDouble(fields, sizeof fields, kr::GetFormDistance(2), 12);
    kr::AppendFixedDouble(fields, sizeof fields, kr::GetFormDistance(3), 12);
    EXPECT_EQ(Data(group).substr(17), fields);
    EXPECT_EQ(r.terminatorKind, static_cast<int>(kr::GetFormDistance(4)));
    ASSERT_NE(kr::WriteGroupRelationFromSettings(group), 0);
    ASSERT_EQ(kr::ReadGroupRelationRecord(&r), 1);
    EXPECT_DOUBLE_EQ(r.scale, 1.0);
    // Only dimension groups take the record.
    Handle plain = simhost::DrawingModel::Get().NewGroup(kh::kGroup, {AddLine(0)});
    kr::SetPendingGroupScale(4.0);
    // The refusal comes from the kind of group, and the handle 0 is refused too. The pending 4.0
    // was set before the first of these calls, so the write below shows whether it is still
    // waiting.
    EXPECT_EQ(kr::WriteGroupRelationFromSettings(plain), 0);
    EXPECT_EQ(kr::WriteGroupRelationFromSettings(0), 0);
    // The refused write used the pending scale up.
    ASSERT_NE(kr::WriteGroupRelationFromSettings(group), 0);
    ASSERT_EQ(kr::ReadGroupRelationRecord(&r), 1);
    EXPECT_DOUBLE_EQ(r.scale, 1.0);
}

// Kind 12 takes its sort number, detection count and terminator from the [MULTICONFIG] section,
// kind 8 its arc flag from [PROPORTION]. The file has to be there before the records are written
// from the settings.
TEST_F(GroupRelationTest, MultiDimensionGroupsTakeTheAttributeFile) {
    WriteAttributeFile("[MULTICONFIG]\r\nSORTNO=4033\r\nDETQTY_MAX=5\r\nARROW_NO=7\r\n[PROPORTION]\r\nArcLendDim_ArcFlg=0\r\n");
    Handle multi = AddDimensionGroup(12, {AddLine(110)});
    Handle arc = AddDimensionGroup(8, {AddLine(180)});
    ASSERT_NE(kr::WriteGroupRelationFromSettings(multi), 0);
    ASSERT_NE(kr::WriteGroupRelationFromSettings(arc), 0);
    kr::GroupRelationRecord r{};
    r.group = multi;
    ASSERT_EQ(kr::ReadGroupRelationRecord(&r), 1);
    // SORTNO=4033 is stored as 3, as the field has a single column. AppendFixedInt would cut 4033
    // to its first character, 4, so the number has to be reduced before it is formatted.
    EXPECT_EQ(r.sortNumber, 3);
    EXPECT_EQ(r.detectionCount, 5);
    EXPECT_EQ(r.terminatorKind, 7);
    // Neither 0 nor the default 1, so that the 0 below can only come from the call.
    int flag = 9;
    EXPECT_EQ(kr::GetStoredArcLengthFlag(arc, &flag), 1);
    EXPECT_EQ(flag, 0);
}

// For kind 14 the writer stores the 17 common columns, but the reader answers 0. A caller must go
// by the return value here and not by the contents of the record, which are partly filled in spite
// of the 0.
TEST_F(GroupRelationTest, KindFourteenIsWrittenButNotRead) {
    Handle group = AddDimensionGroup(14, {AddLine(110)});
    kr::GroupRelationRecord r = Sample(group);
    ASSERT_NE(kr::WriteGroupRelationRecord(r), 0);
    EXPECT_EQ(Data(group).size(), 17u);
    kr::GroupRelationRecord back{};
    back.group = group;
    EXPECT_EQ(kr::ReadGroupRelationRecord(&back), 0);
    EXPECT_EQ(back.unitCode, 4);  // the leading fields are filled all the same
    EXPECT_DOUBLE_EQ(back.scale, 2.5);
}

TEST_F(GroupRelationTest, StoredTextsThatAreNotTheLibrarysReadSafely) {
    // Kind 9 is used because its point lies furthest back in the text, so short data can end in
    // front of it or inside it.
    Handle group = AddDimensionGroup(9, {AddLine(110)});
    // In "point cut short" five columns and 36 zeros put "7.25" exactly at offset 41, where x
    // begins; it is read although 20 columns are missing. In "overlong" the columns still bound
    // the fields: two eights give 88, twelve give the scale and 24 give x, about 8.9e23.
    struct Case {
        const char* what;
        std::string data;
        int unit, terminator;
        double scale, x;
    } cases[] = {
        {"empty", "", 0, 0, 0.0, 0.0},
        {"unit only", "3", 3, 0, 0.0, 0.0},
        {"not digits", std::string(100, '#'), 0, 0, 0.0, 0.0},
        {"short scale", " 1 20" "1.5", 1, 2, 1.5, 0.0},
        {"point cut short", " 1 20" + std::string(36, '0') + "7.25", 1, 2, 0.0, 7.25},
        {"overlong", std::string(3000, '8'), 88, 88, 888888888888.0, 8.88888888888888888888888e23},
    };
    for (const Case& c : cases) {
        Put(group, kr::kRelationDataId, "V2.5-1-01", c.data);
        kr::GroupRelationRecord r{};
        r.group = group;
        // Damaged or missing columns are no failure: once a record exists for a kind the reader
        // knows, it answers 1 and the missing fields are 0.
        ASSERT_EQ(kr::ReadGroupRelationRecord(&r), 1) << c.what;
        EXPECT_EQ(r.unitCode, c.unit) << c.what;
        EXPECT_EQ(r.terminatorKind, c.terminator) << c.what;
        EXPECT_DOUBLE_EQ(r.scale, c.scale) << c.what;
        EXPECT_DOUBLE_EQ(r.basePoint.x, c.x) << c.what;
    }
    // Not a dimension group, or no record: nothing is filled.
    kr::GroupRelationRecord r{};
    r.group = AddLine(110);
    // The 5 is a marker. It must survive both refusals below, unlike the kind 14 case, where the
    // common fields are overwritten before the reader answers 0.
    r.unitCode = 5;
    EXPECT_EQ(kr::ReadGroupRelationRecord(&r), 0);
    EXPECT_EQ(r.unitCode, 5);
    r.group = AddDimensionGroup(1, {AddLine(110)});
    EXPECT_EQ(kr::ReadGroupRelationRecord(&r), 0);
    EXPECT_EQ(r.unitCode, 5);
}

// Storing a value on a member also has to mark its group, because the readers look at the group's
// flag. The first value therefore rewrites the group record, while the second finds the flag
// already set and leaves the group alone.
TEST_F(GroupRelationTest, MemberValuesSetTheGroupFlagOnce) {
    Handle member = AddLine(110);
    Handle other = AddLine(111);
    Handle group = AddDimensionGroup(1, {member, other});
    kr::GroupRelationRecord r = Sample(group);
    r.memberValueFlag = 0;
    ASSERT_NE(kr::WriteGroupRelationRecord(r), 0);
    // Building the group has logged requests of its own, so the log is emptied first and the count
    // covers the one call below.
    host().ClearLog();
    ASSERT_NE(kr::StoreMemberDimensionValue(member, -3.25), 0);
    int adds = 0;
    for (const auto& e : host().Log()) adds += e.message == 2325 ? 1 : 0;
    EXPECT_EQ(adds, 2);  // the group record and the value
    host().ClearLog();
    ASSERT_NE(kr::StoreMemberDimensionValue(other, 1.0), 0);
    adds = 0;
    for (const auto& e : host().Log()) adds += e.message == 2325 ? 1 : 0;
    EXPECT_EQ(adds, 1);  // only the value

    auto stored = Stored(member, kr::kRelationDataId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "V2.5-1-01");
    // Twelve columns again: the sign, the digit and the point take three, which leaves nine
    // decimals.
    EXPECT_EQ(stored[0].second, "-3.250000000");
    kr::DimensionValueRecord value{member, 0.0};
    EXPECT_EQ(kr::ReadDimensionValueRecord(&value), 1);
    EXPECT_DOUBLE_EQ(value.value, -3.25);
    double length = 0.0;
    EXPECT_EQ(kr::GetStoredDimensionValue(member, &length), 1);
    EXPECT_DOUBLE_EQ(length, -3.25);  // a stored value has no lower limit
    double second = 0.0, third = 0.0;
    // The two results come from different places: the second distance is the member's own -3.25
    // instead of the group's 3.25, and the third is the -1.5 of the group record.
    EXPECT_EQ(kr::GetStoredFormDistances(member, &second, &third), 1);
    EXPECT_DOUBLE_EQ(second, -3.25);
    EXPECT_DOUBLE_EQ(third, -1.5);

    // A member of a plain group gets nothing; an ungrouped element does.
    Handle plainMember = AddLine(0);
    simhost::DrawingModel::Get().NewGroup(kh::kGroup, {plainMember});
    EXPECT_EQ(kr::StoreMemberDimensionValue(plainMember, 1.0), 0);
    EXPECT_TRUE(Stored(plainMember, kr::kRelationDataId).empty());
    Handle loose = AddLine(0);
    EXPECT_NE(kr::StoreMemberDimensionValue(loose, 2.0), 0);
    EXPECT_EQ(kr::HasRelationData(loose), 1);
    EXPECT_EQ(kr::WriteDimensionValueOne(loose), 1);
    // This record holds the bare text "1", not a number padded to twelve columns as
    // StoreMemberDimensionValue writes it.
    EXPECT_EQ(Stored(loose, kr::kRelationDataId)[0].second, "1");
}

// The members here have no value record, so the value comes from the group's second form distance.
// Whether -2.0 is raised to the distance tolerance depends on the kind, on the member-value flag
// and on the build flag, which lifts the limit.
TEST_F(GroupRelationTest, StoredDimensionValueLimits) {
    const double tol = kh::GetDistanceTolerance();
    struct Case {
        uint16_t kind;
        int memberFlag;
        bool build;
        double formDistance2, expected;
    } cases[] = {
        {1, 0, false, -2.0, -2.0},  // other kinds: unlimited
        {3, 0, false, -2.0, tol},   // angular: limited below
        {1, 1, false, -2.0, tol},   // flag set, no value record: limited
        {3, 0, true, -2.0, -2.0},   // no limits in a library build
    };
    for (const Case& c : cases) {
        Handle member = AddLine(110);
        Handle group = AddDimensionGroup(c.kind, {member});
        kr::GroupRelationRecord r = Sample(group);
        r.memberValueFlag = c.memberFlag;
        r.formDistance2 = c.formDistance2;
        ASSERT_NE(kr::WriteGroupRelationRecord(r), 0);
        // Switched on after the record is written and off again at the end of the pass, so that it
        // covers the read and not the set-up of the next case.
        kovren::dimension::SetDimensionBuildActive(c.build ? 1 : 0);
        double value = 99.0;
        EXPECT_EQ(kr::GetStoredDimensionValue(member, &value), 1);
        EXPECT_DOUBLE_EQ(value, c.expected) << c.kind << "/" << c.memberFlag << "/" << c.build;
        kovren::dimension::SetDimensionBuildActive(0);
    }
    // Without a record: the second form distance of the settings.
    Handle member = AddLine(110);
    AddDimensionGroup(1, {member});
    double value = 99.0;
    EXPECT_EQ(kr::GetStoredDimensionValue(member, &value), 1);
    EXPECT_DOUBLE_EQ(value, kr::GetFormDistance(2));
    EXPECT_EQ(kr::GetStoredDimensionValue(AddLine(110), &value), 0);
}

// The functions accept a member or the group itself and end at the same record: a change made
// through the member is read back through the group.
TEST_F(GroupRelationTest, GroupAccessorsFromMemberOrGroup) {
    Handle member = AddLine(110);
    Handle group = AddDimensionGroup(1, {member}, 340);
    EXPECT_EQ(kr::GetGroupUnitCode(member), 0);
    double scale = 0.0;
    // Answers 0 for the missing record but still sets the scale to 1.0, so the result can be used
    // as a factor. The setter below also answers 0, as there is no record to change.
    EXPECT_EQ(kr::GetGroupRelationScale(member, &scale), 0);
    EXPECT_DOUBLE_EQ(scale, 1.0);
    EXPECT_EQ(kr::SetGroupRelationScale(member, 2.0), 0);
    ASSERT_NE(kr::WriteGroupRelationRecord(Sample(group)), 0);
    EXPECT_EQ(kr::GetGroupUnitCode(member), 4);
    EXPECT_NE(kr::SetGroupUnitAndScale(member, 2, 0.5), 0);
    EXPECT_EQ(kr::GetGroupUnitCode(group), 2);
    EXPECT_EQ(kr::GetGroupRelationScale(group, &scale), 1);
    EXPECT_DOUBLE_EQ(scale, 0.5);
    EXPECT_EQ(kr::IsCode340DimensionGroup(member), 1);
    EXPECT_EQ(kr::IsCode340DimensionGroup(AddLine(0)), 0);
    int flag = 5;
    EXPECT_EQ(kr::GetStoredArcLengthFlag(AddLine(0), &flag), 0);
    EXPECT_EQ(flag, 5);
    // The handle 0 asks for the setting itself and succeeds, while an ungrouped line fails and
    // leaves the caller's 5 as it was.
    EXPECT_EQ(kr::GetStoredArcLengthFlag(0, &flag), 1);
    EXPECT_EQ(flag, 1);  // the setting's default
}

// The flag is the bit of value 2 in the header's flag word, and it counts only when the group has
// a relation record and the bit of value 64 is clear. So 3 is set, while 66 = 64 + 2 is not.
TEST_F(GroupRelationTest, FormToggledFlag) {
    Handle member = AddLine(110);
    Handle group = AddDimensionGroup(1, {member});
    Header(group)->flagWord = 2;
    EXPECT_EQ(kr::IsDimensionGroupFlagSet(member), 0);  // no record yet
    ASSERT_NE(kr::WriteGroupRelationRecord(Sample(group)), 0);
    struct Case {
        uint16_t word;
        int set;
    } cases[] = {{2, 1}, {3, 1}, {1, 0}, {64, 0}, {66, 0}, {0, 0}};
    for (const Case& c : cases) {
        Header(group)->flagWord = c.word;
        EXPECT_EQ(kr::IsDimensionGroupFlagSet(member), c.set) << c.word;
        EXPECT_EQ(kr::IsDimensionGroupFlagSet(group), c.set) << c.word;
    }
    // Starts with a neighbouring bit set: 1 becomes 3 and then 1 again, so setting and clearing
    // must leave the other bit alone.
    Header(group)->flagWord = 1;
    EXPECT_EQ(kr::SetDimensionGroupFlag(member, 1), 1);
    EXPECT_EQ(Header(group)->flagWord, 3);
    EXPECT_EQ(kr::SetDimensionGroupFlag(group, 0), 1);
    EXPECT_EQ(Header(group)->flagWord, 1);
    EXPECT_EQ(kr::IsDimensionGroupFlagSet(0), 0);
    EXPECT_EQ(kr::IsDimensionGroupFlagSet(AddLine(0)), 0);
}

TEST_F(GroupRelationTest, DecimalFormatAndExchangeRecords) {
    Handle text = AddText(0);  // not a dimension text: the stored decimals stand
    // The two extras are not arguments of the write. They are kept aside by this call and go into
    // the next record, and reading a record puts them back there.
    kr::SetDecimalFormatExtras(7, -8);
    ASSERT_NE(kr::WriteDecimalFormatRecord(text, 3, 10, -1, 99, 1), 0);
    auto stored = Stored(text, 10080);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "1-0");
    // Six fields of two columns, with the extras mixed in: 3, extra 7, 10, extra -8, -1, 99. The
    // order differs from that of the arguments.
    EXPECT_EQ(stored[0].second, " 3 710-8-199");
    // Cleared so that the 7 and -8 found further down must have come out of the stored text.
    kr::SetDecimalFormatExtras(0, 0);
    int d = 0, c = 0, dd = 0, e = 0;
    ASSERT_EQ(kr::ReadDecimalFormatRecord(text, &d, &c, &dd, &e), 1);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(c, 10);
    EXPECT_EQ(dd, -1);
    EXPECT_EQ(e, 99);
    int a = 0, b = 0;
    kr::GetDecimalFormatExtras(&a, &b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -8);
    // Short data: the missing fields read 0; other records of the id go on
    // a replacing write.
    Put(text, 10080, "other", " 5 6");
    ASSERT_EQ(kr::ReadDecimalFormatRecord(text, &d, &c, &dd, &e), 1);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(c, 0);
    ASSERT_NE(kr::WriteDecimalFormatRecord(text, 1, 2, 3, 4, 1), 0);
    EXPECT_EQ(Stored(text, 10080).size(), 1u);
    // Without replacing, a rewrite still reads back behind another record.
    Put(text, 10080, "other", " 5 6");
    ASSERT_NE(kr::WriteDecimalFormatRecord(text, 8, 9, 3, 4, 0), 0);
    EXPECT_EQ(Stored(text, 10080).size(), 2u);
    ASSERT_EQ(kr::ReadDecimalFormatRecord(text, &d, &c, &dd, &e), 1);
    EXPECT_EQ(d, 8);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(kr::ReadDecimalFormatRecord(AddLine(0), &d, &c, &dd, &e), 0);

    // A dimension text's own decimals replace the stored ones.
    Handle value = AddText(114, "1,234.567");
    ASSERT_NE(kr::WriteDecimalFormatRecord(value, 1, 2, 3, 4, 0), 0);
    ASSERT_EQ(kr::ReadDecimalFormatRecord(value, &d, &c, &dd, &e), 1);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(c, 2);

    unsigned char block[kr::kDwgDxfBlockSize];
    // The block is binary. Its first byte is 0 and later ones pass 127, with the product wrapping
    // at 256 (index 37 gives 259, stored as 3), so treating it as text would lose data.
    for (size_t i = 0; i < sizeof block; ++i) block[i] = static_cast<unsigned char>(i * 7);
    ASSERT_NE(kr::WriteDwgDxfRecord(text, block), 0);
    unsigned char back[kr::kDwgDxfBlockSize] = {};
    ASSERT_EQ(kr::ReadDwgDxfRecord(text, back), 1);
    EXPECT_EQ(std::memcmp(block, back, sizeof block), 0);
    Put(text, 10039, "DwgDxf", std::string(500, 'z'));  // a longer datum is cut to the block
    ASSERT_EQ(kr::ReadDwgDxfRecord(text, back), 1);
    EXPECT_EQ(back[75], 'z');
    EXPECT_EQ(kr::ReadDwgDxfRecord(AddLine(0), back), 0);
}

// Shows the order of the sources with three different counts: the text's own relation record (4)
// goes before the group's decimalsCode (2), and the digits of the text (3) serve an ungrouped text
// without a record.
TEST_F(GroupRelationTest, TextDecimalsFromRecordGroupOrText) {
    Handle loose = AddText(114, "12.345");
    Handle grouped = AddText(114, "12.345");
    Handle group = AddDimensionGroup(1, {grouped});
    Header(group)->decimalsCode = 2;
    int count = -1;
    EXPECT_EQ(kr::GetTextDecimalCount(loose, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(kr::GetTextDecimalCount(grouped, &count), 1);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(kr::WriteValueTextRelationRecord(grouped, 4, 12.345, 0), 1);
    EXPECT_EQ(kr::GetTextDecimalCount(grouped, &count), 1);
    EXPECT_EQ(count, 4);
    // With this setting on, the text's relation record is passed over. The grouped text then gives
    // the group's 2, not the 3 digits it shows.
    kr::SetParseDecimalsFromText(1);
    EXPECT_EQ(kr::GetTextDecimalCount(grouped, &count), 1);
    EXPECT_EQ(count, 2);
    kr::SetParseDecimalsFromText(0);
    // Reset to a marker: the three refused elements below must leave the caller's count untouched.
    count = -1;
    EXPECT_EQ(kr::GetTextDecimalCount(AddText(105, "1.5"), &count), 0);  // a tolerance part
    EXPECT_EQ(kr::GetTextDecimalCount(AddText(0, "1.5"), &count), 0);
    EXPECT_EQ(kr::GetTextDecimalCount(AddLine(114), &count), 0);
    EXPECT_EQ(count, -1);
}

}  // namespace

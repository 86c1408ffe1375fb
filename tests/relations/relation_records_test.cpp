// Relation records of dimension value texts through the simulated host:
// writing, reading back, the element ids, the older tag and stored texts
// that are not what the library writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/element_properties.h"
#include "host/groups.h"
#include "host/resources.h"
#include "relations/fit_tolerance.h"
#include "relations/fixed_fields.h"
#include "relations/relation_data.h"
#include "relations/relation_records.h"
#include "relations/relation_settings.h"
#include "relation_fixture.h"
#include "simhost/drawing_file.h"
#include "simhost/drawing_model.h"

namespace kr = kovren::relations;
namespace kh = kovren::host;

namespace {

// Checks relation records from both sides: a test writes through the library and looks at the raw
// text with Stored, or plants raw text with Put and looks at the fields the library reads from it.
// The text is a row of fixed-width fields, so many expectations are character positions or
// lengths. Handles of tolerance parts and box lines go in as ids and come back as handles by a
// search in the text's group, which is why the texts are normally grouped first. The older-tag
// flag, the current fit file name and the relation text element live in the library between calls,
// so the order of reads and writes matters.
constexpr uint16_t kLinearText = 114;
constexpr uint16_t kChamferText = 144;
constexpr uint16_t kRadiusText = 124;
constexpr uint16_t kKind5Text = 154;

class RelationRecordsTest : public RelationHostTest {
protected:
    // The older-tag flag and the fit file name are not part of the simulated drawing. A flag left
    // set would make the first write of a later test use the older tag.
    void TearDown() override {
        kr::SetOldRelationTagFlag(0);
        kr::ResetFitToleranceFileName();
        RelationHostTest::TearDown();
    }
    // A dimension of the text's kind: the text, its tolerance parts and four
    // character-box lines in one group.
    struct Dimension {
        Handle text, upper, lower, fit, group;
        Handle boxes[4];
    };
    // The layer applies to the value text only; the other members stay on layer 0. The mark starts
    // zeroed, so it is an empty string if the resource load writes nothing. Members are collected
    // in the group in the order given here, after they have been inserted, and the box lines
    // differ in y (0 to 3) as well as in handle.
    Dimension MakeDimension(uint16_t textCode, uint16_t kind, kh::LayerCode layer = 0) {
        char mark[32] = {};
        kh::LoadMultilingualString(100, mark, sizeof mark);
        Dimension d{};
        d.text = AddText(textCode, "12.5", layer);
        d.upper = AddText(101, (std::string(mark) + "0.1").c_str());
        d.lower = AddText(102, "-0.1");
        d.fit = AddText(105, "H7");
        for (int i = 0; i < 4; ++i) d.boxes[i] = AddLine(399, i);
        d.group = AddDimensionGroup(kind, {AddLine(110), d.text, d.upper, d.lower, d.fit, d.boxes[0], d.boxes[1],
                                           d.boxes[2], d.boxes[3]});
        return d;
    }
    // The text handle is the only input the reader needs; the remaining fields start at zero. The
    // check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value,
    // so after a failed read the caller still gets a record.
    static kr::RelationRecord Read(Handle text) {
        kr::RelationRecord r{};
        r.text = text;
        EXPECT_EQ(kr::ReadRelationRecord(&r), 1);
        return r;
    }
};

TEST_F(RelationRecordsTest, NewValueTextRecordStoresRealLengthsAndReadsBack) {
    // Layer 16 falls in layer group 1. With scale 2.0 a drawn length of 12.5 is stored as 12.5 * 2
    // = 25, and reading turns it back into 12.5.
    drawing().SetGroupScale(1, 2.0);  // the text's layer group draws at half size
    Dimension d = MakeDimension(kLinearText, 1, 16);
    ASSERT_EQ(kr::WriteValueTextRelationRecord(d.text, 1, 12.5, 0), 1);
    EXPECT_EQ(kr::GetRelationTextElement(), d.text);

    auto stored = Stored(d.text, kr::kRelationDataId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "V2.5-1-02");
    // The expected start is 24 characters for the value, 12 for the form distance and 2 for the
    // decimals code, 38 in all.
    char expected[kr::kRecordTextSize] = {};
    kr::AppendFixedDouble(expected, sizeof expected, 25.0, 24);  // the real length
    kr::AppendFixedDouble(expected, sizeof expected, kr::GetFormDistance(1), 12);
    std::strcat(expected, " 1");
    EXPECT_EQ(stored[0].second.substr(0, 38), expected);
    EXPECT_EQ(stored[0].second[40], '1');  // another layer scale: the flag is set whatever was passed
    // After those 38 characters come five one-character flags and the tolerance mode at index 43.
    // Mode 0 has no further fields, so the record ends at 44.
    EXPECT_EQ(stored[0].second.size(), 44u);

    kr::RelationRecord r = Read(d.text);
    EXPECT_DOUBLE_EQ(r.value, 12.5);
    EXPECT_EQ(r.decimalsCode, 1);
    EXPECT_EQ(r.layerScaleFlag, 1);
    EXPECT_EQ(r.toleranceMode, 0);
    EXPECT_EQ(kr::GetOldRelationTagFlag(), 0);
    EXPECT_EQ(kr::HasCurrentRelationRecord(d.text), 1);
}

// Fills the tolerance and related-element fields too, so that a field written at one width and
// read at another shows up as a shifted value further on. The second value is set for kind 4 only,
// whose record has an extra field for it.
TEST_F(RelationRecordsTest, FullRecordRoundTripsForEveryKindOfText) {
    kr::SetCurrentFitFileName("MYTOL.DAT");
    struct Case {
        uint16_t code;
        uint16_t kind;
    } cases[] = {{kLinearText, 1}, {kKind5Text, 5}, {kChamferText, 4}, {kRadiusText, 2}};
    for (const Case& c : cases) {
        Dimension d = MakeDimension(c.code, c.kind);
        kr::RelationRecord r{};
        r.text = d.text;
        r.value = 12.5;
        r.secondValue = c.kind == 4 ? 2.25 : 0.0;
        r.formDistance = 3.0;
        r.decimalsCode = 3;
        r.groupingKind = 1;
        r.zeroSuppression = 1;
        r.relatedFlag = 1;
        for (int i = 0; i < 4; ++i) r.related[i] = d.boxes[i];
        r.toleranceMode = 2;
        r.plusMinusFlag = 1;
        std::strcpy(r.fitSymbol, "H7");
        r.fitSymbolText = d.fit;
        r.upperText = d.upper;
        r.lowerText = d.lower;  // the fit file name is left empty: the current one is stored
        ASSERT_NE(kr::WriteRelationRecord(r), 0) << c.code;

        kr::RelationRecord back = Read(d.text);
        EXPECT_DOUBLE_EQ(back.value, 12.5) << c.code;
        EXPECT_DOUBLE_EQ(back.secondValue, r.secondValue);
        EXPECT_DOUBLE_EQ(back.formDistance, 3.0);
        EXPECT_EQ(back.decimalsCode, 3);
        EXPECT_EQ(back.groupingKind, 1);
        EXPECT_EQ(back.zeroSuppression, 1);
        EXPECT_EQ(back.relatedFlag, 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(back.related[i], d.boxes[i]) << c.code << " box " << i;
        EXPECT_EQ(back.toleranceMode, 2);
        EXPECT_EQ(back.plusMinusFlag, 1);
        EXPECT_STREQ(back.fitSymbol, "H7");
        EXPECT_EQ(back.fitSymbolText, d.fit);
        EXPECT_EQ(back.upperText, d.upper);
        EXPECT_EQ(back.lowerText, d.lower);
        EXPECT_STREQ(back.fitFileName, "MYTOL.DAT");
        // Capable kinds name the elements by id; the others find them by code.
        bool capable = kr::IsRelationCapableKind(c.kind) == 1;
        // For a capable kind the write has given the fit text an id, here equal to its handle. For
        // the other kinds the element must stay without an id.
        EXPECT_EQ(kh::GetElementId(d.fit, 0), capable ? static_cast<int32_t>(d.fit) : kh::kPropertyNotSet);
        std::string data = Stored(d.text, kr::kRelationDataId)[0].second;
        // In order: the value or values, form distance, decimals code, five flags, mode,
        // plus-minus flag, fit symbol, and the 9 characters of MYTOL.DAT. A kind with one value
        // gives 24 + 34 = 58. A capable kind adds four related ids, two tolerance ids and the fit
        // text id at 12 characters each, 84 more, which makes 142.
        size_t length = (c.kind == 4 ? 48u : 24u) + 12 + 2 + 5 + 1 + 1 + 4 + 9;
        if (capable) length += 4 * 12 + 2 * 12 + 12;
        EXPECT_EQ(data.size(), length) << c.code;
    }
}

TEST_F(RelationRecordsTest, IdsOfElementsThatLeftTheGroupReadAsNone) {
    Dimension d = MakeDimension(kLinearText, 1);
    kr::RelationRecord r{};
    r.text = d.text;
    r.toleranceMode = 1;
    r.upperText = d.upper;
    r.lowerText = d.lower;
    ASSERT_NE(kr::WriteRelationRecord(r), 0);
    // The record still holds the id of the lower text and the element still exists, but the search
    // covers only the group of the value text. The id therefore reads as handle 0, while the upper
    // text, still a member, is found.
    ASSERT_NE(kh::RemoveFromGroup(d.group, d.lower), 0);
    kr::RelationRecord back = Read(d.text);
    EXPECT_EQ(back.upperText, d.upper);
    EXPECT_EQ(back.lowerText, 0u);
    EXPECT_EQ(kr::FindGroupMemberById(d.text, 0), 0u);
    EXPECT_EQ(kr::FindGroupMemberById(d.text, 123456), 0u);
}

TEST_F(RelationRecordsTest, IdsStillFindTheirElementsAfterTheDrawingIsReloaded) {
    Dimension d = MakeDimension(kLinearText, 1);
    kr::RelationRecord r{};
    r.text = d.text;
    r.toleranceMode = 1;
    r.upperText = d.upper;
    r.lowerText = d.lower;
    ASSERT_NE(kr::WriteRelationRecord(r), 0);
    // Handles from before the reload cannot be used to look up the loaded elements, so each
    // element is remembered by its place in the drawing order. The places must be taken before
    // Start replaces the drawing.
    auto& order = simhost::DrawingModel::Get().Order();
    auto place = [&order](Handle h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
    const auto textAt = place(d.text), upperAt = place(d.upper), lowerAt = place(d.lower);

    const std::string saved = simhost::SaveDrawingText();
    // Starting afresh empties the model, so the elements and ids checked below can come only from
    // the saved text.
    Start(simhost::Setup{});
    simhost::DrawingError error;
    ASSERT_TRUE(simhost::LoadDrawingText(saved, error)) << error.Text();
    const auto& loaded = simhost::DrawingModel::Get().Order();
    kr::RelationRecord back = Read(loaded[static_cast<size_t>(textAt)]);
    EXPECT_EQ(back.upperText, loaded[static_cast<size_t>(upperAt)]);
    EXPECT_EQ(back.lowerText, loaded[static_cast<size_t>(lowerAt)]);
}

TEST_F(RelationRecordsTest, OlderTagIsKeptForTheNextWriteOnly) {
    drawing().SetGroupScale(1, 2.0);
    Dimension d = MakeDimension(kLinearText, 1, 16);
    auto* header = reinterpret_cast<kh::DimensionGroupRecord*>(simhost::DrawingModel::Get().Record(d.group));
    // The planted record has 0 in its decimals field, so a result of 2 can come only from the
    // group header.
    header->decimalsCode = 2;
    // An older record: drawing lengths, no decimals code.
    Put(d.text, kr::kRelationDataId, "V2.5-1-01", "12.500000000000000000000" "10.000000000" " 0" "000000");
    kr::RelationRecord r = Read(d.text);
    EXPECT_EQ(kr::GetOldRelationTagFlag(), 1);
    EXPECT_EQ(kr::HasCurrentRelationRecord(d.text), 0);
    EXPECT_DOUBLE_EQ(r.value, 12.5);      // not converted
    EXPECT_EQ(r.decimalsCode, 2);         // from the group

    // The read above set the older-tag flag, and this write uses it up. The value goes out as 12.5
    // although the layer scale is 2.0; in the current form it would be stored as 25.
    ASSERT_NE(kr::WriteRelationRecordFrom(&r), 0);
    EXPECT_EQ(kr::GetOldRelationTagFlag(), 0);
    auto stored = Stored(d.text, kr::kRelationDataId);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "V2.5-1-01");
    EXPECT_EQ(stored[0].second.substr(0, 24), "12.500000000000000000000");

    // The next write is of the current form again.
    Handle other = AddText(kLinearText);
    AddDimensionGroup(1, {other});
    ASSERT_EQ(kr::WriteValueTextRelationRecord(other, 1, 4.0, 0), 1);
    EXPECT_EQ(Stored(other, kr::kRelationDataId)[0].first, "V2.5-1-02");
}

TEST_F(RelationRecordsTest, NegativeDecimalsCodesAreRoundings) {
    Dimension d = MakeDimension(kLinearText, 1);
    // A stored negative code c reads as 9 - c, so -1, -2 and -3 become 10, 11 and 12, above the
    // one-digit decimals codes.
    for (int code : {-1, -2, -3}) {
        char text[kr::kRecordTextSize] = {};
        kr::AppendFixedDouble(text, sizeof text, 5.0, 24);
        kr::AppendFixedDouble(text, sizeof text, 1.0, 12);
        kr::AppendFixedInt(text, sizeof text, code, 2);
        // Five flags and tolerance mode 0 complete the 44 characters of a short record.
        std::strcat(text, "000000");
        Put(d.text, kr::kRelationDataId, "V2.5-1-02", text);
        EXPECT_EQ(Read(d.text).decimalsCode, 9 - code);
    }
}

TEST_F(RelationRecordsTest, StoredTextsThatAreNotTheLibrarysReadSafely) {
    Dimension linear = MakeDimension(kLinearText, 1);
    Dimension chamfer = MakeDimension(kChamferText, 4);
    // Longer than the fields together, so each takes its full width of nines: 24 digits make about
    // 1e24, two make the decimals code 99 and one makes mode 9. The fit symbol is cut to 3
    // characters and the file name to 15, which leaves room for the terminators.
    const std::string huge(2000, '9');
    struct Case {
        const char* what;
        Handle text;
        std::string data;
        double value;
        int decimals;
        int mode;
        const char* fitSymbol;
        const char* fitFile;
    } cases[] = {
        {"empty", linear.text, "", 0.0, 0, 0, "", ""},
        {"one digit", linear.text, "7", 7.0, 0, 0, "", ""},
        {"value only", linear.text, "12.5", 12.5, 0, 0, "", ""},
        {"not digits", linear.text, std::string(60, 'x'), 0.0, 0, 0, "", ""},
        {"mode without its fields", linear.text, std::string(24, ' ') + "1.0" + std::string(9, ' ') + " 3000002", 0.0,
         3, 2, "", ""},
        {"related ids not digits", linear.text,
         std::string(24, '0') + std::string(12, '0') + " 200001" + std::string(48, '#') + "2" + "1" +
             std::string(24, '?') + "H7  " + std::string(12, 'z') + "FILE.DAT",
         0.0, 2, 2, "H7", "FILE.DAT"},
        {"overlong", linear.text, huge, 1e24, 99, 9, "999", "999999999999999"},
        {"chamfer short", chamfer.text, "3.5" + std::string(21, ' ') + "1.5", 3.5, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        Put(c.text, kr::kRelationDataId, "V2.5-1-02", c.data);
        kr::RelationRecord r{};
        // The fill makes a field that the reader fails to set visible, since it would not compare
        // equal to the expected zero or empty string. The text handle is the reader's input and
        // has to be set after the fill.
        std::memset(&r, 0x5A, sizeof r);
        r.text = c.text;
        ASSERT_EQ(kr::ReadRelationRecord(&r), 1) << c.what;
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.what;
        EXPECT_EQ(r.decimalsCode, c.decimals) << c.what;
        EXPECT_EQ(r.toleranceMode, c.mode) << c.what;
        // Both terminators are looked for inside the arrays first. An ASSERT stops the test here,
        // so the string comparisons below cannot run past an unterminated array.
        ASSERT_NE(std::memchr(r.fitSymbol, 0, sizeof r.fitSymbol), nullptr) << c.what;
        ASSERT_NE(std::memchr(r.fitFileName, 0, sizeof r.fitFileName), nullptr) << c.what;
        EXPECT_STREQ(r.fitSymbol, c.fitSymbol) << c.what;
        EXPECT_STREQ(r.fitFileName, c.fitFile) << c.what;
        if (c.text == linear.text) {
            for (Handle e : r.related) EXPECT_EQ(e, 0u) << c.what;  // no id names a member
        }
    }
    // The chamfer's second value is read from its own field.
    EXPECT_DOUBLE_EQ(Read(chamfer.text).secondValue, 1.5);
}

// Two tags on one text give two records. The fields come from the one put last, value 2, yet the
// older-tag flag is raised because one of the records has the older tag. Deleting the older record
// leaves the current one in place.
TEST_F(RelationRecordsTest, TheLastOfSeveralRecordsGivesTheFields) {
    Dimension d = MakeDimension(kLinearText, 1);
    Put(d.text, kr::kRelationDataId, "V2.5-1-01", "1");
    Put(d.text, kr::kRelationDataId, "V2.5-1-02", "2");
    kr::RelationRecord r = Read(d.text);
    EXPECT_DOUBLE_EQ(r.value, 2.0);
    EXPECT_EQ(kr::GetOldRelationTagFlag(), 1);  // an older record is among them
    kr::DeleteOldRelationRecord(d.text);
    EXPECT_EQ(kr::HasCurrentRelationRecord(d.text), 1);
}

// Two conventions meet here. ReadRelationRecord leaves the caller's record and the older-tag flag
// as they were when it finds nothing, whereas the smaller getters set their outputs to 0 and
// return 0. The setters return 0 as well and do not create a record.
TEST_F(RelationRecordsTest, WithoutARecordNothingIsTouched) {
    Dimension d = MakeDimension(kLinearText, 1);
    kr::SetOldRelationTagFlag(1);
    kr::RelationRecord r{};
    std::memset(&r, 0x33, sizeof r);
    r.text = d.text;
    kr::RelationRecord before = r;
    EXPECT_EQ(kr::ReadRelationRecord(&r), 0);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    EXPECT_EQ(kr::GetOldRelationTagFlag(), 1);
    kr::SetOldRelationTagFlag(0);

    double value = 9.0, second = 9.0;
    EXPECT_EQ(kr::ReadStoredDimensionValues(d.text, &value, &second), 0);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(second, 0.0);
    int flag = 9;
    EXPECT_EQ(kr::GetRelationLayerScaleFlag(d.text, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(kr::SetRelationSpareFlag(d.text, 1), 0);
    EXPECT_EQ(kr::SetRelationValues(d.text, 1.0, 1.0), 0);
    EXPECT_TRUE(Stored(d.text, kr::kRelationDataId).empty());
    // Writers refuse a text that is not there.
    EXPECT_EQ(kr::WriteValueTextRelationRecord(0, 1, 1.0, 0), 0);
    EXPECT_EQ(kr::WriteRelationRecord(kr::RelationRecord{}), 0);
}

TEST_F(RelationRecordsTest, RefusedRecordIsAFailure) {
    Dimension d = MakeDimension(kLinearText, 1);
    // Cleared first, so that the check below shows whether the refused write set it. The refusal
    // is spent on that write, and the same call then succeeds and sets the element.
    kr::SetRelationTextElement(0);
    host().FailRequest(2325, 1);  // the host refuses the add
    EXPECT_EQ(kr::WriteValueTextRelationRecord(d.text, 1, 12.5, 0), 0);
    EXPECT_EQ(kr::GetRelationTextElement(), 0u);
    EXPECT_TRUE(Stored(d.text, kr::kRelationDataId).empty());
    ASSERT_EQ(kr::WriteValueTextRelationRecord(d.text, 1, 12.5, 0), 1);
    EXPECT_EQ(kr::GetRelationTextElement(), d.text);
}

// Each setter works on the stored record and must carry over what the others wrote, so all of them
// run before the one read that checks the fields. Kind 4 is used because it has a second value.
TEST_F(RelationRecordsTest, FieldSettersChangeOnlyTheirFields) {
    Dimension d = MakeDimension(kChamferText, 4);
    ASSERT_EQ(kr::WriteValueTextRelationRecord2(d.text, 2, 5.0, 1.25, 0), 1);
    EXPECT_EQ(kr::SetRelationNumberFormat(d.text, 4, 4, 2), 1);
    EXPECT_EQ(kr::SetRelationSpareFlag(d.text, 1), 1);
    EXPECT_EQ(kr::SetRelationLayerScaleFlag(d.text, 1), 1);
    // The -1.0 itself is not stored: the value changes to 6 and the second value stays at the 1.25
    // written at the start.
    EXPECT_EQ(kr::SetRelationValues(d.text, 6.0, -1.0), 1);  // a negative second value is kept
    kr::RelationRecord r = Read(d.text);
    EXPECT_DOUBLE_EQ(r.value, 6.0);
    EXPECT_DOUBLE_EQ(r.secondValue, 1.25);
    EXPECT_EQ(r.decimalsCode, 4);
    EXPECT_EQ(r.zeroSuppression, 4);
    EXPECT_EQ(r.groupingKind, 2);
    EXPECT_EQ(r.spareFlag, 1);
    int flag = 0;
    EXPECT_EQ(kr::GetStoredZeroSuppression(d.text, &flag), 1);
    EXPECT_EQ(flag, 1);  // style 4: on
    EXPECT_EQ(kr::GetRelationLayerScaleFlag(d.text, &flag), 1);
    EXPECT_EQ(flag, 1);
    // Here 2.0 is not negative, so it does replace the second value, and the layer scale flag set
    // earlier goes back to 0.
    EXPECT_EQ(kr::SetRelationValuesClearScaleFlag(d.text, 7.0, 2.0), 1);
    r = Read(d.text);
    EXPECT_DOUBLE_EQ(r.secondValue, 2.0);
    EXPECT_EQ(r.layerScaleFlag, 0);
    double value = 0, second = 0;
    EXPECT_EQ(kr::ReadStoredDimensionValues(d.text, &value, &second), 1);
    EXPECT_DOUBLE_EQ(value, 7.0);
    EXPECT_DOUBLE_EQ(second, 2.0);
}

TEST_F(RelationRecordsTest, BaseTextValueFromTheSecondMemberOn) {
    Handle first = AddText(170);
    Handle plain = AddText(170);  // no record
    Handle base = AddText(370);
    Handle group = AddDimensionGroup(14, {first, plain, base});
    kr::RelationRecord r{};
    r.text = first;
    r.value = 1.0;
    ASSERT_NE(kr::WriteRelationRecord(r), 0);
    // Only the first member has a record so far, and it is passed over, so the result is 0 and not
    // 1. Once the third member has a record its 8.5 is returned, although the second member still
    // has none. Group handle 0 gives 0.
    EXPECT_DOUBLE_EQ(kr::GetBaseTextStoredValue(group), 0.0);
    r.text = base;
    r.value = 8.5;
    ASSERT_NE(kr::WriteRelationRecord(r), 0);
    EXPECT_DOUBLE_EQ(kr::GetBaseTextStoredValue(group), 8.5);
    EXPECT_DOUBLE_EQ(kr::GetBaseTextStoredValue(0), 0.0);
}

}  // namespace

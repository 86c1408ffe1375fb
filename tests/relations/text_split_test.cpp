// Splitting dimension value texts into prefix, number and suffix through the
// simulated host: the parse of texts without a record, the split around the
// number a relation record gives, and the decimals of a formatted value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/messages.h"
#include "relations/group_relations.h"
#include "relations/relation_data.h"
#include "relations/relation_records.h"
#include "relations/text_split.h"
#include "relation_fixture.h"

namespace kr = kovren::relations;
namespace kh = kovren::host;

namespace {

constexpr uint16_t kLinearText = 114;

// Result buffers of exactly the documented size on the heap, so that the
// sanitizer sees any write past them.
struct Pieces {
    std::vector<char> prefix = std::vector<char>(kr::kSplitTextSize, 'x');
    std::vector<char> number = std::vector<char>(kr::kSplitTextSize, 'x');
    std::vector<char> suffix = std::vector<char>(kr::kSplitTextSize, 'x');
    int kind = -1;
    std::string P() const { return prefix.data(); }
    std::string N() const { return number.data(); }
    std::string S() const { return suffix.data(); }
};

class TextSplitTest : public RelationHostTest {
protected:
    void TearDown() override {
        kr::SetKeepGroupSeparators(0);
        kr::SetSplitTextOverride(nullptr);
        kr::SetOldRelationTagFlag(0);
        RelationHostTest::TearDown();
    }
    static int Split(Handle text, Pieces* p) {
        return kr::SplitDimensionText(text, &p->kind, p->prefix.data(), p->number.data(), p->suffix.data());
    }
    // A value text as the only text of a dimension group behind a line.
    static Handle GroupedText(uint16_t code, const char* string, uint16_t kind = 1, kh::LayerCode layer = 0) {
        Handle text = AddText(code, string, layer);
        AddDimensionGroup(kind, {AddLine(110), text});
        return text;
    }
};

struct ParseCase {
    const char* text;
    const char* prefix;
    const char* number;
    const char* suffix;
    int kind;
};

TEST_F(TextSplitTest, TextsWithoutRecordAreParsed) {
    const ParseCase cases[] = {
        {"12.5", "", "12.5", "", 0},
        {"R12.5", "R", "12.5", "", 0},
        {"12.5mm", "", "12.5", "mm", 0},
        {"(12.5)", "(", "12.5", ")", 0},
        {"7", "", "7", "", 0},
        {"-5", "", "-5", "", 0},
        {"M-10", "M-", "10", "", 0},   // a dash after a prefix is the prefix's
        {"12-3", "12-", "3", "", 0},    // digits before a dash stay in the prefix
        {"2x3.5", "2x", "3.5", "", 0},  // a lone digit followed by a letter is no number
        {"1,234.5", "", "1234.5", "", 1},
        {"1 234", "", "1234", "", 2},
        {"12.5\"", "", "12.5\"", "", 0},
        {"ABC", "ABC", "", "", 0},
        {"", "", "", "", 0},
        // Shift-JIS: the diameter and square marks, the plus-minus mark, and a
        // character whose second byte is a backslash before a "U".
        {"\x83\xD3" "20", "\x83\xD3", "20", "", 0},
        {"\x81\xA0" "1,250", "\x81\xA0", "1250", "", 1},
        {"\x81\x7D" "0.05", "\x81\x7D", "0.05", "", 0},
        {"\x83\x5CU12", "\x83\x5CU", "12", "", 0},
        // Escapes are kept whole, whatever their digits; a cut-off one ends the text.
        {"\\U+00B112.5", "\\U+00B1", "12.5", "", 0},
        {"\\u+003112", "\\u+0031", "12", "", 0},
        {"t\\U+00", "t\\U+00", "", "", 0},
    };
    for (const ParseCase& c : cases) {
        Pieces p;
        ASSERT_EQ(Split(AddText(kLinearText, c.text), &p), 1) << c.text;
        EXPECT_EQ(p.P(), c.prefix) << c.text;
        EXPECT_EQ(p.N(), c.number) << c.text;
        EXPECT_EQ(p.S(), c.suffix) << c.text;
        EXPECT_EQ(p.kind, c.kind) << c.text;
    }
}

TEST_F(TextSplitTest, KeptSeparatorsStayInTheNumber) {
    kr::SetKeepGroupSeparators(1);
    Pieces p;
    ASSERT_EQ(Split(AddText(kLinearText, "R1,234,567.5mm"), &p), 1);
    EXPECT_EQ(p.N(), "1,234,567.5");
    EXPECT_EQ(p.kind, 1);
    EXPECT_EQ(p.S(), "mm");
}

TEST_F(TextSplitTest, LongTextsAreCutToTheBuffers) {
    struct Case {
        std::string text;
        size_t prefix, number, suffix;
    } cases[] = {
        {std::string(255, 'A'), 255, 0, 0},                         // fills the buffer exactly
        {std::string(400, 'A') + "12", 255, 0, 0},                  // overruns: the number is cut off
        {std::string(253, 'A') + "1234567", 253, 2, 0},             // the number cut to what fits
        {"12.5" + std::string(300, 'm'), 0, 4, 251},                // the suffix cut
        {std::string(254, 'A') + "\x83\xD3" "5", 254, 0, 0},         // no half of a double-byte character
    };
    for (const Case& c : cases) {
        Pieces p;
        ASSERT_EQ(Split(AddText(kLinearText, c.text.c_str()), &p), 1);
        EXPECT_EQ(p.P().size(), c.prefix) << c.text.size();
        EXPECT_EQ(p.N().size(), c.number) << c.text.size();
        EXPECT_EQ(p.S().size(), c.suffix) << c.text.size();
    }
}

TEST_F(TextSplitTest, OverrideTextIsParsedOnceAndDroppedOnEveryExit) {
    Handle text = AddText(kLinearText, "12");
    Pieces p;
    kr::SetSplitTextOverride("R7.5");
    ASSERT_EQ(Split(text, &p), 1);
    EXPECT_EQ(p.P(), "R");
    EXPECT_EQ(p.N(), "7.5");
    ASSERT_EQ(Split(text, &p), 1);
    EXPECT_EQ(p.N(), "12");

    // A refused element uses it up too, and leaves the pieces empty.
    kr::SetSplitTextOverride(std::string(300, '9').c_str());
    EXPECT_EQ(Split(AddLine(110), &p), 0);
    EXPECT_EQ(p.P() + p.N() + p.S(), "");
    EXPECT_EQ(Split(0, &p), 0);
    ASSERT_EQ(Split(text, &p), 1);
    EXPECT_EQ(p.N(), "12");
    EXPECT_EQ(kr::SplitDimensionText(text, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(TextSplitTest, SplitAroundNumberTakesTheFirstWholeMatch) {
    struct Case {
        const char* number;
        const char* text;
        int result;
        const char* prefix;
        const char* digits;
        const char* suffix;
    } cases[] = {
        {"12.5", "R12.5mm", 1, "R", "12.5", "mm"},
        {"1,234.5", "\x83\xD3" "1,234.5", 1, "\x83\xD3", "1234.5", ""},
        {"1 234", "1 234 x", 1, "", "1234", " x"},
        {"2", "12-2", 1, "1", "2", "-2"},
        {"-3", "10-3", 1, "10", "-3", ""},
        {"1", "\\U+00311", 1, "\\U+0031", "1", ""},  // not inside an escape
        {"12.5", "R12.6", 0, "", "", ""},
        {"", "12", 0, "", "", ""},
        {"12", "", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        Pieces p;
        EXPECT_EQ(kr::SplitAroundNumber(c.number, c.text, p.prefix.data(), p.number.data(), p.suffix.data()),
                  c.result)
            << c.text;
        EXPECT_EQ(p.P(), c.prefix) << c.text;
        EXPECT_EQ(p.N(), c.digits) << c.text;
        EXPECT_EQ(p.S(), c.suffix) << c.text;
    }
    // Inputs of any length fit the buffers.
    std::string longNumber(254, '1');
    std::string longText = "R" + longNumber + std::string(100, 'm');
    Pieces p;
    EXPECT_EQ(kr::SplitAroundNumber(longNumber.c_str(), longText.c_str(), p.prefix.data(), p.number.data(),
                                    p.suffix.data()),
              1);
    EXPECT_EQ(p.P(), "R");
    EXPECT_EQ(p.N().size(), 254u);
    EXPECT_EQ(p.S(), "");
    EXPECT_EQ(kr::SplitAroundNumber(std::string(300, '1').c_str(), std::string(300, '1').c_str(), p.prefix.data(),
                                    p.number.data(), p.suffix.data()),
              1);  // both cut alike
    EXPECT_EQ(p.N().size(), 255u);
}

TEST_F(TextSplitTest, RecordNumberIsFoundInTheText) {
    struct Case {
        const char* text;
        double value;
        int decimals, zeroSuppression, grouping;
        const char* prefix;
        const char* number;
        const char* suffix;
        int kind;
    } cases[] = {
        {"R12.50mm", 12.5, 2, 0, 0, "R", "12.50", "mm", 0},
        {"R12.5mm", 12.5, 2, 1, 0, "R", "12.5", "mm", 0},     // zero suppression
        {"R12.5mm", 12.5, 2, 4, 0, "R", "12.5", "mm", 0},     // 4 stands for on
        {"R12.50mm", 12.5, 2, 3, 0, "R", "12.50", "mm", 0},   // 3 for off
        {"\x83\xD3" "1,234.5", 1234.5, 1, 0, 1, "\x83\xD3", "1234.5", "", 1},
        {"12.05", 12.0, 0, 0, 0, "", "12", "", 0},            // a differently rounded text
        {"12.0", 12.0, 0, 0, 0, "", "12", "", 0},
        {"0.0", 0.0, 0, 0, 0, "", "0", ".0", 0},              // below 1 the zeros stay
        {"12.7 mm", 12.0, 0, 0, 0, "", "12", "", 0},
        {"12 mm", 12.0, 0, 0, 0, "", "12", " mm", 0},
        {"12+0.1", 12.0, 0, 0, 0, "", "12", "", 0},
        {"12-0.1", 12.0, 0, 0, 0, "", "12", "-0.1", 0},
        {"112", 12.0, 0, 0, 0, "1", "12", "", 0},             // a current record keeps the prefix
        // Not found: the text is parsed, with its own grouping.
        {"R9 999", 12.5, 2, 0, 1, "R", "9999", "", 2},
    };
    for (const Case& c : cases) {
        Handle text = GroupedText(kLinearText, c.text);
        ASSERT_EQ(kr::WriteValueTextRelationRecord(text, c.decimals, c.value, 0), 1);
        ASSERT_EQ(kr::SetRelationNumberFormat(text, c.decimals, c.zeroSuppression, c.grouping), 1);
        Pieces p;
        ASSERT_EQ(Split(text, &p), 1) << c.text;
        EXPECT_EQ(p.P(), c.prefix) << c.text;
        EXPECT_EQ(p.N(), c.number) << c.text;
        EXPECT_EQ(p.S(), c.suffix) << c.text;
        EXPECT_EQ(p.kind, c.kind) << c.text;
    }
}

TEST_F(TextSplitTest, UnreadableRecordLeavesTheTextToTheParse) {
    Handle text = GroupedText(kLinearText, "12.05");
    ASSERT_EQ(kr::WriteValueTextRelationRecord(text, 0, 12.0, 0), 1);
    Pieces p;
    ASSERT_EQ(Split(text, &p), 1);
    EXPECT_EQ(p.N(), "12");
    host().FailRequest(kh::msg::FindUserAttribute, 1);  // the host finds no record this time
    ASSERT_EQ(Split(text, &p), 1);
    EXPECT_EQ(p.N(), "12.05");
    EXPECT_EQ(p.S(), "");
}

TEST_F(TextSplitTest, RecordValueTakesScalesUnitsAndBases) {
    drawing().SetGroupScale(1, 2.0);  // layer group 1 draws at half size
    constexpr kh::LayerCode kHalf = 16;
    struct Case {
        uint16_t code, kind;
        kh::LayerCode layer;
        double value;
        double groupScale;  // 0: no group record
        int unit;
        const char* text;
        const char* number;
        const char* suffix;
    } cases[] = {
        {kLinearText, 1, 0, 12.5, 0.0, 0, "12.5", "12.5", ""},
        {kLinearText, 1, kHalf, 12.5, 0.0, 0, "25", "25", ""},        // the real length
        {kLinearText, 1, 0, 12.5, 2.0, 0, "25", "25", ""},            // the group's scale
        {134, 3, kHalf, 30.0, 0.0, 0, "30", "30", ""},                // angles are not lengths
        {kLinearText, 1, 0, 25.4, 1.0, 4, "1\"", "1", ""},             // inch: the mark goes
        {kLinearText, 1, 0, 50.8, 1.0, 4, "2\" x", "2", " x"},
    };
    for (const Case& c : cases) {
        Handle text = AddText(c.code, c.text, c.layer);
        Handle group = AddDimensionGroup(c.kind, {AddLine(110), text});
        if (c.groupScale != 0.0) {
            kr::GroupRelationRecord g{};
            g.group = group;
            g.unitCode = c.unit;
            g.scale = c.groupScale;
            ASSERT_NE(kr::WriteGroupRelationRecord(g), 0);
        }
        ASSERT_EQ(kr::WriteValueTextRelationRecord(text, 0, c.value, 0), 1);
        ASSERT_EQ(kr::SetRelationNumberFormat(text, 0, 1, 0), 1);
        Pieces p;
        ASSERT_EQ(Split(text, &p), 1) << c.text;
        EXPECT_EQ(p.P(), "") << c.text;
        EXPECT_EQ(p.N(), c.number) << c.text;
        EXPECT_EQ(p.S(), c.suffix) << c.text;
    }
}

TEST_F(TextSplitTest, AccumulatedKindsCountFromTheBaseText) {
    drawing().SetGroupScale(1, 2.0);
    constexpr kh::LayerCode kHalf = 16;
    struct Case {
        uint16_t baseCode, code;
        const char* text;
    } cases[] = {
        {170, 174, "20"},  // (15 - 10) * 2 + 10
        {370, 374, "40"},  // 15 * 2 + 10
    };
    for (const Case& c : cases) {
        Handle base = AddText(c.baseCode, "10", kHalf);
        Handle text = AddText(c.code, c.text, kHalf);
        AddDimensionGroup(7, {AddLine(110), base, text});
        ASSERT_EQ(kr::WriteValueTextRelationRecord(base, 0, 10.0, 0), 1);
        ASSERT_EQ(kr::WriteValueTextRelationRecord(text, 0, 15.0, 0), 1);
        Pieces p;
        ASSERT_EQ(Split(text, &p), 1);
        EXPECT_EQ(p.N(), c.text) << c.code;
        EXPECT_EQ(p.S(), "") << c.code;
    }
}

TEST_F(TextSplitTest, OlderRecordDropsNumericPieces) {
    // Older records hold drawing lengths and the decimals code 0.
    Handle text = GroupedText(kLinearText, "112.0");
    Put(text, kr::kRelationDataId, "V2.5-1-01", "12.000000000000000000000" "10.000000000" " 0" "000000");
    Pieces p;
    ASSERT_EQ(Split(text, &p), 1);
    EXPECT_EQ(p.P(), "");
    EXPECT_EQ(p.N(), "12");
    EXPECT_EQ(p.S(), "");
}

TEST_F(TextSplitTest, FormattedDecimalsFollowTheHost) {
    struct Case {
        int places;
        const char* attributes;
        double value;
        int count;
    } cases[] = {
        {3, "", 1.5, 3},
        {0, "", 1.5, 0},
        {-1, "", 1234.5, 0},  // a rounding code: no point
        {2, "[PROPORTION]\r\nDimComma_Qty=1\r\n", 1234.5, 2},
        {2, "[PROPORTION]\r\nDimLengthUnit=4\r\n", 1.5, 2},  // the inch mark is no decimal
    };
    for (const Case& c : cases) {
        WriteAttributeFile(c.attributes);
        drawing().decimalPlaces = c.places;
        drawing().format.zeroSuppression = 0;
        int count = -1;
        EXPECT_EQ(kr::CountFormattedDecimals(c.value, &count), 1);
        EXPECT_EQ(count, c.count) << c.places << c.attributes;
    }
    EXPECT_EQ(kr::CountFormattedDecimals(1.0, nullptr), 1);
}

}  // namespace

// The fixed-width field codec and the field texts of relation records,
// without a host.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "relations/fixed_fields.h"
#include "relations/relation_records.h"

namespace kr = kovren::relations;

namespace {

// The buffer starts zeroed because the append function looks for the end of the text already
// there. A refused field is reported here and gives an empty string.
std::string Double(double value, int width) {
    char text[kr::kRecordTextSize] = {};
    EXPECT_EQ(kr::AppendFixedDouble(text, sizeof text, value, width), 1);
    return text;
}

// The number of decimals follows from the width: "12." leaves 21 of 24 columns, "-3." leaves 9 of
// 12. For 999999998.5 ten columns go to the digits and the point, so two decimals remain. Values
// that cannot be shown become a zero of full width.
TEST(RelationFields, DoublesKeepTheirWidth) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int width;
        const char* text;
    } cases[] = {
        {12.5, 24, "12.500000000000000000000"},
        {-3.25, 12, "-3.250000000"},
        {10.0, 12, "10.000000000"},
        {1e-13, 12, "0.0000000000"},   // too small: zero
        {-1e-13, 12, "0.0000000000"},
        {1e9, 12, "0.0000000000"},     // too large: zero
        {-999999999.0, 12, "0.0000000000"},
        {999999998.5, 12, "999999998.50"},
        {nan, 12, "0.0000000000"},     // no number: zero, never a shorter field
        {inf, 24, "0.0000000000000000000000"},
        {0.5, 0, ""},
        {1.0, 1, "1"},
    };
    for (const Case& c : cases) {
        std::string text = Double(c.value, c.width);
        EXPECT_EQ(text, c.text) << c.value << " in " << c.width;
        // Readers find a field by its column alone, so one field a character short would shift all
        // that follow it.
        EXPECT_EQ(text.size(), static_cast<size_t>(c.width));
    }
}

// Numbers stand at the right of their field and texts at the left. What is too long loses its end
// in both cases, so 12 in one column becomes "1" and -5 becomes a lone "-".
TEST(RelationFields, IntegersAndTextsKeepTheirWidth) {
    struct IntCase {
        int value;
        int width;
        const char* text;
    } ints[] = {{1, 2, " 1"}, {12, 1, "1"}, {-5, 1, "-"}, {-3, 2, "-3"}, {1234, 12, "        1234"},
                {INT_MIN, 12, " -2147483648"}, {0, 12, "           0"}};
    for (const IntCase& c : ints) {
        char text[64] = {};
        ASSERT_EQ(kr::AppendFixedInt(text, sizeof text, c.value, c.width), 1);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    struct TextCase {
        const char* string;
        int width;
        const char* text;
    } texts[] = {{"H7", 4, "H7  "}, {"abcdef", 4, "abcd"}, {nullptr, 3, "   "}, {"", 0, ""}};
    for (const TextCase& c : texts) {
        char text[64] = {};
        ASSERT_EQ(kr::AppendFixedText(text, sizeof text, c.string, c.width), 1);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(RelationFields, WritersRefuseWhatDoesNotFit) {
    char text[6] = "abc";
    // Three characters are there, three are asked for and one is the terminating zero: 7 does not
    // fit into 6. A refused field leaves the text as it was, not half written. With width 2 the
    // sum is exactly 6.
    EXPECT_EQ(kr::AppendFixedInt(text, sizeof text, 7, 3), 0);  // needs 7 bytes with the zero
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(kr::AppendFixedInt(text, sizeof text, 7, 2), 1);
    EXPECT_STREQ(text, "abc 7");
    char wide[200] = {};
    EXPECT_EQ(kr::AppendFixedDouble(wide, sizeof wide, 1.0, kr::kMaxFieldWidth + 1), 0);
    EXPECT_EQ(kr::AppendFixedText(wide, sizeof wide, "x", -1), 0);
    EXPECT_EQ(kr::AppendFixedInt(wide, sizeof wide, 1, kr::kMaxFieldWidth), 1);
    // The length is exactly one field, which also shows that the two refused calls before it added
    // nothing.
    EXPECT_EQ(std::strlen(wide), static_cast<size_t>(kr::kMaxFieldWidth));
}

// The end column is exclusive and -1 means the end of the text. Columns 6 to 10 hold " 3.5",
// giving 3 and 3.5, while 8 to 40 is clipped to ".5". A start behind the text, a reversed range
// and a negative start give 0.
TEST(RelationFields, ReadersStayInsideTheText) {
    const char* text = "  12ab 3.5";
    struct Case {
        int from, to;
        int integer;
        double real;
    } cases[] = {
        {0, 4, 12, 12.0}, {4, 6, 0, 0.0},   {6, 10, 3, 3.5}, {6, -1, 3, 3.5}, {8, 40, 0, 0.5},
        {20, 30, 0, 0.0}, {5, 3, 0, 0.0},   {-4, 2, 0, 0.0},
    };
    for (const Case& c : cases) {
        // Markers that no case expects, so that a result left unwritten would show. The value
        // comes back both ways, as the return value and through the pointer.
        int i = -1;
        double d = -1.0;
        EXPECT_EQ(kr::ParseFixedInt(text, &i, c.from, c.to), c.integer) << c.from << "-" << c.to;
        EXPECT_EQ(i, c.integer);
        EXPECT_DOUBLE_EQ(kr::ParseFixedDouble(text, &d, c.from, c.to), c.real) << c.from << "-" << c.to;
    }
    // Numbers beyond the range of int stop at its ends instead of wrapping, and the result pointer
    // may be null.
    EXPECT_EQ(kr::ParseFixedInt("999999999999", nullptr, 0, 12), INT_MAX);
    EXPECT_EQ(kr::ParseFixedInt("-99999999999", nullptr, 0, 12), INT_MIN);
    EXPECT_EQ(kr::ParseFixedInt(nullptr, nullptr, 0, 12), 0);

    char out[8];
    // Blanks are dropped inside the text as well as around it. The range ends at column 5, just
    // before the "x".
    EXPECT_EQ(kr::ParseFixedTextNoBlanks(" H 7 x", out, sizeof out, 0, 5), 2);
    EXPECT_STREQ(out, "H7");
    EXPECT_EQ(kr::ParseFixedTextNoBlanks("abcdefghijkl", out, sizeof out, 0, -1), 7);  // cut to the buffer
    EXPECT_STREQ(out, "abcdefg");
    // Nothing is read from behind the end, but the buffer is still emptied, so the "abcdefg" of
    // the previous call does not linger.
    EXPECT_EQ(kr::ParseFixedTextNoBlanks("ab", out, sizeof out, 5, -1), 0);
    EXPECT_STREQ(out, "");
}

TEST(RelationFields, StoredTextsAreCutAndTerminated) {
    std::string big(700, '9');
    char text[kr::kRecordTextSize];
    // One place of the buffer is kept for the zero, so 511 of the 700 characters are copied.
    EXPECT_EQ(kr::CopyStoredText(big.data(), static_cast<int>(big.size()), text), 511);
    EXPECT_EQ(std::strlen(text), 511u);
    const char inner[] = {'1', '2', '\0', '3'};
    // The copy ends at the first zero even when the given length goes further, so the count
    // returned matches what strlen would give.
    EXPECT_EQ(kr::CopyStoredText(inner, 4, text), 2);
    EXPECT_STREQ(text, "12");
    EXPECT_EQ(kr::CopyStoredText("abc", -3, text), 0);
    EXPECT_EQ(kr::CopyStoredText(nullptr, 3, text), 0);
    EXPECT_STREQ(text, "");
}

// The smallest useful record: no related elements and tolerance mode 0, so none of the optional
// fields appear in its text.
kr::RelationRecord LinearRecord() {
    kr::RelationRecord r{};
    r.value = 12.5;
    r.formDistance = 10.0;
    r.decimalsCode = 1;
    return r;
}

TEST(RelationFields, TextLayoutOfALinearValue) {
    char text[kr::kRecordTextSize];
    kr::RelationIds ids{};
    ASSERT_EQ(kr::FormatRelationText(LinearRecord(), ids, 1, text, sizeof text), 1);
    // 24 columns of value, 12 of form distance, two of decimals (" 1"), then six single digits,
    // the last of which is the tolerance mode.
    EXPECT_STREQ(text, "12.50000000000000000000010.000000000 1000000");

    kr::RelationRecord r = LinearRecord();
    r.decimalsCode = 2;
    r.zeroSuppression = 1;
    r.relatedFlag = 1;
    ids.related[0] = 1234;
    ids.related[1] = 1240;
    ASSERT_EQ(kr::FormatRelationText(r, ids, 1, text, sizeof text), 1);
    // With relatedFlag set, four ids of twelve columns come between the flag and the tolerance
    // mode. Ids that were not given are written as 0, which keeps the columns behind them in
    // place.
    EXPECT_STREQ(text, "12.50000000000000000000010.000000000 201001"
                       "        1234        1240           0           0"
                       "0");
    // A radius text names no elements: the ids are left out.
    ASSERT_EQ(kr::FormatRelationText(r, ids, 2, text, sizeof text), 1);
    // The related flag keeps its 1 although no ids follow, so a reader has to know the kind to
    // find the tolerance mode in the next column.
    EXPECT_STREQ(text, "12.50000000000000000000010.000000000 2010010");
}

TEST(RelationFields, TextLayoutRoundTripsByKindAndMode) {
    for (int kind : {1, 2, 3, 4, 5, 9, 14}) {
        for (int mode : {0, 1, 2, 4}) {
            kr::RelationRecord r = LinearRecord();
            // Only kind 4 gets a second value here; for the others 0 is expected back.
            r.secondValue = kind == 4 ? 3.75 : 0.0;
            r.decimalsCode = 12;
            r.groupingKind = 2;
            r.zeroSuppression = 4;
            r.layerScaleFlag = 1;
            r.spareFlag = 1;
            r.relatedFlag = 1;
            r.toleranceMode = mode;
            r.plusMinusFlag = mode != 0 ? 1 : 0;
            // The fit symbol and its file name are part of the text from mode 2 on. In modes 0 and
            // 1 they stay empty on both sides.
            if (mode >= 2) {
                std::strcpy(r.fitSymbol, "h6");
                std::strcpy(r.fitFileName, "USERTOL1.DAT");
            }
            kr::RelationIds ids{{11, 12, 13, 14}, 21, 22, 23};
            char text[kr::kRecordTextSize];
            ASSERT_EQ(kr::FormatRelationText(r, ids, kind, text, sizeof text), 1);
            kr::RelationRecord back{};
            kr::RelationIds backIds{};
            // The kind is not in the text and must be the one used for writing, since it decides
            // which columns exist.
            kr::ParseRelationText(text, kind, &back, &backIds);
            EXPECT_DOUBLE_EQ(back.value, 12.5) << kind << "/" << mode;
            EXPECT_DOUBLE_EQ(back.secondValue, r.secondValue);
            EXPECT_DOUBLE_EQ(back.formDistance, 10.0);
            EXPECT_EQ(back.decimalsCode, 12);
            EXPECT_EQ(back.groupingKind, 2);
            EXPECT_EQ(back.zeroSuppression, 4);
            EXPECT_EQ(back.layerScaleFlag, 1);
            EXPECT_EQ(back.spareFlag, 1);
            EXPECT_EQ(back.relatedFlag, 1);
            EXPECT_EQ(back.toleranceMode, mode);
            EXPECT_EQ(back.plusMinusFlag, r.plusMinusFlag);
            EXPECT_STREQ(back.fitSymbol, r.fitSymbol);
            EXPECT_STREQ(back.fitFileName, r.fitFileName);
            // The ids depend on two conditions: the kind must be able to carry relations, and the
            // tolerance ids also need their mode. For kinds 2, 3 and 4 all of those checked are
            // expected as 0.
            bool capable = kr::IsRelationCapableKind(kind) == 1;
            EXPECT_EQ(backIds.related[3], capable ? 14 : 0);
            EXPECT_EQ(backIds.lowerText, capable && mode != 0 ? 22 : 0);
            EXPECT_EQ(backIds.fitSymbolText, capable && mode >= 2 ? 23 : 0);
        }
    }
}

TEST(RelationFields, FitSymbolsAndFileNamesThatCannotBeStored) {
    kr::RelationRecord r = LinearRecord();
    r.toleranceMode = 2;
    std::strcpy(r.fitSymbol, "j s");
    std::memset(r.fitFileName, 'A', sizeof r.fitFileName);  // 16 characters, no zero
    char text[kr::kRecordTextSize];
    kr::RelationIds ids{};
    ASSERT_EQ(kr::FormatRelationText(r, ids, 1, text, sizeof text), 1);
    kr::RelationRecord back{};
    kr::ParseRelationText(text, 1, &back, &ids);
    EXPECT_STREQ(back.fitSymbol, "js");   // the inner blank is gone
    // A name without a zero in its 16 characters is stored as empty rather than shortened, as a
    // cut name would point to another file.
    EXPECT_STREQ(back.fitFileName, "");   // too long to be stored
    // Four stored characters come back as three, so the field keeps its zero.
    kr::ParseRelationText("12.500000000000000000000"
                          "10.000000000 1000002"
                          "0           0           0"
                          "ABCD           0LONGFILENAMEOVER15.DAT",
                          1, &back, &ids);
    // The 22-character file name is likewise cut to 15. Both results overwrite what the first
    // parse left in the same record.
    EXPECT_STREQ(back.fitSymbol, "ABC");
    EXPECT_EQ(std::strlen(back.fitFileName), 15u);
}

TEST(RelationFields, CapableKinds) {
    // Runs past both ends of the listed kinds, so that negative and unknown numbers are seen to
    // give 0.
    for (int kind = -1; kind <= 16; ++kind) {
        bool capable = kind == 1 || kind == 5 || kind == 6 || kind == 7 || kind == 9 || kind == 10 || kind == 12 ||
                       kind == 13 || kind == 14;
        EXPECT_EQ(kr::IsRelationCapableKind(kind), capable ? 1 : 0) << kind;
    }
}

}  // namespace

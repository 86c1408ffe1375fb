// The one number formatter, option by option.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "dimension/dimension_fixture.h"
#include "dimension/number_format.h"

namespace kd = kovren::dimension;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct FormatCase {
    double value;
    int style;
    int decimals;  // the argument
    int grouping;  // the argument
    int code;      // decimals code of the settings
    int zeroSuppression;
    const char* comma;  // "DimComma_Qty" of the file, null: no key
    int unit;           // "DimLengthUnit"
    const char* text;
    int result;
};

class FormatterTest : public DimensionHostTest {
protected:
    void Configure(const FormatCase& c) {
        drawing().format.decimalsCode = static_cast<uint8_t>(c.code);
        drawing().format.zeroSuppression = static_cast<uint16_t>(c.zeroSuppression);
        std::string file = "[PROPORTION]\r\nDimLengthUnit=" + std::to_string(c.unit) + "\r\n";
        if (c.comma) file += std::string("DimComma_Qty=") + c.comma + "\r\n";
        WriteAttributeFile(file);
    }
    void TearDown() override {
        kd::SetInchMarkOverride(0, 0);
        DimensionHostTest::TearDown();
    }
};

// value, style, decimals, grouping, code, zero suppression, comma, unit -> text
const FormatCase kCases[] = {
    // decimals and the nudge
    {12.345, 1, -10, -1, 2, 0, nullptr, 0, "12.35", 1},
    {1.005, 1, -10, -1, 2, 0, nullptr, 0, "1.01", 1},
    {2.5, 1, -10, -1, 0, 0, nullptr, 0, "3", 1},
    {-2.5, 1, -10, -1, 0, 0, nullptr, 0, "-2", 1},
    {3.14159265, 1, 9, 0, 2, 0, nullptr, 0, "3.141592650", 1},
    {7.0, 1, 0x103, 0, 2, 0, nullptr, 0, "7.000", 1},  // the low byte of the argument
    // tens, hundreds and thousands
    {1234, 1, -10, -1, 11, 0, nullptr, 0, "1200", 1},
    {1250, 1, -10, -1, 11, 0, nullptr, 0, "1300", 1},
    {15, 1, 10, 0, 2, 0, nullptr, 0, "20", 1},
    {-15, 1, 10, 0, 2, 0, nullptr, 0, "-10", 1},
    {1499, 1, 12, 0, 2, 1, nullptr, 0, "1000", 1},
    {1500, 1, 12, 0, 2, 1, nullptr, 0, "2000", 1},
    // codes 13-255 round to a whole number, however large the code
    {2.5, 1, 13, 0, 2, 0, nullptr, 0, "3", 1},
    {2.4, 1, -10, -1, 255, 0, nullptr, 0, "2", 1},
    {123.456, 1, -10, -1, 200, 1, nullptr, 0, "123", 1},
    // zero suppression by the settings and by the style
    {10, 1, -10, -1, 3, 1, nullptr, 0, "10", 1},
    {10.5, 1, -10, -1, 3, 1, nullptr, 0, "10.5", 1},
    {12.25, 1, -10, -1, 2, 1, nullptr, 0, "12.25", 1},
    {0.0, 1, -10, -1, 2, 1, nullptr, 0, "0", 1},
    {12.5, 3, 2, 0, 2, 1, nullptr, 0, "12.50", 1},
    {12.5, 4, 2, 0, 2, 0, nullptr, 0, "12.5", 1},
    {12.5, -1, 2, 0, 2, 1, nullptr, 0, "12.5", 1},  // another style behaves as 1
    // style 0: two decimals, tiny lengths at 0.01, exact halves away from zero
    {0.004, 0, 5, 0, 7, 0, nullptr, 0, "0.01", 1},
    {0.0, 0, 2, 0, 2, 0, nullptr, 0, "0.00", 1},
    {1e-14, 0, 2, 0, 2, 0, nullptr, 0, "0.00", 1},
    {5.0, 0, 2, 0, 2, 0, nullptr, 4, "5.00", 1},  // no inch mark
    {0.125, 0, 2, 0, 2, 0, nullptr, 0, "0.13", 1},
    {-0.125, 0, 2, 0, 2, 0, nullptr, 0, "-0.13", 1},
    {2.675, 0, 2, 0, 2, 0, nullptr, 0, "2.67", 1},  // held just below the half
    {12.5, 0, 2, 0, 2, 1, nullptr, 0, "12.5", 1},   // the settings' suppression stays
    // a large value swallows the nudge: its exact half still goes away from zero
    {-94000329449772.828125, 1, 5, 0, 2, 0, nullptr, 0, "-94000329449772.82813", 1},
    // grouping from the argument and from the file
    {1234567.26, 1, 1, 2, 2, 0, nullptr, 0, "1 234 567.3", 1},
    {1234567.5, 1, 2, 1, 2, 0, nullptr, 0, "1,234,567.50", 1},
    {123456, 1, 0, 1, 2, 0, nullptr, 0, "123,456", 1},
    {-123456, 1, 0, 1, 2, 0, nullptr, 0, "-123,456", 1},
    {123, 1, 0, 1, 2, 0, nullptr, 0, "123", 1},
    {1234567, 1, 0, 9, 2, 0, "1", 0, "1234567", 1},
    {1234567, 1, -10, -1, 0, 0, "9", 0, "1234567", 1},
    {1234567, 1, -10, -1, 0, 0, "1", 0, "1,234,567", 1},
    {1234567, 1, -10, -1, 0, 0, nullptr, 0, "1234567", 1},
    {1234.5, 0, 2, 1, 2, 0, nullptr, 0, "1,234.50", 1},
    // the inch mark
    {1234, 1, 0, 1, 2, 0, nullptr, 4, "1,234\"", 1},
    {25.4, 1, -10, -1, 1, 0, nullptr, 4, "25.4\"", 1},
    {25.4, 1, -10, -1, 1, 0, nullptr, 5, "25.4", 1},
    // a negative zero shows no sign
    {-0.001, 1, -10, -1, 2, 0, nullptr, 0, "0.00", 1},
    {-0.4, 1, -10, -1, 0, 0, nullptr, 0, "0", 1},
    // values without a text of at most 255 characters
    {kNaN, 1, -10, -1, 2, 0, nullptr, 0, "", 0},
    {kInf, 1, -10, -1, 2, 0, nullptr, 0, "", 0},
    {-kInf, 0, 2, 0, 2, 0, nullptr, 0, "", 0},
    {1e300, 1, -10, -1, 9, 0, nullptr, 0, "", 0},
    {1e300, 1, -10, -1, 12, 0, nullptr, 0, "", 0},
    {1.7e308, 1, -10, -1, 12, 0, nullptr, 0, "", 0},
    {1e200, 1, 2, 1, 2, 0, nullptr, 0, "", 0},  // 201 digits and their separators
};

TEST_F(FormatterTest, TableOfOptions) {
    for (const FormatCase& c : kCases) {
        Configure(c);
        char out[kd::kNumberTextSize + 8];
        std::memset(out, '#', sizeof out);
        int result = kd::FormatDimensionNumber(c.value, out, c.style, c.decimals, c.grouping);
        EXPECT_STREQ(out, c.text) << "value " << c.value << " style " << c.style << " code " << c.code;
        EXPECT_EQ(result, c.result) << "value " << c.value;
        EXPECT_EQ(out[kd::kNumberTextSize], '#') << "wrote past 256 bytes for " << c.value;
    }
}

TEST_F(FormatterTest, LongestTextsStayInTheBuffer) {
    Configure({0, 1, -10, -1, 2, 0, nullptr, 4, "", 0});
    char out[kd::kNumberTextSize + 8];
    // 243 digits, the point and 9 decimals: 253 characters, the mark 254.
    std::memset(out, '#', sizeof out);
    ASSERT_EQ(kd::FormatDimensionNumber(1e242, out, 1, 9, 0), 1);
    EXPECT_EQ(std::strlen(out), 254u);
    EXPECT_EQ(out[253], '"');
    EXPECT_STREQ(out + 243, ".000000000\"");
    EXPECT_EQ(kd::FormatDimensionNumber(-1e244, out, 1, 9, 0), 0);  // 256 with sign and mark
    EXPECT_STREQ(out, "");
    EXPECT_EQ(out[kd::kNumberTextSize], '#');
    // A smaller buffer cuts nothing: the text fits or there is none.
    char small[8];
    EXPECT_EQ(kd::FormatDimensionNumber(12.345, small, 1, 2, 0, 7), 1);
    EXPECT_STREQ(small, "12.35\"");
    EXPECT_EQ(kd::FormatDimensionNumber(12.345, small, 1, 2, 0, 6), 0);
    EXPECT_STREQ(small, "");
}

TEST_F(FormatterTest, EveryCodeStaysInTheBuffer) {
    Configure({0, 1, -10, -1, 0, 1, "1", 4, "", 0});
    const double values[] = {1e242, -1e240, 1e179, -1e300, 123.456, -0.5, 1e-300, 9.9999999999999};
    for (int code = 0; code < 256; ++code) {
        drawing().format.decimalsCode = static_cast<uint8_t>(code);
        for (double v : values) {
            for (int grouping : {-1, 0, 2}) {
                char out[kd::kNumberTextSize + 8];
                std::memset(out, '#', sizeof out);
                int result = kd::FormatDimensionNumber(v, out, 1, -10, grouping);
                ASSERT_EQ(out[kd::kNumberTextSize], '#') << code << " " << v;
                ASSERT_LT(std::strlen(out), kd::kNumberTextSize) << code << " " << v;
                ASSERT_EQ(result, out[0] != 0 ? 1 : 0);
            }
        }
    }
}

// Away from exact ties the digits are those of the C library.
TEST_F(FormatterTest, DigitsAgreeWithTheCLibrary) {
    Configure({0, 1, -10, -1, 0, 0, nullptr, 0, "", 0});
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 3000; ++i) {
        double mantissa = static_cast<double>(next()) / 4294967296.0;
        double value = (next() & 1 ? -1.0 : 1.0) * mantissa * std::pow(10.0, static_cast<int>(next() % 30) - 12);
        int places = static_cast<int>(next() % 10);
        // Exact ties round away from zero here and to even there; the table
        // has them.
        char exact[512];
        std::snprintf(exact, sizeof exact, "%.80f", value + 1e-11);
        std::string tail = std::strchr(exact, '.') + 1 + places;
        if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos) continue;
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.*f", places, value + 1e-11);
        std::string want = expected;
        if (want.find_first_not_of("-0.") == std::string::npos && want[0] == '-') want.erase(0, 1);
        char out[kd::kNumberTextSize];
        ASSERT_EQ(kd::FormatDimensionNumber(value, out, 1, places, 0), 1);
        EXPECT_EQ(out, want) << value << " with " << places;
    }
}

TEST_F(FormatterTest, InchMarkOverrideFollowsItsOwnUnit) {
    struct Case {
        int on;
        int overrideUnit;
        int settingsUnit;
        int style;
        int grouping;
        const char* text;
    } cases[] = {
        {1, 4, 0, 1, 0, "5.00\""},  // the override's inch, the settings in mm
        {1, 0, 4, 1, 0, "5.00"},    // the override's mm, the settings in inch
        {1, 4, 0, 0, 0, "5.00\""},  // even in style 0
        {2, 4, 4, 1, 0, "5.00"},    // on, but not 1: no mark at all
        {0, 4, 4, 1, 1, "5.00\""},  // off: the settings decide
    };
    for (const Case& c : cases) {
        Configure({0, 1, -10, -1, 2, 0, nullptr, c.settingsUnit, "", 0});
        kd::SetInchMarkOverride(c.on, c.overrideUnit);
        char out[kd::kNumberTextSize];
        kd::FormatDimensionNumber(5.0, out, c.style, 2, c.grouping);
        EXPECT_STREQ(out, c.text) << c.on << " " << c.overrideUnit << " " << c.settingsUnit;
    }
}

TEST_F(FormatterTest, HostUnitWhenTheFileHasNone) {
    Configure({0, 1, -10, -1, 2, 0, nullptr, -1, "", 0});
    drawing().lengthUnit = 4;
    char out[kd::kNumberTextSize];
    kd::FormatDimensionNumber(2.0, out, 1, -10, -1);
    EXPECT_STREQ(out, "2.00\"");
}

TEST_F(FormatterTest, SixDecimalsWithoutTheMark) {
    char out[kd::kNumberTextSize];
    for (int unit : {0, 4}) {
        Configure({0, 1, -10, -1, 2, 0, "1", unit, "", 0});
        kd::FormatValueSixDecimals(1234.5, out);
        EXPECT_STREQ(out, "1234.500000") << unit;
    }
    Configure({0, 1, -10, -1, 2, 1, "1", 4, "", 0});  // the settings' suppression holds
    kd::FormatValueSixDecimals(1234.5, out);
    EXPECT_STREQ(out, "1234.5");
    // With the override on and no mark appended, no digit is taken off.
    Configure({0, 1, -10, -1, 2, 0, nullptr, 4, "", 0});
    kd::SetInchMarkOverride(1, 0);
    kd::FormatValueSixDecimals(1.25, out);
    EXPECT_STREQ(out, "1.250000");
}

TEST_F(FormatterTest, SettingsDecimalsAndCharacterCounts) {
    drawing().format.decimalsCode = 11;
    EXPECT_EQ(kd::GetSettingsDecimals(), 11);
    struct Case {
        const char* text;
        int count;
    } cases[] = {{"", 0}, {"12.5", 4}, {"\x8b\x9f" "12", 3}, {"a\x82\xa0" "b", 3}, {"x\x82", 2}};
    for (const Case& c : cases) EXPECT_EQ(kd::CountDbcsChars(c.text), c.count) << c.text;
    EXPECT_EQ(kd::CountDbcsChars(nullptr), 0);
}

}  // namespace

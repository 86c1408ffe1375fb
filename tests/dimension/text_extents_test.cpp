// Widths of strings measured in memory against the simulated host's settings.
#include <cstring>

#include "dimension/dimension_fixture.h"
#include "dimension/settings_override.h"
#include "dimension/text_extents.h"
#include "dimension/value_text_record.h"
#include "host/messages.h"

namespace {

using namespace kovren::dimension;
namespace kh = kovren::host;

class TextExtentsTest : public DimensionHostTest {
protected:
    void SetUp() override {
        DimensionHostTest::SetUp();
        Prepare();
    }
    void TearDown() override {
        std::memset(&ValueTextRecord(), 0, sizeof(DimensionValueTextRecord));
        DimensionHostTest::TearDown();
    }
    // Each character of the dimension text style is as wide as the height;
    // the host's current text attributes are twice as wide with spacing.
    void Prepare() {
        kh::TextAttributeRecord& dim = drawing().draw.text;
        dim.height = 1.0;
        dim.widthFactor = 1.0;
        dim.spacing = 0.0;
        drawing().format.toleranceTextFactor = 1.0;
        kh::TextAttributeRecord& current = drawing().textAttributes;
        current.height = 1.0;
        current.widthFactor = 2.0;
        current.spacing = 0.5;
        std::memset(&ValueTextRecord(), 0, sizeof(DimensionValueTextRecord));
    }
    void Restart(double scale) {
        simhost::Setup setup;
        setup.drawingScale = scale;
        Start(setup);
        Prepare();
    }
    static kh::TextRecord Text(double widthFactor, double spacing) {
        kh::TextRecord r;
        std::memset(&r, 0, sizeof r);
        r.header.type = kh::kText;
        r.attributes.widthFactor = widthFactor;
        r.attributes.spacing = spacing;
        r.attributes.justification = 1;
        return r;
    }
};

TEST_F(TextExtentsTest, TextExtentFollowsTheStyleFlagAndTheScale) {
    struct Case {
        double scale;
        const char* attributeFile;
        bool override;
        double width;
    } cases[] = {
        {1.0, "", false, 6.0},                                        // dimension style: 3 x 2
        {1.0, "[PROPORTION]\r\nStylele_Flg=0\r\n", false, 13.0},      // host's: 3 x 2 x 2 + 2 x 0.5
        {1.0, "[PROPORTION]\r\nStylele_Flg=0\r\n", true, 6.0},        // overridden: counts as set
        {2.0, "", false, 3.0},                                        // paper units in drawing units
        // The host hands its spacing over in drawing units (0.25), then
        // the paper units halve it again.
        {2.0, "[PROPORTION]\r\nStylele_Flg=0\r\n", false, 6.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.attributeFile << " " << c.override);
        Restart(c.scale);
        WriteAttributeFile(c.attributeFile);
        if (c.override) BeginSettingsOverride();
        EXPECT_DOUBLE_EQ(MeasureTextExtent("abc", 5, 2.0), c.width);
        if (c.override) EndSettingsOverride();
    }
    EXPECT_EQ(MeasureTextExtent("", 5, 2.0), 0.0);
    EXPECT_EQ(MeasureTextExtent(nullptr, 5, 2.0), 0.0);
}

TEST_F(TextExtentsTest, RecordExtentByTextSizeMode) {
    kh::LineRecord line;
    std::memset(&line, 0, sizeof line);
    line.header.type = kh::kLine;
    kh::TextRecord notText;
    std::memcpy(&notText, &line, sizeof line);
    EXPECT_EQ(MeasureTextRecordExtent("ab", notText, 4.0), 0.0);

    struct Case {
        double scale;
        int sizeMode;
        double width;
    } cases[] = {
        {1.0, 1, 9.0},  // 2 x 4 + 1
        {1.0, 2, 9.0},
        {2.0, 1, 5.0},  // the height divided by the scale: 2 x 2 + 1
        {2.0, 2, 4.5},  // paper units: height and spacing divided
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.sizeMode);
        Restart(c.scale);
        drawing().textSizeMode = c.sizeMode;
        EXPECT_DOUBLE_EQ(MeasureTextRecordExtent("ab", Text(1.0, 1.0), 4.0), c.width);
    }
    // A double-byte character and an escape count one character each.
    Restart(1.0);
    EXPECT_DOUBLE_EQ(MeasureTextRecordExtent("\x82\xa0\\U+0041", Text(1.0, 0.0), 1.0), 2.0);
}

TEST_F(TextExtentsTest, StringWidthAtTheToleranceHeight) {
    host().ClearLog();
    EXPECT_EQ(MeasureStringWidth(""), 0.0);
    EXPECT_EQ(MeasureStringWidth(nullptr), 0.0);
    EXPECT_TRUE(messages().empty());  // nothing read for an empty string

    drawing().draw.text.height = 2.0;
    drawing().format.toleranceTextFactor = 0.5;
    EXPECT_DOUBLE_EQ(MeasureStringWidth("+0.02"), 5.0);
    drawing().draw.text.spacing = 0.25;
    EXPECT_DOUBLE_EQ(MeasureStringWidth("+0.02"), 6.0);
}

TEST_F(TextExtentsTest, ToleranceBlockWidth) {
    struct Case {
        const char* fit;
        const char* upper;
        const char* lower;
        double fitGap;
        double deviationGap;
        double width;
    } cases[] = {
        {"", "", "ab", 0.4, 0.5, 2.5},
        {"H", "ab", "abc", 0.4, 0.5, 4.9},
        {"H", "abcd", "ab", 0.4, 0.5, 5.9},
        {"H7", "", "", 0.4, 0.5, 2.4},
        {"", "", "", 0.4, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fit << "/" << c.upper << "/" << c.lower);
        drawing().geometry.fitSymbolGap = c.fitGap;
        drawing().geometry.deviationGap = c.deviationGap;
        DimensionValueTextRecord& r = ValueTextRecord();
        std::strcpy(r.fitSymbol, c.fit);
        std::strcpy(r.upperText, c.upper);
        std::strcpy(r.lowerText, c.lower);
        EXPECT_NEAR(ToleranceBlockWidthOfRecord(), c.width, 1e-12);
    }
    // Fields filled to their last byte are measured as far as they reach.
    drawing().geometry.deviationGap = 0.0;
    DimensionValueTextRecord& r = ValueTextRecord();
    std::memset(r.fitSymbol, 0, sizeof r.fitSymbol);
    std::memset(r.upperText, 'a', sizeof r.upperText);
    std::memset(r.lowerText, 'b', sizeof r.lowerText);
    EXPECT_DOUBLE_EQ(ToleranceBlockWidthOfRecord(), 33.0);
}

}  // namespace

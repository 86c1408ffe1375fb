// The build context, the settings override and the search support.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dimension/attribute_file.h"
#include "dimension/build_context.h"
#include "dimension/dimension_fixture.h"
#include "dimension/search_support.h"
#include "dimension/settings_override.h"
#include "host/element_storage.h"
#include "host/host_settings.h"
#include "host/input_items.h"
#include "host/messages.h"
#include "simhost/input_requests.h"

namespace kd = kovren::dimension;
namespace msg = kovren::host::msg;
using kovren::geometry::Point2D;

namespace {

// The two maps are not full inverses. Styles 11 and 12 both become kind 12, which goes back to
// style 11, and kinds 7 and 8 both become style 5, which goes back to kind 8. Out of range, style
// -3 comes back unchanged while kind -1 gives style 9.
TEST(BuildContext, TerminatorStyleMaps) {
    const int kinds[] = {0, 3, 4, 5, 6, 8, 9, 2, 10, 1, 11, 12, 12, 13};  // styles 0-13
    for (int style = 0; style <= 13; ++style) EXPECT_EQ(kd::ConvertTerminatorStyle(style), kinds[style]) << style;
    EXPECT_EQ(kd::ConvertTerminatorStyle(-3), -3);
    struct Case {
        int kind;
        int style;
    } cases[] = {{0, 9}, {1, 9}, {2, 7}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 5},
                 {9, 6}, {10, 8}, {11, 10}, {12, 11}, {13, 9}, {-1, 9}};
    for (const Case& c : cases) EXPECT_EQ(kd::TerminatorStyleOfKind(c.kind), c.style) << c.kind;
}

// Side 1 goes with a leftward direction: x falls, or x is equal and y falls. The other rows give
// side 2, including two equal points, so a direction of zero length still has a defined side.
TEST(BuildContext, DirectionSides) {
    struct Case {
        Point2D p2;
        uint16_t side;
        int leftward;
    } cases[] = {{{1, 0}, 2, 0}, {{0, 1}, 2, 0}, {{0, -1}, 1, 1}, {{-1, 0}, 1, 1}, {{0, 0}, 2, 0},
                 {{-1, -1}, 1, 1}, {{1, -1}, 2, 0}};
    for (int slot : {0, 1}) {
        for (const Case& c : cases) {
            kd::StoreDirectionSide({0, 0}, c.p2, 0, slot);
            EXPECT_EQ(kd::GetDirectionSide(slot), c.side) << c.p2.x << "," << c.p2.y;
            EXPECT_EQ(kd::IsLeftwardDirection({0, 0}, c.p2), c.leftward) << c.p2.x << "," << c.p2.y;
        }
    }
    kd::StoreDirectionSide({0, 0}, {-1, 0}, 0, 0);
    // The rightward direction would give side 2. Slot 0 still answers 1 afterwards, so a store to
    // slot 7 must not end up there, and reading slot 3 gives 2.
    kd::StoreDirectionSide({0, 0}, {1, 0}, 0, 7);
    EXPECT_EQ(kd::GetDirectionSide(0), 1);
    EXPECT_EQ(kd::GetDirectionSide(3), 2);
}

// The count runs from the first point to the end of the text, whatever stands there: 12.50mm gives
// 4 and 1.2.3 gives 3. A two-byte character counts once, so the last row gives 2 and not 3. With
// no digit before its point, x.5 gives 0.
TEST(BuildContext, DecimalPlacesOfTexts) {
    struct Case {
        const char* text;
        int places;
    } cases[] = {{"12.50", 2}, {"R12.5", 1}, {"1234", 0}, {"12.50mm", 4}, {"", 0}, {"abc", 0},
                 {"1.2.3", 3}, {"5.", 0},   {"C2.5", 1}, {"x.5", 0},     {"12.5\x82\xa0", 2}};
    for (const Case& c : cases) EXPECT_EQ(kd::CountDecimalPlaces(c.text), c.places) << c.text;
}

TEST(BuildContext, TextSettingsIntoTheParameterBlock) {
    kd::DimensionParameterBlock block;
    // The fill pattern shows which bytes are written: the caller's part must keep 0x5A, while the
    // zero fields must have been cleared by the call.
    std::memset(&block, 0x5A, sizeof block);
    kd::DimensionTextContext context{};
    char text[] = "R12.50";
    context.present = 1;
    context.text = text;
    context.height = 3.5;
    EXPECT_EQ(kd::StoreTextSettings(context, &block), 2);
    // The test macros take their arguments by reference; the unary plus hands them a temporary
    // value instead of the record's field.
    EXPECT_EQ(+block.callerBytes[67], 0x5A);  // the caller's part stays
    EXPECT_EQ(+block.decimalPlaces, 2);
    EXPECT_EQ(+block.one100, 1);
    for (int v : block.zero68) EXPECT_EQ(v, 0);
    EXPECT_EQ(+block.zero104[2], 0);
    EXPECT_STREQ(block.prefix, "");
    EXPECT_STREQ(block.number, "R12.50");
    EXPECT_STREQ(block.suffix, "");
    kd::DimensionTextContext copy{};
    kd::CopyDimensionTextContext(&copy);
    // This compares addresses, not characters. The stored context keeps the caller's pointer, so
    // the text must live as long as the context is in use.
    EXPECT_EQ(+copy.text, text);
    EXPECT_EQ(+copy.height, 3.5);

    // The text pointer is still set here; present alone decides that the number stays empty and
    // the result is 0.
    context.present = 0;
    EXPECT_EQ(kd::StoreTextSettings(context, &block), 0);
    EXPECT_STREQ(block.number, "");

    // A text longer than the field is cut before the character that does
    // not fit, so the field keeps its zero.
    std::string longText = std::string(62, '1') + "\x88\x9f" + ".25";
    context.present = 1;
    context.text = longText.data();
    kd::StoreTextSettings(context, &block);
    // The two-byte character goes as a whole. A cut by bytes could have kept its first byte, so
    // exactly 62 digits are expected, and the decimals behind it are dropped too.
    EXPECT_EQ(std::string(block.number), std::string(62, '1'));
    EXPECT_EQ(+block.suffix[0], 0);

    kd::ToleranceTextParts parts;
    std::memset(&parts, 'x', sizeof parts);
    kd::ClearTextParts(context, &parts);
    EXPECT_EQ(+parts.mode, 0);
    EXPECT_EQ(+parts.fitSymbol[0], 0);
    EXPECT_EQ(+parts.upper[0], 0);
    EXPECT_EQ(+parts.lower[0], 0);
}

TEST(BuildContext, FitTextToLength) {
    double size = 0, factor = 0;
    // In mode 1 the size is the first length and the factor fits the text into the second: two
    // characters and one gap of 2 in 22 give (22 - 2) / (2 × 10) = 1.
    EXPECT_EQ(kd::FitTextToLength(10, 22, 2, 1, "\x88\x9f\x88\x9f", 0, &size, &factor), 1);
    EXPECT_DOUBLE_EQ(size, 10);
    EXPECT_DOUBLE_EQ(factor, 1);
    // Mode 2 shares the first length out over the characters, and the factor is the second length
    // divided by the size found, 5 / 6.
    EXPECT_EQ(kd::FitTextToLength(22, 5, 2, 2, "abc", 0, &size, &factor), 1);
    EXPECT_DOUBLE_EQ(size, 6);  // (22 - 2·2) / 3
    EXPECT_DOUBLE_EQ(factor, 5.0 / 6.0);
    // With the flag set, a single-byte character counts as half a width, so three of them divide
    // the length by 1.5.
    EXPECT_EQ(kd::FitTextToLength(22, 5, 2, 2, "abc", 1, &size, &factor), 1);
    EXPECT_DOUBLE_EQ(size, 12);  // (22 - 4) / 1.5
    // Mode 3 has no rule. The call returns 0 but still sets both outputs to 1, so a caller that
    // ignores the result gets usable numbers.
    EXPECT_EQ(kd::FitTextToLength(1, 2, 3, 3, "abc", 0, &size, &factor), 0);
    EXPECT_EQ(size, 1.0);
    EXPECT_EQ(factor, 1.0);
    // Nothing to share the length out over: no division by 0.
    struct Empty {
        double a;
        int mode;
        const char* text;
        double size;
    } empties[] = {{3, 1, "", 3}, {0, 1, "ab", 0}, {3, 2, "", 1}, {4, 2, "ab", 0}};
    // In the last row the single gap of 4 uses up the whole length of 4. The size becomes 0, and
    // the factor is 1 instead of 8 divided by 0.
    for (const Empty& e : empties) {
        EXPECT_EQ(kd::FitTextToLength(e.a, 8, 4, e.mode, e.text, 1, &size, &factor), 1) << e.text;
        EXPECT_EQ(size, e.size) << e.a << " " << e.mode << " " << e.text;
        EXPECT_EQ(factor, 1.0) << e.a << " " << e.mode << " " << e.text;
    }

    kd::DimensionTextContext context{};
    char text[] = "ab";
    context.present = 1;
    context.text = text;
    context.height = 2;
    context.length = 8;
    context.writingMode = 7;  // no rule: 1.0
    std::strcpy(context.fontName, "@Gothic");
    kd::StoreTextSettings(context, nullptr);
    EXPECT_EQ(kd::GetContextTextHeight(), 1.0);
    EXPECT_EQ(kd::FitContextTextToLength(0), 1.0);
    context.writingMode = 1;
    // The getters take no context and answer from the one last stored, so a changed field needs a
    // new store before it counts. The parameter block is optional: null stores the context alone.
    kd::StoreTextSettings(context, nullptr);
    EXPECT_DOUBLE_EQ(kd::GetContextTextHeight(), 2);
    EXPECT_DOUBLE_EQ(kd::FitContextTextToLength(0), 8.0 / 2.0);
    char font[32];
    kd::GetContextFontName(font);
    EXPECT_STREQ(font, "@Gothic");
    EXPECT_EQ(kd::IsContextTextSlanted(), 0);
    context.slant = 15.0;
    kd::StoreTextSettings(context, nullptr);
    EXPECT_EQ(kd::IsContextTextSlanted(), 1);
}

class BuildContextHostTest : public DimensionHostTest {
protected:
    // The overrides are set through free functions and would outlast the test, so they are removed
    // here, before the base class ends its own part. For the text colour, -1 means no override.
    void TearDown() override {
        kd::EndSettingsOverride();
        kd::SetTextColourOverride(-1);
        DimensionHostTest::TearDown();
    }
};

TEST_F(BuildContextHostTest, BuildFlagSetsUpAndRestoresTheInputState) {
    drawing().textSizeMode = 1;
    kd::SetDimensionBuildActive(1);
    EXPECT_EQ(kd::IsDimensionBuildActive(), 1);
    EXPECT_EQ(+drawing().textSizeMode, 2);
    std::vector<UINT> sent = messages();
    ASSERT_GE(sent.size(), 4u);
    // Item 6 gets its properties in order: 13, 12, 12, 31, 3 (mode flags), 11.
    std::vector<std::pair<WPARAM, LPARAM>> item6;
    bool selected6 = false;
    for (const auto& r : host().Log()) {
        // A property message doesn't name its item; it applies to the one last selected for
        // properties. The loop therefore follows the selection to pick out what item 6 receives.
        if (r.message == msg::SelectInputItem && r.wParam == msg::SelectForProperties) selected6 = r.lParam == 6;
        if (r.message == msg::SetInputProperty && selected6) item6.emplace_back(r.wParam, r.lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> expected = {{13, 32}, {12, 1}, {12, 2}, {31, 128}, {3, 0x0A30001D}, {11, 3}};
    EXPECT_EQ(item6, expected);

    // Without this, the messages sent while switching the build on could satisfy the checks on the
    // restore.
    host().ClearLog();
    kd::SetDimensionBuildActive(0);
    EXPECT_EQ(kd::IsDimensionBuildActive(), 0);
    EXPECT_EQ(+drawing().textSizeMode, 1);
    // The restore empties item 6's filter, sets the input type and the mode flags.
    bool typeSet = false, flagsSet = false;
    for (const auto& r : host().Log()) {
        if (r.message == msg::SelectInputItem && r.wParam == msg::SelectActive) typeSet = true;
        if (r.message == msg::SetInputProperty && r.wParam == 3) flagsSet = true;
    }
    EXPECT_TRUE(typeSet);
    EXPECT_TRUE(flagsSet);
}

TEST_F(BuildContextHostTest, BuildAttributesFromAnElement) {
    kovren::host::ElementBuffer line{};
    line.line.header.type = kovren::host::kLine;
    line.line.header.layer = 0x0123;
    line.line.attributes.colour = 7;
    line.line.attributes.lineType = 2;
    line.line.attributes.lineWidth = 3;
    line.line.end.point = {5, 5};
    kovren::host::ElementHandle handle = kovren::host::AddElement(&line.common);
    ASSERT_NE(handle, 0u);
    kd::BuildAttributeBlock block{};
    kd::SetBuildAttributesFromElement(handle, &block);
    EXPECT_EQ(+block.layer, 0x0123);
    int group = 0, layer = 0;
    kd::GetBuildLayer(&group, &layer);
    // The stored layer number holds both parts: the low four bits are the layer, the bits above
    // them the group. 0x0123 gives 0x12 = 18 and 3.
    EXPECT_EQ(group, 18);
    EXPECT_EQ(layer, 3);
    uint16_t colour = 0;
    uint8_t type = 0, width = 0;
    kd::GetBuildColour(&colour);
    kd::GetBuildLineType(&type);
    kd::GetBuildLineWidth(&width);
    EXPECT_EQ(colour, 7);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(width, 3);
    kd::SetBuildAttributesFromElement(0x1234, &block);  // unreadable: zeros
    EXPECT_EQ(+block.layer, 0);
    kd::GetBuildColour(&colour);
    EXPECT_EQ(colour, 0);
}

TEST_F(BuildContextHostTest, StoredSettingsScaledByDrawingAndFactor) {
    Start([] {
        simhost::Setup setup;
        setup.drawingScale = 10.0;
        return setup;
    }());
    kovren::host::ElementAttributes a{}, b{};
    kovren::host::TextAttributeRecord text{};
    kovren::host::DimFormatSettings format{};
    kovren::host::DimGeometrySettings geometry{};
    geometry.textToLine = 5.0;
    geometry.deviationGap = 1.0;
    geometry.hostDouble80 = 7.0;
    text.colour = 12;
    // The factor has to be set before the store, because it is multiplied into the stored lengths:
    // a deviation gap of 1 is kept as 1 × 10 × 2 = 20 and read back as 20 / 10 = 2.
    kd::SetOverrideScaleFactor(2.0);
    kd::StoreDimensionSettingsOverride(&a, &b, &text, &format, &geometry);
    EXPECT_EQ(kd::IsStoredSettingsOverrideOn(), 1);
    kovren::host::DimGeometrySettings effective{};
    kovren::host::TextAttributeRecord effectiveText{};
    kd::GetEffectiveDimensionSettings(&a, &b, &effectiveText, &format, &effective);
    EXPECT_DOUBLE_EQ(+effective.textToLine, 10.0);  // 5 × 10 × 2 stored, / 10
    EXPECT_DOUBLE_EQ(+effective.deviationGap, 2.0);
    EXPECT_DOUBLE_EQ(+effective.hostDouble80, 7.0);  // never scaled
    EXPECT_EQ(kd::GetDimensionTextColour(), 12);
    // Colour 0 is a real override, so a test for nonzero would be wrong; only -1 lets the stored
    // colour, or after the override the host's, show through.
    kd::SetTextColourOverride(0);
    EXPECT_EQ(kd::GetDimensionTextColour(), 0);
    kd::SetTextColourOverride(-1);
    kd::EndSettingsOverride();
    EXPECT_EQ(kd::IsStoredSettingsOverrideOn(), 0);
    drawing().draw.text.colour = 4;
    EXPECT_EQ(kd::GetDimensionTextColour(), 4);  // the host's text colour
    drawing().geometry.textToLine = 30.0;
    kd::GetEffectiveDimensionSettings(&a, &b, &effectiveText, &format, &effective);
    EXPECT_DOUBLE_EQ(+effective.textToLine, 3.0);  // the host's, in paper lengths
}

TEST_F(BuildContextHostTest, ContextLengthsInTheDrawing) {
    Start([] {
        simhost::Setup setup;
        setup.drawingScale = 2.0;
        return setup;
    }());
    kd::SetBuildAttributesFromElement(0, nullptr);
    kd::DimensionTextContext context{};
    context.spacing = 1.5;
    kd::StoreTextSettings(context, nullptr);
    EXPECT_DOUBLE_EQ(kd::ContextLengthToDrawing(4.0), 8.0);
    EXPECT_DOUBLE_EQ(kd::GetContextCharSpacing(), 3.0);
    // The last message shows that the host converts the length, so the result follows the drawing
    // scale: 1.5 × 2 = 3.
    EXPECT_EQ(messages().back(), msg::ConvertLength);
}

TEST_F(BuildContextHostTest, StoredSettingsReadBackExactly) {
    Start([] {
        simhost::Setup setup;
        // 1/7 has no exact double, so multiplying by a rounded reciprocal could miss the last bit.
        // That is why the lengths are compared for equality below and not within a tolerance.
        setup.drawingScale = 7.0;
        return setup;
    }());
    kovren::host::ElementAttributes a{}, b{};
    kovren::host::TextAttributeRecord text{};
    kovren::host::DimFormatSettings format{};
    kovren::host::DimGeometrySettings geometry{};
    for (double length : {2.5, 0.1, 3.3}) {
        geometry.textToLine = length;
        kd::StoreDimensionSettingsOverride(&a, &b, &text, &format, &geometry);
        kovren::host::DimGeometrySettings back{};
        ASSERT_EQ(kd::GetEffectiveDimensionSettings(&a, &b, &text, &format, &back), 1);
        EXPECT_EQ(back.textToLine, length);  // divided, not multiplied by 1/7
    }
}

TEST_F(BuildContextHostTest, OverrideModesAndTextSizeMode) {
    drawing().textSizeMode = 1;
    // Mode 0 starts nothing, so the text size mode stays at 1. Mode 3 below sets it to 2, and
    // ending the override brings back the earlier value.
    kd::BeginStoredSettingsOverride(0);
    EXPECT_EQ(kd::GetSettingsOverrideMode(), 0);
    EXPECT_EQ(kd::IsStoredSettingsOverrideOn(), 0);
    EXPECT_EQ(+drawing().textSizeMode, 1);
    kd::BeginStoredSettingsOverride(3);
    EXPECT_EQ(kd::GetSettingsOverrideMode(), 3);
    EXPECT_EQ(kd::IsStoredSettingsOverrideOn(), 1);
    EXPECT_EQ(+drawing().textSizeMode, 2);
    kd::EndSettingsOverride();
    EXPECT_EQ(kd::GetSettingsOverrideMode(), 0);
    EXPECT_EQ(+drawing().textSizeMode, 1);
    // This gives mode 1 with the stored settings off. A mode other than 0 therefore doesn't prove
    // that stored settings apply; IsStoredSettingsOverrideOn has to be asked.
    kd::BeginSettingsOverride();
    EXPECT_EQ(kd::GetSettingsOverrideMode(), 1);
    EXPECT_EQ(kd::IsStoredSettingsOverrideOn(), 0);
    kd::EndSettingsOverride();
}

TEST_F(BuildContextHostTest, ChangeDimModeAndItsFile) {
    // The text has no entry for the decimal number, so the 2 expected below is the value used when
    // the entry is absent.
    WriteDataFile("ChangeDim.ini", "[ChangeDimFlg]\r\nDrawTimeFlg=0\r\nUnitFlg=1\r\n[ChangeDimNo]\r\nDimUnit=4\r\n");
    kd::ReadChangeDimSettings();
    EXPECT_EQ(kd::GetChangeDimSettings().drawTimeFlag, 0);
    EXPECT_EQ(kd::GetChangeDimSettings().unitFlag, 1);
    EXPECT_EQ(kd::GetChangeDimSettings().dimensionUnit, 4);
    EXPECT_EQ(kd::GetChangeDimSettings().decimalNumber, 2);
    kd::SetChangeDimMode(5);
    EXPECT_EQ(kd::GetChangeDimMode(), 5);
    EXPECT_EQ(kd::GetChangeDimSettings().drawTimeFlag, 0);
    // Mode 5 left the values read from the file in place. Going back to mode 0 resets them, seen
    // here by the draw time flag changing from 0 to 1.
    kd::SetChangeDimMode(0);
    EXPECT_EQ(kd::GetChangeDimSettings().drawTimeFlag, 1);
    kd::SetAngleExtensionFlag(1);
    EXPECT_EQ(kd::GetAngleExtensionFlag(), 1);
    // The flag outlives the test and TearDown doesn't reset it, so it is put back here.
    kd::SetAngleExtensionFlag(0);
}

TEST_F(BuildContextHostTest, PerpendicularFeetAndTheSharedTolerance) {
    drawing().tolerances.lengthTolerance = 0.25;
    struct Case {
        double x1, y1, x2, y2, px, py;
        Point2D foot;
    } cases[] = {
        {0, 0, 0, 10, 5, 7, {0, 7}},
        {0, 0, 10, 10, 5, 7, {6, 6}},
        {0.000001, 0, 0, 10, 5, 7, {0, 7}},  // counts as vertical
        {0, 3, 10, 3.000001, 5, 7, {5, 3.000001}},
    };
    // A difference below 1e-5 counts as vertical or horizontal, and the foot then takes the
    // coordinate of the second end: x = 0 in the third row, y = 3.000001 in the fourth. On the
    // slanted line the foot of (5, 7) is at (5 + 7) / 2 = 6 in both coordinates.
    for (const Case& c : cases) {
        Point2D out{};
        EXPECT_EQ(kd::PerpendicularFoot(&out, c.x1, c.y1, c.x2, c.y2, c.px, c.py, 0), &out);
        EXPECT_NEAR(+out.x, c.foot.x, 1e-12);
        EXPECT_NEAR(+out.y, c.foot.y, 1e-12);
        // The call leaves the shared tolerance at 1e-5 although the drawing has 0.25. Code that
        // needs the drawing's value afterwards must call RefreshSharedTolerances first.
        EXPECT_EQ(kd::SharedLengthTolerance(), 1e-5);
    }
    kd::RefreshSharedTolerances();
    EXPECT_EQ(kd::SharedLengthTolerance(), 0.25);

    kovren::host::ElementBuffer line{};
    line.line.header.type = kovren::host::kLine;
    line.line.start.point = {0, 0};
    line.line.end.point = {10, 10};
    kovren::host::ElementHandle handle = kovren::host::AddElement(&line.common);
    ASSERT_NE(handle, 0u);
    Point2D out{};
    // The ends passed in would give the foot (0, 7). The result (6, 6) shows that a valid handle
    // makes the element's own ends count instead.
    kd::PerpendicularFoot(&out, 0, 0, 0, 10, 5, 7, handle);  // the element's ends
    EXPECT_NEAR(+out.x, 6, 1e-12);
    EXPECT_NEAR(+out.y, 6, 1e-12);
}

TEST_F(BuildContextHostTest, FarFromTheMidpoint) {
    struct Case {
        double px, py, limit;
        int far;
    } cases[] = {{5, 0.5, 1, 0}, {7, 0, 1, 1}, {7, 0, 100, 0}, {5, 6, 100, 1}};
    // The midpoint is (5, 0). (7, 0) is 2 away, far for limit 1 but not for 100. (5, 6) is 6 away,
    // more than half the segment's length of 5, and is far even with limit 100.
    for (const Case& c : cases) {
        Point2D mid{};
        EXPECT_EQ(kd::IsFarFromSegmentMidpoint(0, 0, 10, 0, c.px, c.py, &mid, c.limit, 0), c.far)
            << c.px << "," << c.py << " limit " << c.limit;
        EXPECT_EQ(+mid.x, 5);
        EXPECT_EQ(+mid.y, 0);
    }
}

TEST_F(BuildContextHostTest, SettingsPageChanges) {
    kd::ClearSettingsPageChanges();
    kd::MarkSettingsPageChanged(1, 2);
    int state = -1, flags[kd::kSettingsPageSlots];
    kd::GetSettingsPageChanges(&state, flags);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(flags[2], 1);
    // Slot 29 is no page flag: it takes the number of the page marked, here 2. Marking page 29
    // below must therefore leave it alone.
    EXPECT_EQ(flags[29], 2);
    EXPECT_EQ(flags[0], 0);
    kd::MarkSettingsPageChanged(2, 29);  // no page: only the state
    kd::MarkSettingsPageChanged(0, -1);
    kd::GetSettingsPageChanges(&state, flags);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(flags[29], 2);
    kd::ClearSettingsPageChanges();
    kd::GetSettingsPageChanges(&state, flags);
    EXPECT_EQ(flags[2], 0);
    kd::SetAutoAcceptCandidate(1);
    EXPECT_EQ(kd::GetAutoAcceptCandidate(), 1);
    kd::SetAutoAcceptCandidate(0);
    EXPECT_EQ(kd::ElapsedSeconds(0), 0.0);
    // The time depends on the clock, so only its lower bound can be checked.
    EXPECT_GE(kd::ElapsedSeconds(1), 0.0);
}

TEST_F(BuildContextHostTest, SaveAndRestoreTheInputItem) {
    kovren::host::SetInputType(5);
    kovren::host::InputItemBlock* block = kd::SaveInputItemState();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(&kd::SavedInputItemBlock(), block, sizeof *block), 0);
    EXPECT_EQ(kd::SavedInputType(), 5);
    // The flags are read before anything changes, to recognise them later in the log.
    int32_t flags = kd::SavedInputItemBlock().tail.modeFlags;
    // A search in between changes the type and item 4's flags.
    kovren::host::SetInputModeFlags(4, 0x0A100001);
    // Type 9 and the changed flags make the restore visible; without them a restore that did
    // nothing would still leave item 5 active.
    kovren::host::SetInputType(9);
    host().ClearLog();
    kd::RestoreInputItemState();
    // In order: item 6's code filter emptied, the saved type, the saved flags
    // on the item then selected.
    std::vector<std::string> steps;
    int selected = -1;
    for (const auto& r : host().Log()) {
        if (r.message == msg::SelectInputItem && r.wParam == msg::SelectForProperties) selected = int(r.lParam);
        if (r.message == msg::SelectInputItem && r.wParam == msg::SelectActive)
            steps.push_back("type " + std::to_string(r.lParam));
        if (r.message == msg::SetInputProperty && r.wParam == 4) steps.push_back("filter " + std::to_string(selected));
        // Flags with another value get a step of their own, so a wrong restore fails the
        // comparison instead of going unnoticed.
        if (r.message == msg::SetInputProperty && r.wParam == 3)
            steps.push_back(r.lParam == flags ? "saved flags" : "other flags");
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"filter 6", "type 5", "saved flags"}));
    EXPECT_EQ(simhost::input::ItemNumbered(6).filterCount, 0);
    EXPECT_EQ(simhost::input::ActiveItem(), 5);
}

}  // namespace

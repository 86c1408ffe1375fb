// Terminators and the adding of dimension members, through the simulated
// host.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "dimension/build_context.h"
#include "dimension/dimension_fixture.h"
#include "dimension/members.h"
#include "dimension/settings_override.h"
#include "dimension/terminators.h"
#include "host/element_storage.h"
#include "host/groups.h"
#include "host/layers.h"
#include "host/terminator_scaling.h"
#include "host/messages.h"
#include "host/named_data.h"
#include "simhost/drawing_model.h"
#include "simhost/search_index.h"

namespace kd = kovren::dimension;
namespace kh = kovren::host;
namespace msg = kovren::host::msg;

namespace {

// Drives the terminator and member functions against a simulated host and checks the stored
// records, the drawing settings or the messages logged. A test first sets the host's answers in
// the rules map, the drawing state or the attribute file. It then typically adds a Line or Text
// through AddDimensionElement and reads the stored copy back by its handle. The override, build
// flag, add transform, layer override and one-shot line width are state that later adds would see,
// so TearDown resets them.
TEST(Terminators, KeptKindsAndGroups) {
    for (int b = 0; b < 256; ++b) {
        int kept = b == 2 || b == 5 || b == 6 ? 1 : 0;
        EXPECT_EQ(kd::IsKeptTerminatorKind(static_cast<uint8_t>(b)), kept) << b;
    }
    const int groups[] = {0, 2, 2, 5, 5, 5, 6, 2, 2, 2, 10, 11, 5, 13, 14, 15};  // kinds 0-15
    // The group table folds kinds together, for example 9 into 2 and 12 into 5, while 10 and 11
    // stay themselves.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(kd::KeptKindGroup(k), groups[k]) << k;
    // A byte with higher bits set is not reduced to its low part: 0x42 comes back as 0x42, not as
    // group 2.
    EXPECT_EQ(kd::KeptKindGroup(0x42), 0x42);
}

// The host's answers to the dimension member rules (2019), by sub-code.
class MembersTest : public DimensionHostTest {
protected:
    void SetUp() override {
        DimensionHostTest::SetUp();
        InstallRules();
    }
    // The handler looks in the map when a message arrives, so a test can change a rule without
    // installing it again. It is separate from SetUp because a test that starts the host anew must
    // install it on the new host.
    void InstallRules() {
        host().On(msg::HostOption, [this](WPARAM sub, LPARAM lParam) {
            // For this rule lParam points to the font name, which is copied while the message is
            // being handled. A zero lParam is skipped, since a string cannot be built from a null
            // pointer.
            if (sub == kd::kRuleDropBoldItalic && lParam != 0) fontAsked = reinterpret_cast<const char*>(lParam);
            auto it = rules.find(sub);
            return it == rules.end() ? LRESULT(0) : it->second;
        });
    }
    // Clears the module state while the host is still up, then lets the base class shut it down.
    // The -1 pair removes the layer override, and kNoLineWidth drops a one-shot width that no add
    // has used.
    void TearDown() override {
        kd::EndSettingsOverride();
        kd::SetDimensionBuildActive(0);
        kd::SetAddTransform(0, {});
        kd::SetLayerOverride(-1, -1);
        kd::SetNextMemberLineWidth(kd::kNoLineWidth);
        DimensionHostTest::TearDown();
    }
    // Builds an unstored line whose width 1 differs from the widths 3, 5 and 7 that the tests
    // expect, so a replaced width is visible. Both terminator bytes start at zero.
    static kh::ElementBuffer Line(double x1, double y1, double x2, double y2, kh::LayerCode layer = 0) {
        kh::ElementBuffer b{};
        b.line.header.type = kh::kLine;
        b.line.header.code = 112;
        b.line.header.layer = layer;
        b.line.attributes.colour = 1;
        b.line.attributes.lineType = 1;
        b.line.attributes.lineWidth = 1;
        b.line.start.point = {x1, y1};
        b.line.end.point = {x2, y2};
        return b;
    }
    static kh::ElementBuffer Text(const char* s) {
        // The record holds a pointer to its string, so the buffer must outlive this function. It
        // is shared: the next call overwrites it, so add one text before building another. The
        // string must fit in 63 characters plus the terminating zero.
        static char text[64];
        std::strcpy(text, s);
        kh::ElementBuffer b{};
        b.text.header.type = kh::kText;
        b.text.header.code = 114;
        b.text.attributes.colour = 2;
        b.text.attributes.justification = 1;
        b.text.attributes.directionCos = 1.0;
        b.text.attributes.height = 2.5;
        b.text.attributes.widthFactor = 1.0;
        std::strcpy(b.text.attributes.fontName, "Mincho");
        // The extra bit 0x08 shows whether dropping bold and italic leaves the other flags alone.
        b.text.attributes.flags = kh::kTextBold | kh::kTextItalic | kh::kTextPaperUnits | 0x08;
        b.text.string = text;
        return b;
    }
    static const kh::ElementRecord* Stored(kh::ElementHandle h) { return kh::StoredRecord(h); }
    // Counts log entries since the last ClearLog that match both values; for HostOption, wParam is
    // the sub-code of the rule asked about.
    int Count(UINT message, WPARAM wParam) const {
        int n = 0;
        for (const auto& r : host().Log()) n += r.message == message && r.wParam == wParam ? 1 : 0;
        return n;
    }

    // Answers by sub-code; a rule with no entry is answered 0, which leaves it off.
    std::map<WPARAM, LRESULT> rules;
    std::string fontAsked;
};

TEST_F(MembersTest, TerminatorSizesByKind) {
    Start([] {
        simhost::Setup setup;
        setup.drawingScale = 2.0;
        return setup;
    }());
    // Start has replaced the host that SetUp prepared, so the rule handler has to be installed
    // again.
    InstallRules();
    for (int k = 0; k < 16; ++k) {
        auto& sizes = simhost::DrawingModel::Get().Store().terminatorSizes[k];
        // Three different sizes let each result show which one was read: 4 is the first, 3 is half
        // of the second, and 8 is the third.
        sizes[0] = 4.0;
        sizes[1] = 6.0;
        sizes[2] = 8.0;
    }
    // Kind 5 gets its own second size, which shows that each kind reads its own entry. Half of 3.0
    // is the raw 1.5, and the drawing scale of 2 brings it to 0.75.
    simhost::DrawingModel::Get().Store().terminatorSizes[5][1] = 3.0;
    struct Case {
        uint8_t kind;
        double raw;
    } cases[] = {{0, 4}, {1, 4}, {2, 3}, {3, 4}, {4, 4}, {5, 1.5}, {6, 3}, {7, 4}, {8, 4},
                 {9, 4}, {10, 8}, {11, 8}, {12, 4}, {15, 4}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(kd::RawTerminatorSize(c.kind), c.raw) << int(c.kind);
        EXPECT_DOUBLE_EQ(kd::TerminatorSize(c.kind), c.raw / 2.0) << int(c.kind);
    }
    EXPECT_DOUBLE_EQ(kd::TerminatorSize(5), 0.75);
    // A flagged byte goes to the host as it is and takes the first size; a
    // host that refuses the kind gives 0.
    EXPECT_EQ(kd::TerminatorSize(0x42), 0.0);
    host().On(msg::TerminatorDefinition, [](WPARAM, LPARAM lParam) {
        // The request carries a pointer to the block the definition goes into. Answering 1 reports
        // it as filled and 0 refuses the kind, so 0x42 gives 1.0 / 2 = 0.5 while 0x45 gives 0.
        kh::TerminatorDefinitionRequest request;
        std::memcpy(&request, reinterpret_cast<const void*>(lParam), sizeof request);
        if (request.kind != 0x42) return LRESULT(0);
        kh::TerminatorDefinition d{};
        d.firstSize = 1.0;
        d.secondSize = 2.0;
        d.thirdSize = 3.0;
        std::memcpy(request.record, &d, sizeof d);
        return LRESULT(1);
    });
    EXPECT_DOUBLE_EQ(kd::TerminatorSize(0x42), 0.5);
    EXPECT_DOUBLE_EQ(kd::TerminatorSize(0x45), 0.0);
}

TEST_F(MembersTest, TerminatorKindsFromTheSettings) {
    struct GroupCase {
        uint8_t settings;
        uint8_t endByte;
        int group;
    } groups[] = {{9, 2, 2}, {12, 2, 5}, {10, 2, 10}, {0, 2, 0}, {7, 2, 2}, {3, 0, 0}, {20, 1, 20}};
    // With a non-zero end byte the group comes from the kind in the settings: 9 falls into group 2
    // and 12 into group 5, while 20 lies past the table and stays 20. An end byte of 0 gives group
    // 0 whatever the settings hold.
    for (const GroupCase& c : groups) {
        drawing().geometry.terminatorKind = c.settings;
        EXPECT_EQ(kd::TerminatorKindGroup(c.endByte), c.group) << int(c.settings);
    }
    drawing().geometry.terminatorKind = 3;
    drawing().geometry.endTerminatorKind = 9;
    // A zero end stays zero in both modes. Without the override, kinds 2, 5 and 6 are kept and
    // other ends take terminatorKind, so {2, 7} becomes {2, 3}. With it, the kept kinds are
    // replaced too, and the far end takes endTerminatorKind, so {2, 7} becomes {3, 9}. Flagged
    // bytes such as 0x42 do not count as kept.
    struct Case {
        uint8_t start, end;
        uint8_t current[2];
        uint8_t effectiveOverride[2];
    } cases[] = {
        {0, 1, {0, 3}, {0, 9}},       {2, 7, {2, 3}, {3, 9}},       {6, 5, {6, 5}, {3, 9}},
        {0x42, 0x85, {3, 3}, {3, 9}}, {15, 0, {3, 0}, {3, 0}},
    };
    for (const Case& c : cases) {
        kh::ElementBuffer line = Line(0, 0, 10, 0);
        line.line.attributes.startEnd = c.start;
        line.line.attributes.endEnd = c.end;
        kd::ApplyCurrentTerminatorKind(&line.common);
        EXPECT_EQ(+line.line.attributes.startEnd, c.current[0]) << int(c.start);
        EXPECT_EQ(+line.line.attributes.endEnd, c.current[1]) << int(c.end);
        // The previous call wrote into the record, so the original ends are put back before the
        // next function is tried.
        line.line.attributes.startEnd = c.start;
        line.line.attributes.endEnd = c.end;
        kd::ApplyEffectiveTerminatorKinds(&line.common);  // no override: the same
        EXPECT_EQ(+line.line.attributes.startEnd, c.current[0]);
        EXPECT_EQ(+line.line.attributes.endEnd, c.current[1]);
        kd::BeginSettingsOverride();
        line.line.attributes.startEnd = c.start;
        line.line.attributes.endEnd = c.end;
        kd::ApplyEffectiveTerminatorKinds(&line.common);
        EXPECT_EQ(+line.line.attributes.startEnd, c.effectiveOverride[0]) << int(c.start);
        EXPECT_EQ(+line.line.attributes.endEnd, c.effectiveOverride[1]) << int(c.end);
        kd::EndSettingsOverride();
    }
    // Without a document the settings cannot be read: the ends stay.
    Start([] {
        simhost::Setup setup;
        setup.hasDocument = false;
        return setup;
    }());
    kh::ElementBuffer line = Line(0, 0, 10, 0);
    // Neither 1 nor 7 is a kept kind, so with readable settings both would have been replaced.
    line.line.attributes.startEnd = 1;
    line.line.attributes.endEnd = 7;
    kd::ApplyCurrentTerminatorKind(&line.common);
    EXPECT_EQ(+line.line.attributes.startEnd, 1);
    EXPECT_EQ(+line.line.attributes.endEnd, 7);
}

TEST_F(MembersTest, LineWidthOfNewMembers) {
    // The host's answer replaces the width in the record, so the line built with 1 is stored with
    // 5.
    rules[kd::kRuleMemberLineWidth] = 5;
    kh::ElementBuffer a = Line(0, 0, 10, 0);
    kh::ElementHandle first = kd::AddDimensionElement(&a.common);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(+Stored(first)->attributes.lineWidth, 5);

    // The one-shot width outranks the rule for a single add: line b gets 3, and line c falls back
    // to 5.
    kd::SetNextMemberLineWidth(3);
    kh::ElementBuffer b = Line(0, 0, 10, 5);
    EXPECT_EQ(+Stored(kd::AddDimensionElement(&b.common))->attributes.lineWidth, 3);
    kh::ElementBuffer c = Line(0, 0, 10, 6);
    EXPECT_EQ(+Stored(kd::AddDimensionElement(&c.common))->attributes.lineWidth, 5);

    // A text takes the one-shot width without using it.
    kd::SetNextMemberLineWidth(3);
    kh::ElementBuffer t = Text("12.5");
    ASSERT_NE(kd::AddDimensionElement(&t.common), 0u);
    // This line gets 5 instead of 3, which shows that the text consumed the pending width.
    kh::ElementBuffer d = Line(0, 0, 10, 7);
    EXPECT_EQ(+Stored(kd::AddDimensionElement(&d.common))->attributes.lineWidth, 5);
}

TEST_F(MembersTest, TextFlagsAndColours) {
    rules[kd::kRuleDropBoldItalic] = 1;
    kh::ElementBuffer t = Text("25");
    kh::ElementHandle h = kd::AddDimensionElement(&t.common);
    ASSERT_NE(h, 0u);
    // The rule is asked with the font name of the text, so the host can answer by font.
    EXPECT_EQ(fontAsked, "Mincho");
    auto* stored = reinterpret_cast<const kh::TextRecord*>(Stored(h));
    // Bold and italic are removed, while the paper-units flag and bit 0x08 survive.
    EXPECT_EQ(+stored->attributes.flags, kh::kTextPaperUnits | 0x08);
    EXPECT_EQ(+stored->attributes.colour, 2);  // rule 6 off: the text's own colour

    rules[kd::kRuleDropBoldItalic] = 0;
    rules[kd::kRuleDimensionTextColour] = 1;
    // The record has colour 2 and the two settings have 9 and 4, so the stored colour tells where
    // it came from.
    drawing().draw.text.colour = 9;
    drawing().textAttributes.colour = 4;
    // A CharColor_Flg of 0 selects the colour in textAttributes; 1 or a missing key selects the
    // one in draw.text.
    struct Case {
        const char* file;
        uint16_t colour;
    } cases[] = {{"", 9},
                 {"[PROPORTION]\r\nCharColor_Flg=1\r\n", 9},
                 {"[PROPORTION]\r\nCharColor_Flg=0\r\n", 4}};
    for (const Case& c : cases) {
        // The file is rewritten on each pass, so the add must pick up its current content and not
        // an earlier reading.
        WriteAttributeFile(c.file);
        kh::ElementBuffer text = Text("30");
        h = kd::AddDimensionElement(&text.common);
        ASSERT_NE(h, 0u);
        stored = reinterpret_cast<const kh::TextRecord*>(Stored(h));
        EXPECT_EQ(+stored->attributes.colour, c.colour) << c.file;
        EXPECT_EQ(+stored->attributes.flags, kh::kTextBold | kh::kTextItalic | kh::kTextPaperUnits | 0x08);
    }
    // A line keeps its colour whatever rule 6 says.
    kh::ElementBuffer line = Line(0, 0, 5, 5);
    EXPECT_EQ(+Stored(kd::AddDimensionElement(&line.common))->attributes.colour, 1);
}

TEST_F(MembersTest, RefusedMembersAndTheTerminatorsTheyCarry) {
    drawing().geometry.terminatorKind = 3;
    kh::ElementBuffer line = Line(0, 0, 10, 0, 0x21);
    line.line.attributes.startEnd = 1;
    line.line.attributes.endEnd = 6;
    // The terminators are settled on the record before the add. With kind 3 in the settings, end 1
    // becomes 3 and end 6 is kept, and the add then stores both as they are.
    kd::ApplyCurrentTerminatorKind(&line.common);
    kh::ElementHandle h = kd::AddDimensionElement(&line.common);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(+Stored(h)->attributes.startEnd, 3);
    EXPECT_EQ(+Stored(h)->attributes.endEnd, 6);
    EXPECT_EQ(+Stored(h)->header.layer, 0x21);
    EXPECT_EQ(+Stored(h)->header.code, 112);

    // Whether the host or the storage layer refuses the record, the caller sees the same result, a
    // handle of 0.
    host().FailRequest(msg::StoreElement, 1);
    kh::ElementBuffer refused = Line(0, 0, 10, 1);
    EXPECT_EQ(kd::AddDimensionElement(&refused.common), 0u);
    kh::ElementBuffer degenerate = Line(3, 3, 3, 3);  // the storage refuses it unsent
    EXPECT_EQ(kd::AddDimensionElement(&degenerate.common), 0u);
    // A layer code is the group times 16 plus the layer, so 1072 would be layer 0 of group 67,
    // which is refused.
    kh::ElementBuffer badLayer = Line(0, 0, 1, 1, 1072);
    EXPECT_EQ(kd::AddDimensionElement(&badLayer.common), 0u);
    EXPECT_EQ(kd::AddDimensionElement(nullptr), 0u);
}

TEST_F(MembersTest, OverrideBuildAndTransformStoreTheRecordAsItIs) {
    // These rules would turn the width into 5 and the text colour into 9 if they applied; the
    // stored 7 and 2 below show that they do not.
    rules[kd::kRuleMemberLineWidth] = 5;
    rules[kd::kRuleDimensionTextColour] = 1;
    drawing().draw.text.colour = 9;
    kh::ElementAttributes a{}, b{};
    kh::TextAttributeRecord text{};
    kh::DimFormatSettings format{};
    kh::DimGeometrySettings geometry{};
    kd::StoreDimensionSettingsOverride(&a, &b, &text, &format, &geometry);
    // Clears the messages sent so far, so the counts below cover the adds alone.
    host().ClearLog();
    kh::ElementBuffer line = Line(0, 0, 10, 0);
    line.line.attributes.lineWidth = 7;
    EXPECT_EQ(+Stored(kd::AddDimensionElement(&line.common))->attributes.lineWidth, 7);
    kh::ElementBuffer t = Text("1");
    auto* stored = reinterpret_cast<const kh::TextRecord*>(Stored(kd::AddDimensionElement(&t.common)));
    EXPECT_EQ(+stored->attributes.colour, 2);
    // Zero means the rule is not even asked for, as opposed to being asked and its answer dropped.
    EXPECT_EQ(Count(msg::HostOption, kd::kRuleMemberLineWidth), 0);
    EXPECT_EQ(Count(msg::HostOption, kd::kRuleDimensionTextColour), 0);
    kd::EndSettingsOverride();

    // The build flag has the same effect by itself, since the override has been ended by now.
    kd::SetDimensionBuildActive(1);
    host().ClearLog();
    kh::ElementBuffer built = Line(0, 0, 10, 2);
    built.line.attributes.lineWidth = 7;
    EXPECT_EQ(+Stored(kd::AddDimensionElement(&built.common))->attributes.lineWidth, 7);
    EXPECT_EQ(Count(msg::HostOption, kd::kRuleMemberLineWidth), 0);
    // The flag goes off again so that the add transform alone accounts for the result below.
    kd::SetDimensionBuildActive(0);

    // An identity scale with a shift of 100 along x: the ends at 0 and 10 are stored at 100 and
    // 110.
    kovren::geometry::AffineMatrix2D shift{};
    shift.m[0] = 1.0;
    shift.m[3] = 1.0;
    shift.m[4] = 100.0;
    kd::SetAddTransform(1, shift);
    kovren::geometry::AffineMatrix2D back{};
    EXPECT_EQ(kd::GetAddTransform(&back), 1);
    EXPECT_EQ(+back.m[4], 100.0);
    kh::ElementBuffer moved = Line(0, 0, 10, 0);
    moved.line.attributes.lineWidth = 7;
    auto* m = reinterpret_cast<const kh::LineRecord*>(Stored(kd::AddDimensionElement(&moved.common)));
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(+m->start.point.x, 100.0);
    EXPECT_DOUBLE_EQ(+m->end.point.x, 110.0);
    // The width rule still answers 5, but a transformed line keeps its own 7.
    EXPECT_EQ(+m->attributes.lineWidth, 7);
    EXPECT_EQ(+moved.line.start.point.x, 0.0);  // the caller's record is not moved
}

TEST_F(MembersTest, LayerOfNewMembers) {
    drawing().SetCurrentLayer(0x25);
    drawing().geometry.dimensionLayer = 0x31;
    // The current layer 0x25 is group 2, layer 5, and the dimension layer 0x31 is group 3, layer
    // 1. Each option takes its half from the dimension layer: the group option gives 0x35, the
    // layer option 0x21, both give 0x31, and none leaves 0x25.
    struct Case {
        uint16_t options;
        kh::LayerCode layer;
    } cases[] = {{kh::kDimUseGroupNumber, 0x35},
                 {kh::kDimUseLayerNumber, 0x21},
                 {kh::kDimUseGroupNumber | kh::kDimUseLayerNumber, 0x31},
                 {0, 0x25}};
    for (const Case& c : cases) {
        drawing().geometry.options = c.options;
        EXPECT_EQ(kd::CurrentDimensionLayer(), c.layer) << c.options;
    }
    int group = 0, layer = 0;
    // Without an override the answer is 0, yet both outputs are filled from the current layer, 2
    // and 5.
    EXPECT_EQ(kd::GetLayerOverride(&group, &layer), 0);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(layer, 5);
    // An override with one half missing does not count: the code stays that of the current layer,
    // 0x25, and the given group 4 is not mixed in.
    kd::SetLayerOverride(4, -1);
    EXPECT_EQ(kd::LayerOverrideCode(), 0x25);
    // Group 4 and layer 7 combine to 4 * 16 + 7 = 0x47.
    kd::SetLayerOverride(4, 7);
    EXPECT_EQ(kd::GetLayerOverride(&group, &layer), 1);
    EXPECT_EQ(kd::LayerOverrideCode(), 0x47);
    EXPECT_EQ(kd::CurrentDimensionLayer(), 0x25);  // the override mode is off
    kd::BeginSettingsOverride();
    EXPECT_EQ(kd::CurrentDimensionLayer(), 0x47);
    kd::EndSettingsOverride();

    kh::ElementBuffer source = Line(0, 0, 1, 1, 0x123);
    kh::ElementHandle h = kh::AddElement(&source.common);
    ASSERT_NE(h, 0u);
    // Takes the build attributes from the stored element. Once the build flag is set, its layer
    // 0x123 outranks both the current layer and the 0x47 override set above.
    kd::SetBuildAttributesFromElement(h, nullptr);
    kd::SetDimensionBuildActive(1);
    EXPECT_EQ(kd::CurrentDimensionLayer(), 0x123);
}

TEST_F(MembersTest, TextAttributesFromTheStyle) {
    drawing().styles[1].flags = kh::kTextBold | 0x10;
    kh::TextAttributeRecord attributes{};
    attributes.style = 1;
    attributes.offsetX = 2.0;
    attributes.offsetY = 3.0;
    attributes.flags = kh::kTextItalic | kh::kTextVertical | 0x100;
    kd::PrepareTextAttributes(&attributes);
    EXPECT_EQ(+attributes.offsetX, 0.0);
    EXPECT_EQ(+attributes.offsetY, 0.0);
    // Italic and vertical give way to the bold and 0x10 of the style, the unrelated bit 0x100
    // stays, and the paper-units flag is added. Both offsets are cleared.
    EXPECT_EQ(+attributes.flags, kh::kTextPaperUnits | kh::kTextBold | 0x10 | 0x100);

    // With this key at 0 the flags of the style are not taken over, so the text keeps its own
    // italic and vertical. The paper-units flag is still added.
    WriteAttributeFile("[PROPORTION]\r\nStylele_Flg=0\r\n");
    attributes.flags = kh::kTextItalic | kh::kTextVertical;
    kd::PrepareTextAttributes(&attributes);
    EXPECT_EQ(+attributes.flags, kh::kTextPaperUnits | kh::kTextItalic | kh::kTextVertical);
    // During a build the paper-units flag is removed instead: the previous call left it set, and
    // it is gone after this one.
    kd::SetDimensionBuildActive(1);
    kd::PrepareTextAttributes(&attributes);
    EXPECT_EQ(+attributes.flags, kh::kTextItalic | kh::kTextVertical);
}

TEST_F(MembersTest, TextStyleRefreshedAfterSettingsChange) {
    drawing().draw.text.style = 2;
    drawing().styles[2].colour = 6;
    drawing().styles[2].height = 7.5;
    drawing().styles[2].spacing = 0.5;
    std::strcpy(drawing().styles[2].fontName, "Serif");
    // The argument decides whether the style is copied into the text settings: 9 leaves the height
    // alone, while 10 copies the colour, height, spacing and font of style 2, the one
    // draw.text.style selects.
    kd::RefreshTextStyle(9);
    EXPECT_NE(+drawing().draw.text.height, 7.5);
    kd::RefreshTextStyle(10);
    EXPECT_EQ(+drawing().draw.text.colour, 6);
    EXPECT_EQ(+drawing().draw.text.height, 7.5);
    EXPECT_EQ(+drawing().draw.text.spacing, 0.5);
    EXPECT_STREQ(drawing().draw.text.fontName, "Serif");
}

TEST_F(MembersTest, HostSwitchesAndTheInputFilter) {
    kd::InitHostLayerModes(1);
    kd::InitHostLayerModes(0);
    std::vector<std::pair<WPARAM, LPARAM>> layerModes;
    for (const auto& r : host().Log())
        if (r.message == msg::LayerOverride) layerModes.emplace_back(r.wParam, r.lParam);
    // Each call sends mode 4 before mode 11, with the on or off value in lParam; the comparison
    // also fixes this order.
    std::vector<std::pair<WPARAM, LPARAM>> expected = {{4, 1}, {11, 1}, {4, 0}, {11, 0}};
    EXPECT_EQ(layerModes, expected);

    host().ClearLog();
    kd::SetInputTypeFilter(1);  // the host does not filter: nothing more is sent
    EXPECT_EQ(messages(), std::vector<UINT>{msg::HostOption});

    rules[kd::kRuleFilterPickInput] = 1;
    std::vector<int16_t> counts;
    // The block for property 4 starts with a 16-bit count. A count of -1 is followed at byte 2 by
    // a pair of 16-bit values, both expected to be 14. Copying the bytes avoids any assumption
    // about the alignment of the block.
    host().On(msg::SetInputProperty, [&counts](WPARAM property, LPARAM block) {
        if (property == 4 && block != 0) {
            int16_t count;
            std::memcpy(&count, reinterpret_cast<const void*>(block), sizeof count);
            counts.push_back(count);
            if (count == -1) {
                uint16_t pair[2];
                std::memcpy(pair, reinterpret_cast<const char*>(block) + 2, sizeof pair);
                EXPECT_EQ(pair[0], 14);
                EXPECT_EQ(pair[1], 14);
            }
        }
        return LRESULT(1);
    });
    kd::SetInputTypeFilter(1);
    kd::SetInputTypeFilter(0);
    // Switching the filter on sends -1 and switching it off sends 0, one block for each call.
    EXPECT_EQ(counts, (std::vector<int16_t>{-1, 0}));
    EXPECT_EQ(kd::LayerScaleDiffers(), 0);
}

TEST_F(MembersTest, LayerScalesAroundAPoint) {
    drawing().SetCurrentLayer(0x05);
    // Group 1 gets a scale of its own while the current layer is in group 0. The line on layer
    // 0x03 therefore matches the current scale, and the one on 0x13 differs.
    drawing().SetGroupScale(1, 2.0);
    kh::ElementBuffer same = Line(0, 0, 10, 0, 0x03);
    kh::ElementBuffer other = Line(100, 0, 110, 0, 0x13);
    kh::ElementHandle a = kh::AddElement(&same.common);
    kh::ElementHandle b = kh::AddElement(&other.common);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(kd::LayerScaleDiffersInWindow(-1, -1, 11, 1, 1, 0, 0), 0);
    EXPECT_EQ(kd::LayerScaleDiffersInWindow(99, -1, 111, 1, 1, 0, 0), 1);
    // With mode 0 the first two numbers are a point and the others are not a window: (105, 0) lies
    // on the line with the other scale, (5, 0) on the matching one.
    EXPECT_EQ(kd::LayerScaleDiffersInWindow(105, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(kd::LayerScaleDiffersInWindow(5, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(kd::LayerScaleDiffersInWindow(50, 50, 60, 60, 1, 0, 0), 0);  // nothing found
    kh::ElementList list = kh::NewElementList();
    kh::AppendToElementList(list, a);
    // Mode 2 looks at the given lists instead of the coordinates, and a 0 in place of the second
    // list is accepted.
    EXPECT_EQ(kd::LayerScaleDiffersInWindow(0, 0, 0, 0, 2, list, 0), 0);
    kh::ElementList withOther = kh::NewElementList();
    kh::AppendToElementList(withOther, b);
    // One differing element in either list is enough for 1.
    EXPECT_EQ(kd::LayerScaleDiffersInWindow(0, 0, 0, 0, 2, list, withOther), 1);
    // An unknown mode gives 0, even with the same lists that gave 1 in mode 2.
    EXPECT_EQ(kd::LayerScaleDiffersInWindow(0, 0, 0, 0, 7, list, withOther), 0);
    // The lists still belong to the test after the calls, so it frees them itself.
    kh::FreeElementList(list);
    kh::FreeElementList(withOther);
}

TEST_F(MembersTest, LayerTableOperations) {
    kh::LayerTableRecord table{};
    kh::ReadLayerTable(&table);
    // Every layer of group 2 starts switched off, so the exact value 1 << 5 = 32 shows that layer
    // 5 alone was switched on.
    table.visibility[2] = 0;
    kh::WriteLayerTable(&table);
    kd::SwitchLayerOn(0x25);
    kh::ReadLayerTable(&table);
    EXPECT_EQ(+table.visibility[2], 1u << 5);
    kd::SwitchLayerOn(1072);  // no such layer: nothing is written
    host().ClearLog();
    kd::LimitInputToLayer(0x25);
    // A layer code out of range sends nothing, which is why a single message is expected below.
    kd::LimitInputToLayer(5000);
    int sent = 0;
    for (const auto& r : host().Log()) {
        if (r.message != msg::SetInputProperty || r.wParam != 11) continue;
        ++sent;
        const auto* words = reinterpret_cast<const uint16_t*>(r.lParam);
        // The block has one word for each layer group; bit 5 of word 2 stands for layer 0x25, and
        // the other words must be 0.
        for (int g = 0; g < kh::kLayerGroupCount; ++g) EXPECT_EQ(words[g], g == 2 ? 1u << 5 : 0u) << g;
    }
    EXPECT_EQ(sent, 1);
}

TEST_F(MembersTest, GroupsOfCodedElements) {
    kh::ElementBuffer coded = Line(0, 0, 10, 0);
    // Code 600 makes this line count as a coded element; the plain line keeps 112 and gets no
    // owner from OwningGroupOfCodedElement, although both join the same group.
    coded.line.header.code = 600;
    kh::ElementBuffer plain = Line(0, 0, 10, 5);
    kh::ElementHandle c = kh::AddElement(&coded.common);
    kh::ElementHandle p = kh::AddElement(&plain.common);
    ASSERT_NE(c, 0u);
    kh::ElementList list = kh::NewElementList();
    kh::AppendToElementList(list, c);
    kh::AppendToElementList(list, p);
    kh::DimensionGroupRecord header{};
    header.header.code = 301;
    header.kind = 1;
    kh::ElementHandle group = kh::CreateDimensionGroupFromList(&header, list);
    kh::FreeElementList(list);
    ASSERT_NE(group, 0u);
    EXPECT_EQ(kd::OwningGroupOfCodedElement(c), group);
    EXPECT_EQ(kd::OwningGroupOfCodedElement(p), 0u);
    // This check depends on the group and not on the member's own code, so the plain line passes
    // as well.
    EXPECT_EQ(kd::IsInLibraryBuiltGroup(p), 1);
    // Both searches give 0 here because no named data is attached yet, although the group already
    // exists.
    EXPECT_EQ(kd::OwningGroupWithData10070(c), 0u);
    EXPECT_EQ(kd::OwningGroupWithData1(c), 0u);
    // With the named data, of any name, the owning group is found; the list
    // that the find answers is given back.
    int32_t value = 1;
    // The number 10070 is looked for on the element and the number 1 on its group. After the
    // attributes are added, c is found by 10070 and p is not, while p is found by 1 through the
    // group they share.
    kh::UserAttributeRecord onElement = kh::MakeUserAttributeRecord(10070, "any", &value, sizeof value);
    kh::UserAttributeRecord onGroup = kh::MakeUserAttributeRecord(1, "other", &value, sizeof value);
    ASSERT_NE(kh::AddUserAttribute(kh::kOwnerElement, static_cast<int32_t>(c), &onElement), 0);
    ASSERT_NE(kh::AddUserAttribute(kh::kOwnerGroup, static_cast<int32_t>(group), &onGroup), 0);
    // Taken before the searches, so that a host list left behind by one of them shows up in the
    // comparison.
    size_t lists = simhost::LiveHostLists();
    EXPECT_EQ(kd::OwningGroupWithData10070(c), group);
    EXPECT_EQ(kd::OwningGroupWithData10070(p), 0u);
    EXPECT_EQ(kd::OwningGroupWithData1(p), group);
    EXPECT_EQ(simhost::LiveHostLists(), lists);
    // An element that was never put into a group answers 0.
    kh::ElementBuffer loose = Line(0, 0, 1, 9);
    EXPECT_EQ(kd::IsInLibraryBuiltGroup(kh::AddElement(&loose.common)), 0);
}

}  // namespace

/*
 * Runs the colour, line type and line width calls against a simulated host and compares their
 * answers with what that host holds. A test sets entries straight in the shared HostDrawingState
 * or through the calls themselves, then reads them back by index or searches for them by content.
 * The read and write calls answer 1 for success and 0 for refusal, while FindLineWidthByValue
 * returns the index itself. Where messages are counted, the log is cleared first, because earlier
 * requests stay in it.
 */
#include "host/attribute_tables.h"

#include <cstring>

#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/drawing_model.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::host;
using simhost::HostDrawingState;
constexpr Document kDoc = simhost::kDocumentHandle;

class SettingsAttributeTablesTest : public HostTest {
protected:
    HostDrawingState& state() { return HostDrawingState::Get(); }
};

TEST_F(SettingsAttributeTablesTest, ColourEntriesAndTheWholeTable) {
    int32_t value = -1;
    uint8_t defined = 9;
    ASSERT_EQ(ReadColourTableEntry(kDoc, 2, 1, &value, &defined), 1);
    EXPECT_EQ(value, 0x0000FF);
    EXPECT_EQ(defined, 1);
    ASSERT_EQ(ReadColourTableEntry(kDoc, 40, 1, &value, &defined), 1);
    EXPECT_EQ(defined, 0);
    // The marker 7 shows that a refused read leaves the output alone, first for number 256, then
    // for a handle that is not the open document.
    value = 7;
    EXPECT_EQ(ReadColourTableEntry(kDoc, 256, 1, &value, &defined), 0);
    EXPECT_EQ(ReadColourTableEntry(kDoc + 1, 2, 1, &value, &defined), 0);
    EXPECT_EQ(value, 7);

    EXPECT_EQ(WriteColourTableEntry(kDoc, 40, 0x123456), 1);
    static int32_t values[kColourCount];
    static uint8_t flags[kColourCount];
    ASSERT_EQ(ReadColourTable(kDoc, values, flags), 1);
    EXPECT_EQ(values[40], 0x123456);
    EXPECT_EQ(flags[40], 1);
    uint16_t number = 0;
    EXPECT_EQ(LookupColourValue2272(kDoc, 0x123456, &number), 1);
    EXPECT_EQ(number, 40);
}

TEST_F(SettingsAttributeTablesTest, LineTypeNamesAreCopiedOnlyWhenGivenAndCutToFit) {
    char name[8];
    std::strcpy(name, "before");
    uint8_t defined = 9;
    // The 1 makes the very next request of this kind fail, so the same read succeeds when it is
    // repeated.
    host().FailRequest(msg::LineTypeName, 1);
    EXPECT_EQ(ReadLineTypeName(kDoc, 2, &defined, name, sizeof name), 0);
    EXPECT_STREQ(name, "before");
    EXPECT_EQ(defined, 9);
    EXPECT_EQ(ReadLineTypeName(kDoc, 2, &defined, name, sizeof name), 1);
    // Eight bytes hold seven characters and the terminator.
    EXPECT_STREQ(name, "LINETYP");
    EXPECT_EQ(defined, 1);

    // A host entry whose name fills its field without a terminator.
    state().lineTypes[3].name = std::string(300, 'L');
    char full[kLineTypeNameSize + 10];
    EXPECT_EQ(ReadLineTypeName(kDoc, 3, &defined, full, sizeof full), 1);
    EXPECT_EQ(std::strlen(full), 255u);
}

TEST_F(SettingsAttributeTablesTest, LineTypesAddFindRename) {
    uint8_t pattern[kLineTypePatternSize] = {4, 2, 4, 2};
    uint8_t index = 0;
    std::string longName(400, 'x');
    ASSERT_EQ(AddLineType(kDoc, 77, pattern, longName.c_str(), &index), 1);
    EXPECT_EQ(index, 10);
    EXPECT_EQ(state().lineTypes[10].name.size(), 255u);
    uint8_t found = 0;
    EXPECT_EQ(FindLineType(kDoc, 77, pattern, &found), 1);
    EXPECT_EQ(found, 10);
    // Value and pattern must both match: with 77 unchanged, a first byte of 5 instead of 4 finds
    // nothing. The table still holds 4, as the read below shows, so it does not share the caller's
    // array.
    pattern[0] = 5;
    EXPECT_EQ(FindLineType(kDoc, 77, pattern, &found), 0);
    EXPECT_EQ(RenameLineType(kDoc, 10, "DASHED"), 1);
    EXPECT_EQ(state().lineTypes[10].name, "DASHED");
    uint16_t value = 0;
    uint8_t defined = 0, got[kLineTypePatternSize];
    ASSERT_EQ(ReadLineTypeEntry(kDoc, 10, &defined, &value, got), 1);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(got[0], 4);
    EXPECT_EQ(SendLineTypeIndex2285(kDoc, 10), 1);
    EXPECT_EQ(SendLineTypeIndex2285(kDoc, 20), 0);
}

TEST_F(SettingsAttributeTablesTest, LineWidthsByValue) {
    // Every entry defined, none with the value: the last index.
    for (int i = 0; i < kLineWidthCount; ++i) state().lineWidths[i] = {true, 0.1 * i, 100 + i};
    host().ClearLog();
    // The search asks for indexes 0 to 15 and ends on 15. The same 15 would come back for value
    // 115, which entry 15 really holds.
    EXPECT_EQ(FindLineWidthByValue(kDoc, 5), 15);
    EXPECT_EQ(messages().size(), 16u);
    EXPECT_EQ(FindLineWidthByValue(kDoc, 103), 3);
    // The index at which the host stops answering.
    host().FailRequest(msg::LineWidthEntry, 2);
    EXPECT_EQ(FindLineWidthByValue(kDoc, 5), 1);

    state().lineWidths[6].defined = false;
    EXPECT_EQ(WriteLineWidthEntry(kDoc, 6, 0.6, 60), 1);
    EXPECT_TRUE(state().lineWidths[6].defined);
    uint8_t defined = 0;
    double width = 0;
    int32_t value = 0;
    ASSERT_EQ(ReadLineWidthEntry(kDoc, 6, &defined, &width, &value), 1);
    EXPECT_DOUBLE_EQ(width, 0.6);
    EXPECT_EQ(value, 60);
    uint8_t index = 0;
    // The search by width reports success and index separately, so a miss can be told from a hit.
    EXPECT_EQ(FindLineWidth(kDoc, 0.6, &index), 1);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(ReadLineWidthEntry(kDoc, 16, &defined, &width, &value), 0);
}

TEST_F(SettingsAttributeTablesTest, PassThroughAndTheScalingSwitch) {
    EXPECT_EQ(IsTerminatorScalingOn(), 0);
    state().terminatorScaling = true;
    EXPECT_EQ(IsTerminatorScalingOn(), 1);
    host().ClearLog();
    EXPECT_EQ(SendTableRequest(2290, 1), 0);
    EXPECT_TRUE(messages().empty());
    SendTableRequest(2274, 9);
    SendTableRequest(2302, 9);
    // Request 2274 drops its 9 and sends 0, while 2302 passes it on. The unary plus hands the
    // macro a plain copy instead of a reference to the field.
    EXPECT_EQ(+host().Log()[0].lParam, 0);
    EXPECT_EQ(+host().Log()[1].lParam, 9);
}

}  // namespace

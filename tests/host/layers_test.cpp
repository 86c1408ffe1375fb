/*
 * Checks the layer calls against the drawing state of the simulated host. A layer code is the
 * group times 16 plus the layer, both from zero, and runs up to 1071; tests set the state
 * directly, make a call, and compare the result and the logged requests. Most cases probe the edge
 * at 1072, an open sub-document or a missing document, where calls fall back to 0 or to a scale of
 * 1.0.
 */
#include "host/layers.h"

#include <cstring>

#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::host;
using simhost::HostDrawingState;

class LayersTest : public HostTest {
protected:
    // The state is a shared singleton, so changes made through it are what the next layer call
    // sees.
    HostDrawingState& state() { return HostDrawingState::Get(); }
};

TEST_F(LayersTest, GroupScaleOfTheLastValidCodeAndBeyond) {
    // 1071 is 66 * 16 + 15, the last layer of group 66.
    state().SetGroupScale(66, 7.5);
    EXPECT_DOUBLE_EQ(GetLayerGroupScale(1071), 7.5);
    EXPECT_EQ(messages(), (std::vector<UINT>{1842, 2391, 2093}));
    EXPECT_EQ(+host().Log()[2].wParam, 1u);

    host().ClearLog();
    EXPECT_DOUBLE_EQ(GetLayerGroupScale(1072), 1.0);
    // The document is still asked for, but the code is rejected before any group data is
    // requested.
    EXPECT_EQ(messages(), (std::vector<UINT>{1842}));
    EXPECT_DOUBLE_EQ(GetLayerGroupScale(0xFFFF), 1.0);
}

TEST_F(LayersTest, SubDocumentHasItsOwnLayerButNoGroupScale) {
    state().SetGroupScale(2, 4.0);
    // 0x21 is layer 1 of group 2, so the scale set for group 2 applies to it.
    state().layers.currentLayer = 0x21;
    state().subLayers.currentLayer = 0x25;
    EXPECT_EQ(GetCurrentLayerCode(), 0x21);
    EXPECT_DOUBLE_EQ(GetCurrentLayerGroupScale(), 4.0);

    state().subDocumentOpen = true;
    host().ClearLog();
    EXPECT_EQ(GetCurrentLayerCode(), 0x25);
    EXPECT_EQ(+host().Log().back().lParam, LPARAM(simhost::kSubDocumentHandle));
    EXPECT_DOUBLE_EQ(GetCurrentLayerGroupScale(), 1.0);
    // Naming a code of the main document does not help: while the sub-document is open the scale
    // stays 1.0.
    EXPECT_DOUBLE_EQ(GetLayerGroupScale(0x21), 1.0);
}

TEST_F(LayersTest, NoDocumentMeansNoLayerRecord) {
    simhost::Setup setup;
    setup.hasDocument = false;
    Start(setup);
    static LayerTableRecord table;
    EXPECT_EQ(ReadLayerTable(&table), 0);
    EXPECT_EQ(WriteLayerTable(&table), 0);
    EXPECT_EQ(IsLayerOn(0), 0);
    EXPECT_EQ(GetCurrentLayerCode(), 0);
    EXPECT_DOUBLE_EQ(GetCurrentLayerGroupScale(), 1.0);
    // The calls stop after asking for the document, so no layer request goes out without one.
    for (UINT m : messages()) EXPECT_EQ(m, 1842u);
}

TEST_F(LayersTest, VisibilityAndWritingTheTable) {
    // Each group has one word with a bit for each layer. 0x0004 is bit 2, so layer 2 of group 3 is
    // on and layer 1 is off.
    state().layers.visibility[3] = 0x0004;
    EXPECT_EQ(IsLayerOn(3 * 16 + 2), 1);
    EXPECT_EQ(IsLayerOn(3 * 16 + 1), 0);
    EXPECT_EQ(IsLayerOn(1072), 0);

    static LayerTableRecord table;
    ASSERT_EQ(ReadLayerTable(&table), 1);
    table.visibility[3] = 0xFFFF;
    host().ClearLog();
    EXPECT_EQ(WriteLayerTable(&table), 1);
    EXPECT_EQ(messages(), (std::vector<UINT>{1842, 2094, 1808}));
    EXPECT_EQ(IsLayerOn(3 * 16 + 1), 1);

    // A record whose current layer lies beyond the table is refused.
    table.currentLayer = 1072;
    WriteLayerTable(&table);
    // The current layer is still 0, so the refused record left the state as it was.
    EXPECT_EQ(+state().layers.currentLayer, 0);
}

TEST_F(LayersTest, CurrentLayerCountsFromOne) {
    struct Case {
        LayerCode code;
        int group, layer;
    } cases[] = {{0, 1, 1}, {1071, 67, 16}, {0x12, 2, 3}};
    // Both numbers are one higher than in the code: 0x12 is group 1, layer 2 and is reported as 2
    // and 3.
    for (const Case& c : cases) {
        state().layers.currentLayer = c.code;
        int group = 0, layer = 0;
        EXPECT_EQ(GetCurrentLayer(&group, &layer), 1);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(layer, c.layer);
    }
    // A code beyond the table is not turned into a layer.
    state().layers.currentLayer = 1072;
    int group = -1, layer = -1;
    EXPECT_EQ(GetCurrentLayer(&group, &layer), 0);
    // On failure the outputs are not written, so callers must check the result before using them.
    EXPECT_EQ(group, -1);

    host().ClearLog();
    // Groups and layers count from one, with at most 16 layers, so group 0 and layer 17 fail
    // before anything is sent.
    EXPECT_EQ(SetCurrentLayer(0, 5), 0);
    EXPECT_EQ(SetCurrentLayer(2, 17), 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(SetCurrentLayer(2, 3), 1);
    // (2 - 1) * 16 + (3 - 1) = 18.
    EXPECT_EQ(+host().Log().back().wParam, 18u);
    EXPECT_EQ(+state().layers.currentLayer, 18);
}

TEST_F(LayersTest, PassThroughRequestsSendWhatTheyTake) {
    // These request numbers are not accepted by the functions called, so they answer 0 and send
    // nothing.
    EXPECT_EQ(SendLayerRequest(1956, 0, 5), 0);
    EXPECT_EQ(SendLayerRequest(1970, 5, 0), 0);
    EXPECT_EQ(SendLayerRequest(1971, 5, 5), 0);
    EXPECT_EQ(SendLayerPairRequest(1969, 1, 2), 0);
    EXPECT_TRUE(messages().empty());

    SendLayerRequest(1960, 3, 4);
    SendLayerRequest(1976, 9, 8);
    SendLayerRequest(1981, 9, 8);
    SendLayerRequest1987(0x0102, 0x0304);
    const auto& log = host().Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(+log[0].wParam, 3u);
    EXPECT_EQ(+log[0].lParam, 4);
    // An argument that a request does not take is sent as zero: 1976 drops the first and 1981 the
    // second.
    EXPECT_EQ(+log[1].wParam, 0u);
    EXPECT_EQ(+log[1].lParam, 8);
    EXPECT_EQ(+log[2].lParam, 0);
    // The two 16-bit arguments are packed into one, the first in the upper half.
    EXPECT_EQ(+log[3].wParam, 0x01020304u);

    host().ClearLog();
    EXPECT_EQ(SetLayerState2100(1072), 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(SetLayerState2100(1071), 1);
}

}  // namespace

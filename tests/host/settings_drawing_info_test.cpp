/*
 * Checks document-level calls: flushing, tolerances, attributes, host memory, creating a document
 * window, and sizes that depend on the drawing scale. Calls that need a document first ask the
 * host for the current one with message 1842, and without a document they stop there. Start
 * replaces the running host with one built from a Setup, so state has to be changed after it.
 * Tests compare the order of logged messages as well as results, and some install handlers with On
 * to capture what a request carries.
 */
#include "host/drawing_info.h"

#include <cstring>
#include <string>

#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/drawing_model.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::host;
using simhost::HostDrawingState;

class SettingsDrawingInfoTest : public HostTest {
protected:
    HostDrawingState& state() { return HostDrawingState::Get(); }
};

TEST_F(SettingsDrawingInfoTest, FlushRunsUntilTheHostIsDone) {
    state().pendingFlush = 5;
    // With five flushes pending, one request with wParam 1 is followed by five with 0. The result
    // 4 is therefore neither the number pending nor the number of messages sent.
    EXPECT_EQ(FlushHost(), 4);
    std::vector<UINT> expected(6, 1798u);
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(+host().Log()[0].wParam, 1u);
    for (size_t i = 1; i < 6; ++i) EXPECT_EQ(host().Log()[i].wParam, 0u);
    EXPECT_EQ(+state().pendingFlush, 0);
}

TEST_F(SettingsDrawingInfoTest, TolerancesOfTheDocument) {
    DrawingToleranceRecord record{};
    ASSERT_EQ(ReadDrawingTolerances(&record), 1);
    EXPECT_EQ(messages(), (std::vector<UINT>{1842, 2111}));
    EXPECT_DOUBLE_EQ(+record.lengthTolerance, 1e-6);
    record.lengthTolerance = 0.00001;
    record.angleDirection = {0.0, 1.0};
    ASSERT_EQ(WriteDrawingTolerances(&record), 1);
    DrawingToleranceRecord again{};
    // Document 0 stands for the current document, so this reads back what was just written.
    ASSERT_EQ(ReadDocumentTolerances(0, &again), 1);
    EXPECT_DOUBLE_EQ(+again.lengthTolerance, 0.00001);
    EXPECT_DOUBLE_EQ(+again.angleDirection.y, 1.0);
}

TEST_F(SettingsDrawingInfoTest, WithoutDocumentNothingButTheQuestion) {
    simhost::Setup setup;
    setup.hasDocument = false;
    Start(setup);
    DrawingToleranceRecord record{};
    // Static storage keeps the block off the stack.
    static DrawingInfoBlock block;
    uint8_t buffer[64];
    EXPECT_EQ(ReadDrawingTolerances(&record), 0);
    EXPECT_EQ(ReadDocumentTolerances(0, &record), 0);
    EXPECT_EQ(WriteDrawingTolerances(&record), 0);
    EXPECT_EQ(ReadDrawingInfo(&block), 0);
    EXPECT_EQ(ReadDocumentRecord2113(buffer), 0);
    EXPECT_EQ(WriteDocumentRecord2116(buffer), 0);
    EXPECT_EQ(ActivateDocument(0), 0);
    EXPECT_EQ(NotifyDocumentUpdate(), 0);
    EXPECT_EQ(QueryCurrentDocument2404(), 0);
    int32_t words[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(SetDocumentValues2096(words), 0);
    // The outputs lie in the same array as the inputs above, and words[0] still being 1 shows that
    // a refused read writes nothing there.
    EXPECT_EQ(GetDocumentValues2095(words, words + 2), 0);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(SendDocumentValue2101(0, 7), 0);
    EXPECT_EQ(SendDocumentValues2101(0, 7, 9), 0);
    EXPECT_EQ(SendDocumentValue2103(0, 7), 0);
    EXPECT_EQ(SendDocumentValue2105(0, 7), 0);
    // The scale falls back to 1.0 instead of 0, so the missing document does not show in the
    // result.
    EXPECT_DOUBLE_EQ(GetDrawingScale(), 1.0);
    for (UINT m : messages()) EXPECT_EQ(m, 1842u);
}

TEST_F(SettingsDrawingInfoTest, CurrentAttributesAndHostMemory) {
    ElementAttributes a{};
    ASSERT_EQ(GetCurrentAttributes(&a), 1);
    EXPECT_EQ(+a.colour, 1);
    a.colour = 5;
    a.lineWidth = 3;
    EXPECT_EQ(SetCurrentAttributes(&a), 1);
    EXPECT_EQ(+host().Log().back().wParam, 1u);
    ElementAttributes b{};
    ReadCurrentAttributes(&b);
    EXPECT_EQ(+b.colour, 5);
    EXPECT_EQ(+b.lineWidth, 3);

    // The block belongs to the host's allocator and goes back through HostFree, after which the
    // host no longer knows it.
    void* block = HostAlloc(40);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(host().IsBlock(block));
    EXPECT_EQ(HostFree(block), 1);
    EXPECT_FALSE(host().IsBlock(block));
    // Makes the next allocation fail; the caller then gets a null pointer.
    host().FailAllocation(1);
    EXPECT_EQ(HostAlloc(40), nullptr);
}

TEST_F(SettingsDrawingInfoTest, NewDocumentWindowTakesTheNameCutToFit) {
    std::string name;
    uint32_t written = 0;
    // The handlers capture local variables by reference, so they must not run after this test has
    // ended.
    host().On(msg::DocumentQuery1994, [](WPARAM, LPARAM) { return LRESULT(0); });
    host().On(msg::NewDocumentWindow2026, [&](WPARAM, LPARAM p) {
        // The text is copied while the request is being handled, so the check does not depend on
        // how long the sender keeps its buffer.
        name = reinterpret_cast<const char*>(p);
        return LRESULT(0x00D0C009);
    });
    host().On(msg::WriteDrawingInfo, [&](WPARAM, LPARAM p) {
        DocumentRequest r;
        // lParam carries the address of the request. Its document field shows that the information
        // is written to the new document, not to the current one.
        std::memcpy(&r, reinterpret_cast<const void*>(p), sizeof r);
        written = r.document;
        return LRESULT(1);
    });
    static DrawingInfoBlock block;
    std::memset(&block, 0, sizeof block);
    std::memset(block.secondName, 'N', sizeof block.secondName);  // no terminator at all
    // Filling with 0xAB makes it visible that the call clears the field, from its first byte to
    // byte 255.
    std::memset(block.newDocumentCleared, 0xAB, sizeof block.newDocumentCleared);

    // Without a window the new document is dropped again.
    EXPECT_EQ(CreateDocumentWindow(&block), 0u);
    EXPECT_EQ(name, std::string(255, 'N'));
    EXPECT_EQ(written, 0x00D0C009u);
    EXPECT_EQ(+block.newDocumentCleared[0], 0);
    EXPECT_EQ(+block.newDocumentCleared[255], 0);
    // Message 2027 at the end is what drops the document. The success case below has the same
    // first four messages and then 1797.
    EXPECT_EQ(messages(), (std::vector<UINT>{1994, 2026, 2086, 1524, 2027}));

    // With the name at +2 and a window to show it in.
    std::memset(block.secondName, 0, sizeof block.secondName);
    std::strcpy(block.name, "PLAN");
    host().On(msg::HostWindow1524, [](WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(host().View()); });
    host().ClearLog();
    EXPECT_EQ(CreateDocumentWindow(&block), 0x00D0C009u);
    EXPECT_EQ(name, "PLAN");
    EXPECT_EQ(messages(), (std::vector<UINT>{1994, 2026, 2086, 1524, 1797}));
}

TEST_F(SettingsDrawingInfoTest, DocumentValueRecords) {
    int32_t seen[6] = {};
    // The handler copies six 32-bit words: word 0 holds the document, which the call filled in for
    // the 0 passed, and words 3 and 5 hold the two values.
    host().On(msg::DocumentValue2101, [&](WPARAM, LPARAM p) {
        std::memcpy(seen, reinterpret_cast<const void*>(p), sizeof seen);
        return LRESULT(1);
    });
    SendDocumentValues2101(0, 7, 9);
    EXPECT_EQ(+host().Log().back().wParam, 2u);
    EXPECT_EQ(static_cast<uint32_t>(seen[0]), simhost::kDocumentHandle);
    EXPECT_EQ(seen[3], 7);
    EXPECT_EQ(seen[5], 9);
    host().ClearLog();
    // This combination is refused without a message, not even the question for the document.
    EXPECT_EQ(SendDocumentRequest2406(0, 1, 2, 3, 4), 0);
    EXPECT_TRUE(messages().empty());
}

}  // namespace

namespace {

using namespace kovren::host;

class SettingsTextAttributesTest : public HostTest {};

TEST_F(SettingsTextAttributesTest, SizesFollowTheDrawingScale) {
    simhost::Setup setup;
    setup.drawingScale = 100.0;
    Start(setup);
    simhost::HostDrawingState& state = simhost::HostDrawingState::Get();
    state.textSizeMode = 1;
    state.textAttributes.flags = kTextPaperUnits;
    state.textAttributes.height = 250.0;

    TextAttributeRecord text{};
    ASSERT_EQ(GetTextAttributes(&text), 1);
    // The host's 250 divided by scale 100 is 2.5 for the caller. On the way back 3.0 becomes 300
    // in the host, while the caller's record still reads 3.0.
    EXPECT_DOUBLE_EQ(+text.height, 2.5);
    text.height = 3.0;
    ASSERT_EQ(SetTextAttributes(&text), 1);
    EXPECT_DOUBLE_EQ(+state.textAttributes.height, 300.0);
    EXPECT_DOUBLE_EQ(+text.height, 3.0);

    // A failed read converts nothing.
    host().FailRequest(msg::CurrentTextAttributes, 1);
    TextAttributeRecord untouched{};
    untouched.height = 7.0;
    EXPECT_EQ(GetTextAttributes(&untouched), 0);
    EXPECT_DOUBLE_EQ(+untouched.height, 7.0);

    // Without a positive scale nothing is written.
    state.info.drawingScale = 0.0;
    host().ClearLog();
    EXPECT_EQ(SetTextAttributes(&text), 0);
    // Requests that look up the scale may appear, but the write, 1829, must not.
    for (UINT m : messages()) EXPECT_NE(m, 1829u);
}

}  // namespace

namespace {

using namespace kovren::host;

class SettingsDrawingScaleTest : public HostTest {};

TEST_F(SettingsDrawingScaleTest, ScaleGettersAnswerOneWithoutABlock) {
    simhost::Setup setup;
    setup.drawingScale = 50.0;
    Start(setup);
    EXPECT_DOUBLE_EQ(GetDrawingScale(), 50.0);
    // The document question goes out twice before the block with the scale is read.
    EXPECT_EQ(messages(), (std::vector<UINT>{1842, 1842, 2085}));
    EXPECT_DOUBLE_EQ(GetDocumentDrawingScale(simhost::kDocumentHandle), 50.0);
    // Another document, or a host that gives no block.
    EXPECT_DOUBLE_EQ(GetDocumentDrawingScale(0x1234), 1.0);
    host().FailRequest(msg::ReadDrawingInfo, 1);
    // A failed read gives 1.0 too, so this result cannot be told from a real scale of 1.
    EXPECT_DOUBLE_EQ(GetDrawingScale(), 1.0);
}

}  // namespace

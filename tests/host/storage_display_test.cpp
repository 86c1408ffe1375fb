// Drawing, highlighting, hiding, element flags, the message line, composite
// values and terminator factors, through the simulated host.
#include <string>

#include "host/composite_regions.h"
#include "host/element_flags.h"
#include "host/element_lists.h"
#include "host/further_requests.h"
#include "host/groups.h"
#include "host/messages.h"
#include "simhost/resource_requests.h"
#include "simhost/settings_store.h"
#include "storage_test_support.h"

namespace {

using namespace storage_test;
using simhost::DrawEvent;
using simhost::ElementHandle;

// Every test here acts through the host library and then looks at three places: the simulated
// host's request log, the stored record and the display state. Storing an element sends requests
// of its own, so tests that count messages store first and clear the log afterwards.
class StorageDisplayTest : public StorageTest {
protected:
    // The buffer is a local that ends with this call, so tests must reach the element through the
    // returned handle. In a fresh model the first stored line gets id 1, which the drawing test
    // relies on.
    ElementHandle StoreLine() {
        ElementBuffer line = MakeRecord(kLine);
        return AddElement(&line.common);
    }
    static simhost::DisplayState& Display() { return Model().Display(); }
};

TEST_F(StorageDisplayTest, DrawAndEraseLeaveThePictureObservable) {
    ElementHandle line = StoreLine();
    host().ClearLog();
    EXPECT_EQ(DrawElement(line, 0), line);
    EXPECT_TRUE(host().Log().size() == 1 && host().Log()[0].message == msg::DrawElement);
    EXPECT_EQ(Display().painted.count(line), 1u);
    EXPECT_EQ(Display().events.back().id, 1u);

    EXPECT_EQ(EraseElementImage(line, 0), line);
    EXPECT_TRUE(Display().events.back().erase);
    EXPECT_EQ(Display().painted.count(line), 0u);
    // The mask looks at this one bit, so the check says that erasing leaves no mode behind in the
    // record, whatever the other header flags are.
    EXPECT_EQ(StoredRecord(line)->header.flags & kFlagEraseMode, 0u);
    EXPECT_EQ(DrawElement(12345, 0), 0u);  // not a record: the host draws nothing
    EXPECT_EQ(DrawElement(0, 99), 0u);     // nothing resolves

    // Overrides are in force while the host draws and gone afterwards; -1
    // and 0xFF draw the record as it is and write nothing into it.
    EXPECT_EQ(DrawElementWithOverrides(line, 0, 5, 3), line);
    // The host saw colour 5 and line type 3 while the record keeps 2 and 1. The unary plus hands
    // the macro a promoted copy of the field instead of a reference into the record.
    EXPECT_EQ(Display().events.back().colour, 5);
    EXPECT_EQ(Display().events.back().lineType, 3);
    EXPECT_EQ(+StoredRecord(line)->attributes.colour, 2);
    EXPECT_EQ(+StoredRecord(line)->attributes.lineType, 1);
    ElementBuffer before;
    std::memcpy(&before, StoredRecord(line), sizeof(LineRecord));
    // The comparison has to run inside the request: a record changed for the drawing and put back
    // afterwards would look untouched once the call has returned.
    host().On(msg::DrawElement, [line, &before](WPARAM, LPARAM) {
        EXPECT_EQ(std::memcmp(&before, StoredRecord(line), sizeof(LineRecord)), 0);
        return LRESULT(1);
    });
    EXPECT_EQ(DrawElementWithOverrides(line, 0, -1, 0xFF), line);
}

TEST_F(StorageDisplayTest, UnstoredRecordsAreDrawnFromACopy) {
    ElementBuffer line = MakeRecord(kLine);
    line.common.header.flags = kFlagHidden;
    EXPECT_EQ(DrawUnstoredElement(&line.common), 1);
    EXPECT_EQ(Display().events.back().kind, DrawEvent::DrawUnstored);
    EXPECT_FALSE(Display().events.back().hidden);  // the copy's header word is cleared
    // The hidden flag survives in the caller's record, which shows that the clearing took place in
    // the copy.
    EXPECT_EQ(+line.common.header.flags, kFlagHidden);

    EXPECT_EQ(EraseUnstoredElement(&line.common), 1);
    EXPECT_TRUE(Display().events.back().erase);
    std::vector<UINT> got = messages();
    // The slice below steps back three from the end, which is undefined on a shorter vector. The
    // log still holds the earlier draw, so just the tail is compared: the erase is a draw between
    // setting and clearing the flags.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(std::vector<UINT>(got.end() - 3, got.end()),
              (std::vector<UINT>{msg::SetElementFlags, msg::DrawUnstored, msg::ClearElementFlags}));

    // A text without a string counts no characters instead of failing.
    ElementBuffer text = MakeRecord(kText);
    text.text.string = nullptr;
    EXPECT_EQ(DrawUnstoredElement(&text.common), 1);
    // Nothing but the type is filled in, so this is a polyline without vertices, and it must still
    // be accepted.
    ElementBuffer polyline{};
    polyline.common.header.type = kPolyline;
    EXPECT_EQ(DrawUnstoredElement(&polyline.common), 1);
    EXPECT_EQ(DrawUnstoredElement(nullptr), 0);

    EXPECT_EQ(DrawConvertedRecord(3, 2.0, Point2D{1, 1}, &line.common), 1);
    // The first argument, 3, travels to the host as wParam; the factor and the point are not
    // checked here.
    EXPECT_EQ(Display().events.back().wParam, 3u);
}

TEST_F(StorageDisplayTest, FlagOperationsAndTheirMessages) {
    ElementHandle line = StoreLine();
    // The cases run on one element and build on each other: 0 becomes 0x100, then 0, then 0x100 by
    // the toggle, and 0 again by message 2265. Reordering them changes the expected values.
    struct Case {
        int operation;
        UINT message;
        uint32_t after;
    };
    // From flags 0: set, clear, toggle, and a message number passed through.
    for (const Case& c : {Case{0, msg::SetElementFlags, 0x100}, Case{1, msg::ClearElementFlags, 0},
                          Case{2, msg::ToggleElementFlags, 0x100}, Case{2265, msg::ClearElementFlags, 0}}) {
        host().ClearLog();
        EXPECT_EQ(SetElementFlags(line, 0, 0x100, c.operation), line);
        EXPECT_EQ(messages(), std::vector<UINT>{c.message});
        EXPECT_EQ(StoredRecord(line)->header.flags, c.after);
    }
}

TEST_F(StorageDisplayTest, HighlightModesAndOverrides) {
    ElementHandle line = StoreLine();
    EXPECT_EQ(HighlightElement(line, 0), line);
    EXPECT_EQ(Display().highlighted.at(line), 1);
    EXPECT_EQ(HighlightElementMode2(line, 0), line);
    // A second highlight replaces the mode of the first. Taking the highlight away removes the map
    // entry, so the check below counts entries and does not look for a mode 0.
    EXPECT_EQ(Display().highlighted.at(line), 2);
    EXPECT_EQ(UnhighlightElement(line, 0), line);
    EXPECT_EQ(Display().highlighted.count(line), 0u);

    // The overrides hold while the highlight is asked for, then go back.
    int seenFirst = -1;
    // Both overrides are back at 0xFFFF when the call returns, so the value in force can be read
    // only from within the request. The initial -1 would remain if the request were never sent.
    host().On(msg::Highlight, [&seenFirst](WPARAM, LPARAM) {
        seenFirst = static_cast<int>(Display().firstOverride);
        return LRESULT(1);
    });
    EXPECT_EQ(HighlightWithOverrides(line, 0, 4, 9), line);
    EXPECT_EQ(seenFirst, 4);
    EXPECT_EQ(Display().firstOverride, 0xFFFFu);
    EXPECT_EQ(Display().secondOverride, 0xFFFFu);

    host().ClearLog();
    // 16 is refused in either position, and the empty log shows that the range check comes before
    // the first request.
    EXPECT_EQ(DrawWithDisplayOverrides(line, 16, 0), 0);
    EXPECT_EQ(DrawWithDisplayOverrides(line, 0, 16), 0);
    EXPECT_TRUE(host().Log().empty());
    // The two "none" values differ in width: 0xFFFF for the first override and 0xFF for the
    // second. The 0xFF is widened to 0xFFFF on its way to the host, as the second logged request
    // shows.
    EXPECT_EQ(DrawWithDisplayOverrides(line, 0xFFFF, 0xFF), 1);
    ASSERT_GE(host().Log().size(), 2u);
    EXPECT_EQ(host().Log()[1].lParam, 0xFFFF);  // the second override's "none"
}

TEST_F(StorageDisplayTest, HideShowAndTreeHidingOfNestedGroups) {
    ElementHandle a = StoreLine();
    ElementHandle b = StoreLine();
    ElementHandle c = StoreLine();
    ElementHandle inner = Model().NewGroup(kGroup, {b, c});
    // The outer group holds a and the inner group, which holds b and c, so the tree flag has to
    // reach five elements over two levels.
    ElementHandle outer = Model().NewGroup(kDimensionGroup, {a, inner});
    // Hiding is expected to take the picture away, so there has to be one first.
    DrawElement(a, 0);

    EXPECT_EQ(HideElement(a, 0), a);
    EXPECT_EQ(IsElementHidden(StoredRecord(a)), 1);
    EXPECT_EQ(Display().painted.count(a), 0u);
    EXPECT_EQ(ShowElement(a, 0), a);
    EXPECT_EQ(IsElementHidden(StoredRecord(a)), 0);
    EXPECT_EQ(Display().painted.count(a), 1u);

    EXPECT_EQ(SetElementTreeHidden(outer, 0, 1), outer);
    EXPECT_EQ(IsElementHidden(StoredRecord(outer)), 1);
    for (ElementHandle e : {outer, a, inner, b, c}) EXPECT_NE(StoredRecord(e)->header.flags & kFlagHideTree, 0u);
    EXPECT_EQ(SetElementTreeHidden(outer, 0, 0), outer);
    for (ElementHandle e : {outer, a, inner, b, c}) EXPECT_EQ(StoredRecord(e)->header.flags & kFlagHideTree, 0u);
    EXPECT_EQ(IsElementHidden(StoredRecord(outer)), 0);

    // A host that answers a group as its own member does not make the walk
    // go on for ever.
    host().On(msg::FirstGroupMember, [](WPARAM, LPARAM group) { return group; });
    host().ClearLog();
    EXPECT_EQ(SetElementTreeHidden(inner, 0, 1), inner);
    // A walk that remembered the handles it had seen would stop after one request. The count of 65
    // shows a fixed bound instead, so changing that bound changes this number.
    EXPECT_EQ(Count(msg::FirstGroupMember), 65u);

    host().ClearLog();
    EXPECT_EQ(BlinkElement(a), a);
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::Highlight, msg::Highlight}));
    // A blink is one highlight switched on and then off again: wParam 1 is followed by wParam 0.
    EXPECT_EQ(host().Log()[0].wParam, 1u);
    EXPECT_EQ(host().Log()[1].wParam, 0u);
}

TEST_F(StorageDisplayTest, MessageLineErrorBoxAndBeeps) {
    EXPECT_EQ(ShowMessageLine("pick the start point"), 1);
    EXPECT_EQ(Display().messageLine, "pick the start point");
    ShowTitleText("title");
    EXPECT_EQ(Display().titleText, "title");
    std::string longText(1000, 'x');
    // This variant writes to the same message line as ShowMessageLine; its wParam is checked
    // below.
    ShowMessageLineAlt(longText.c_str());
    EXPECT_EQ(Display().messageLine.size(), 255u);  // cut to the line's width
    EXPECT_EQ(host().Log().back().wParam, 6u);

    namespace res = simhost::resources;
    // An answer of 1 means the host has shown the message itself, so no box opens. With 0 the
    // library falls back to a message box.
    Model().Store().messageRequestAnswer = 1;
    EXPECT_EQ(ShowErrorMessage("bad"), 1);
    EXPECT_TRUE(res::Boxes().empty());
    Model().Store().messageRequestAnswer = 0;
    // The answer is queued first because nobody is there to press the button. IDOK is also 1, so
    // the return value cannot tell the two paths apart; the recorded boxes do that.
    res::QueueBoxAnswer(IDOK);
    EXPECT_EQ(ShowErrorMessage("bad"), IDOK);
    ASSERT_EQ(res::Boxes().size(), 1u);
    EXPECT_EQ(res::Boxes()[0].caption, "Error Message");
    EXPECT_EQ(res::Boxes()[0].text, "bad");
    EXPECT_EQ(res::Boxes()[0].owner, host().Window());
    EXPECT_EQ(res::Boxes()[0].type, UINT(MB_TASKMODAL | MB_ICONWARNING));

    PlayDefaultBeep();
    PlayErrorBeep();
    EXPECT_EQ(res::Beeps(), (std::vector<UINT>{0xFFFFFFFF, UINT(MB_ICONHAND)}));
}

TEST_F(StorageDisplayTest, ViewsAndNotices) {
    EXPECT_EQ(RedrawCurrentViews(), 1);
    EXPECT_EQ(Display().redraws, 1);
    host().ClearLog();
    RefreshDocumentViews(simhost::kDocumentHandle);
    // The whole sequence is fixed, not just its members. It contains one RedrawView, which takes
    // the redraw counter from 1 to 2.
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::RefreshDocument2033, msg::ViewCount, msg::ViewCount, msg::NextView,
                                             msg::RedrawView, msg::RefreshDocument2090, msg::RefreshViews1557}));
    EXPECT_EQ(Display().redraws, 2);
    host().ClearLog();
    RefreshDocumentViews(0);
    EXPECT_TRUE(host().Log().empty());

    host().ClearLog();
    NotifyRunEnd(0);
    NotifyDocumentRunEnd();
    NotifyDocumentChanged();
    std::vector<UINT> got = messages();
    // Only the first and last requests are pinned down; what the notices send in between may vary.
    EXPECT_EQ(got.front(), msg::RunEnd);
    EXPECT_EQ(got.back(), msg::DocumentChanged);
    EXPECT_EQ(host().Log().back().lParam, static_cast<LPARAM>(simhost::kDocumentHandle));
    simhost::Setup noDocument;
    noDocument.hasDocument = false;
    // Start puts a new host in place, so the count below covers requests sent after this point and
    // none from the first half of the test.
    Start(noDocument);
    EXPECT_EQ(NotifyDocumentChanged(), 0);
    EXPECT_EQ(Count(msg::DocumentChanged), 0u);
}

TEST_F(StorageDisplayTest, CompositeValuesEraseOnlyWithTheRedrawSwitchOn) {
    ElementHandle line = StoreLine();
    // The element is painted and highlighted so that a later erase has something to remove.
    DrawElement(line, 0);
    HighlightElement(line, 0);
    host().ClearLog();
    // The setter answers the value it replaces, which is kept here and put back before the second
    // half. With the switch off the value is stored but the display gets no request.
    int previous = SetCompositeRedrawSwitch(0);
    EXPECT_EQ(previous, 1);
    EXPECT_EQ(SetCompositeValue(line, 3), 1);
    EXPECT_EQ(Count(msg::DrawElement), 0u);
    EXPECT_EQ(Count(msg::Highlight), 0u);
    SetCompositeRedrawSwitch(previous);

    EXPECT_EQ(SetCompositeValue(line, 0), 1);  // before was 3: the picture is renewed
    EXPECT_EQ(Display().painted.count(line), 0u);
    EXPECT_EQ(Display().highlighted.count(line), 0u);
    EXPECT_EQ(CompositeParameterBlock()[1], line);

    // Through the element's property: the same value sends no 2344.
    EXPECT_EQ(SetElementCompositeValue(line, 5), 0);
    EXPECT_EQ(Model().Store().compositeValues.at(line), 5);
    host().ClearLog();
    EXPECT_EQ(SetElementCompositeValue(line, 5), 5);
    EXPECT_EQ(Count(msg::SetCompositeValue), 0u);
    EXPECT_EQ(GetElementCompositeValue(line), 5);

    // Percentages: clamped; an element without a region record keeps 100.
    EXPECT_EQ(SetElementRegionPercent(line, -5), 100);
    EXPECT_EQ(GetElementRegionPercent(line), 100);
    host().On(msg::HostObject2350, [](WPARAM, LPARAM) {
        // The array is static because its address is used after the handler returns, and because
        // it must carry the percentage from one call to the next. Zero-filled it reads as 100, so
        // -5 answers 100 and leaves 0, and 150 then answers 0 and leaves 100.
        static uint8_t region[38];
        return reinterpret_cast<LRESULT>(region);
    });
    EXPECT_EQ(SetElementRegionPercent(line, -5), 100);
    EXPECT_EQ(GetElementRegionPercent(line), 0);
    EXPECT_EQ(SetElementRegionPercent(line, 150), 0);
    EXPECT_EQ(GetElementRegionPercent(line), 100);

    SetCompositeRefreshMode(4);
    EXPECT_EQ(RefreshCompositeRegions(), 1);
    EXPECT_EQ(Model().Store().compositeRefreshMode, 4);  // restored
    EXPECT_EQ(Model().Store().compositeRefreshes, 1);
}

TEST_F(StorageDisplayTest, TerminatorFactorsFollowTheDisplayRateSetting) {
    ElementBuffer line = MakeRecord(kLine);  // kinds 1 and 2
    ElementHandle handle = AddElement(&line.common);
    // This writes the stored scale directly, without the division by the display factor that
    // SetElementTerminatorScale makes further down.
    StoreElementTerminatorScale(handle, 1, 3.0);
    // Without the setting every factor is 1 and the element's scale is the
    // stored one.
    EXPECT_EQ(TerminatorScaleFactor(StoredRecord(handle), 1), 1.0);
    EXPECT_EQ(GetElementTerminatorScale(handle, 1), 3.0);
    EXPECT_EQ(TerminatorDisplayRateSetting(), 0);

    // The setting was already read as missing above. The reload forgets that reading, and the
    // value written next is picked up when a factor is first asked for.
    ReloadTerminatorDisplayRate();
    simhost::SettingsStore::Get().Set(simhost::Store::Second, "SYSTEM", "SXFTermRateWithDispRate", "1");
    auto& sizes = Model().Store().terminatorSizes;
    sizes[1][0] = 15.0;  // 15 / 7.5 = 2
    sizes[2][1] = 5.0;   // kind 2 takes its second size: 5 / 2.5 = 2
    sizes[10][0] = 5.0;  // kinds 10 and 11 take the first size, not the third
    sizes[10][2] = 100.0;
    // Definitions are requested for the kinds in order from 0, so the fourth request is the one
    // for kind 3.
    host().FailRequest(msg::TerminatorDefinition, 4);  // kind 3's definition is missing
    // End 1 is the line's second end, of kind 2, hence 5 / 2.5 = 2.
    EXPECT_EQ(TerminatorScaleFactor(StoredRecord(handle), 1), 2.0);
    const double* table = TerminatorDisplayRateTable();
    EXPECT_EQ(table[1], 2.0);
    EXPECT_EQ(table[3], 7.5);  // kept, not 0
    EXPECT_EQ(table[10], 2.0);
    EXPECT_EQ(table[13], 1.0);

    host().ClearLog();
    // Divided by the factor 2 this gives 1.00000025, which is near enough to 1 to be stored as 1.
    EXPECT_EQ(SetElementTerminatorScale(handle, 1, 2.0000005), 1);
    EXPECT_EQ(Model().Store().endScales.at({handle, 1}), 1.0);  // exactly
    EXPECT_EQ(Count(msg::TerminatorDefinition), 0u);           // rebased once
    // The setter divides 5.0 by 2 and the getter multiplies it back.
    EXPECT_EQ(SetElementTerminatorScale(handle, 1, 5.0), 1);
    EXPECT_EQ(GetElementTerminatorScale(handle, 1), 5.0);
}

TEST_F(StorageDisplayTest, TerminatorDefinitionsScaleTheSizeOfTheirKind) {
    auto& sizes = Model().Store().terminatorSizes;
    // The three sizes differ, so scaling the wrong one would show. For kind 10 the third size is
    // scaled, 3 * 2 = 6, although the display rate above uses its first; for kind 2 it is the
    // second, 2 * 2 = 4.
    sizes[10][0] = 1, sizes[10][1] = 2, sizes[10][2] = 3;
    sizes[2][0] = 1, sizes[2][1] = 2, sizes[2][2] = 3;
    TerminatorDefinition d{};
    EXPECT_EQ(GetTerminatorDefinition(10, &d), 1);
    EXPECT_EQ(d.thirdSize, 3.0);  // scaling off: as the host gives it
    HostState().terminatorScaling = true;
    Model().Store().terminatorFactors[10] = 2;
    Model().Store().terminatorFactors[2] = 2;
    GetTerminatorDefinition(10, &d);
    EXPECT_EQ(d.firstSize, 1.0);
    EXPECT_EQ(d.thirdSize, 6.0);
    GetTerminatorDefinition(2, &d);
    EXPECT_EQ(d.secondSize, 4.0);
    EXPECT_EQ(d.firstSize, 1.0);
}

TEST_F(StorageDisplayTest, LayerOverrideAndDocumentRequests) {
    EXPECT_EQ(GetLayerOverrideCode(), 0);
    SetLayerOverride0(21);
    EXPECT_EQ(GetLayerOverrideCode(), 21);
    host().ClearLog();
    // The pair is refused before anything is sent, which the empty log confirms.
    EXPECT_EQ(SetLayerOverridePair9(1, 0), 0);
    EXPECT_TRUE(host().Log().empty());
    EXPECT_EQ(SetLayerOverrideOption4(1), 0);
    EXPECT_EQ(SetLayerOverrideOption4(0), 1);  // the previous value

    ElementHandle line = StoreLine();
    EXPECT_EQ(DocumentOfElement(line), simhost::kDocumentHandle);
    EXPECT_EQ(DocumentOfElement(0), 0u);
    EXPECT_EQ(RecordWordOf(nullptr), 0u);
}

}  // namespace

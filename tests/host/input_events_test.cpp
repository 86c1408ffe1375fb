/*
 * Plays scripted user input into the simulated host and checks what WaitForInput and the modal
 * selection calls hand back. Play parses the scenario text and queues its events, and the waits
 * take them in script order, so the sequence of calls in a test must match its script. Elements
 * stored with Store live in the shared drawing model, where a script reaches them by id or by a
 * name given through NameElement. Once the script runs out, a wait answers with command key 1.
 * Checks by byte offset pin the layout of the event as well as its values.
 */
#include "host/input_events.h"

#include <cstring>
#include <string>

#include "host/element_lists.h"
#include "host/messages.h"
#include "host/sub_bar.h"
#include "host_fixture.h"
#include "simhost/drawing_model.h"
#include "simhost/input_requests.h"
#include "simhost/scenario.h"
#include "simhost/search_index.h"

namespace {

using namespace kovren::host;
namespace input = simhost::input;

// The record is zeroed first, so fields not set here have a known value when it is stored. Code
// 110 and the end styles 2 and 5 differ from one another so that a mixed-up offset shows in the
// pick test.
LineRecord Line(double x1, double y1, double x2, double y2) {
    LineRecord r;
    std::memset(&r, 0, sizeof r);
    r.header.type = kLine;
    r.header.code = 110;
    r.attributes.colour = 3;
    r.attributes.startEnd = 2;
    r.attributes.endEnd = 5;
    r.start.point = Point2D{x1, y1};
    r.end.point = Point2D{x2, y2};
    return r;
}

// A field of the event by its offset.
template <class T>
T At(const InputEvent& e, int offset) {
    // Copying the bytes avoids a misaligned read: the event is packed, and a Point2D is read at
    // offset 38, for instance.
    T v;
    std::memcpy(&v, e.bytes + offset, sizeof v);
    return v;
}

// The event holds the text as a 32-bit address at offset 24. It is widened through uintptr_t
// before it becomes a pointer, so the text must lie where 32 bits can address it.
const char* TextAt(const InputEvent& e) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(At<uint32_t>(e, 24)));
}

// Shared helpers for the input tests: Play queues a script, Store puts a line into the drawing,
// and Wait takes one event and checks the buffer around it.
class InputEventTest : public HostTest {
protected:
    // Parses event lines and hands them to the running host.
    void Play(const std::string& text) {
        simhost::Scenario s;
        simhost::ParseError error;
        // A parse error ends only Play, not the calling test, because a fatal assertion just
        // returns from the function it stands in. The failure is still recorded with the script
        // line.
        ASSERT_TRUE(simhost::ParseScenario(text, s, error)) << error.line << ": " << error.message;
        simhost::PlayScenarioInput(s.input);
    }
    ElementHandle Store(const LineRecord& r) { return simhost::DrawingModel::Get().Insert(&r); }

    // A buffer with the command's own fields behind the host's 248 bytes.
    struct Context {
        // The event must stay the first member, because WaitForInput gets the address of the whole
        // context and writes from its start.
        InputEvent event;
        uint8_t own[64];
    };
    InputEvent Wait() {
        Context c;
        // The fill pattern makes a write past the event visible in own, and keeps fields the host
        // left alone from passing as zero.
        std::memset(&c, 0xCC, sizeof c);
        EXPECT_EQ(WaitForInput(&c), 1);
        for (uint8_t b : c.own) EXPECT_EQ(b, 0xCC);  // nothing written behind the event
        return c.event;
    }
};

TEST_F(InputEventTest, PointWithTheElementsUnderIt) {
    // Line a runs along y = 0 and b crosses it at x = 5, so one point can be near both. The third
    // line lies 50 away and should never be found.
    ElementHandle a = Store(Line(0, 0, 10, 0));
    ElementHandle b = Store(Line(5, -5, 5, 5));
    Store(Line(0, 50, 10, 50));
    // Distances decide the results. (5, 0.5) is 0 from b and 0.5 from a, so both are reported. (2,
    // 0) lies on a but 3 from b, which is too far. (3, 30) is 20 from the closest line and finds
    // nothing. (1, 1) is nearer to a, yet the element named after "on" wins.
    Play("point 5 0.5 kind 4 scale 0\n"  // both lines within the aperture, b nearer
         "point 2 0\n"
         "point 3 30\n"
         "point 1 1 on " +
         std::to_string(simhost::DrawingModel::Get().IdOf(b)) + "\n");
    InputEvent e = Wait();
    // The unary plus passes a copy of the field, so the macro needs no reference into the packed
    // record.
    EXPECT_EQ(+e.kind, kEventPoint);
    EXPECT_EQ(+e.point.pointKind, 4);
    EXPECT_EQ(+e.point.point.x, 5.0);
    EXPECT_EQ(+e.point.point.y, 0.5);
    EXPECT_EQ(+e.point.firstElement, b);  // on b, 0.5 from a: nearest first
    EXPECT_EQ(+e.point.secondElement, a);
    EXPECT_EQ(+e.point.scaleFlag, 0);
    e = Wait();
    EXPECT_EQ(+e.point.firstElement, a);
    EXPECT_EQ(+e.point.secondElement, 0u);
    // The second script line gives neither kind nor scale, so these are the defaults: kind 1 and
    // scale flag 1.
    EXPECT_EQ(+e.point.pointKind, 1);
    EXPECT_EQ(+e.point.scaleFlag, 1);
    e = Wait();
    EXPECT_EQ(+e.point.firstElement, 0u);
    e = Wait();
    EXPECT_EQ(+e.point.firstElement, b);  // named by the scenario
}

TEST_F(InputEventTest, PickedElementCarriesACopyOfItsRecord) {
    ElementHandle a = Store(Line(1, 2, 3, 4));
    input::NameElement("base", a);
    // The first pick states its position and scale; the second leaves both out to show the
    // defaults.
    Play("pick base at 2 3 scale 0\npick base\n");
    InputEvent e = Wait();
    ASSERT_EQ(+e.kind, kEventElement);
    EXPECT_EQ(+e.element.element, a);
    // The fields by their offsets in the event.
    EXPECT_EQ(At<uint16_t>(e, 22), kLine);
    // The record begins at offset 22 of the event, so its code, 2 bytes in, is at 24 and its start
    // point, 16 bytes in, is at 38. The scale flag at 246 fills the last two of the 248 bytes.
    EXPECT_EQ(At<uint16_t>(e, 24), 110);
    EXPECT_EQ(At<uint8_t>(e, 36), 2);
    EXPECT_EQ(At<uint8_t>(e, 37), 5);
    EXPECT_EQ(At<Point2D>(e, 38).x, 1.0);
    EXPECT_EQ(At<Point2D>(e, 56).y, 4.0);
    EXPECT_EQ(At<Point2D>(e, 230).x, 2.0);
    EXPECT_EQ(At<Point2D>(e, 230).y, 3.0);
    EXPECT_EQ(At<int16_t>(e, 246), 0);
    // The handle doubles as the address of the stored record, which lets the copy in the event be
    // compared byte for byte.
    EXPECT_EQ(std::memcmp(&e.element.record, reinterpret_cast<const void*>(a), sizeof(LineRecord)), 0);
    e = Wait();
    // Without a position the pick falls on the midpoint: (1 + 3) / 2 = 2 and (2 + 4) / 2 = 3.
    EXPECT_EQ(+e.element.pickPosition.x, 2.0);  // the middle of the line
    EXPECT_EQ(+e.element.pickPosition.y, 3.0);
    EXPECT_EQ(+e.element.scaleFlag, 1);
}

TEST_F(InputEventTest, KeysSettingsAndTheEnd) {
    Play("key reset\nkey 12\nsettings-changed\nsettings-changed 3\n");
    struct Row {
        uint16_t kind;
        int code;
    };
    // "reset" arrives as key 2, and settings-changed without a number as code 10. The last two
    // rows lie past the end of the script, where key 1 comes back on every further wait, so a
    // command loop can finish.
    const Row expected[] = {{kEventCommandKey, 2}, {kEventCommandKey, 12}, {kEventSettingsChanged, 10},
                            {kEventSettingsChanged, 3}, {kEventCommandKey, 1}, {kEventCommandKey, 1}};
    for (const Row& row : expected) {
        InputEvent e = Wait();
        EXPECT_EQ(+e.kind, row.kind);
        EXPECT_EQ(At<int16_t>(e, 2), row.code);
    }
    EXPECT_EQ(input::WaitCount(), 6);
    // A null buffer is turned down before the host is asked, which is why the wait count stays at
    // 6.
    EXPECT_EQ(WaitForInput(nullptr), 0);  // takes no event
    EXPECT_EQ(input::WaitCount(), 6);
}

TEST_F(InputEventTest, TheEventLimitEndsALoop) {
    Play("event-limit 2\nkey 3\nkey 3\nkey 3\n");
    EXPECT_EQ(+Wait().key.key, 3);
    EXPECT_EQ(+Wait().key.key, 3);
    // Using up the limit does not count as reaching it; the flag is set by the first wait beyond
    // it. One scripted key is then still left over.
    EXPECT_FALSE(input::LimitReached());
    EXPECT_EQ(+Wait().key.key, 1);  // the third wait: the limit stops the scenario
    EXPECT_TRUE(input::LimitReached());
    EXPECT_EQ(input::EventsLeft(), 1u);
}

// The controls must exist before the script is played out, since the operations address them by
// id. Operations that cannot be carried out give no event but leave a note with their script line.
TEST_F(InputEventTest, SubBarOperationsFireItemEvents) {
    HWND w = CreateSubBar(3, "平行寸法", "QTB_KVR", 256);
    AddSubBarChoice(w, 1, "水 平,垂 直,自 由");
    AddSubBarCheckBox(w, 6, "手 動");
    AddSubBarButton(w, 3, "設 定");
    AddSubBarNumberEdit(w, 13, "寸倍率", nullptr);
    AddSubBarTextEdit(w, 10, "寸法値", nullptr);
    DisableSubBarControl(w, 3);
    Play("choose 1 3\ncheck 6 on\npress 3\nnumber 13 0.5\ntext 10 \"R12.5\"\nclear 10\nchoose 1 4\n");

    InputEvent e = Wait();
    EXPECT_EQ(+e.kind, kEventSubBarItem);
    EXPECT_EQ(+e.item.controlId, 1);
    // Where the value sits depends on the control: the option is at 14, the check state at 10, the
    // number at 16 and the text address at 24.
    EXPECT_EQ(At<uint16_t>(e, 14), 3);  // the option
    e = Wait();
    EXPECT_EQ(+e.item.controlId, 6);
    EXPECT_EQ(At<int32_t>(e, 10), 1);  // the check state
    e = Wait();                        // the disabled button is skipped
    EXPECT_EQ(+e.item.controlId, 13);
    EXPECT_EQ(At<double>(e, 16), 0.5);
    e = Wait();
    EXPECT_EQ(+e.item.controlId, 10);
    EXPECT_STREQ(TextAt(e), "R12.5");
    e = Wait();
    // Only the low 16 bits carry the emptied mark here, so the upper half is masked off.
    EXPECT_EQ(At<int32_t>(e, 10) & 0xFFFF, 1);  // emptied
    EXPECT_STREQ(TextAt(e), "");

    EXPECT_EQ(+Wait().kind, kEventCommandKey);  // option 4 does not exist: skipped, then the end
    ASSERT_EQ(input::PlayNotes().size(), 2u);
    EXPECT_EQ(input::PlayNotes()[0], "line 3: control 3 is disabled");
    EXPECT_EQ(input::PlayNotes()[1], "line 7: control 1 has no option 4");

    // The sub-bar reads back what the user did.
    SubBarValueRecord r;
    std::memset(&r, 0, sizeof r);
    ReadSubBarControlState(w, 1, &r);
    EXPECT_EQ(+r.option, 3);
}

TEST_F(InputEventTest, DeliveredCommandKeysComeFirst) {
    Play("key 3\n");
    // A refresh request with 4 is answered with 1 and queues that key, while one with 0 is
    // answered with 0 and queues nothing. Both queued keys overtake the scripted key 3 and keep
    // their own order.
    EXPECT_EQ(SendHost(msg::RefreshRequest, 4, 0), 1);  // the host delivers the right button next
    EXPECT_EQ(SendHost(msg::RefreshRequest, 0, 0), 0);
    input::QueueCommandKey(2);
    EXPECT_EQ(+Wait().key.key, 4);
    EXPECT_EQ(+Wait().key.key, 2);
    EXPECT_EQ(+Wait().key.key, 3);
}

// Gives the modal selection tests a suite name of their own while keeping Play, Store and Wait.
class ModalSelectionTest : public InputEventTest {};

TEST_F(ModalSelectionTest, ListFormsMergeTheTwoLists) {
    ElementHandle a = Store(Line(0, 0, 1, 0)), b = Store(Line(0, 1, 1, 1)), c = Store(Line(0, 2, 1, 2));
    input::NameElement("a", a);
    input::NameElement("b", b);
    input::NameElement("c", c);
    // The slash separates the first list from the second. The lines are used up in order by the
    // calls below, one for each selection call.
    Play("select a / b c\nselect a\nkey 5\nkey 2\nkey 2\npoint 0 0\n");
    SetSelectionOption1(7);
    SetSelectionOption2();
    ElementList slot = 0;
    EXPECT_EQ(SelectElementsModal(&slot), 0);
    ASSERT_NE(slot, 0u);
    EXPECT_EQ(*simhost::HostListElements(slot), (std::vector<uint32_t>{a, b, c}));
    EXPECT_EQ(simhost::LiveHostLists(), 1u);  // the second list was freed
    const SelectionParameterRecord& sent = input::LastSelectionParameters();
    EXPECT_EQ(+sent.option1, 7);
    EXPECT_EQ(+sent.option2, 1);
    // An option that was not set goes out with its default, here 23.
    EXPECT_EQ(+sent.option5, 23);  // never set
    // The host is given the address of the caller's slot as a 32-bit value, so the slot must stay
    // alive during the call.
    EXPECT_EQ(+sent.resultSlot, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&slot)));
    FreeElementList(slot);

    host().ClearLog();
    ElementList single = 0;
    EXPECT_EQ(SelectElementsModal(&single), 0);  // only a first list: nothing merged or freed
    EXPECT_EQ(*simhost::HostListElements(single), (std::vector<uint32_t>{a}));
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::ModalSelection}));
    FreeElementList(single);

    // Key 5 gives 1 in the plain form. Key 2 gives 2 like any other unexpected input, but 3 in the
    // form with back.
    EXPECT_EQ(SelectElementsModal(&slot), 1);          // key 5
    EXPECT_EQ(SelectElementsModal(&slot), 2);          // key 2 has no meaning here
    EXPECT_EQ(SelectElementsModalWithBack(&slot), 3);  // but here it has
    EXPECT_EQ(SelectElementsModalWithBack(&slot), 2);  // a point
}

TEST_F(ModalSelectionTest, RecordFormCopiesTheResult) {
    input::NameElement("a", Store(Line(0, 0, 1, 1)));
    Play("select a\nkey 5\nkey 2\nkey 9\n");
    // The record is the event without its leading 2-byte kind, so event offset 4 becomes record
    // offset 2.
    uint8_t record[46];
    EXPECT_EQ(SelectElementsModalRecord(record), 4);
    uint32_t list;
    std::memcpy(&list, record + 2, sizeof list);  // the first list at +4 of the event
    EXPECT_TRUE(simhost::IsLiveList(list));
    // The list now belongs to the caller and must be freed before the next call overwrites the
    // record.
    FreeElementList(list);
    // Key 5 gives 4 just as a selection does, key 2 gives 3 and another key gives 2. The record is
    // filled even then, so the caller can read which key it was.
    EXPECT_EQ(SelectElementsModalRecord(record), 4);
    EXPECT_EQ(SelectElementsModalRecord(record), 3);
    EXPECT_EQ(SelectElementsModalRecord(record), 2);
    uint16_t key;
    std::memcpy(&key, record, sizeof key);
    EXPECT_EQ(key, 9);
}

TEST_F(ModalSelectionTest, Properties) {
    EXPECT_EQ(SetSelectionProperty(20, 1), 1);
    const uint16_t codes[] = {110, 111, 112};
    // The count's magnitude sets how many codes are sent, so -3 sends three. Each code becomes a
    // range with equal ends.
    EXPECT_EQ(SetSelectionCodeFilter(-3, codes), 1);  // the free's answer
    EXPECT_EQ(input::SelectionFilter().size(), 3u);
    EXPECT_EQ(input::SelectionFilter()[1].low, 111);
    EXPECT_EQ(input::SelectionFilter()[1].high, 111);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
    // -32769 does not fit into 16 bits, so this shows that the value is not cut down.
    SetSelectionProperties8And9(-32769, 5);
    // The first argument is cut to 16 bits and the second is merged in: 0x12345 and 0x100000 give
    // 0x102345.
    SetSelectionProperty14(0x12345, 0x100000);
    EXPECT_EQ(input::SelectionProperties().at(8), -32769);
    EXPECT_EQ(input::SelectionProperties().at(9), 5);
    EXPECT_EQ(input::SelectionProperties().at(14), 0x2345 | 0x100000);

    EXPECT_EQ(SetSelectionProperty28After29(4), 0);  // the combined request did not run yet
    EXPECT_EQ(SetSelectionProperty29Both(), 1);
    EXPECT_EQ(SetSelectionProperty28After29(4), 1);
    EXPECT_EQ(input::SelectionProperties().at(28), 4);
    EXPECT_EQ(ReadSelectionProperty29(), 0);
    // A failed combined request also cancels the earlier success, so the property 28 call is
    // refused again afterwards.
    host().FailRequest(msg::ModalSelectionProperty, 2);  // the -1 of the combined request
    EXPECT_EQ(SetSelectionProperty29Both(), 0);
    EXPECT_EQ(SetSelectionProperty28After29(4), 0);

    host().FailAllocation(1);
    EXPECT_EQ(SetSelectionCodeFilter(1, codes), 0);
}

}  // namespace

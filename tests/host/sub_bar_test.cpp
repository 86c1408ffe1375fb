/*
 * Calls the library's sub-bar functions against a simulated sub-bar and checks both ends: the
 * answer the caller gets and what the simulated window holds or received. The two format tests
 * work on records in memory; the others run on a host fixture. There, a test normally creates the
 * bar, adds controls, sends requests and then inspects the simulated bar directly. The bar's
 * message list grows through a test, so tests that count messages clear it just before the step
 * they measure.
 */
#include "host/sub_bar.h"

#include <cstring>
#include <string>

#include "host/input_events.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "platform/standin.h"
#include "simhost/input_requests.h"
#include "simhost/sub_bar_window.h"

namespace {

using namespace kovren::host;
namespace bar = simhost::subbar;

// Copies the first four bytes in memory, which are the low half of the double on a little-endian
// machine.
uint32_t Low32(double d) {
    uint32_t low;
    std::memcpy(&low, &d, sizeof low);
    return low;
}

// Every test step starts from zeros, so a value seen after a read must come from that read and not
// from an earlier step.
SubBarValueRecord Blank() {
    SubBarValueRecord r;
    std::memset(&r, 0, sizeof r);
    return r;
}

TEST(SubBarValueFormat, PatternsOfEveryKind) {
    struct Row {
        int kind;
        uint16_t style, size;
        uint8_t byte6;
        int32_t valueKind, field12, listKind;
        uint16_t listCount;
        // A zero here does not mean a limit of zero: it selects the lowWord check further down.
        double limit;      // for kinds with limits
        uint32_t lowWord;  // for the others
    };
    const Row rows[] = {
        {0, 1, 257, 0, 5, 0, 0, 0, 0, 0}, {1, 3, 18, 0, 1, 1, 1, 10, 0, 1},  {2, 3, 18, 3, 2, 1, 5, 10, 10.0, 0},
        {3, 3, 18, 3, 3, 1, 5, 10, 10.0, 0}, {4, 3, 18, 3, 4, 1, 5, 10, 10.0, 0}, {5, 1, 18, 3, 5, 0, 0, 0, 0, 0},
        {6, 3, 18, 3, 6, 1, 5, 10, 10.0, 0},
    };
    for (const Row& row : rows) {
        ValueFormatRecord f;
        // The filler makes bytes that the call leaves alone recognisable afterwards.
        std::memset(&f, 0xEE, sizeof f);
        EXPECT_EQ(BuildValueFormat(row.kind, 77, &f), &f);
        SCOPED_TRACE(row.kind);
        // The record is packed (limit1 starts at byte 26), and EXPECT_EQ takes its arguments by
        // reference. The unary plus yields a temporary value, so no reference is bound to a
        // misaligned field.
        EXPECT_EQ(+f.width, 77);
        EXPECT_EQ(+f.style, row.style);
        EXPECT_EQ(+f.size, row.size);
        EXPECT_EQ(+f.byte6, row.byte6);
        EXPECT_EQ(+f.byte7, 0xEE);  // not written
        EXPECT_EQ(+f.valueKind, row.valueKind);
        EXPECT_EQ(+f.field12, row.field12);
        EXPECT_EQ(+f.field16, 0);
        EXPECT_EQ(+f.listKind, row.listKind);
        EXPECT_EQ(+f.listCount, row.listCount);
        EXPECT_EQ(+f.list, 0u);
        // Kinds 0, 1 and 5 write just the low four bytes of each limit. Their doubles still
        // contain filler, so comparing them whole would be meaningless.
        if (row.limit != 0) {
            EXPECT_EQ(+f.limit1, row.limit);
            EXPECT_EQ(+f.limit2, row.limit);
        } else {
            EXPECT_EQ(Low32(f.limit1), row.lowWord);
            EXPECT_EQ(Low32(f.limit2), row.lowWord);
            uint8_t high[4];
            // Byte 30 is where the upper half of limit1 begins: 26 + 4.
            std::memcpy(high, reinterpret_cast<const uint8_t*>(&f) + 30, 4);
            EXPECT_EQ(high[0], 0xEE);  // the upper half is left as it was
        }
    }
}

// 7 is one past the last kind in the table above. Such a kind is not reported to the caller; the
// record keeps its old contents behind the new width.
TEST(SubBarValueFormat, UnknownKindStoresOnlyTheWidth) {
    ValueFormatRecord f;
    std::memset(&f, 0x5A, sizeof f);
    ValueFormatRecord before = f;
    BuildValueFormat(7, 13, &f);
    EXPECT_EQ(+f.width, 13);
    // Skips the two bytes of the width and compares the other 44 of the record's 46.
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(&f) + 2, reinterpret_cast<uint8_t*>(&before) + 2, 44), 0);
}

class SubBarTest : public HostTest {
protected:
    HWND Create() {
        HWND w = CreateSubBar(3, "title", "QTB_KVR", 256);
        // ASSERT_NE cannot be used in a function that returns a value, so after a failure the test
        // goes on with a null window.
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Dereferences without a check, so a bar must exist: Current() is null once the bar is
    // destroyed.
    bar::SubBar& Bar() { return *bar::Current(); }
    // The id must belong to a control already added, since the result of Find is dereferenced
    // unchecked.
    bar::Control& Control(int id) { return *bar::Find(Bar(), id); }
};

TEST_F(SubBarTest, CreationAsksForTheParentAndPassesTheRecord) {
    HWND w = Create();
    // Asking for the parent is the one message that creation sends to the host.
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::SubBarParent}));
    EXPECT_EQ(GetParent(w), host().Window());
    EXPECT_EQ(GetDlgCtrlID(w), kSubBarWindowId);
    EXPECT_EQ(FindSubBar(), w);
    // This reference must not be used after DestroySubBar below; the later steps call Bar() again
    // for each new bar.
    bar::SubBar& b = Bar();
    EXPECT_EQ(b.title, "title");
    EXPECT_EQ(b.name, "QTB_KVR");
    EXPECT_EQ(+b.creation.layoutKind, 3);
    EXPECT_EQ(+b.creation.option, 256);
    EXPECT_EQ(+b.creation.zero, 0);
    EXPECT_EQ(+b.creation.variant, 0);
    EXPECT_NE(b.instance, nullptr);  // the host's module instance
    EXPECT_EQ(reinterpret_cast<LONG>(b.instance), GetWindowLongA(host().Window(), GWL_HINSTANCE));
    EXPECT_EQ(standin::WindowsOfClass("QTBDLG").size(), 1u);

    EXPECT_EQ(ShowSubBar(w), 1);
    EXPECT_TRUE(b.shown);
    EXPECT_EQ(DestroySubBar(w), 0);
    EXPECT_EQ(bar::Current(), nullptr);
    EXPECT_EQ(FindSubBar(), nullptr);

    // An assertion that stops the test is needed here, because the next line dereferences the
    // current bar.
    ASSERT_NE(CreateSubBarVariant2(3, "t", "n", 0), nullptr);
    EXPECT_EQ(+Bar().creation.variant, 2);
    // The first variant is removed before the next is created, so Bar() cannot show a leftover
    // record.
    EXPECT_TRUE(DestroySubBarWindow(FindSubBar()));
    ASSERT_NE(CreateSubBarVariant1(3, "t", "n", 0), nullptr);
    EXPECT_EQ(+Bar().creation.variant, 1);
}

TEST_F(SubBarTest, CreationFailsWithoutTheWindowClass) {
    UnregisterClassA("QTBDLG", nullptr);
    // Calls the library directly, since the fixture's Create() would report the expected null as a
    // failure.
    EXPECT_EQ(CreateSubBar(3, "title", "QTB_KVR", 256), nullptr);
}

TEST_F(SubBarTest, AddedControlsKeepTheirTexts) {
    HWND w = Create();
    EXPECT_EQ(AddSubBarButton(w, 3, "設 定"), 1);
    EXPECT_EQ(AddSubBarCheckBox(w, 4, "基準線"), 1);
    // Each piece between commas becomes an option of a choice. In a combo the first piece is the
    // label and only the rest are options; blanks after the commas are kept, as the checks below
    // show.
    EXPECT_EQ(AddSubBarChoice(w, 1, "水 平,垂 直,自 由"), 1);
    EXPECT_EQ(AddSubBarCombo(w, 8, "公差, 無し, ﾊﾒｱｲ, 常用"), 1);
    EXPECT_EQ(AddSubBarButton(w, 3, "again"), 0);  // the id is taken
    EXPECT_EQ(Control(3).label, "設 定");
    EXPECT_EQ(Control(4).type, bar::ControlType::CheckBox);
    EXPECT_EQ(Control(1).options, (std::vector<std::string>{"水 平", "垂 直", "自 由"}));
    // Selections count from 1, and a new choice starts on its first option.
    EXPECT_EQ(Control(1).selection, 1);
    EXPECT_EQ(Control(8).label, "公差");
    EXPECT_EQ(Control(8).options, (std::vector<std::string>{" 無し", " ﾊﾒｱｲ", " 常用"}));
    EXPECT_EQ(SubBarControl(w, 8), Control(8).window);
    EXPECT_EQ(GetDlgCtrlID(SubBarControl(w, 1)), 1);

    EXPECT_EQ(SetSubBarChoiceTexts(w, 1, "自 動,垂 直,自 由"), 1);
    EXPECT_EQ(Control(1).options.front(), "自 動");
    EXPECT_EQ(SetSubBarChoiceTexts(w, 8, "a,b"), 0);  // a combo is no choice group
}

TEST_F(SubBarTest, EditsTakeTheirFormatOrTheDefault) {
    HWND w = Create();
    // Each edit message with its default kind and width.
    struct Row {
        LRESULT (*add)(HWND, int, const char*, const ValueFormatRecord*);
        UINT message;
        int kind, width;
    };
    // With a null format each call falls back on its own pattern, so the same BuildValueFormat
    // call with the row's kind and width must give the record that arrives.
    const Row rows[] = {{&AddSubBarNumberEdit, subbar::AddNumberEdit, 2, 83},
                        {&AddSubBarEdit1029, subbar::AddEdit1029, 1, 85},
                        {&AddSubBarTextEdit, subbar::AddTextEdit, 0, 0},
                        {&AddSubBarEdit1076, subbar::AddEdit1076, 2, 83}};
    // Ids rise with the rows because an id already in use would be refused. The number edit in the
    // first row therefore has id 20.
    int id = 20;
    for (const Row& row : rows) {
        ASSERT_EQ(row.add(w, id, "label", nullptr), 1);
        const bar::Control& c = Control(id);
        ValueFormatRecord expected;
        std::memset(&expected, 0, sizeof expected);
        BuildValueFormat(row.kind, row.width, &expected);
        EXPECT_EQ(c.label, "label");
        EXPECT_EQ(+c.format.width, row.width);
        EXPECT_EQ(+c.format.valueKind, +expected.valueKind);
        EXPECT_EQ(+c.format.limit1, +expected.limit1);
        EXPECT_EQ(+c.format.limit2, +expected.limit2);
        EXPECT_EQ(+c.format.byte7, 0);  // the unwritten byte does not travel
        EXPECT_EQ(Bar().messages.back().message, row.message);
        EXPECT_TRUE(c.empty);
        ++id;
    }
    EXPECT_EQ(+Control(20).format.limit1, 10.0);  // the number edit's kind-2 pattern

    // A value list travels with the format.
    static const double kScales[] = {1.0, 0.1, 0.2, 0.01, 0.02, 0.05, 2.0, 5.0, 10.0, 20.0, 50.0};
    ValueFormatRecord scale;
    std::memset(&scale, 0, sizeof scale);
    BuildValueFormat(5, 87, &scale);
    // The list fields must be set after BuildValueFormat, which overwrites them with zeros for
    // kind 5. The style is extended with |= to keep the 1 that the pattern stored.
    scale.style |= kValueListStyle | 2;
    scale.listKind = kValueListKind;
    // Must equal the number of entries in kScales, as the record carries only an address and this
    // count.
    scale.listCount = 11;
    // The field holds 32 bits, so the array's address has to fit in them.
    scale.list = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(kScales));
    ASSERT_EQ(AddSubBarNumberEdit(w, 13, "寸倍率", &scale), 1);
    EXPECT_EQ(Control(13).valueList, std::vector<double>(std::begin(kScales), std::end(kScales)));
    EXPECT_EQ(+Control(13).format.width, 87);
}

TEST_F(SubBarTest, StatesOfCheckBoxesChoicesAndCombos) {
    HWND w = Create();
    AddSubBarCheckBox(w, 6, "手 動");
    AddSubBarChoice(w, 1, "水 平,垂 直,自 由");
    AddSubBarCombo(w, 5, "接頭, 無し,  φ");

    // A check box uses the state field of the record, while choices and combos use the option
    // field.
    SubBarValueRecord r = Blank();
    EXPECT_EQ(ReadSubBarControlState(w, 6, &r), 1);
    EXPECT_EQ(+r.state, 0);
    r.state = 1;
    EXPECT_EQ(WriteSubBarControlState(w, 6, &r), 1);
    r = Blank();
    ReadSubBarControlState(w, 6, &r);
    EXPECT_EQ(+r.state, 1);

    r = Blank();
    r.option = 3;
    EXPECT_EQ(WriteSubBarControlState(w, 1, &r), 1);
    // The refused write must also leave the selection alone: the read below still finds 3.
    r.option = 4;
    EXPECT_EQ(WriteSubBarControlState(w, 1, &r), 0);  // no fourth option
    r = Blank();
    ReadSubBarControlState(w, 1, &r);
    EXPECT_EQ(+r.option, 3);

    uint16_t selection = 0;
    EXPECT_EQ(GetSubBarComboSelection(w, 5, &selection), 1);
    EXPECT_EQ(selection, 1);  // the first option after the label
    r = Blank();
    r.option = 2;
    WriteSubBarControlState(w, 5, &r);
    GetSubBarComboSelection(w, 5, &selection);
    EXPECT_EQ(selection, 2);

    // A control the sub-bar does not have answers 0.
    EXPECT_EQ(ReadSubBarControlState(w, 99, &r), 0);
}

TEST_F(SubBarTest, OptionSwitchSendsItsOperationCode) {
    HWND w = Create();
    AddSubBarChoice(w, 1, "自 動,垂 直,自 由");
    // The arguments after the window are the control, the option counted from 1, and the switch,
    // where 0 disables. Option 2 is thus the middle entry in optionEnabled.
    EXPECT_EQ(EnableSubBarChoiceOption(w, 1, 2, 0), 1);
    const bar::Message& sent = Bar().messages.back();
    EXPECT_EQ(sent.message, subbar::WriteState);
    EXPECT_EQ(sent.control, 1);
    EXPECT_EQ(sent.wParam, subbar::WriteStateOption);
    // The value is read only after this check has shown that the message carried one.
    ASSERT_TRUE(sent.hasValue);
    EXPECT_EQ(+sent.value.operation, kOptionDisable);
    EXPECT_EQ(+sent.value.state, 0);
    EXPECT_EQ(+sent.value.option, 2);
    EXPECT_EQ(Control(1).optionEnabled, (std::vector<bool>{true, false, true}));
    std::string why;
    EXPECT_FALSE(bar::Choose(Control(1), 2, why));  // the user cannot choose it
    // Any non-zero switch enables, not just 1; 5 gives the same operation code as 1 would.
    EXPECT_EQ(EnableSubBarChoiceOption(w, 1, 2, 5), 1);
    // The last message is fetched again, because the reference taken earlier belongs to the
    // disabling request.
    EXPECT_EQ(+Bar().messages.back().value.operation, kOptionEnable);
    EXPECT_EQ(Control(1).optionEnabled, (std::vector<bool>{true, true, true}));
    // The group has three options, so a fourth is refused even though the control exists.
    EXPECT_EQ(EnableSubBarChoiceOption(w, 1, 4, 1), 0);
}

TEST_F(SubBarTest, NumberAndTextEditsReadAndWrite) {
    HWND w = Create();
    AddSubBarNumberEdit(w, 12, "引出線", nullptr);
    AddSubBarTextEdit(w, 10, "寸法値", nullptr);

    SubBarValueRecord r = Blank();
    EXPECT_EQ(ReadSubBarNumber(w, 12, &r), 1);
    // The low 16 bits of the state tell whether the field is empty: 1 for empty, 0 for filled. The
    // mask keeps the upper bits out of the comparison.
    EXPECT_EQ(r.state & 0xFFFF, 1);  // empty at first
    r = Blank();
    // The state stays 0 from Blank(), which marks the number as present; with state 1 the write
    // would mean an empty field.
    r.number = 7.5;
    EXPECT_EQ(WriteSubBarNumber(w, 12, &r), 1);
    r = Blank();
    ReadSubBarNumber(w, 12, &r);
    EXPECT_EQ(r.state & 0xFFFF, 0);
    EXPECT_EQ(+r.number, 7.5);

    char typed[] = "R12.5";
    r = Blank();
    r.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(typed));
    EXPECT_EQ(WriteSubBarText(w, 10, &r), 1);
    // The filler shows that the read really writes the text and its terminator: without the
    // terminator the trailing x characters would remain.
    char buffer[256] = "xxxxxxxx";
    r = Blank();
    // For a read, the text field is an input: the caller puts the address of its own buffer there
    // and the text is copied into it.
    r.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer));
    EXPECT_EQ(ReadSubBarText(w, 10, &r), 1);
    EXPECT_STREQ(buffer, "R12.5");
    EXPECT_EQ(r.state & 0xFFFF, 0);

    // The empty flag clears the field.
    r = Blank();
    r.state = 1;
    WriteSubBarText(w, 10, &r);
    r = Blank();
    r.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer));
    ReadSubBarText(w, 10, &r);
    EXPECT_EQ(r.state & 0xFFFF, 1);
    // Reading an empty field still writes a terminator, so the earlier "R12.5" does not survive in
    // the buffer.
    EXPECT_STREQ(buffer, "");

    // A text longer than an edit holds is cut, never inside a double-byte character.
    std::string longText(bar::kMaxEditText - 1, 'a');
    longText += "\x93\xfa\x96\x7b";  // two double-byte characters
    r = Blank();
    r.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(longText.c_str()));
    WriteSubBarText(w, 10, &r);
    EXPECT_EQ(Control(10).text, std::string(bar::kMaxEditText - 1, 'a'));

    // A number read does not touch a text buffer the caller left in the record.
    char stale[8] = "keep";
    r = Blank();
    r.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(stale));
    ReadSubBarNumber(w, 12, &r);
    EXPECT_STREQ(stale, "keep");
}

TEST_F(SubBarTest, EnablingControlsAndAllOfThem) {
    HWND w = Create();
    AddSubBarButton(w, 3, "設 定");
    AddSubBarCheckBox(w, 4, "基準線");
    AddSubBarButton(w, 10000, "host's own");
    AddSubBarButton(w, 12000, "host's own too");
    EXPECT_EQ(DisableSubBarControl(w, 4), 1);
    EXPECT_FALSE(Control(4).enabled);
    // The real window must follow the simulated control's own flag.
    EXPECT_FALSE(IsWindowEnabled(Control(4).window));
    EXPECT_EQ(EnableSubBarControl(w, 4), 1);
    EXPECT_TRUE(Control(4).enabled);

    // Drops the messages from adding and switching single controls, so the count below covers just
    // the bulk call.
    Bar().messages.clear();
    EnableAllSubBarControls(w, 0);
    EXPECT_FALSE(Control(3).enabled);
    EXPECT_FALSE(Control(4).enabled);
    // The ids 10000 and 12000 are passed over by the bulk call: they stay enabled and no message
    // is sent for them.
    EXPECT_TRUE(Control(10000).enabled);
    EXPECT_TRUE(Control(12000).enabled);
    // In window order: the newest child first.
    ASSERT_EQ(Bar().messages.size(), 2u);
    EXPECT_EQ(Bar().messages[0].control, 4);
    EXPECT_EQ(Bar().messages[1].control, 3);
    EXPECT_EQ(Bar().messages[0].message, subbar::Disable);
    EnableAllSubBarControls(w, 1);
    EXPECT_TRUE(Control(3).enabled);
}

TEST_F(SubBarTest, FurtherRequestsPassThrough) {
    HWND w = Create();
    AddSubBarButton(w, 3, "b");
    // The checks below use fixed positions in the list, so it has to start empty: the five calls
    // that follow fill places 0 to 4.
    Bar().messages.clear();
    int32_t pair[2] = {1, 2};
    SendSubBarRequest(w, 1071, 3, reinterpret_cast<LPARAM>(pair));
    SendSubBarControlRequest(w, 3, 1055, 9, 0);
    EXPECT_EQ(ReadSubBarControlWord(w, 3), 0);
    EXPECT_EQ(SubBarCommand4011(nullptr), 1);  // the sub-bar found again
    EXPECT_EQ(SubBarCommand4010(w, 42), 1);
    ASSERT_EQ(Bar().messages.size(), 5u);
    EXPECT_EQ(Bar().messages[0].message, 1071u);
    EXPECT_EQ(Bar().messages[0].wParam, 3u);
    EXPECT_EQ(Bar().messages[1].control, 3);
    EXPECT_EQ(Bar().messages[1].wParam, 9u);
    EXPECT_EQ(Bar().messages[2].message, subbar::ReadWord1081);
    EXPECT_EQ(Bar().messages[3].message, static_cast<UINT>(WM_COMMAND));
    // The commands travel as WM_COMMAND with their code in wParam, unlike the other requests,
    // which are messages of their own.
    EXPECT_EQ(Bar().messages[3].wParam, subbar::Command4011);
    EXPECT_EQ(Bar().messages[4].lParam, 42);
    DestroySubBar(w);
    // The null window makes the call search for a bar; after the destruction it finds none and
    // answers 0.
    EXPECT_EQ(SubBarCommand4011(nullptr), 0);  // no sub-bar: nothing sent
}

TEST_F(SubBarTest, EveryFurtherRequestReachesItsWindow) {
    HWND w = Create();
    AddSubBarButton(w, 3, "b");
    struct Row {
        UINT message;
        // The same 0 is what the simulated bar records as the control of a message sent to itself,
        // so the row value can be compared directly.
        int control;  // 0: to the sub-bar
        WPARAM wParam;
        LPARAM lParam;
    };
    const Row rows[] = {{1035, 0, 3, 5},  {1036, 0, 3, 6},  {1037, 0, 0, 0},  {1054, 0, 3, 0},  {1075, 0, 8, 0},
                        {1077, 0, 3, 9},  {1085, 0, 0, 0},  {1034, 3, 0, 11}, {1040, 3, 0, 0},  {1049, 3, 0, 12},
                        {1051, 3, 1, 13}, {1055, 3, 4, 0},  {1056, 3, 0, 0},  {1057, 3, 1, 0},  {1074, 3, 0, 0},
                        {1079, 3, 0, 14}, {1080, 3, 0, 0},  {1086, 3, 0, 15}, {1087, 3, 0, 16}, {1089, 3, 0, 17}};
    for (const Row& row : rows) {
        // Clearing in each round lets the size check prove that one call sends exactly one
        // message.
        Bar().messages.clear();
        LRESULT answer = row.control == 0
                             ? SendSubBarRequest(w, row.message, row.wParam, row.lParam)
                             : SendSubBarControlRequest(w, row.control, row.message, row.wParam, row.lParam);
        EXPECT_EQ(answer, 1) << row.message;
        ASSERT_EQ(Bar().messages.size(), 1u) << row.message;
        const bar::Message& got = Bar().messages[0];
        EXPECT_EQ(got.message, row.message);
        EXPECT_EQ(got.control, row.control);
        EXPECT_EQ(got.wParam, row.wParam);
        EXPECT_EQ(got.lParam, row.lParam);
    }
}

TEST_F(SubBarTest, PostedItemEventBecomesTheNextInput) {
    HWND w = Create();
    AddSubBarTextEdit(w, 10, "寸法値", nullptr);
    std::string why;
    // Typing fills the control directly, as a user would, so the text in the event below comes
    // from the control and not from a library write.
    bar::TypeText(Control(10), "12.5", why);
    EXPECT_TRUE(PostSubBarItemEvent(w, 10));
    EXPECT_EQ(simhost::input::EventsLeft(), 0u);  // posted: not taken yet

    InputEvent e;
    // Waiting takes the posted event and fills in the item's current value, so the caller needs no
    // separate read of the edit.
    WaitForInput(&e);
    EXPECT_EQ(+e.kind, kEventSubBarItem);
    EXPECT_EQ(+e.item.controlId, 10);
    EXPECT_EQ(e.item.value.state & 0xFFFF, 0);
    // The event carries the text as a 32-bit address, widened here before it becomes a pointer
    // again.
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(e.item.value.text)), "12.5");
    std::vector<UINT> got = messages();
    EXPECT_EQ(got, (std::vector<UINT>{msg::SubBarParent, msg::WaitForInput, msg::SubBarItemEvent}));
    // Entry 2 is the item event: the parent request and the wait come before it. Its parameters
    // are the control id and the bar's window.
    EXPECT_EQ(host().Log()[2].wParam, 10u);
    EXPECT_EQ(host().Log()[2].lParam, reinterpret_cast<LPARAM>(w));

    WaitForInput(&e);  // nothing left: the end key
    EXPECT_EQ(+e.kind, kEventCommandKey);
    EXPECT_EQ(+e.key.key, 1);
}

}  // namespace

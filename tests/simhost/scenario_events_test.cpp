/*
 * Checks the path from scenario text to the events that a command receives. Parsing turns lines
 * into a list of input events and separate lists of answers for message boxes and dialogs, and a
 * bad line stops it with its number. The later tests play such input against a started host:
 * message boxes and dialogs use up their answers in order, and a small command waits in a loop
 * until the end key reaches it. The callbacks here are plain functions, so they leave their
 * results in globals that the tests clear first.
 */
#include "simhost/scenario_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command/application.h"
#include "host/input_assist.h"
#include "host/input_events.h"
#include "host/messages.h"
#include "host/request.h"
#include "host/resources.h"
#include "host/sub_bar.h"
#include "platform/win32.h"
#include "simhost/input_requests.h"
#include "simhost/preview.h"
#include "simhost/resource_requests.h"
#include "simhost/scenario.h"

namespace {

using simhost::ScenarioEvent;
using Kind = ScenarioEvent::Kind;

// A function that returns a value cannot use ASSERT, so a failed parse is recorded here and the
// caller goes on with whatever is in the scenario.
simhost::Scenario Parse(const std::string& text) {
    simhost::Scenario s;
    simhost::ParseError error;
    EXPECT_TRUE(simhost::ParseScenario(text, s, error)) << error.line << ": " << error.message;
    return s;
}

TEST(ScenarioEvents, EveryEventLine) {
    simhost::Scenario s = Parse(
        "# a whole session\n"
        "command 4291\n"
        "point 10 20.5\n"
        "point -1 2 on 3 4 kind 4 scale 0   # two elements under it\n"
        "pick 7 at 1 2 scale 0\n"
        "pick base\n"
        "key end\n"
        "key 12\n"
        "settings-changed\n"
        "settings-changed 3\n"
        "move 1.5 -2\n"
        "check 6 on\n"
        "check 4 off\n"
        "choose 1 3\n"
        "number 13 0.5\n"
        "text 10 \"R 12.5 寸法\"\n"
        "clear 11\n"
        "press 3\n"
        "select 1 2 / 3\n"
        "answer cancel\n"
        "answer 7\n"
        "event-limit 50\n");
    EXPECT_EQ(s.setup.commandNumber, 4291);
    const auto& e = s.input.events;
    // Of the 22 lines, the comment, the command, the two answers and the event limit are not
    // events, which leaves 17.
    ASSERT_EQ(e.size(), 17u);
    EXPECT_EQ(e[0].kind, Kind::Point);
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[0].x, 10.0);
    EXPECT_EQ(e[0].y, 20.5);
    // This line gives neither a kind nor a scale, so both have their default of 1.
    EXPECT_EQ(e[0].value, 1);
    EXPECT_EQ(e[0].scaleFlag, 1);
    EXPECT_TRUE(e[0].ids.empty());
    // Ids stay strings because a line may name an element, as `pick base` does, instead of
    // numbering it.
    EXPECT_EQ(e[1].ids, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(e[1].value, 4);
    EXPECT_EQ(e[1].scaleFlag, 0);
    EXPECT_EQ(e[2].kind, Kind::Pick);
    EXPECT_TRUE(e[2].hasPosition);
    EXPECT_EQ(e[2].y, 2.0);
    EXPECT_EQ(e[2].scaleFlag, 0);
    EXPECT_EQ(e[3].ids.front(), "base");
    EXPECT_FALSE(e[3].hasPosition);
    EXPECT_EQ(e[4].kind, Kind::Key);
    EXPECT_EQ(e[4].value, 1);
    EXPECT_EQ(e[5].value, 12);
    EXPECT_EQ(e[6].kind, Kind::Settings);
    // 10 is the code when the line gives none.
    EXPECT_EQ(e[6].value, 10);
    EXPECT_EQ(e[7].value, 3);
    EXPECT_EQ(e[8].kind, Kind::Move);
    EXPECT_EQ(e[8].y, -2.0);
    EXPECT_EQ(e[9].kind, Kind::Check);
    EXPECT_EQ(e[9].value, 6);
    // The meaning of option depends on the kind: 1 or 0 for the state of a check box, and the
    // entry counted from 1 for a choice.
    EXPECT_EQ(e[9].option, 1);
    EXPECT_EQ(e[10].option, 0);
    EXPECT_EQ(e[11].kind, Kind::Choose);
    EXPECT_EQ(e[11].option, 3);
    EXPECT_EQ(e[12].number, 0.5);
    EXPECT_EQ(e[13].text, "R 12.5 \x90\xa1\x96\x40");  // as Shift-JIS
    EXPECT_EQ(e[14].kind, Kind::Clear);
    EXPECT_EQ(e[14].value, 11);
    EXPECT_EQ(e[15].kind, Kind::Press);
    EXPECT_EQ(e[16].kind, Kind::Select);
    EXPECT_EQ(e[16].ids, (std::vector<std::string>{"1", "2"}));
    // The slash splits the selection in two, and what follows it goes to secondIds.
    EXPECT_EQ(e[16].secondIds, (std::vector<std::string>{"3"}));
    EXPECT_EQ(e[16].line, 19);
    ASSERT_EQ(s.input.answers.size(), 2u);
    // The word cancel becomes the button number that Windows uses for it, IDCANCEL, while a number
    // is taken as it stands.
    EXPECT_EQ(s.input.answers[0].button, 2);
    EXPECT_EQ(s.input.answers[1].button, 7);
    EXPECT_EQ(s.input.answers[1].line, 21);
    EXPECT_EQ(s.input.eventLimit, 50);
}

TEST(ScenarioEvents, KeyNames) {
    const std::pair<const char*, int> names[] = {{"end", 1},   {"reset", 2},   {"back", 3},
                                                 {"right", 4}, {"refresh", 7}, {"abort", 12}};
    for (const auto& [name, code] : names) {
        EXPECT_EQ(simhost::KeyCodeOf(name), code);
        simhost::Scenario s = Parse(std::string("key ") + name + "\n");
        EXPECT_EQ(s.input.events.at(0).value, code);
    }
    // 0 means that the name is unknown, so it cannot be the code of a named key.
    EXPECT_EQ(simhost::KeyCodeOf("escape"), 0);
}

TEST(ScenarioEvents, BadLinesStopWithTheirLineNumber) {
    // Each reason is part of the message. Some lines have the right shape and fail on their value:
    // 70000 does not fit in 16 bits, and 1e999 is too large for a double.
    const std::pair<const char*, const char*> cases[] = {
        {"point 1", "point takes"},
        {"point 1 x", "point takes"},
        {"point 1 2 on", "one or two element ids"},
        {"point 1 2 on 1 2 3", "one or two element ids"},
        {"point 1 2 kind", "point takes"},
        {"point 1 2 kind 70000", "16-bit"},
        {"point 1 2 color 3", "point takes"},
        {"pick", "pick takes"},
        {"pick 3 at 1", "pick takes"},
        {"pick 3 scale", "pick takes"},
        {"key", "key takes"},
        {"key home", "key takes"},
        {"key 1 2", "key takes"},
        {"key -1", "key takes"},
        {"settings-changed x", "optional code"},
        {"move 1", "move takes"},
        {"move 1 2 3", "move takes"},
        {"move nan 2", "move takes"},
        {"check 6", "check takes"},
        {"check 6 maybe", "check takes"},
        {"check x on", "control id"},
        {"choose 1 0", "counted from 1"},
        {"choose 1", "counted from 1"},
        {"choose 70000 1", "control id"},
        {"number 13", "number takes"},
        {"number 13 1e999", "number takes"},
        {"text 10", "text takes"},
        {"text 10 a b", "no further values"},
        {"clear 10 now", "no further values"},
        {"press", "control id"},
        {"select", "select takes"},
        {"select 1 / 2 / 3", "at most two"},
        {"answer", "answer takes"},
        {"answer maybe", "answer takes"},
        {"dialog", "dialog takes"},
        {"dialog ok later", "dialog takes"},
        {"event-limit 0", "event-limit takes"},
        {"text 10 \"open", "unterminated"},
        {"text 10 \"\xe2\x82\xac\"", "Shift-JIS cannot hold"},  // the euro sign
    };
    for (const auto& [line, reason] : cases) {
        simhost::Scenario s;
        simhost::ParseError error;
        // The bad line is the third of four. The valid key line after it must not give an event,
        // and an unterminated string must not run on into it.
        std::string text = std::string("command 4260\n# fine so far\n") + line + "\nkey end\n";
        EXPECT_FALSE(simhost::ParseScenario(text, s, error)) << line;
        EXPECT_EQ(error.line, 3) << line;
        EXPECT_NE(error.message.find(reason), std::string::npos) << line << ": " << error.message;
        EXPECT_TRUE(s.input.events.empty()) << line;  // nothing comes out of a bad scenario
    }
}

TEST(ScenarioEvents, UnknownVerbsStayErrorsOfTheScenario) {
    simhost::Scenario s;
    simhost::ParseError error;
    EXPECT_FALSE(simhost::ParseScenario("key end\nclick 1 2\n", s, error));
    EXPECT_EQ(error.line, 2);
    EXPECT_NE(error.message.find("unknown instruction 'click'"), std::string::npos);
}

}  // namespace

namespace {

// Probe has no parameter for a test's own data, so the clicks are collected here.
std::vector<int> clicked;

// The low 16 bits of wParam hold the control's id. It is recorded before the dialog is closed, so
// the closing click is in the list too.
INT_PTR CALLBACK Probe(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND) return FALSE;
    int id = static_cast<int>(wParam & 0xFFFF);
    clicked.push_back(id);
    if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
    return TRUE;
}

// Message boxes and dialogs draw on separate lists, so the order between an answer line and a
// dialog line does not matter here.
TEST(ScenarioEvents, AnswersForMessageBoxesAndDialogs) {
    simhost::Scenario s = Parse("answer cancel\nanswer no\ndialog 1241 1251 ok\ndialog cancel\n");
    ASSERT_EQ(s.input.dialogs.size(), 2u);
    // The word ok becomes IDOK, after the control ids that are clicked first.
    EXPECT_EQ(s.input.dialogs[0].clicks, (std::vector<int>{1241, 1251, IDOK}));
    EXPECT_EQ(s.input.dialogs[1].line, 4);
    // The host is used without RunScenario here, so the test itself starts it, hands it the input
    // and stops it at the end.
    simhost::Host::Get().Start(s.setup);
    simhost::PlayScenarioInput(s.input);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "a", "b", MB_YESNO), IDYES);  // used up: the first button
    EXPECT_EQ(simhost::resources::Boxes().size(), 3u);

    clicked.clear();
    HWND owner = simhost::Host::Get().Window();
    HINSTANCE module = kovren::command::ModuleInstance();
    EXPECT_EQ(kovren::host::ResourceDialogBox(module, MAKEINTRESOURCEA(301), owner, &Probe), IDOK);
    // This is checked before the second dialog, whose cancel click would be added to the same
    // list.
    EXPECT_EQ(clicked, (std::vector<int>{1241, 1251, IDOK}));
    EXPECT_EQ(kovren::host::ResourceDialogBox(module, MAKEINTRESOURCEA(301), owner, &Probe), IDCANCEL);
    simhost::Host::Get().Stop();
}

}  // namespace

namespace {

using namespace kovren::host;

// MiniCommand stores the events it receives here, and Band stores the x values of the cursor.
std::vector<InputEvent> seen;
std::vector<double> bandX;

// Each double arrives as two 32-bit halves, the low one first, and is put together again in memory
// order. For x = 1.0 the halves are 0 and 0x3FF00000. The halves of y are not used.
int32_t CALLBACK Band(uint32_t, uint32_t xLow, uint32_t xHigh, uint32_t, uint32_t) {
    uint32_t halves[2] = {xLow, xHigh};
    double x;
    std::memcpy(&x, halves, sizeof x);
    bandX.push_back(x);
    return 0;
}

// A small command: a sub-bar with one check box, a rubber band, and a loop
// that waits until the end key.
int WINAPI MiniCommand(HWND hostWindow, const char*) {
    SetHostWindow(hostWindow);
    HWND bar = CreateSubBar(3, "title", "QTB_KVR", 256);
    AddSubBarCheckBox(bar, 6, "check");
    ShowSubBar(bar);
    InstallInputCallback(nullptr, kRubberBandCallbackFlags, &Band);
    for (;;) {
        InputEvent e;
        WaitForInput(&e);
        seen.push_back(e);
        // The loop ends on key code 1 alone, so the session has to deliver the end key at some
        // point.
        if (e.kind == kEventCommandKey && e.key.key == 1) break;
        // Posting is limited to the first event. The posted event is of the same kind, so without
        // the size check each one would post another and the loop would not end.
        if (e.kind == kEventSubBarItem && seen.size() == 1) PostSubBarItemEvent(bar, 6);  // read it again
    }
    RemoveInputCallback();
    DestroySubBar(bar);
    return 0;
}

// Four waits are expected: the check box, the event posted for it, the point, and the end key that
// comes when the lines run out. The moves go to the rubber band callback and do not end a wait, so
// the command does not receive them as events.
TEST(ScenarioEvents, AWholeSessionAgainstTheLibrary) {
    // The callbacks append to these globals, so anything left from an earlier session would spoil
    // the counts below.
    seen.clear();
    bandX.clear();
    simhost::Scenario s = Parse("command 4260\nmove 1 2\ncheck 6 on\nmove 3 4\nmove 5 6\npoint 7 8\n");
    simhost::RunResult r = simhost::RunScenario(s, &MiniCommand);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(+seen[0].kind, kEventSubBarItem);
    EXPECT_EQ(+seen[0].item.value.state, 1);
    EXPECT_EQ(+seen[1].kind, kEventSubBarItem);  // the posted one comes before the next line
    EXPECT_EQ(+seen[1].item.controlId, 6);
    EXPECT_EQ(+seen[2].kind, kEventPoint);
    EXPECT_EQ(+seen[2].point.point.x, 7.0);
    EXPECT_EQ(+seen[3].key.key, 1);  // nothing left: the end
    // The y values are ignored, so the three move lines leave 1, 3 and 5, in the order of the
    // scenario.
    EXPECT_EQ(bandX, (std::vector<double>{1, 3, 5}));
    // The request log shows the order: sub-bar, callback, waits, the posted event.
    std::vector<UINT> got;
    for (const simhost::Request& q : r.requests) got.push_back(q.message);
    // The posted event stands between the second and the third wait because the command posts it
    // after the first and... second wait has yet to begin.
    EXPECT_EQ(got, (std::vector<UINT>{msg::SubBarParent, msg::InputAssist, msg::WaitForInput, msg::WaitForInput,
                                      msg::SubBarItemEvent, msg::WaitForInput, msg::WaitForInput,
                                      msg::RemoveInputCallback}));
}

}  // namespace

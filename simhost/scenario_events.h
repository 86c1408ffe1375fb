// The event lines of a scenario: what the user does during a run (points,
// picks, command keys, sub-bar operations, cursor moves, settings changes)
// and what the user answers in message boxes and dialogs.
#pragma once

#include <string>
#include <vector>

namespace simhost {

struct ScenarioEvent {
    enum class Kind {
        Point,     // point X Y [on ID [ID]] [kind K] [scale F]
        Pick,      // pick ID [at X Y] [scale F]
        Key,       // key N | end | reset | back | right | refresh | abort
        Settings,  // settings [CODE]
        Move,      // move X Y
        Check,     // check CONTROL on|off
        Choose,    // choose CONTROL OPTION (options counted from 1)
        Number,    // number CONTROL VALUE
        Text,      // text CONTROL "TEXT"
        Clear,     // clear CONTROL
        Press,     // press CONTROL
        Select,    // select ID... [/ ID...] (the modal element selection)
    };
    Kind kind = Kind::Key;
    int line = 0;  // in the scenario text
    double x = 0.0, y = 0.0;
    bool hasPosition = false;  // pick ... at X Y
    int value = 0;             // key, settings code, point kind, control id
    int option = 0;            // check state or option of a sub-bar operation
    int scaleFlag = 1;
    double number = 0.0;
    std::string text;
    std::vector<std::string> ids;        // elements, by the drawing file's ids
    std::vector<std::string> secondIds;  // the second list of a selection
};

// A message box answer: the button the user presses on the next box.
struct BoxAnswer {
    int line = 0;
    int button = 1;  // IDOK, IDCANCEL, IDYES, IDNO, ...
};

// What the user does in the next modal dialog: the controls clicked, in order.
struct DialogAnswer {
    int line = 0;
    std::vector<int> clicks;  // control ids (IDOK, IDCANCEL, ...)
};

struct ScenarioInput {
    std::vector<ScenarioEvent> events;
    std::vector<BoxAnswer> answers;
    std::vector<DialogAnswer> dialogs;
    int eventLimit = 10000;  // waits the host answers before it only ends
};

enum class EventLine { NotMine, Parsed, Bad };

// One line already split into words. NotMine for a verb that is no event
// line; Bad with the reason for a malformed one.
EventLine ParseEventLine(const std::vector<std::string>& words, int line, ScenarioInput& input, std::string& why);

// Gives the lines just parsed (those still without one) their line number.
void StampEventLines(ScenarioInput& input, int line);

// Hands the events and answers to the running host; the run plays them.
void PlayScenarioInput(const ScenarioInput& input);

// The command key codes that have names.
int KeyCodeOf(const std::string& name);  // 0 for no such name

}  // namespace simhost

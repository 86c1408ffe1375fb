// The event lines of a scenario.
#include "simhost/scenario_events.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/win32.h"
#include "simhost/drawing_file.h"
#include "simhost/input_requests.h"
#include "simhost/resource_requests.h"
#include "simhost/scenario.h"

namespace simhost {

namespace {

using Kind = ScenarioEvent::Kind;

bool Int(const std::string& text, long& out) { return ParseScenarioInt(text, out); }
bool Number(const std::string& text, double& out) { return ParseScenarioNumber(text, out); }

// Accepts 0 to 65535, the range of a 16-bit control id, and leaves out alone on failure.
bool Control(const std::string& text, int& out) {
    long v = 0;
    if (!Int(text, v) || v < 0 || v > 0xFFFF) return false;
    out = static_cast<int>(v);
    return true;
}

// Takes both the signed and the unsigned reading of 16 bits, -32768 to 65535. The number is kept
// as written: -1 and 65535 stay different values.
bool Word16(const std::string& text, int& out) {
    long v = 0;
    if (!Int(text, v) || v < -32768 || v > 0xFFFF) return false;
    out = static_cast<int>(v);
    return true;
}

// A cursor over the words of one line, starting at 1 to pass the verb. It holds references to the
// words and to the reason text, so both must outlive it. The parse functions below share one
// Reader and each moves i past what it has used.
struct Reader {
    const std::vector<std::string>& w;
    std::string& why;
    size_t i = 1;

    bool More() const { return i < w.size(); }
    bool Fail(const std::string& reason) {
        why = reason;
        return false;
    }
    // Ends a line that takes no more words; the first one left over is named in the error.
    bool Done(const std::string& usage) { return More() ? Fail("unexpected '" + w[i] + "'; " + usage) : true; }
    bool Xy(double& x, double& y, const std::string& usage) {
        // Both words must be there before either is read: "move 3" has 2 words, and 1 + 2 > 2
        // fails. The cursor moves only when both are numbers.
        if (i + 2 > w.size() || !Number(w[i], x) || !Number(w[i + 1], y)) return Fail(usage);
        i += 2;
        return true;
    }
};

// point X Y [on ID [ID]] [kind K] [scale F]
bool ParsePoint(Reader& r, ScenarioEvent& e) {
    const std::string usage = "point takes X Y [on ID [ID]] [kind K] [scale F]";
    if (!r.Xy(e.x, e.y, usage)) return false;
    // The kind when the line names none; a kind option overwrites it.
    e.value = 1;
    while (r.More()) {
        const std::string& option = r.w[r.i++];
        if (option == "on") {
            while (r.More() && r.w[r.i] != "kind" && r.w[r.i] != "scale") e.ids.push_back(r.w[r.i++]);
            // The ids run until "kind", "scale" or the end of the line, so those two words cannot
            // serve as ids here. "point 1 2 on A B kind 3" gives the ids A and B and the value 3.
            // "on kind 3" collects no id and fails.
            if (e.ids.empty() || e.ids.size() > 2) return r.Fail("point ... on takes one or two element ids");
        } else if ((option == "kind" || option == "scale") && r.More()) {
            int v = 0;
            if (!Word16(r.w[r.i++], v)) return r.Fail(option + " takes a 16-bit number");
            (option == "kind" ? e.value : e.scaleFlag) = v;
        } else {
            return r.Fail(usage);
        }
    }
    return true;
}

// pick ID [at X Y] [scale F]
bool ParsePick(Reader& r, ScenarioEvent& e) {
    const std::string usage = "pick takes ID [at X Y] [scale F]";
    if (!r.More()) return r.Fail(usage);
    // The first word is taken as the id whatever it is; options are looked for only after it.
    e.ids.push_back(r.w[r.i++]);
    while (r.More()) {
        const std::string& option = r.w[r.i++];
        if (option == "at") {
            if (!r.Xy(e.x, e.y, usage)) return false;
            // Tells a pick with a stated position from one without; x and y alone could not show
            // the difference.
            e.hasPosition = true;
        } else if (option == "scale" && r.More()) {
            if (!Word16(r.w[r.i++], e.scaleFlag)) return r.Fail("scale takes a 16-bit number");
        } else {
            return r.Fail(usage);
        }
    }
    return true;
}

// select ID... [/ ID...]
bool ParseSelect(Reader& r, ScenarioEvent& e) {
    bool second = false;
    while (r.More()) {
        const std::string& id = r.w[r.i++];
        if (id == "/") {
            // "select A B / C" puts A and B in ids and C in secondIds; a second '/' is an error.
            if (second) return r.Fail("select takes at most two lists");
            second = true;
        } else {
            (second ? e.secondIds : e.ids).push_back(id);
        }
    }
    // One list may be empty, so "select / C" is valid, but not both.
    if (e.ids.empty() && e.secondIds.empty()) return r.Fail("select takes element ids, '/' before a second list");
    return true;
}

// Returns 0 for a word that is neither a known name nor a number from 1 to 65535. Callers use 0 as
// the error mark, which works because no button here has that id.
int ButtonOf(const std::string& name) {
    static const std::pair<const char*, int> kButtons[] = {{"ok", IDOK},         {"cancel", IDCANCEL},
                                                           {"abort", IDABORT},   {"retry", IDRETRY},
                                                           {"ignore", IDIGNORE}, {"yes", IDYES},
                                                           {"no", IDNO}};
    for (const auto& [text, button] : kButtons)
        if (name == text) return button;
    long v = 0;
    return Int(name, v) && v > 0 && v < 0x10000 ? static_cast<int>(v) : 0;
}

// Reads the instructions that begin with a control id: check, choose, number, text, clear and
// press. The id goes to value, and what follows depends on the kind.
bool ParseSubBar(Reader& r, ScenarioEvent& e) {
    const std::string& verb = r.w[0];
    if (!r.More() || !Control(r.w[r.i], e.value)) return r.Fail(verb + " takes a control id first");
    ++r.i;
    switch (e.kind) {
        case Kind::Check: {
            // A missing word becomes an empty string and ends in the same error as a wrong one.
            const std::string s = r.More() ? r.w[r.i++] : "";
            if (s == "on" || s == "1")
                e.option = 1;
            else if (s == "off" || s == "0")
                e.option = 0;
            else
                return r.Fail("check takes CONTROL on|off");
            break;
        }
        case Kind::Choose: {
            long v = 0;
            if (!r.More() || !Int(r.w[r.i++], v) || v < 1 || v > 0xFFFF)
                return r.Fail("choose takes CONTROL OPTION, options counted from 1");
            // The option stays counted from 1, as written in the scenario.
            e.option = static_cast<int>(v);
            break;
        }
        case Kind::Number:
            if (!r.More() || !Number(r.w[r.i++], e.number)) return r.Fail("number takes CONTROL VALUE");
            break;
        case Kind::Text:
            if (!r.More()) return r.Fail("text takes CONTROL \"TEXT\"");
            // Scenarios are UTF-8, as drawing files are; the edit gets Shift-JIS.
            if (!Utf8ToSjis(r.w[r.i++], e.text)) return r.Fail("text holds a character Shift-JIS cannot hold");
            break;
        // Clear and press have nothing after the id; the check below refuses further words for
        // them as for the others.
        default: break;
    }
    return r.Done(verb + " takes no further values");
}

// A key name or a code from 0 to 65535.
bool KeyCode(const std::string& word, int& code) {
    // Names come first. Since 0 means "not a name", the word "0" falls through to the number check
    // and is accepted there as code 0.
    code = KeyCodeOf(word);
    long v = 0;
    if (code != 0) return true;
    if (!Int(word, v) || v < 0 || v > 0xFFFF) return false;
    code = static_cast<int>(v);
    return true;
}

}  // namespace

int KeyCodeOf(const std::string& name) {
    static const std::pair<const char*, int> kKeys[] = {{"end", 1},     {"reset", 2},   {"back", 3},
                                                        {"right", 4},   {"refresh", 7}, {"abort", 12}};
    for (const auto& [text, code] : kKeys)
        if (name == text) return code;
    return 0;
}

// NotMine leaves input and why alone, so the caller can report the unknown word itself. Bad means
// the verb belongs here but its values do not fit, with the reason in why. An entry joins input
// only after its whole line has been read, so a bad line adds nothing.
EventLine ParseEventLine(const std::vector<std::string>& words, int line, ScenarioInput& input, std::string& why) {
    static const std::pair<const char*, Kind> kVerbs[] = {
        {"point", Kind::Point},   {"pick", Kind::Pick},       {"key", Kind::Key},
        {"settings-changed", Kind::Settings}, {"move", Kind::Move}, {"check", Kind::Check},
        {"choose", Kind::Choose}, {"number", Kind::Number},   {"text", Kind::Text},
        {"clear", Kind::Clear},   {"press", Kind::Press},     {"select", Kind::Select}};
    if (words.empty()) return EventLine::NotMine;
    const std::string& verb = words[0];
    Reader r{words, why};

    if (verb == "answer") {
        BoxAnswer a;
        a.line = line;
        // The button is stored and tested in one step; the word count is checked first, so
        // words[1] exists.
        if (words.size() != 2 || (a.button = ButtonOf(words[1])) == 0)
            return r.Fail("answer takes ok, cancel, yes, no, abort, retry, ignore or a button number"), EventLine::Bad;
        input.answers.push_back(a);
        return EventLine::Parsed;
    }
    if (verb == "dialog") {
        DialogAnswer d;
        d.line = line;
        for (size_t i = 1; i < words.size(); ++i) d.clicks.push_back(ButtonOf(words[i]));
        // ButtonOf gives 0 for a word it does not know, so a single bad word refuses the whole
        // line, as does a line with no clicks.
        if (d.clicks.empty() || std::count(d.clicks.begin(), d.clicks.end(), 0) != 0)
            return r.Fail("dialog takes the controls to click: ids, ok, cancel, yes or no"), EventLine::Bad;
        input.dialogs.push_back(d);
        return EventLine::Parsed;
    }
    if (verb == "event-limit") {
        long v = 0;
        if (words.size() != 2 || !Int(words[1], v) || v < 1 || v > 10000000)
            return r.Fail("event-limit takes a count from 1"), EventLine::Bad;
        // A later event-limit line replaces the earlier one.
        input.eventLimit = static_cast<int>(v);
        return EventLine::Parsed;
    }

    ScenarioEvent e;
    e.line = line;
    bool known = false;
    for (const auto& [text, kind] : kVerbs)
        if (verb == text) {
            e.kind = kind;
            known = true;
        }
    if (!known) return EventLine::NotMine;

    bool ok = true;
    switch (e.kind) {
        case Kind::Point: ok = ParsePoint(r, e); break;
        case Kind::Pick: ok = ParsePick(r, e); break;
        case Kind::Key:
            if (words.size() != 2 || !KeyCode(words[1], e.value))
                ok = r.Fail("key takes a code or end, reset, back, right, refresh, abort");
            break;
        case Kind::Settings:
            // Set before the optional word is read: Word16 writes only on success, so without a
            // word the code stays 10.
            e.value = 10;
            if (words.size() > 2 || (words.size() == 2 && !Word16(words[1], e.value)))
                ok = r.Fail("settings-changed takes an optional code (10 by default)");
            break;
        // Xy has to run first, because it moves the cursor past the two numbers that Done would
        // otherwise report as unexpected.
        case Kind::Move: ok = r.Xy(e.x, e.y, "move takes X Y") && r.Done("move takes X Y"); break;
        case Kind::Select: ok = ParseSelect(r, e); break;
        default: ok = ParseSubBar(r, e); break;
    }
    if (!ok) return EventLine::Bad;
    input.events.push_back(e);
    return EventLine::Parsed;
}

// Walks each list from the back and stops at the first entry that already has a line. It relies on
// being called after every parsed line with a number other than 0, so that only the newest entries
// still hold 0.
void StampEventLines(ScenarioInput& input, int line) {
    for (auto it = input.events.rbegin(); it != input.events.rend() && it->line == 0; ++it) it->line = line;
    for (auto it = input.answers.rbegin(); it != input.answers.rend() && it->line == 0; ++it) it->line = line;
    for (auto it = input.dialogs.rbegin(); it != input.dialogs.rend() && it->line == 0; ++it) it->line = line;
}

// Hands the input to the simulated host before the entry point runs. Answers and dialog scripts
// are queued in scenario order, the order in which boxes and dialogs take them.
void PlayScenarioInput(const ScenarioInput& input) {
    input::SetScenarioEvents(input.events, input.eventLimit);
    for (const BoxAnswer& a : input.answers) resources::QueueBoxAnswer(a.button);
    for (const DialogAnswer& d : input.dialogs) {
        // The script runs later, when a dialog opens, so it carries its own copy of the ids and
        // does not depend on input still existing.
        std::vector<int> clicks = d.clicks;
        resources::QueueDialogScript([clicks](HWND dialog) {
            for (int id : clicks) {
                LPARAM control = reinterpret_cast<LPARAM>(GetDlgItem(dialog, id));
                // Sends the message a real button sends its dialog: the id in the low word,
                // BN_CLICKED in the high word and the control's handle as lParam. SendMessage
                // returns only when the dialog has handled it, so the clicks take effect one after
                // another.
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), control);
            }
        });
    }
}

}  // namespace simhost

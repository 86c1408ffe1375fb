/*
 * Turns scenario text into a Scenario value and plays that value against the simulated host.
 * Parsing goes a line at a time: the line is split into words, the first word picks the
 * instruction, and a word unknown here is offered to the event parser. The result is built in a
 * local value and handed over only when the whole text is valid. A run starts the host, sets up
 * its drawing, settings and data files, arms the failures, queues the user's input and only then
 * calls the entry point. What the run reports is collected before the host is stopped.
 */
#include "simhost/scenario.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "simhost/resource_requests.h"

#include "simhost/drawing_file.h"
#include "simhost/settings_store.h"

namespace simhost {

// The whole word must be the number: "12x" leaves end at 'x' and fails, and "abc" leaves it at the
// start. On failure out keeps its old value.
bool ParseScenarioInt(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || errno != 0) return false;
    out = v;
    return true;
}

// Overflow needs no errno check here: strtod then returns an infinity, which isfinite refuses
// together with the words "inf" and "nan".
bool ParseScenarioNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

namespace {

// Splits a line into words; a double-quoted word may hold blanks.
bool Words(const std::string& line, std::vector<std::string>& out, std::string& why) {
    // ParseScenario passes the same vector for each line, so the words of the line before must go
    // first.
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A '#' starts a comment only where a word could begin; in a#b it is part of the word.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            // The quoted word ends at the next quote, and a backslash does not protect one. Data
            // file content that needs a quote writes it as \x22, which Unescape turns into the
            // character later.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                why = "unterminated quoted text";
                return false;
            }
            // Two quotes with nothing between them give an empty word, which still counts as a
            // value. That is how a setting gets an empty value.
            word = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        out.push_back(word);
    }
    return true;
}

bool ToInt(const std::string& text, long& out) { return ParseScenarioInt(text, out); }
bool ToDouble(const std::string& text, double& out) { return ParseScenarioNumber(text, out); }

// Any other spelling, capitals included, returns false and leaves out as it was.
bool ToFlag(const std::string& text, bool& out) {
    if (text == "1" || text == "on" || text == "yes") return out = true, true;
    if (text == "0" || text == "off" || text == "no") return out = false, true;
    return false;
}

// The content of a data file: "\\n", "\\t", "\\\\" and "\\xHH" stand for a line
// break, a tab, a backslash and any byte.
bool Unescape(const std::string& text, std::string& out, std::string& why) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has no character after it; c is then 0 and ends in the error
        // branch.
        char c = i + 1 < text.size() ? text[++i] : 0;
        if (c == 'n') {
            out += '\n';
        } else if (c == 't') {
            out += '\t';
        } else if (c == '\\') {
            out += '\\';
        } else if (c == 'x' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // Both digits were checked above, so strtol cannot fail: \x41 gives 65, the letter A.
            // Here i stands on the 'x'; adding 2 puts it on the last digit, and the loop's own
            // step moves past it.
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            why = "datafile content knows only the escapes \\n, \\t, \\\\ and \\xHH";
            return false;
        }
    }
    return true;
}

// A data file's name stays inside the data directory: relative, without
// "..", ".", empty parts or backslashes.
bool IsSafeDataName(const std::string& name) {
    // The colon is refused because on Windows it can introduce a drive, as in C:name, which does
    // not begin with a slash.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
        return false;
    std::istringstream parts(name);
    std::string part;
    size_t count = 0;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
        ++count;
    }
    // getline gives no empty last part for "a/", so the loop accepts it and the trailing slash has
    // to be refused here.
    return count > 0 && name.back() != '/';
}

// Reads and checks the drawing while the scenario is parsed, so a bad drawing is reported at its
// line. The text is kept in the scenario, and SetUpHost loads it from there without opening the
// file again.
bool ReadDrawing(const std::string& name, const std::string& folder, Scenario& s, std::string& why) {
    std::filesystem::path path(name);
    if (path.is_relative() && !folder.empty()) path = std::filesystem::path(folder) / path;
    std::ifstream in(path, std::ios::binary);
    // The comma form, used throughout the parser, stores the reason and returns the value after
    // the comma, false.
    if (!in) return why = "cannot read drawing " + path.string(), false;
    std::ostringstream text;
    text << in.rdbuf();
    DrawingError error;
    if (!CheckDrawingText(text.str(), error, &s.drawingScale))
        return why = "drawing " + path.string() + ": " + error.Text(), false;
    s.drawingPath = path.string();
    s.drawingText = text.str();
    return true;
}

// One line into the scenario; false with the reason when it is not valid.
bool Apply(const std::vector<std::string>& w, Scenario& s, std::string& why, const std::string& folder) {
    // The caller must pass at least one word; ParseScenario skips blank and comment lines before
    // it gets here.
    const std::string& verb = w[0];
    // Demands exactly n words after the verb, so surplus values are errors too: need(2) passes
    // only when w holds 3 words.
    auto need = [&](size_t n) {
        if (w.size() == n + 1) return true;
        why = "'" + verb + "' takes " + std::to_string(n) + (n == 1 ? " value" : " values");
        return false;
    };
    long i = 0;
    double a = 0, b = 0;
    bool f = false;
    Setup& setup = s.setup;
    if (verb == "command") {
        if (!need(1)) return false;
        if (!ToInt(w[1], i) || i < 0 || i > 0xFFFF) return why = "command number must be 0 to 65535", false;
        setup.commandNumber = static_cast<int>(i);
    } else if (verb == "data") {
        if (!need(1)) return false;
        setup.commandData = w[1];
    } else if (verb == "refuse") {
        if (!need(0)) return false;
        setup.acceptCommand = false;
    } else if (verb == "start-answer") {
        if (!need(1)) return false;
        if (!ToInt(w[1], i)) return why = "start-answer takes a number", false;
        setup.startAnswer = static_cast<int>(i);
    } else if (verb == "tolerance") {
        if (!need(2)) return false;
        if (!ToDouble(w[1], a) || !ToDouble(w[2], b) || a < 0 || b < 0)
            return why = "tolerances must be two numbers not below 0", false;
        setup.distanceTolerance = a;
        setup.angleTolerance = b;
    } else if (verb == "scale") {
        if (!need(1)) return false;
        if (!ToDouble(w[1], a) || a <= 0) return why = "scale must be a number above 0", false;
        setup.drawingScale = a;
    } else if (verb == "document") {
        if (!need(1)) return false;
        if (!ToFlag(w[1], f)) return why = "document takes on or off", false;
        setup.hasDocument = f;
    } else if (verb == "view") {
        // Two forms, told apart by the word count. The flag form changes only hasView and keeps
        // the origin and scale set by an earlier line; the three-number form also turns the view
        // on.
        if (w.size() == 2 && ToFlag(w[1], f)) {
            setup.hasView = f;
        } else if (w.size() == 4) {
            double c = 0;
            if (!ToDouble(w[1], a) || !ToDouble(w[2], b) || !ToDouble(w[3], c) || c <= 0)
                return why = "view takes X Y UNITS-PER-PIXEL (above 0), or on/off", false;
            setup.hasView = true;
            setup.viewOriginX = a;
            setup.viewOriginY = b;
            setup.unitsPerPixel = c;
        } else {
            return why = "view takes X Y UNITS-PER-PIXEL, or on/off", false;
        }
    } else if (verb == "marks") {
        if (!need(1)) return false;
        if (!ToInt(w[1], i) || i < 0) return why = "marks must be a count not below 0", false;
        setup.temporaryMarks = static_cast<int>(i);
    } else if (verb == "half-width") {
        if (!need(1)) return false;
        if (!ToFlag(w[1], f)) return why = "half-width takes on or off", false;
        setup.halfWidthSingleByte = f ? 1 : 0;
    } else if (verb == "option") {
        if (!need(2)) return false;
        long value = 0;
        if (!ToInt(w[1], i) || i < 0 || !ToInt(w[2], value)) return why = "option takes a number and its answer", false;
        // A later line for the same option number replaces the earlier answer.
        setup.hostOptions[static_cast<WPARAM>(i)] = static_cast<LRESULT>(value);
    } else if (verb == "fail") {
        if (!need(2)) return false;
        long k = 0;
        if (!ToInt(w[1], i) || i < 0 || !ToInt(w[2], k) || k < 1)
            return why = "fail takes a message number and a count from 1", false;
        s.failRequests.push_back(FailSpec{static_cast<UINT>(i), static_cast<int>(k)});
    } else if (verb == "fail-alloc") {
        if (!need(1)) return false;
        // The flag and the list of counts are kept apart, so a scenario may hold both; RunScenario
        // passes both to the host.
        if (w[1] == "all") {
            s.failAllAllocations = true;
        } else {
            if (!ToInt(w[1], i) || i < 1) return why = "fail-alloc takes a count from 1, or all", false;
            s.failAllocations.push_back(static_cast<int>(i));
        }
    } else if (verb == "drawing") {
        if (!need(1)) return false;
        if (!s.drawingPath.empty()) return why = "only one drawing", false;
        return ReadDrawing(w[1], folder, s, why);
    } else if (verb == "setting" || verb == "setting2") {
        if (!need(3)) return false;
        // Only the section and the key must hold text; an empty value is accepted.
        if (w[1].empty() || w[2].empty()) return why = "setting takes SECTION KEY VALUE", false;
        s.settings.push_back(SettingLine{verb == "setting" ? 1 : 2, w[1], w[2], w[3]});
    } else if (verb == "datafile") {
        if (!need(2)) return false;
        if (!IsSafeDataName(w[1]))
            return why = "datafile name must be a relative path inside the data directory (no '..')", false;
        DataFile file{w[1], ""};
        if (!Unescape(w[2], file.content, why)) return false;
        s.dataFiles.push_back(file);
    } else if (EventLine e = ParseEventLine(w, 0, s.input, why); e != EventLine::NotMine) {
        return e == EventLine::Parsed;
    } else {
        why = "unknown instruction '" + verb + "'";
        return false;
    }
    return true;
}

}  // namespace

// On failure out is untouched and error holds the line, counted from 1 with blank and comment
// lines included.
bool ParseScenario(const std::string& text, Scenario& out, ParseError& error, const std::string& folder) {
    Scenario s;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<std::string> words;
    while (std::getline(in, line)) {
        ++number;
        std::string why;
        if (!Words(line, words, why) || (!words.empty() && !Apply(words, s, why, folder))) {
            error = ParseError{number, why};
            return false;
        }
        // Must follow every line: stamping later would give the entries of several lines the same
        // number.
        StampEventLines(s.input, number);
    }
    // Done after the last line so that the drawing's scale wins wherever a scale instruction
    // stands, before or after the drawing.
    if (!s.drawingText.empty()) s.setup.drawingScale = s.drawingScale;
    out = s;
    error = ParseError{};
    return true;
}

bool LoadScenarioFile(const std::string& path, Scenario& out, ParseError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ParseError{0, "cannot read " + path};
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // For "runs/a.txt" the folder is "runs". For plain "a.txt" it is empty, and a relative drawing
    // name is then looked up from the current directory.
    return ParseScenario(text.str(), out, error, std::filesystem::path(path).parent_path().string());
}

namespace {

// The drawing, the settings and the data files of the scenario; false with
// the reason when the host cannot take them.
bool SetUpHost(const Scenario& scenario, std::string& why) {
    if (!scenario.drawingText.empty()) {
        DrawingError error;
        if (!LoadDrawingText(scenario.drawingText, error))
            return why = "drawing " + scenario.drawingPath + ": " + error.Text(), false;
    }
    for (const SettingLine& line : scenario.settings)
        SettingsStore::Get().Set(line.store == 1 ? Store::First : Store::Second, line.section, line.key, line.value);
    const std::filesystem::path folder(SettingsStore::Get().DataDirectory());
    for (const DataFile& file : scenario.dataFiles) {
        std::filesystem::path path = folder / file.name;
        // The error code is not examined; if the folder could not be made, writing the file fails
        // and is reported below.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out << file.content;
        // Closing flushes the buffered bytes, so a late write error shows in the stream's state.
        // The check has to come after it.
        out.close();
        if (!out) return why = "cannot write data file " + path.string(), false;
    }
    return true;
}

}  // namespace

RunResult RunScenario(const Scenario& scenario, EntryPoint entry, const std::function<void()>& afterRun) {
    Host& host = Host::Get();
    host.Start(scenario.setup);
    RunResult r;
    if (!SetUpHost(scenario, r.setupError)) {
        // The entry point was not called and result is still 0, so a caller must look at
        // setupError before trusting the number.
        host.Stop();
        return r;
    }
    // Failures are armed after SetUpHost, so they are not in force while the drawing, settings and
    // data files are put in place.
    for (const FailSpec& f : scenario.failRequests) host.FailRequest(f.message, f.k);
    for (int k : scenario.failAllocations) host.FailAllocation(k);
    host.FailAllAllocations(scenario.failAllAllocations);
    PlayScenarioInput(scenario.input);

    // This named copy keeps the text alive for the whole entry call. Without a data instruction
    // the entry point gets a null pointer, while data "" gives it a pointer to an empty string.
    const std::string data = scenario.setup.commandData.value_or("");
    r.result = entry(host.Window(), scenario.setup.commandData ? data.c_str() : nullptr);
    // The log, block count and unanswered messages are taken before afterRun, so whatever afterRun
    // does to the host is not in them.
    r.requests = host.Log();
    r.liveLibraryBlocks = host.LiveLibraryBlocks();
    r.unanswered.assign(host.Unanswered().begin(), host.Unanswered().end());
    if (afterRun) afterRun();
    host.Stop();
    return r;
}

std::string FormatRequestLog(const std::vector<Request>& requests) {
    std::string out;
    // Message 166 with both parameters 0 becomes the line "166 0 0"; an empty log gives an empty
    // string.
    for (const Request& r : requests)
        out += std::to_string(r.message) + " " + std::to_string(r.wParam) + " " + std::to_string(r.lParam) + "\n";
    return out;
}

}  // namespace simhost

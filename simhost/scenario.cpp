#include "simhost/scenario.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace simhost {

namespace {

// Splits a line into words; a double-quoted word may hold blanks.
bool Words(const std::string& line, std::vector<std::string>& out, std::string& why) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                why = "unterminated quoted text";
                return false;
            }
            word = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        out.push_back(word);
    }
    return true;
}

bool ToInt(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || errno != 0) return false;
    out = v;
    return true;
}

bool ToDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != 0 || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ToFlag(const std::string& text, bool& out) {
    if (text == "1" || text == "on" || text == "yes") return out = true, true;
    if (text == "0" || text == "off" || text == "no") return out = false, true;
    return false;
}

// One line into the scenario; false with the reason when it is not valid.
bool Apply(const std::vector<std::string>& w, Scenario& s, std::string& why) {
    const std::string& verb = w[0];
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
    } else if (verb == "fail") {
        if (!need(2)) return false;
        long k = 0;
        if (!ToInt(w[1], i) || i < 0 || !ToInt(w[2], k) || k < 1)
            return why = "fail takes a message number and a count from 1", false;
        s.failRequests.push_back(FailSpec{static_cast<UINT>(i), static_cast<int>(k)});
    } else if (verb == "fail-alloc") {
        if (!need(1)) return false;
        if (w[1] == "all") {
            s.failAllAllocations = true;
        } else {
            if (!ToInt(w[1], i) || i < 1) return why = "fail-alloc takes a count from 1, or all", false;
            s.failAllocations.push_back(static_cast<int>(i));
        }
    } else if (EventLine e = ParseEventLine(w, 0, s.input, why); e != EventLine::NotMine) {
        return e == EventLine::Parsed;
    } else {
        why = "unknown instruction '" + verb + "'";
        return false;
    }
    return true;
}

}  // namespace

bool ParseScenario(const std::string& text, Scenario& out, ParseError& error) {
    Scenario s;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    std::vector<std::string> words;
    while (std::getline(in, line)) {
        ++number;
        std::string why;
        if (!Words(line, words, why) || (!words.empty() && !Apply(words, s, why))) {
            error = ParseError{number, why};
            return false;
        }
        StampEventLines(s.input, number);
    }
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
    return ParseScenario(text.str(), out, error);
}

RunResult RunScenario(const Scenario& scenario, EntryPoint entry) {
    Host& host = Host::Get();
    host.Start(scenario.setup);
    for (const FailSpec& f : scenario.failRequests) host.FailRequest(f.message, f.k);
    for (int k : scenario.failAllocations) host.FailAllocation(k);
    host.FailAllAllocations(scenario.failAllAllocations);
    PlayScenarioInput(scenario.input);

    const std::string data = scenario.setup.commandData.value_or("");
    RunResult r;
    r.result = entry(host.Window(), scenario.setup.commandData ? data.c_str() : nullptr);
    r.requests = host.Log();
    r.liveLibraryBlocks = host.LiveLibraryBlocks();
    r.unanswered.assign(host.Unanswered().begin(), host.Unanswered().end());
    host.Stop();
    return r;
}

std::string FormatRequestLog(const std::vector<Request>& requests) {
    std::string out;
    for (const Request& r : requests)
        out += std::to_string(r.message) + " " + std::to_string(r.wParam) + " " + std::to_string(r.lParam) + "\n";
    return out;
}

}  // namespace simhost

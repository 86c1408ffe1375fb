// Scenarios: the host's set-up and what happens during a run, written as
// plain text, one instruction a line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "simhost/host.h"
#include "simhost/scenario_events.h"

namespace simhost {

struct FailSpec {
    UINT message;
    int k;
};

// A value for one of the host's two settings stores (1 read by 1853, 2 by 1854).
struct SettingLine {
    int store = 1;
    std::string section, key, value;
};

// A file written into the host's data directory before the run.
struct DataFile {
    std::string name;  // relative to the data directory
    std::string content;
};

struct Scenario {
    Setup setup;
    std::string drawingPath;  // as found from the scenario's folder; empty: none
    std::string drawingText;  // the drawing file, checked when the scenario is read
    double drawingScale = 0;  // the drawing file's; it replaces the setup's scale
    std::vector<SettingLine> settings;
    std::vector<DataFile> dataFiles;
    std::vector<FailSpec> failRequests;
    std::vector<int> failAllocations;
    bool failAllAllocations = false;
    ScenarioInput input;  // the event lines (scenario_events.h)
};

struct ParseError {
    int line = 0;  // 0: no error
    std::string message;
};

// Numbers of scenario lines: false unless the whole word is the number (a
// finite one).
bool ParseScenarioInt(const std::string& text, long& out);
bool ParseScenarioNumber(const std::string& text, double& out);

// Parses the whole text; on a bad line nothing is returned but the error.
// A drawing file is found from `folder` (the scenario file's folder).
bool ParseScenario(const std::string& text, Scenario& out, ParseError& error, const std::string& folder = "");
bool LoadScenarioFile(const std::string& path, Scenario& out, ParseError& error);

using EntryPoint = int(WINAPI*)(HWND, const char*);

struct RunResult {
    int result = 0;
    std::vector<Request> requests;
    size_t liveLibraryBlocks = 0;
    std::vector<UINT> unanswered;
    std::string setupError;  // the host could not be set up; the entry point was not called
};

// Sets the host up (its drawing, settings and data files first), calls the
// entry point once and reports; `afterRun` sees the host before it is
// stopped again.
RunResult RunScenario(const Scenario& scenario, EntryPoint entry, const std::function<void()>& afterRun = {});

// One request a line: MESSAGE WPARAM LPARAM, in decimal.
std::string FormatRequestLog(const std::vector<Request>& requests);

}  // namespace simhost

// Scenarios: the host's set-up and what happens during a run, written as
// plain text, one instruction a line.
#pragma once

#include <string>
#include <vector>

#include "simhost/host.h"
#include "simhost/scenario_events.h"

namespace simhost {

struct FailSpec {
    UINT message;
    int k;
};

struct Scenario {
    Setup setup;
    std::vector<FailSpec> failRequests;
    std::vector<int> failAllocations;
    bool failAllAllocations = false;
    ScenarioInput input;  // the event lines (scenario_events.h)
};

struct ParseError {
    int line = 0;  // 0: no error
    std::string message;
};

// Parses the whole text; on a bad line nothing is returned but the error.
bool ParseScenario(const std::string& text, Scenario& out, ParseError& error);
bool LoadScenarioFile(const std::string& path, Scenario& out, ParseError& error);

using EntryPoint = int(WINAPI*)(HWND, const char*);

struct RunResult {
    int result = 0;
    std::vector<Request> requests;
    size_t liveLibraryBlocks = 0;
    std::vector<UINT> unanswered;
};

// Sets the host up, calls the entry point once and reports; the host is
// stopped again afterwards.
RunResult RunScenario(const Scenario& scenario, EntryPoint entry);

// One request a line: MESSAGE WPARAM LPARAM, in decimal.
std::string FormatRequestLog(const std::vector<Request>& requests);

}  // namespace simhost

// simhost: the simulated host on the command line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "host/run_frame.h"
#include "simhost/scenario.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: simhost run SCENARIO [--requests FILE]\n");
    return 2;
}

int Run(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string scenarioPath = argv[2];
    std::string requestsPath;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--requests") == 0 && i + 1 < argc) {
            requestsPath = argv[++i];
        } else {
            return Usage();
        }
    }
    simhost::Scenario scenario;
    simhost::ParseError error;
    if (!simhost::LoadScenarioFile(scenarioPath, scenario, error)) {
        if (error.line > 0)
            std::fprintf(stderr, "%s:%d: %s\n", scenarioPath.c_str(), error.line, error.message.c_str());
        else
            std::fprintf(stderr, "simhost: %s\n", error.message.c_str());
        return 1;
    }
    simhost::RunResult r = simhost::RunScenario(scenario, &StartExtrCmd);
    std::printf("result %d\n", r.result);
    std::printf("requests %zu\n", r.requests.size());
    std::printf("live host blocks %zu\n", r.liveLibraryBlocks);
    for (UINT m : r.unanswered) std::printf("unanswered request %u\n", m);
    if (!requestsPath.empty()) {
        std::ofstream out(requestsPath, std::ios::binary);
        out << simhost::FormatRequestLog(r.requests);
        if (!out) {
            std::fprintf(stderr, "simhost: cannot write %s\n", requestsPath.c_str());
            return 1;
        }
        std::printf("request log %s\n", requestsPath.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return Run(argc, argv);
    return Usage();
}

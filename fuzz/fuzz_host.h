// The simulated host the fuzz targets run against: started with the
// target's drawing, and started again now and then, because freed lists
// keep their host blocks until the host stops.
#pragma once

#include <cstdlib>
#include <vector>

#include "host/request.h"
#include "host/run_frame.h"
#include "simhost/host.h"

namespace fuzz_host {

constexpr int kRunsPerHost = 4096;

// A running host with the run frame pointed at it and `fill` having put the
// target's elements into its drawing; the request log is empty.
template <class Fill>
void KeepHostRunning(Fill fill) {
    static int runs = 0;
    if (runs % kRunsPerHost == 0) {
        if (runs > 0) simhost::Host::Get().Stop();
        simhost::Host::Get().Start(simhost::Setup{});
        kovren::host::SetHostWindow(simhost::Host::Get().Window());
        kovren::host::RequestToleranceRecord();
        fill();
        if (runs == 0) std::atexit([] { simhost::Host::Get().Stop(); });  // after the host exists
    }
    ++runs;
    simhost::Host::Get().ClearLog();  // the host logs every request
}

// The kept blocks would look like a leak after every run; the host's own
// tests cover its memory. A flag given on the command line still wins.
inline void TurnOffLeakCheck(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    static char noLeakCheck[] = "-detect_leaks=0";
    args.insert(args.begin() + 1, noLeakCheck);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
}

}  // namespace fuzz_host

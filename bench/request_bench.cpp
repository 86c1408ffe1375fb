// The cost of one host request through the message path, and of tracked
// host memory, which the curve kernel takes for every variable-size result.
#include <benchmark/benchmark.h>

#include "host/request.h"
#include "host/run_frame.h"
#include "simhost/host.h"

namespace {

void StartHost() {
    simhost::Host::Get().Start(simhost::Setup{});
    kovren::host::SetHostWindow(simhost::Host::Get().Window());
}

void BM_HostRequest(benchmark::State& state) {
    StartHost();
    for (auto _ : state) benchmark::DoNotOptimize(kovren::host::GetCurrentCommandNumber());
    simhost::Host::Get().Stop();
}
BENCHMARK(BM_HostRequest);

void BM_TrackedAllocFree(benchmark::State& state) {
    StartHost();
    const int live = static_cast<int>(state.range(0));
    std::vector<void*> kept;
    for (int i = 0; i < live; ++i) kept.push_back(kovren::host::TrackedHostAlloc(16));
    for (auto _ : state) {
        void* block = kovren::host::TrackedHostAlloc(64);
        benchmark::DoNotOptimize(block);
        kovren::host::TrackedHostFree(block);
    }
    kovren::host::FreeAllTrackedHostMemory();
    simhost::Host::Get().Stop();
}
BENCHMARK(BM_TrackedAllocFree)->Arg(1)->Arg(1000);

}  // namespace

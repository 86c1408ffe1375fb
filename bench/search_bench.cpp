// Window searches on a drawing of 50,000 elements, through the library's
// request path to the simulated host's grid index.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "host/element_lists.h"
#include "host/input_items.h"
#include "host/request.h"
#include "host/run_frame.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"

namespace {

using namespace kovren::host;

constexpr int kElements = 50000;
constexpr double kSide = 10000.0;  // the drawing covers kSide × kSide

// Clears the whole record before setting its type, so every field a caller leaves alone, such as
// the start angle data or attributes, is zero and the same in each run.
template <class R>
R Blank(uint16_t type) {
    R r;
    std::memset(&r, 0, sizeof r);
    r.header.type = type;
    return r;
}

// Short lines, circles and arcs spread over the drawing by a fixed sequence.
void FillDrawing(int count) {
    simhost::DrawingModel& model = simhost::DrawingModel::Get();
    // The fixed seed gives the same drawing in every run, so timings can be compared. The 32-bit
    // product wraps by design; dropping the low 8 bits leaves 24, and dividing by 2^24 gives a
    // value from 0 up to but not including 1.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < count; ++i) {
        double x = next() * kSide, y = next() * kSide, size = 1 + next() * 20;
        // The remainder deals the kinds out evenly: 50,000 elements become 16,667 lines, 16,667
        // circles and 16,666 arcs.
        switch (i % 3) {
            case 0: {
                LineRecord r = Blank<LineRecord>(kLine);
                r.start.point = {x, y};
                // Lines take a fourth number from the sequence where circles and arcs take three.
                // Adding or removing a draw moves every element that follows.
                r.end.point = {x + size, y + size * (next() - 0.5)};
                model.Insert(&r);
                break;
            }
            case 1: {
                CircleRecord r = Blank<CircleRecord>(kCircle);
                r.centre.point = {x, y};
                r.radius = size / 2;
                model.Insert(&r);
                break;
            }
            default: {
                ArcRecord r = Blank<ArcRecord>(kArc);
                r.centre.point = {x, y};
                r.radius = size / 2;
                r.startVector = {1, 0};
                r.endVector = {0, 1};
                model.Insert(&r);
                break;
            }
        }
    }
}

void StartDrawing(int mode) {
    simhost::Host::Get().Start(simhost::Setup{});
    SetHostWindow(simhost::Host::Get().Window());
    RequestToleranceRecord();
    FillDrawing(kElements);
    SelectInputItem(kSearchItem);
    SetInputSearchMode(mode);
    ElementList first = 0, second = 0;
    // This search is made before the timed loop so that Search measures lookups alone.
    SearchElementsInWindow({0, 0}, {1, 1}, &first, &second);  // the index is built here
    FreeElementList(first);
    FreeElementList(second);
}

// A pick-sized window around points walking over the drawing.
void Search(benchmark::State& state, double half) {
    int i = 0;
    size_t found = 0;
    for (auto _ : state) {
        // Steps of 7919 and 104729 wrapped at 10,000 scatter the windows: i = 1 gives (7919, 4729)
        // and i = 2 gives (5838, 9458). The points repeat after 10,000 searches.
        double x = std::fmod(i * 7919.0, kSide), y = std::fmod(i * 104729.0, kSide);
        ++i;
        ElementList first = 0, second = 0;
        // The lists are counted and freed only when the search reports success.
        if (SearchElementsInWindow({x - half, y - half}, {x + half, y + half}, &first, &second)) {
            found += static_cast<size_t>(ElementListCount(first) + ElementListCount(second));
            FreeElementList(first);
            FreeElementList(second);
        }
    }
    // The total is divided by the iterations, so the counter shows the mean number of elements
    // found per search, over both lists.
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_PickWindowSearch(benchmark::State& state) {
    StartDrawing(2);
    // The argument is half the window's side, so 5, 50 and 500 search squares 10, 100 and 1000
    // units wide; the largest covers 1% of the drawing.
    Search(state, static_cast<double>(state.range(0)));
    simhost::Host::Get().Stop();
}
BENCHMARK(BM_PickWindowSearch)->Arg(5)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_TwoListWindowSearch(benchmark::State& state) {
    StartDrawing(kTwoListSearchMode);
    // The same half size as the middle pick-window case, so the two modes can be compared
    // directly.
    Search(state, 50);
    simhost::Host::Get().Stop();
}
BENCHMARK(BM_TwoListWindowSearch)->Unit(benchmark::kMicrosecond);

// The first search after the drawing was loaded takes every element in.
void BM_FirstSearchBuildsTheIndex(benchmark::State& state) {
    for (auto _ : state) {
        // The clock stands still while the drawing is filled again, so the time covers the first
        // search and the freeing of its list.
        state.PauseTiming();
        simhost::Host::Get().Start(simhost::Setup{});
        SetHostWindow(simhost::Host::Get().Window());
        FillDrawing(kElements);
        SelectInputItem(kSearchItem);
        SetInputSearchMode(2);
        state.ResumeTiming();
        ElementList first = 0, second = 0;
        SearchElementsInWindow({0, 0}, {10, 10}, &first, &second);
        FreeElementList(first);
    }
    simhost::Host::Get().Stop();
}
// The count is fixed because paused time is not measured: left to choose by measured time, the
// library could repeat the slow loading far more often.
BENCHMARK(BM_FirstSearchBuildsTheIndex)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

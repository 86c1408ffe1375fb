// The geometry primitives that run on every cursor move: vector and angle
// operations, point-on-element tests and text boxes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "geometry/extents.h"
#include "geometry/point_tests.h"
#include "geometry/text_metrics.h"
#include "geometry/vectors.h"
#include "host/element_records.h"
#include "host/request.h"
#include "host/run_frame.h"
#include "simhost/host.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;

// The order matters: the window exists only once the host has started, and the tolerance request
// can reach the host only after its window has been set.
void StartHost() {
    simhost::Host::Get().Start(simhost::Setup{});
    SetHostWindow(simhost::Host::Get().Window());
    RequestToleranceRecord();
}

// Tracked blocks belong to the running host, so they are given back before Stop; afterwards there
// would be no host to take them.
void StopHost() {
    FreeAllTrackedHostMemory();
    simhost::Host::Get().Stop();
}

void BM_Distance2D(benchmark::State& state) {
    Point2D p{1.5, -2.25};
    const Point2D q{100.125, 37.5};
    for (auto _ : state) {
        // Passing the non-const point makes the compiler assume it may have changed, so the
        // distance is worked out again on every pass instead of once before the loop.
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(Distance2D(p, q));
    }
}
BENCHMARK(BM_Distance2D);

void BM_LineAngle(benchmark::State& state) {
    Point2D p{1.5, -2.25};
    const Point2D q{100.125, 37.5};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(LineAngle(p, q));
    }
}
BENCHMARK(BM_LineAngle);

void BM_VectorAngle(benchmark::State& state) {
    double x = 0.6, y = 0.8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(VectorAngle(x, y));
        benchmark::DoNotOptimize(VectorAngleYX(y, x));
    }
}
BENCHMARK(BM_VectorAngle);

void BM_UnitVectors(benchmark::State& state) {
    double a = 0.7;
    Point2D v{3, 4};
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(UnitVectorFromAngle(a));
        benchmark::DoNotOptimize(NormalizeVector(v));
    }
}
BENCHMARK(BM_UnitVectors);

void BM_NormalizeAngle(benchmark::State& state) {
    // In radians 7.5 is past a full turn of about 6.283, and -7.5 is as far out on the other side,
    // so neither call gets an angle that is already in range.
    double a = 7.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(NormalizeAngleSigned(a));
        benchmark::DoNotOptimize(NormalizeAnglePositive(-a));
    }
}
BENCHMARK(BM_NormalizeAngle);

void BM_PointOnSegment(benchmark::State& state) {
    // The library may call this function several times with growing iteration counts, so each call
    // starts and stops its own host. Only the loop is timed, which keeps that work out of the
    // result.
    StartHost();
    // The point is 0.004 off the middle of the segment from (0, 0) to (10, 0): a near miss, not an
    // exact hit.
    Point2D p{5, 0.004};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(IsPointOnSegment({0, 0}, {10, 0}, p));
    }
    StopHost();
}
BENCHMARK(BM_PointOnSegment);

void BM_PointOnUnboundedLine(benchmark::State& state) {
    StartHost();
    LineRecord line{};
    line.header.type = kLine;
    line.end.point = {1, 1};
    line.attributes.endEnd = 0x0F;
    // The line runs from the zeroed start (0, 0) to (1, 1). The point (50, 50) is in line with it
    // but far past its end, so a test bounded by the two end points would turn it down.
    Point2D p{50, 50};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(IsPointOnLineElement(&line, p));
    }
    StopHost();
}
BENCHMARK(BM_PointOnUnboundedLine);

void BM_PointInArcSweep(benchmark::State& state) {
    StartHost();
    ArcRecord arc{};
    arc.header.type = kArc;
    arc.radius = 5;
    arc.startVector = {1, 0};
    arc.endVector = {0, 1};
    // With the centre left at zero, (3, 3) points midway between the start and end vectors, but
    // its distance is about 4.24, not the radius 5.
    Point2D p{3, 3};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(IsPointInArcSweep(&arc, p));
        benchmark::DoNotOptimize(IsPointInArcSweepAtRadius(&arc, p));
    }
    StopHost();
}
BENCHMARK(BM_PointInArcSweep);

TextAttributeRecord Attributes() {
    TextAttributeRecord a;
    // Fields not set below stay zero instead of holding whatever was on the stack.
    std::memset(&a, 0, sizeof a);
    a.justification = 5;
    // Cosine and sine must come from the same angle, here 0.5, so that the direction keeps unit
    // length.
    a.directionCos = std::cos(0.5);
    a.directionSin = std::sin(0.5);
    a.height = 3.5;
    a.widthFactor = 1;
    a.spacing = 0.5;
    return a;
}

// A dimension value text: digits, a double-byte prefix and an escape.
const char kValueText[] = "\x83\xD3" "125.50\\U+00B1";

void BM_TextBox(benchmark::State& state) {
    StartHost();
    const TextAttributeRecord a = Attributes();
    TextBox box;
    for (auto _ : state) {
        TextBoxFromStringWithOffset(kValueText, 10, 20, &a, &box);
        benchmark::DoNotOptimize(box);
    }
    StopHost();
}
BENCHMARK(BM_TextBox);

void BM_PointInTextBox(benchmark::State& state) {
    StartHost();
    const TextAttributeRecord a = Attributes();
    TextBox box;
    // The box is built once before the loop, so only the point test is timed.
    TextBoxFromStringWithOffset(kValueText, 10, 20, &a, &box);
    Point2D p{12, 21};
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(IsPointInTextBox(box, p));
    }
    StopHost();
}
BENCHMARK(BM_PointInTextBox);

void BM_CountTextChars(benchmark::State& state) {
    StartHost();
    for (auto _ : state) benchmark::DoNotOptimize(CountTextChars(kValueText));
    StopHost();
}
BENCHMARK(BM_CountTextChars);

void BM_ArcExtents(benchmark::State& state) {
    ArcRecord arc{};
    arc.header.type = kArc;
    arc.radius = 5;
    // Going up from 0.3 to 2.5 radians the arc passes the top of its circle at y = 5, while its
    // ends are only at about 1.48 and 2.99. Extents taken from the end points alone would be too
    // small.
    arc.startVector = {std::cos(0.3), std::sin(0.3)};
    arc.endVector = {std::cos(2.5), std::sin(2.5)};
    Box2D box;
    for (auto _ : state) {
        // The cast hides the arc type, so header.type has to be set beforehand for the record to
        // be recognised.
        ElementExtents(reinterpret_cast<const ElementRecord*>(&arc), &box);
        benchmark::DoNotOptimize(box);
    }
}
BENCHMARK(BM_ArcExtents);

}  // namespace

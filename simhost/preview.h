// The host's preview layer: the input callback the library installs, and the
// temporary figures (lines, arcs, circles, marks, ...) it draws, which are
// shown over the drawing but are no part of it.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/point.h"
#include "host/input_assist.h"

namespace simhost {
class Host;
}

namespace simhost::preview {

using kovren::geometry::Point2D;

struct Figure {
    enum class Kind { Line, Circle, Arc, Ellipse, EllipticArc, Spline, Text, Quad, EndMark };
    Kind kind = Kind::Line;
    WPARAM request = 0;  // wParam of message 1621
    // Lines: a to b. Circles and arcs: centre a, radius; arcs run from
    // startAngle counter-clockwise by sweep (radians). Marks: at a, angle, mark.
    Point2D a{}, b{};
    double radius = 0.0;
    double startAngle = 0.0, sweep = 0.0;
    double angle = 0.0;
    int32_t mark = 0;
    std::vector<uint8_t> record;  // the record as sent
};

// The callback, while one is installed.
struct Callback {
    bool installed = false;
    uint32_t data = 0;
    uint16_t flags = 0;
    kovren::host::InputCallback function = nullptr;
};
const Callback& InstalledCallback();
int InstallCount();
int RemoveCount();

// A cursor move, as the host handles it: the figures of the last move are
// erased and the callback (when installed) is called with (data, x, y).
// False when no callback is installed.
bool MoveCursor(double x, double y);
int CallbackCalls();

// What is shown now, and the last non-empty set of figures that was shown
// (kept after the preview is erased, for pictures of a run).
const std::vector<Figure>& Shown();
const std::vector<Figure>& LastPreview();
void Erase();

// Values the host answers to the queries of message 1614.
struct AssistValues {
    LRESULT answer101 = 0, answer102 = 0, answer108 = 0;
    double double103 = 0.0, double104 = 0.0, double106 = 0.0;
    Point2D point105{};
    bool write107 = false;
    double double107 = 1.0;
    uint16_t word109 = 0;
};
AssistValues& Values();

// The requests of the preview layer (1614, 1615, 1616, 1621, 2020).
void RegisterPreviewRequests(Host& host);

}  // namespace simhost::preview

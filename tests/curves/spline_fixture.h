// Spline records over test-owned arrays for the curve tests.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/geometry_fixture.h"

// The record points into the three vectors of the fixture. A test that assigns a vector afterwards
// must set the matching pointer again, as the storage may move, and must call Make before it reads
// spline.
class SplineTest : public GeometryTest {
public:
    void Make(int degree, std::vector<double> k, std::vector<kovren::geometry::Point2D> c,
              std::vector<double> w = {}) {
        knots = std::move(k);
        control = std::move(c);
        weights = std::move(w);
        // Clears the flags, trim values and weights pointer of an earlier Make, so one test can go
        // from a rational or trimmed curve to a plain one.
        std::memset(&spline, 0, sizeof spline);
        spline.header.type = kovren::host::kSpline;
        spline.closure = -1;
        spline.degree = static_cast<uint16_t>(degree);
        spline.knotCount = static_cast<uint16_t>(knots.size());
        spline.controlCount = static_cast<uint16_t>(control.size());
        spline.knots = knots.data();
        spline.controlPoints = control.data();
        if (!weights.empty()) {
            spline.splineFlags = kovren::host::kSplineRational;
            spline.weights = weights.data();
        }
    }
    // Symmetric about x = 2, its hump up.
    void Hump() { Make(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0}, {1, 2}, {3, 2}, {4, 0}}); }
    // C(t) = (2t, 4t(1 − t)): apex (1, 1), radius of curvature 0.5 there.
    void Parabola() { Make(2, {0, 0, 0, 1, 1, 1}, {{0, 0}, {1, 2}, {2, 0}}); }
    // The unit circle as a rational quadratic of four spans.
    void Circle() {
        // √0.5 = cos 45° is the middle weight that makes each quadratic span an exact quarter
        // circle: the first span's midpoint has x = (1 + 2w) / (2 + 2w) = 0.7071.
        const double w = std::sqrt(0.5);
        Make(2, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4},
             {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}},
             {1, w, 1, w, 1, w, 1, w, 1});
        spline.closure = 0;
    }
    const kovren::host::ElementRecord* Element() const {
        return reinterpret_cast<const kovren::host::ElementRecord*>(&spline);
    }

    std::vector<double> knots;
    std::vector<kovren::geometry::Point2D> control;
    std::vector<double> weights;
    kovren::host::SplineRecord spline;
};

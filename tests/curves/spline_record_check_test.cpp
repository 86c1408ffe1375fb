/*
 * Checks CheckSplineRecord, which returns a bit mask of the faults in a spline record and repairs
 * some of them when its second argument is 1. Good builds a faultless record over arrays the
 * fixture owns, a table row spoils it, and the record is checked first without repair and then
 * with it. Separate tests cover decreasing knots and a record without control points. SetUp fixes
 * the tolerances, so the coincident points of the table, 0.005 apart, stay within the length
 * tolerance of 0.01.
 */
#include <cstring>
#include <vector>

#include "curves/spline_record_check.h"
#include "geometry/geometry_fixture.h"

namespace {

using namespace kovren::curves;
using namespace kovren::host;

class CurvesSplineCheck : public GeometryTest {
public:
    void SetUp() override {
        GeometryTest::SetUp();
        SetTolerances(0.01, 1e-4);
    }
    // A good open quadratic: 3 points, knots 0 0 0 1 1 1.
    void Good() {
        // Everything is rebuilt for each row, because a repair can write to the knot array as well
        // as to the record.
        knots = {0, 0, 0, 1, 1, 1};
        points = {{0, 0}, {1, 2}, {2, 0}};
        std::memset(&s, 0, sizeof s);
        s.header.type = kSpline;
        s.closure = -1;
        s.degree = 2;
        // The counts obey knots = points + degree + 1, here 3 + 2 + 1 = 6. Bit 0x10 reports a
        // breach: degree 3 would need 7 knots, and the repair gets the degree back as 6 - 3 - 1 =
        // 2.
        s.knotCount = 6;
        s.controlCount = 3;
        s.knots = knots.data();
        s.controlPoints = points.data();
    }
    std::vector<double> knots;
    std::vector<Point2D> points;
    std::vector<double> weights = {1, 1, 1};
    SplineRecord s;
};

TEST_F(CurvesSplineCheck, FaultsAndRepairs) {
    struct Case {
        const char* name;
        // A plain function pointer can't capture the test, so the lambda receives the fixture as
        // its argument.
        void (*spoil)(CurvesSplineCheck*);
        uint16_t faults;
        void (*check)(const SplineRecord&);  // after the repair
    };
    const std::vector<Case> cases = {
        {"good", [](CurvesSplineCheck*) {}, 0, [](const SplineRecord&) {}},
        {"closure", [](CurvesSplineCheck* t) { t->s.closure = -2; }, 0x01,
         [](const SplineRecord& r) { EXPECT_EQ(+r.closure, -1); }},
        {"degree 0", [](CurvesSplineCheck* t) { t->s.degree = 0; }, 0x02 | 0x10,
         [](const SplineRecord& r) { EXPECT_EQ(+r.degree, 2); }},
        {"counts disagree", [](CurvesSplineCheck* t) { t->s.degree = 3; }, 0x10,
         [](const SplineRecord& r) { EXPECT_EQ(+r.degree, 2); }},
        {"no knot count", [](CurvesSplineCheck* t) { t->s.knotCount = 0; }, 0x04 | 0x10,
         [](const SplineRecord& r) { EXPECT_EQ(+r.knotCount, 1); }},
        {"no knot array", [](CurvesSplineCheck* t) { t->s.knots = nullptr; }, 0x20, [](const SplineRecord&) {}},
        {"no control array", [](CurvesSplineCheck* t) { t->s.controlPoints = nullptr; }, 0x40,
         [](const SplineRecord&) {}},
        {"rational without weights", [](CurvesSplineCheck* t) { t->s.splineFlags = kSplineRational; }, 0x80,
         [](const SplineRecord& r) { EXPECT_EQ(+r.splineFlags, 0); }},
        {"weights without the flag", [](CurvesSplineCheck* t) { t->s.weights = t->weights.data(); }, 0x100,
         [](const SplineRecord& r) { EXPECT_NE(r.weights, nullptr); }},
        {"empty trim window",
         [](CurvesSplineCheck* t) {
             t->s.splineFlags = kSplineTrimmed;
             t->s.trimStart = 0.5;
             t->s.trimEnd = 0.5;
         },
         0x200,
         [](const SplineRecord& r) {
             EXPECT_EQ(+r.splineFlags, 0);
             EXPECT_EQ(+r.trimStart, 0.0);
             EXPECT_EQ(+r.trimEnd, 0.0);
         }},
        {"stray trim value", [](CurvesSplineCheck* t) { t->s.trimEnd = 0.25; }, 0x400,
         [](const SplineRecord& r) { EXPECT_EQ(+r.trimEnd, 0.0); }},
        {"coincident points",
         [](CurvesSplineCheck* t) {
             t->points = {{1, 1}, {1.005, 1}, {1, 0.995}};
             // Assigning the vector may move its storage, so the pointer is taken again.
             t->s.controlPoints = t->points.data();
         },
         0x800, [](const SplineRecord&) {}},
        {"one point",
         [](CurvesSplineCheck* t) {
             // One point of degree 2 needs 1 + 2 + 1 = 4 knots. With both counts changed they
             // still agree, and 0x800 stays the only fault.
             t->s.controlCount = 1;
             t->s.knotCount = 4;
         },
         0x800, [](const SplineRecord&) {}},
    };
    for (const Case& c : cases) {
        Good();
        c.spoil(this);
        // The knots lie outside the record, so comparing the bytes of s would miss a change to
        // them.
        const std::vector<double> knotsBefore = knots;
        unsigned char before[sizeof s];
        std::memcpy(before, &s, sizeof s);
        EXPECT_EQ(CheckSplineRecord(&s, 0), c.faults) << c.name;
        EXPECT_EQ(std::memcmp(before, &s, sizeof s), 0) << c.name << ": check only writes nothing";
        EXPECT_EQ(knots, knotsBefore) << c.name;
        // The repairing call returns the faults it found, not those left over, so the mask equals
        // that of the first call.
        EXPECT_EQ(CheckSplineRecord(&s, 1), c.faults) << c.name;
        c.check(s);
    }
}

TEST_F(CurvesSplineCheck, KnotsOutOfOrderAreMadeNonDecreasing) {
    Good();
    // Four knots suit 2 points of degree 1, so only the order is at fault. The repair raises 0.5
    // to its predecessor 1, and the third call below then finds nothing.
    knots = {0, 0, 1, 0.5};
    s.degree = 1;
    s.knotCount = 4;
    s.controlCount = 2;
    s.knots = knots.data();
    EXPECT_EQ(CheckSplineRecord(&s, 0), 0x20);
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 1, 0.5}));
    EXPECT_EQ(CheckSplineRecord(&s, 1), 0x20);
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(CheckSplineRecord(&s, 1), 0);
}

TEST_F(CurvesSplineCheck, ARecordWithoutPointsReadsNone) {
    Good();
    s.controlCount = 0;
    s.knotCount = 4;  // agrees with the repaired count
    // The pointer is not null, so 0x40 is not reported, but it stands one past the last element,
    // where any read would leave the array.
    s.controlPoints = points.data() + points.size();  // nothing behind it
    EXPECT_EQ(CheckSplineRecord(&s, 1), 0x08);
    EXPECT_EQ(+s.controlCount, 1);
}

}  // namespace

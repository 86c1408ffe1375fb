/*
 * Checks the perpendicular feet of lines, arcs, ellipses and splines, and the choice of the
 * nearest one. PerpendicularFeet fills the current intersection table, filters it by mode and
 * predicate and returns the first accepted entry; NextIntersection walks on from there. The table
 * outlives a query, so the order of calls within a test matters: several checks look at what an
 * earlier query left behind. Spline cases also check that no library memory stays allocated.
 */
#include <cmath>
#include <vector>

#include "curves/first_intersections.h"
#include "curves/intersection_table.h"
#include "curves/perpendicular_feet.h"
#include "curves/spline_feet.h"
#include "geometry/vectors.h"
#include "spline_fixture.h"

namespace {

using namespace kovren::curves;
using namespace kovren::host;
using kovren::geometry::Distance2D;

class CurvesFootTable : public SplineTest {
protected:
    void SetUp() override {
        SplineTest::SetUp();
        SetTolerances(0.01, 1e-4);
    }
    static const ElementRecord* E(const ElementBuffer& b) { return &b.common; }
    static const IntersectionTable& T() { return CurrentIntersectionTable(); }
};

TEST_F(CurvesFootTable, ArcFeetWalkAndModes) {
    const ElementBuffer arc = Arc(0, 0, 1, 0, 90);
    const Point2D q{2, 2};
    // q lies on the diagonal through the centre, so the feet on the full circle are (h, h) and
    // (-h, -h). The first is inside the quarter arc and gets flag 1, the second is off it and gets
    // flag 2.
    const double h = std::sqrt(0.5);
    const PointRecord* r = PerpendicularFeet(&q, E(arc), 3, nullptr, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_POINT_NEAR(r->point, h, h, 1e-15);
    // The unary plus hands the macro a promoted copy instead of a reference to the record's field.
    EXPECT_EQ(+r->flags, 1);
    EXPECT_EQ(+T().count, 2);
    EXPECT_EQ(+T().acceptedCount, 2);
    // The cursor stands one past the entry last returned; running out of entries leaves it at 2
    // below.
    EXPECT_EQ(+T().cursor, 1);
    r = NextIntersection();
    ASSERT_NE(r, nullptr);
    EXPECT_POINT_NEAR(r->point, -h, -h, 1e-15);
    EXPECT_EQ(+r->flags, 2);
    EXPECT_EQ(NextIntersection(), nullptr);
    EXPECT_EQ(+T().cursor, 2);

    struct Case {
        uint16_t mode;
        uint16_t firstFlags;  // 0: no result
        uint16_t accepted;
    };
    // Mode 1 keeps the feet off the element (flag 2), mode 2 those on it (flag 1). Modes 0 and 7
    // keep both, as 3 does.
    for (const Case& c : std::vector<Case>{{1, 2, 1}, {2, 1, 1}, {0, 1, 2}, {7, 1, 2}}) {
        r = PerpendicularFeet(&q, E(arc), c.mode, nullptr, 0);
        ASSERT_NE(r, nullptr) << c.mode;
        EXPECT_EQ(+r->flags, c.firstFlags) << c.mode;
        EXPECT_EQ(+T().acceptedCount, c.accepted) << c.mode;
        if (c.accepted == 1) {
            EXPECT_EQ(NextIntersection(), nullptr) << c.mode;
        }
    }
    // Every foot of a circle lies on it: mode 1 accepts none.
    auto circle = Blank(kCircle);
    circle.circle.radius = 1;
    EXPECT_EQ(PerpendicularFeet(&q, E(circle), 1, nullptr, 0), nullptr);
    // Filtering does not shrink count: both feet stay in the table and only acceptedCount drops to
    // 0.
    EXPECT_EQ(+T().count, 2);
    EXPECT_EQ(+T().acceptedCount, 0);
    EXPECT_EQ(NextIntersection(), nullptr);
}

struct Seen {
    const void* first;
    const ElementRecord* second;
    std::vector<uint16_t> flags;
    uint32_t user;
};
// The predicate is a plain function, so it records here. Clear it before each query: RejectFirst
// decides by how many flags are already stored.
Seen seen;

int RejectFirst(const void* first, const ElementRecord* second, Point2D, uint16_t flags, uint32_t user) {
    seen.first = first;
    seen.second = second;
    seen.flags.push_back(flags);
    seen.user = user;
    // The size is read after the push, so the first call answers 0 (reject) and later calls 1.
    return seen.flags.size() > 1 ? 1 : 0;
}

TEST_F(CurvesFootTable, PredicateSeesWhatTheModePassed) {
    const ElementBuffer ellipse = Ellipse(0, 0, 2, 0, 0.5);
    const Point2D q{0.5, 0.2};  // four feet
    seen = {};
    const PointRecord* r = PerpendicularFeet(&q, E(ellipse), 3, RejectFirst, 77);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(seen.first, &q);
    EXPECT_EQ(seen.second, E(ellipse));
    EXPECT_EQ(seen.user, 77u);
    EXPECT_EQ(seen.flags.size(), 4u);
    // Entry 0 was rejected, so the result is entry 1 and the cursor is 2. Entries 2 and 3 remain
    // for the walk.
    EXPECT_EQ(r, &T().entries[1]);
    EXPECT_EQ(+T().cursor, 2);
    EXPECT_EQ(+T().acceptedCount, 3);
    // The accepted array holds a yes or no for the entry at the same index, not a list of entry
    // numbers.
    EXPECT_EQ(+T().accepted[0], 0);
    int walked = 0;
    while (NextIntersection() != nullptr) ++walked;
    EXPECT_EQ(walked, 2);

    // Mode 2 on an arc lets only the foot on it reach the predicate.
    const ElementBuffer arc = Arc(0, 0, 1, 0, 90);
    seen = {};
    EXPECT_EQ(PerpendicularFeet(&q, E(arc), 2, RejectFirst, 0), nullptr);
    // The mode is applied before the predicate. Had the foot with flag 2 come through as well, it
    // would have been the second call and been accepted.
    EXPECT_EQ(seen.flags, std::vector<uint16_t>{1});
}

TEST_F(CurvesFootTable, TypesWithoutFeetKeepTheLastFilter) {
    const ElementBuffer line = Line(0, 0, 10, 0);
    const Point2D q{3, 4};
    // The line has a single foot, so this leaves acceptedCount, cursor and accepted[0] at 1 for
    // the loop below to find again.
    ASSERT_NE(PerpendicularFeet(&q, E(line), 3, nullptr, 0), nullptr);
    EXPECT_EQ(NextIntersection(), nullptr);
    const ElementBuffer point = Blank(kPoint);
    const ElementBuffer text = Blank(kText);
    const ElementBuffer round = Ellipse(3, 4, 2, 0, 1);  // q at its centre: no foot
    for (const ElementBuffer* e : {&point, &text, &round}) {
        EXPECT_EQ(PerpendicularFeet(&q, E(*e), 3, nullptr, 0), nullptr);
        // A query without feet clears count but not the filter's results, so acceptedCount alone
        // does not tell whether the last query found anything.
        EXPECT_EQ(+T().count, 0);
        EXPECT_EQ(+T().acceptedCount, 1);  // the line's filter
        EXPECT_EQ(+T().cursor, 1);
        EXPECT_EQ(+T().accepted[0], 1);
        EXPECT_EQ(NextIntersection(), nullptr);
    }
}

TEST_F(CurvesFootTable, SplineFeetAreFlaggedOneAndCutToSix) {
    Hump();
    const Point2D q{2, 5};
    const PointRecord* r = PerpendicularFeet(&q, Element(), 3, nullptr, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_POINT_NEAR(r->point, 2, 1.5, 1e-9);
    EXPECT_EQ(+r->flags, 1);
    EXPECT_EQ(+T().count, 1);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);

    Circle();
    const Point2D centre{0, 0};
    // Every point of a circle is a foot of its centre, so there are more candidates than the table
    // takes.
    ASSERT_NE(PerpendicularFeet(&centre, Element(), 3, nullptr, 0), nullptr);
    EXPECT_EQ(+T().count, 6);
    for (const PointRecord& e : T().entries) EXPECT_EQ(+e.flags, 1);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);

    // Nine equal control points shrink the curve to one point, which has no direction to be
    // perpendicular to. The pointer is set again because the assignment may move the vector's
    // storage.
    control = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
    spline.controlPoints = control.data();
    EXPECT_EQ(PerpendicularFeet(&centre, Element(), 3, nullptr, 0), nullptr);
}

TEST_F(CurvesFootTable, NearestFootOnElementUsesTheEntriesAsWorkArea) {
    const ElementBuffer line = Line(0, 0, 10, 0);
    const Point2D q{3, 4};
    // Leaves a finished walk of one entry in the table, to show below which parts the nearest-foot
    // query changes.
    ASSERT_NE(PerpendicularFeet(&q, E(line), 3, nullptr, 0), nullptr);

    const ElementBuffer ellipse = Ellipse(0, 0, 2, 0, 0.5);
    const Point2D inside{0.5, 0.2};
    PointRecord feet[4];
    ASSERT_EQ(PerpendicularFeetOnEllipse(inside, &ellipse.ellipse, feet), 4);
    int nearest = 0;
    for (int i = 1; i < 4; ++i)
        if (Distance2D(inside, feet[i].point) < Distance2D(inside, feet[nearest].point)) nearest = i;
    // Makes sure that an implementation returning simply the first foot would fail here.
    ASSERT_NE(nearest, 0);  // the table order does not decide

    Point2D out{7, 7};
    EXPECT_EQ(NearestFootOnElement(E(ellipse), inside, &out), 1);
    EXPECT_POINT_EQ(out, feet[nearest].point.x, feet[nearest].point.y);
    EXPECT_EQ(+T().count, 1);  // the line's walk keeps its count and cursor
    EXPECT_EQ(+T().cursor, 1);
    // The ellipse's feet have overwritten the entries while count and cursor still describe the
    // line. Finish a walk before calling NearestFootOnElement.
    EXPECT_POINT_EQ(T().entries[3].point, feet[3].point.x, feet[3].point.y);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);

    Parabola();
    const Point2D below{1.01, 0.2};
    uint16_t n = 0;
    Point2D* all = nullptr;
    double* ts = nullptr;
    // Both arrays come from the library and are the caller's to free, so the expected point is
    // copied out first.
    ASSERT_EQ(PerpendicularFeetOnSpline(below, &spline, &n, &all, &ts), 1);
    ASSERT_EQ(n, 3);
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (Distance2D(below, all[i]) < Distance2D(below, all[best])) best = i;
    const Point2D expected = all[best];
    TrackedHostFree(all);
    TrackedHostFree(ts);
    EXPECT_EQ(NearestFootOnElement(Element(), below, &out), 1);
    EXPECT_POINT_EQ(out, expected.x, expected.y);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);

    out = {7, 7};
    auto point = Blank(kPoint);
    EXPECT_EQ(NearestFootOnElement(E(point), q, &out), 0);
    Hump();
    spline.splineFlags = kSplineTrimmed;  // a window without a foot
    spline.trimStart = 0;
    spline.trimEnd = 0.4;
    EXPECT_EQ(NearestFootOnElement(Element(), {2, 5}, &out), 0);
    // Neither of the two failed queries above wrote to out. NearestPerpendicularFoot differs: it
    // stores zeros when there is no foot.
    EXPECT_POINT_EQ(out, 7, 7);
    // The same ellipse query succeeded above; with its allocation refused it answers 0 and leaves
    // nothing allocated.
    host().FailAllocation(1);
    EXPECT_EQ(NearestFootOnElement(E(ellipse), inside, &out), 0);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

// Adds nothing to the fixture; it gives the nearest-foot tests a suite name of their own with the
// same tolerances.
class CurvesNearestFoot : public CurvesFootTable {};

TEST_F(CurvesNearestFoot, NearestOfTheFeetWithItsFlags) {
    struct Case {
        const char* name;
        ElementBuffer element;
        Point2D q;
        Point2D foot;
        uint16_t flags;
    };
    const double h = std::sqrt(0.5);
    // The foot is not clamped to the element: (12, -1) gives (12, 0) with flag 2, not the end (10,
    // 0). Likewise the nearer foot wins even when it is off the arc: (-2, -2) is about 1.83 from
    // (-h, -h) and 3.83 from (h, h), which lies on it.
    const std::vector<Case> cases = {
        {"segment", Line(0, 0, 10, 0), {3, 4}, {3, 0}, 1},
        {"beyond the segment", Line(0, 0, 10, 0), {12, -1}, {12, 0}, 2},
        {"circle from inside", Ellipse(0, 0, 2, 0, 1), {0, -1.5}, {0, -2}, 1},
        {"arc", Arc(0, 0, 1, 0, 90), {2, 2}, {h, h}, 1},
        {"arc, nearest foot off it", Arc(0, 0, 1, 0, 90), {-2, -2}, {-h, -h}, 2},
        {"ellipse", Ellipse(0, 0, 2, 0, 0.5), {0, 5}, {0, 1}, 1},
        {"ellipse from beside", Ellipse(0, 0, 2, 0, 0.5), {3, 0}, {2, 0}, 1},
        {"elliptic arc, foot off it", EllipticArc(0, 0, 2, 0, 0.5, 0, 180), {0, -5}, {0, -1}, 2},
    };
    for (const Case& c : cases) {
        // The sevens match none of the expected results, so an output left unwritten fails.
        Point2D out{7, 7};
        uint16_t flags = 7;
        NearestPerpendicularFoot(c.q, E(c.element), &out, &flags);
        EXPECT_POINT_NEAR(out, c.foot.x, c.foot.y, 1e-14);
        EXPECT_EQ(flags, c.flags) << c.name;
        // Unlike NearestFootOnElement, this query leaves no walk to continue, even where the
        // element has a second foot.
        EXPECT_EQ(NextIntersection(), nullptr) << c.name << ": the walk is over";
    }
    // Four feet in the table; the nearest is not the first.
    const ElementBuffer ellipse = Ellipse(0, 0, 2, 0, 0.5);
    const Point2D inside{0.5, 0.2};
    Point2D expected;
    ASSERT_EQ(NearestFootOnElement(E(ellipse), inside, &expected), 1);
    // The call before left the ellipse's feet in the entries, so entry 0 can be compared here.
    ASSERT_NE(expected.x, +T().entries[0].point.x);
    Point2D out;
    uint16_t flags;
    NearestPerpendicularFoot(inside, E(ellipse), &out, &flags);
    EXPECT_POINT_EQ(out, expected.x, expected.y);
    EXPECT_EQ(flags, 1);
}

TEST_F(CurvesNearestFoot, SplinesAndMissingFeet) {
    Parabola();
    Point2D out;
    uint16_t flags = 0;
    NearestPerpendicularFoot({1, 3}, Element(), &out, &flags);
    EXPECT_POINT_NEAR(out, 1, 1, 1e-12);
    EXPECT_EQ(flags, 1);
    spline.splineFlags = kSplineTrimmed;  // the window ends before the apex: no foot
    spline.trimStart = 0;
    spline.trimEnd = 0.3;
    NearestPerpendicularFoot({1, 3}, Element(), &out, &flags);
    EXPECT_POINT_EQ(out, 0, 0);
    // Flags 0 means no foot. Out held (1, 1) and flags 1 from the query before, so both were
    // really reset.
    EXPECT_EQ(flags, 0);

    auto point = Blank(kPoint);
    out = {7, 7};
    flags = 7;
    NearestPerpendicularFoot({1, 3}, E(point), &out, &flags);
    EXPECT_POINT_EQ(out, 0, 0);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

}  // namespace

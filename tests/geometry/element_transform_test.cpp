/*
 * Checks how an element record is mapped through a matrix into a separate output buffer, with the
 * source left as it was. Each test builds a record, transforms it and compares the output fields
 * with hand-worked ones. What is carried over besides the geometry differs by type: a line's
 * header flags are dropped, while placements, boxed data and polylines keep theirs. Polyline and
 * spline copies own host memory, so their arrays must be released through FreeElementArrays before
 * the output buffer is used again. Forced allocation failures check what such a copy looks like
 * when it is incomplete. A last test pins the record size for a list of type numbers.
 */
#include "geometry/element_transform.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/matrix.h"
#include "geometry/text_metrics.h"
#include "geometry/vectors.h"
#include "geometry_fixture.h"

namespace {

using namespace kovren::geometry;
using namespace kovren::host;

class GeometryTransform : public GeometryTest {
protected:
    // Builds a text whose attributes are mostly different non-zero values, so a field that is lost
    // or swapped in the copy shows up. The record stores the pointer s itself, so the characters
    // must outlive it; the tests pass literals.
    static ElementBuffer Text(const char* s, uint8_t justification) {
        ElementBuffer e = Blank(kText);
        TextAttributeRecord& a = e.text.attributes;
        a.style = 3;
        a.colour = 4;
        a.justification = justification;
        a.offsetX = 1;
        a.offsetY = -2;
        a.directionCos = 1;
        a.directionSin = 0;
        a.height = 10;
        a.widthFactor = 0.8;
        a.spacing = 1;
        std::strcpy(a.fontName, "MS Gothic");
        a.flags = 0x40;
        e.text.position.point = {5, 5};
        e.text.string = const_cast<char*>(s);
        // This comes last because the box is worked out from the string, position and attributes
        // set above.
        UpdateTextElementBox(&e.text);
        return e;
    }
};

TEST_F(GeometryTransform, SimpleTypesUnderARotation) {
    // With cosine 0, sine 1 and scale 1 the matrix sends (x, y) to (10 - y, x), so (1, 0) becomes
    // (10, 1) and (2, 0) becomes (10, 2).
    const AffineMatrix2D m = PlacementMatrix({0, 0}, 1, 0, 1, {10, 0});  // quarter turn, then x + 10
    ElementBuffer out;
    ElementBuffer line = Line(1, 0, 2, 0, 3, 4);
    line.line.header.flags = 0x10000000;
    line.line.header.code = 111;
    line.line.header.layer = 17;
    TransformElement(&out, &line.common, &m);
    // The unary plus passes a value instead of a reference to the record's field, and promotes
    // narrow integers to int for the comparison.
    EXPECT_EQ(+out.line.header.flags, 0u);  // bytes 0 to 15 start from zero
    EXPECT_EQ(+out.line.header.code, 111);
    EXPECT_EQ(+out.line.header.layer, 17);
    EXPECT_EQ(+out.line.attributes.startEnd, 3);
    EXPECT_EQ(+out.line.attributes.endEnd, 4);
    EXPECT_POINT_NEAR(out.line.start.point, 10, 1, 1e-15);
    EXPECT_POINT_NEAR(out.line.end.point, 10, 2, 1e-15);

    ElementBuffer arc = Arc(1, 0, 2, 0, 90, 1);
    TransformElement(&out, &arc.common, &m);
    EXPECT_POINT_NEAR(out.arc.centre.point, 10, 1, 1e-15);
    EXPECT_EQ(+out.arc.radius, 2);
    // The end vectors are directions, so they are turned but not shifted by 10 as the centre is.
    EXPECT_POINT_NEAR(out.arc.startVector, 0, 1, 1e-15);
    EXPECT_POINT_NEAR(out.arc.endVector, -1, 0, 1e-15);
    EXPECT_EQ(+out.arc.direction, 1);

    ElementBuffer ellipse = Ellipse(0, 0, 3, 0, 0.5);
    ellipse.ellipse.direction = 1;
    TransformElement(&out, &ellipse.common, &m);
    // The axis end is stored as a position, not as an offset from the centre: (3, 0) takes the
    // translation as well and becomes (10, 3).
    EXPECT_POINT_NEAR(out.ellipse.axisEnd.point, 10, 3, 1e-15);
    EXPECT_EQ(+out.ellipse.axisRatio, 0.5);
    EXPECT_EQ(+out.ellipse.direction, 1);

    ElementBuffer point = Blank(kPoint);
    point.point.point.point = {1, 1};
    TransformElement(&out, &point.common, &m);
    EXPECT_POINT_NEAR(out.point.point.point, 9, 1, 1e-15);
}

TEST_F(GeometryTransform, MirrorTurnsDirectionFlagsAndScaleMultipliesRadii) {
    struct Case {
        AffineMatrix2D m;
        uint16_t flag;
        double radius;
    };
    // The determinants are -1, 9 and 0. Only the positive one keeps the direction flag.
    const std::vector<Case> cases = {
        {MirrorMatrix(1, 0), 1, 2},
        {UniformScaleMatrix(3), 0, 6},
        {MakeMatrix(1, 2, 2, 4, 0, 0), 1, 0},  // det 0 flips and collapses
    };
    for (const Case& c : cases) {
        ElementBuffer circle = Blank(kCircle);
        circle.circle.radius = 2;
        circle.circle.direction = 0;
        ElementBuffer out;
        TransformElement(&out, &circle.common, &c.m);
        EXPECT_EQ(+out.circle.direction, c.flag);
        EXPECT_EQ(+out.circle.radius, c.radius);
        // The circle starts with direction 0 and the arc with 1. Together they show that the flag
        // is toggled and not simply set to 1 by a mirror.
        ElementBuffer arc = Arc(0, 0, 2, 0, 90, 1);
        TransformElement(&out, &arc.common, &c.m);
        EXPECT_EQ(+out.arc.direction, 1 - c.flag);
    }
}

TEST_F(GeometryTransform, MirroredTextJustificationDirectionAndBox) {
    const AffineMatrix2D mirror = MirrorMatrix(0, 1);  // about the y axis
    struct Case {
        uint8_t in, out;
    };
    // Mirroring exchanges 1 to 3 with 7 to 9 and 10 with 11, while 4 to 6 stay. Each exchange is
    // listed both ways, so mirroring twice gives back the original value.
    const std::vector<Case> cases = {{1, 7}, {2, 8}, {3, 9}, {4, 4}, {5, 5}, {6, 6},
                                     {7, 1}, {8, 2}, {9, 3}, {10, 11}, {11, 10}};
    for (const Case& c : cases) {
        ElementBuffer text = Text("AB", c.in);
        ElementBuffer out;
        TransformElement(&out, &text.common, &mirror);
        EXPECT_EQ(+out.text.attributes.justification, c.out) << int(c.in);
        // A plain mirror would turn the direction (1, 0) into (-1, 0). The text keeps reading left
        // to right instead, and the changed justification makes up for it.
        EXPECT_EQ(+out.text.attributes.directionCos, 1);
        EXPECT_NEAR(+out.text.attributes.directionSin, 0, 1e-15);
        Point2D c1, c2, c3, c4;
        const TextBox box = text.text.box;
        TextBoxCorners(&box, &c1, &c2, &c3, &c4);
        // Left and right change places in the mirror, so the new box is spanned by the images of
        // c4 and c2. That lets its direction stay (1, 0).
        EXPECT_POINT_NEAR(out.text.box.corner, -c4.x, c4.y, 1e-12);
        EXPECT_POINT_NEAR(out.text.box.opposite, -c2.x, c2.y, 1e-12);
        EXPECT_POINT_NEAR(out.text.box.direction, 1, 0, 1e-15);
        EXPECT_POINT_EQ(out.text.position.point, -5, 5);
    }
}

TEST_F(GeometryTransform, ScaledTextKeepsItsWidthFactorAndSharesItsString) {
    ElementBuffer text = Text("AB", 1);
    const AffineMatrix2D m = UniformScaleMatrix(2);
    ElementBuffer out;
    TransformElement(&out, &text.common, &m);
    const TextAttributeRecord& a = out.text.attributes;
    EXPECT_EQ(+a.height, 20);
    EXPECT_EQ(+a.spacing, 2);
    // The width factor relates width to height, so scaling both by 2 leaves it unchanged, while
    // height, spacing and offsets double.
    EXPECT_EQ(+a.widthFactor, 0.8);
    EXPECT_EQ(+a.offsetX, 2);
    EXPECT_EQ(+a.offsetY, -4);
    EXPECT_EQ(+a.style, 3);
    EXPECT_EQ(+a.colour, 4);
    EXPECT_EQ(+a.flags, 0x40);
    EXPECT_STREQ(a.fontName, "MS Gothic");
    // The copy points to the same characters as the source, unlike the polyline and spline arrays
    // below. The string must outlive both records.
    EXPECT_EQ(+out.text.string, text.text.string);
    EXPECT_EQ(+out.text.characterCount, 2);
    EXPECT_POINT_EQ(out.text.box.corner, 2 * text.text.box.corner.x, 2 * text.text.box.corner.y);

    // Vertical texts scale their spacing by the height across the baseline.
    ElementBuffer vertical = Text("AB", 1);
    vertical.text.attributes.flags = kTextVertical;
    const AffineMatrix2D stretch = ScaleMatrix(2, 3);
    TransformElement(&out, &vertical.common, &stretch);
    EXPECT_EQ(+out.text.attributes.height, 30);
    EXPECT_EQ(+out.text.attributes.spacing, 3);
    // A character was 10 × 0.8 = 8 wide and becomes 16 under the x factor 2. With the new height
    // 30 that needs the factor 16 / 30, which is 0.8 × 2 / 3.
    EXPECT_EQ(+out.text.attributes.widthFactor, 0.8 * 2 / 3);
}

TEST_F(GeometryTransform, PlacementMatrixAndSymbolRecords) {
    // Scale 2, a quarter turn and a shift by (1, 1) send (x, y) to (1 - 2y, 1 + 2x), so the
    // insertion (1, 0) lands on (1, 3). The scale goes into its own field, 1.5 × 2 = 3, and the
    // rotation pair stays of unit length.
    const AffineMatrix2D m = PlacementMatrix({0, 0}, 2, 0, 1, {1, 1});
    ElementBuffer placement = Blank(kPlacement);
    placement.placement.header.flags = 0x123;
    placement.placement.scale = 1.5;
    placement.placement.rotationCos = 1;
    placement.placement.rotationSin = 0;
    placement.placement.insertion.point = {1, 0};
    ElementBuffer out;
    TransformElement(&out, &placement.common, &m);
    EXPECT_EQ(+out.placement.header.flags, 0x123u);  // whole record copied
    EXPECT_EQ(+out.placement.scale, 3);
    EXPECT_NEAR(+out.placement.rotationCos, 0, 1e-15);
    EXPECT_NEAR(+out.placement.rotationSin, 1, 1e-15);
    EXPECT_POINT_NEAR(out.placement.insertion.point, 1, 3, 1e-15);

    ElementBuffer symbol = Blank(kSymbolInstance);
    symbol.symbolInstance.scale = 1;
    symbol.symbolInstance.rotationCos = 1;
    // One scale field cannot hold a stretch of 3 by 1, so the factor across is not kept.
    const AffineMatrix2D stretch = ScaleMatrix(3, 1);
    TransformElement(&out, &symbol.common, &stretch);
    EXPECT_EQ(+out.symbolInstance.scale, 3);  // length of the first column

    ElementBuffer matrix = Blank(kMatrixElement);
    matrix.matrix.matrix = TranslationMatrix(5, 0);
    matrix.matrix.matrix.flags = 7;
    const AffineMatrix2D turn = RotationMatrix(0, 1);
    TransformElement(&out, &matrix.common, &turn);
    const AffineMatrix2D got = out.matrix.matrix;
    const Point2D origin{0, 0};
    // The order of the product matters: the stored translation acts first and the turn second, so
    // the origin goes to (5, 0) and then to (0, 5). The other way round it would end at (5, 0).
    EXPECT_POINT_NEAR(TransformPoint(&origin, &got), 0, 5, 1e-15);
    EXPECT_EQ(+got.flags, 7u);

    ElementBuffer group = Blank(kGroup);
    std::memset(group.group.body, 0xAB, sizeof group.group.body);
    TransformElement(&out, &group.common, &turn);
    EXPECT_EQ(+out.common.header.type, kGroup);
    // A group gets its type in the output but not its body, which reads as zero and not as the
    // 0xAB filled in above.
    EXPECT_EQ(+out.group.body[0], 0);
}

TEST_F(GeometryTransform, BoxedDataKeepsItsRecordAndMapsItsBox) {
    ElementBuffer boxed = Blank(kBoxedData);
    boxed.boxed.header.flags = 5;
    boxed.boxed.data[1] = 42;
    boxed.boxed.box = {{0, 0}, {4, 2}, {1, 0}};
    const AffineMatrix2D m = TranslationMatrix(1, 1);
    ElementBuffer out;
    TransformElement(&out, &boxed.common, &m);
    EXPECT_EQ(+out.boxed.header.flags, 5u);
    EXPECT_EQ(+out.boxed.data[1], 42);
    EXPECT_POINT_EQ(out.boxed.box.corner, 1, 1);
    EXPECT_POINT_EQ(out.boxed.box.opposite, 5, 3);
}

TEST_F(GeometryTransform, PolylineCopiesOwnTheirPoints) {
    Point2D points[2] = {{1, 0}, {2, 0}};
    ElementBuffer polyline = Blank(kPolyline);
    polyline.polyline.header.flags = 9;
    polyline.polyline.count = 2;
    polyline.polyline.points = points;
    const AffineMatrix2D m = TranslationMatrix(0, 1);
    ElementBuffer out;
    TransformElement(&out, &polyline.common, &m);
    EXPECT_EQ(+out.polyline.header.flags, 9u);
    // The pointers must differ, since sharing would move the caller's own points and hand a local
    // array to the release below.
    ASSERT_NE(+out.polyline.points, points);
    EXPECT_TRUE(host().IsBlock(out.polyline.points));
    EXPECT_POINT_EQ(out.polyline.points[1], 2, 1);
    EXPECT_POINT_EQ(points[1], 2, 0);
    FreeElementArrays(&out.common);
    EXPECT_EQ(+out.polyline.points, nullptr);

    void* keep = TrackedHostAlloc(1);
    // Failures are counted from 1 starting here, so this hits the next allocation, the copy's
    // point array.
    host().FailAllocation(1);
    TransformElement(&out, &polyline.common, &m);
    TrackedHostFree(keep);
    // The count falls to 0 along with the null pointer, so code that walks the points, like the
    // call below, has nothing to touch.
    EXPECT_EQ(+out.polyline.count, 0);
    EXPECT_EQ(+out.polyline.points, nullptr);
    TransformPolylinePoints(&out.polyline, &m);
    EXPECT_EQ(+out.polyline.count, 0);
}

TEST_F(GeometryTransform, SplineCopiesNeverShareArrays) {
    double knots[6] = {0, 0, 0, 1, 1, 1};
    double weights[3] = {1, 2, 1};
    Point2D control[3] = {{0, 0}, {1, 1}, {2, 0}};
    ElementBuffer spline = Blank(kSpline);
    spline.spline.degree = 2;
    spline.spline.knotCount = 6;
    spline.spline.controlCount = 3;
    spline.spline.knots = knots;
    spline.spline.weights = weights;  // not rational: not copied
    spline.spline.controlPoints = control;
    const AffineMatrix2D m = TranslationMatrix(1, 0);
    ElementBuffer out;
    TransformElement(&out, &spline.common, &m);
    // The source pointer must not be passed on for a non-rational spline, or two records would
    // refer to one array.
    EXPECT_EQ(+out.spline.weights, nullptr);
    ASSERT_NE(+out.spline.knots, nullptr);
    ASSERT_NE(+out.spline.controlPoints, nullptr);
    EXPECT_NE(+out.spline.knots, knots);
    EXPECT_EQ(+out.spline.knots[3], 1);
    EXPECT_POINT_EQ(out.spline.controlPoints[1], 2, 1);
    EXPECT_POINT_EQ(control[1], 1, 1);
    FreeElementArrays(&out.common);

    spline.spline.splineFlags = kSplineRational;
    TransformElement(&out, &spline.common, &m);
    ASSERT_NE(+out.spline.weights, nullptr);
    EXPECT_EQ(+out.spline.weights[1], 2);
    FreeElementArrays(&out.common);

    void* keep = TrackedHostAlloc(1);  // keeps the tracking table, so the count is of the arrays
    host().FailAllocation(2);          // the weights
    TransformElement(&out, &spline.common, &m);
    EXPECT_NE(+out.spline.knots, nullptr);
    EXPECT_EQ(+out.spline.weights, nullptr);
    // The control points are missing as well as the weights, although the knots are there. Having
    // one array does not mean the copy is complete, so each pointer has to be checked.
    EXPECT_EQ(+out.spline.controlPoints, nullptr);
    // An incomplete copy still owns its knots and must be released like a full one. With keep
    // freed too, the count of live blocks can reach 0.
    FreeElementArrays(&out.common);
    TrackedHostFree(keep);
    EXPECT_EQ(host().LiveLibraryBlocks(), 0u);
}

TEST(GeometryRecordSize, ByType) {
    EXPECT_EQ(ElementRecordSize(nullptr), 0u);
    struct Case {
        uint16_t type;
        uint32_t size;
    };
    // Sizes are written as numbers and not taken from sizeof, so a change to a record's layout
    // fails here. Types 8 and 0 have no size and give 0, as a null record does.
    const std::vector<Case> cases = {{1, 68},  {2, 50},  {27, 50},  {3, 60},  {4, 92},  {5, 224}, {6, 78},
                                     {26, 78}, {7, 110}, {9, 38},   {40, 38}, {10, 72}, {11, 138}, {21, 160},
                                     {22, 54}, {28, 88}, {31, 74},  {32, 74}, {8, 0},   {0, 0}};
    for (const Case& c : cases) {
        // The record is zero apart from its type, so the size has to follow from the type alone.
        ElementRecord e{};
        e.header.type = c.type;
        EXPECT_EQ(ElementRecordSize(&e), c.size) << c.type;
    }
}

}  // namespace

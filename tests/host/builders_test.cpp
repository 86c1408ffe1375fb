// The element builders through the simulated host: every type stamped with
// the running command, the current layer and the current attributes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/drawing_info.h"
#include "host/element_builders.h"
#include "host/layers.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "simhost/drawing_model.h"

namespace {

using namespace kovren::host;

constexpr int kCommand = 4291;
// The value is packed from numbers counted from 0: (4 - 1) * 16 + (5 - 1) = 52. It has to change
// together with the SetCurrentLayer(4, 5) call in SetUp, which counts from 1.
constexpr LayerCode kLayer = 3 * 16 + 4;  // group 4, layer 5 counted from 1

class BuildersTest : public HostTest {
protected:
    // The host is started first, since the layer and the attributes are set through it. The log is
    // cleared last, so a test that reads messages() sees only what its own calls sent.
    void SetUp() override {
        simhost::Setup setup;
        setup.commandNumber = kCommand;
        Start(setup);
        ASSERT_NE(SetCurrentLayer(4, 5), 0);
        // The five nonzero values 6, 2, 3, 1 and 4 all differ, so a builder that mixes up colour,
        // line type, width or the two end bytes fails in ExpectAttributes.
        ElementAttributes current{0, 6, 2, 3, 1, 4};
        ASSERT_NE(SetCurrentAttributes(&current), 0);
        host().ClearLog();
    }
    // Header fields are copied into locals before the comparison because EXPECT_EQ binds its
    // arguments by reference, which a field of a packed record does not allow.
    template <class R>
    static void ExpectStamp(const R& r, uint16_t type) {
        uint8_t head[16];
        std::memcpy(head, &r, sizeof head);
        EXPECT_TRUE(std::all_of(head, head + 16, [](uint8_t v) { return v == 0; })) << type;
        uint16_t t = r.header.type, code = r.header.code, creator = r.header.creator, layer = r.header.layer;
        EXPECT_EQ(t, type);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(creator, kCommand) << type;
        EXPECT_EQ(layer, kLayer) << type;
    }
    // The defaults 2 and 3 are the line type and width from SetUp; the colour is fixed at 6
    // because every record checked here takes it. The end bytes have no default, since open
    // figures keep 1 and 4, closed ones get 0 and infinite lines get their own.
    static void ExpectAttributes(const ElementAttributes& a, uint8_t startEnd, uint8_t endEnd, uint8_t lineType = 2,
                                 uint8_t width = 3) {
        uint16_t colour = a.colour;
        EXPECT_EQ(colour, 6);
        EXPECT_EQ(a.lineType, lineType);
        EXPECT_EQ(a.lineWidth, width);
        EXPECT_EQ(a.startEnd, startEnd);
        EXPECT_EQ(a.endEnd, endEnd);
    }
    static void ExpectPoint(const PointRecord& p, double x, double y) {
        Point2D at = p.point;
        uint16_t flags = p.flags;
        EXPECT_NEAR(at.x, x, 1e-12);
        EXPECT_NEAR(at.y, y, 1e-12);
        EXPECT_EQ(flags, 0);
    }
};

TEST_F(BuildersTest, LinesPointsCirclesAndArcs) {
    LineRecord line;
    BuildLineRecord(&line, 1, 2, 3, 4);
    ExpectStamp(line, kLine);
    ExpectPoint(line.start, 1, 2);
    ExpectPoint(line.end, 3, 4);
    ExpectAttributes(line.attributes, 1, 4);

    // The current line type and width do not reach a point.
    PointElementRecord point;
    BuildPointRecord(&point, 5, 6);
    ExpectStamp(point, kPoint);
    ExpectPoint(point.point, 5, 6);
    // Zeros for both ends, line type and width leave the colour as the one current attribute
    // checked here that a point must carry.
    ExpectAttributes(point.attributes, 0, 0, 0, 0);

    CircleRecord circle;
    BuildCircleRecord(&circle, 1, 1, 2.5);
    ExpectStamp(circle, kCircle);
    ExpectPoint(circle.centre, 1, 1);
    double radius = circle.radius;
    uint16_t direction = circle.direction;
    EXPECT_EQ(radius, 2.5);
    EXPECT_EQ(direction, 0);
    ExpectAttributes(circle.attributes, 0, 0);

    ArcRecord arc;
    BuildArcRecord(&arc, 0, 0, 2, 0, M_PI / 2, 1);
    ExpectStamp(arc, kArc);
    Point2D s = arc.startVector, e = arc.endVector;
    direction = arc.direction;
    // The vectors have unit length whatever the radius: with radius 2 the start is (cos 0, sin 0)
    // = (1, 0), not (2, 0). The end x is compared with a tolerance because cos(M_PI / 2) in
    // doubles is about 6e-17 and not 0.
    EXPECT_EQ(s.x, 1.0);
    EXPECT_NEAR(e.x, 0.0, 1e-15);
    EXPECT_EQ(e.y, 1.0);
    EXPECT_EQ(direction, 1);
    ExpectAttributes(arc.attributes, 1, 4);  // end bytes kept
}

TEST_F(BuildersTest, InfiniteLinesReachOutward) {
    DrawingInfoBlock info{};
    ReadDrawingInfo(&info);
    info.lineExtensionUnit = 2.0;
    WriteDrawingInfo(&info);
    struct {
        double x1, y1, x2, y2;
        Point2D start, end;
    } cases[] = {
        {0, 0, 3, 4, {-6, -8}, {9, 12}},  // 5 × 2 along the unit (0.6, 0.8)
        {1, 1, 1, 1, {1, 1}, {1, 1}},     // no length: the points stay
        {1, 1, 1 + 1e-7, 1, {1, 1}, {1 + 1e-7, 1}},  // below the distance tolerance
    };
    for (const auto& c : cases) {
        LineRecord line;
        BuildInfiniteLineRecord(&line, c.x1, c.y1, c.x2, c.y2);
        ExpectStamp(line, kLine);
        // An extension in the third case would move the ends by only 1e-7 × 2 = 2e-7, which still
        // exceeds the 1e-12 that ExpectPoint allows, so it would be noticed.
        ExpectPoint(line.start, c.start.x, c.start.y);
        ExpectPoint(line.end, c.end.x, c.end.y);
        ExpectAttributes(line.attributes, kOpenLineEnd, kOpenLineEnd);
    }
}

TEST_F(BuildersTest, EllipsesAndSplines) {
    EllipseRecord ellipse;
    BuildEllipseRecord(&ellipse, 1, 1, 2, 1, M_PI / 2);
    ExpectStamp(ellipse, kEllipse);
    // The axis end is an absolute point and not a vector: the centre (1, 1) plus the first radius
    // 2 turned by a right angle gives (1, 3). The ratio is the second radius over the first, 1 /
    // 2.
    ExpectPoint(ellipse.axisEnd, 1, 3);
    double ratio = ellipse.axisRatio;
    EXPECT_EQ(ratio, 0.5);
    ExpectAttributes(ellipse.attributes, 0, 0);
    BuildEllipseRecord(&ellipse, 1, 1, 0, 1, 0);
    ratio = ellipse.axisRatio;
    EXPECT_EQ(ratio, 0.0);  // no first radius: a degenerate record, no division

    EllipticArcRecord arc;
    BuildEllipticArcRecord(&arc, 0, 0, 4, 1, 0, 0, M_PI, 0);
    ExpectStamp(arc, kEllipticArc);
    ratio = arc.axisRatio;
    Point2D end = arc.endVector;
    // Radii 4 and 1 give 1 / 4, and the end vector is again a unit vector, so its x is cos(M_PI) =
    // -1 and not -4.
    EXPECT_EQ(ratio, 0.25);
    EXPECT_EQ(end.x, -1.0);
    ExpectAttributes(arc.attributes, 1, 4);

    double knots[6] = {0, 0, 0, 1, 1, 1};
    Point2D controls[3] = {{0, 0}, {1, 1}, {2, 0}};
    SplineRecord spline;
    BuildSplineRecord(&spline, -1, 2, 6, 3, 1, 3, 2, 0.25, 0.75, knots, nullptr, controls);
    ExpectStamp(spline, kSpline);
    ExpectAttributes(spline.attributes, 1, 4);
    int16_t closure = spline.closure;
    uint16_t flags = spline.splineFlags, degree = spline.degree, knotCount = spline.knotCount;
    double* k = spline.knots;
    Point2D* c = spline.controlPoints;
    EXPECT_EQ(closure, -1);
    EXPECT_EQ(degree, 2);
    EXPECT_EQ(knotCount, 6);
    EXPECT_EQ(flags, kSplineRational);  // bit 0 of each argument only
    // Pointers are compared, not contents: the record borrows the caller's arrays, which must
    // therefore outlive it. Copies are made when the host stores the element, as AddStoresAndDraws
    // shows.
    EXPECT_EQ(k, knots);
    EXPECT_EQ(c, controls);
}

TEST_F(BuildersTest, BoxedDataTakesItsArgumentsInTheHostsOrder) {
    int blocks[3];
    BoxedDataRecord boxed;
    // The arguments do not follow the order of the fields. 42, 38 and the later 34 land in data as
    // 34, 38, 42; the opposite corner (5, 1) comes before the corner (2, 4); and of the three
    // block pointers the first goes to the last slot.
    BuildBoxedDataRecord(&boxed, 7, 0, 0, 10, 10, 42, 38, 5, 1, 2, 4, 34, &blocks[2], &blocks[0], &blocks[1]);
    ExpectStamp(boxed, kBoxedData);
    uint8_t attributes[8];
    std::memcpy(attributes, &boxed.attributes, sizeof attributes);
    EXPECT_TRUE(std::all_of(attributes, attributes + 8, [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(boxed.kind, 7);
    int32_t words[3];
    std::memcpy(words, boxed.data, sizeof words);
    EXPECT_EQ(words[0], 34);
    EXPECT_EQ(words[1], 38);
    EXPECT_EQ(words[2], 42);
    TextBox box = boxed.box;
    EXPECT_EQ(box.corner.x, 2.0);
    EXPECT_EQ(box.corner.y, 4.0);
    EXPECT_EQ(box.opposite.x, 5.0);
    EXPECT_EQ(box.opposite.y, 1.0);
    EXPECT_EQ(box.direction.x, 1.0);
    EXPECT_EQ(box.direction.y, 0.0);
    void* b[3];
    std::memcpy(b, boxed.blocks, sizeof b);
    EXPECT_EQ(b[0], &blocks[0]);
    EXPECT_EQ(b[1], &blocks[1]);
    EXPECT_EQ(b[2], &blocks[2]);
}

TEST_F(BuildersTest, TextTakesTheTextAttributesAndTheHostsFrame) {
    TextAttributeRecord current;
    std::memset(&current, 0, sizeof current);
    current.justification = 1;
    current.height = 2;
    current.widthFactor = 1;
    current.directionCos = 1;
    current.colour = 9;
    std::strcpy(current.fontName, "MS Gothic");
    ASSERT_NE(SetTextAttributes(&current), 0);
    host().ClearLog();

    // Four bytes but three characters: 0x82 is a lead byte in Shift-JIS and takes the next byte
    // with it, so a plain strlen would give 4 where 3 is expected.
    static const char kString[] = "AB\x82\xa0";
    TextRecord text;
    BuildTextRecord(&text, kString, 3, 4);
    ExpectStamp(text, kText);
    ExpectPoint(text.position, 3, 4);
    uint16_t count = text.characterCount, colour = text.attributes.colour;
    double height = text.attributes.height;
    char* string = text.string;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(string, kString);
    EXPECT_EQ(colour, 9);
    EXPECT_EQ(height, 2.0);
    std::vector<UINT> got = messages();
    EXPECT_NE(std::find(got.begin(), got.end(), 2165u), got.end());  // the frame comes from the host
    TextBox box = text.box;
    Point2D corner = box.corner, opposite = box.opposite;
    EXPECT_LT(corner.x, opposite.x);
}

TEST_F(BuildersTest, AddStoresAndDraws) {
    simhost::DrawingModel& model = simhost::DrawingModel::Get();
    ElementHandle line = AddLine(0, 0, 5, 5);
    ASSERT_NE(line, 0u);
    EXPECT_TRUE(model.IsLive(line));
    EXPECT_EQ(model.Record(line)->header.layer, kLayer);
    EXPECT_EQ(model.Record(line)->header.creator, kCommand);
    std::vector<UINT> got = messages();
    EXPECT_NE(std::find(got.begin(), got.end(), 2034u), got.end());
    // 2034 must be sent before 2074 ends the list: the element has to be stored before there is a
    // handle to draw.
    EXPECT_EQ(got.back(), 2074u);
    ASSERT_FALSE(model.Display().events.empty());
    EXPECT_EQ(model.Display().events.back().record, line);

    ElementHandle handles[] = {AddInfiniteLine(0, 0, 1, 0), AddPoint(1, 1), AddCircle(0, 0, 1),
                               AddArc(0, 0, 1, 0, 1, 0), AddEllipse(0, 0, 2, 1, 0), AddEllipticArc(0, 0, 2, 1, 0, 0, 1, 0),
                               AddText("T", 0, 0)};
    for (ElementHandle h : handles) EXPECT_TRUE(model.IsLive(h));
    // A spline's arrays become the host's copies.
    double knots[6] = {0, 0, 0, 1, 1, 1};
    Point2D controls[3] = {{0, 0}, {1, 1}, {2, 0}};
    ElementHandle spline = AddSpline(-1, 2, 6, 3, 1, 0, 0, 0, 1, knots, nullptr, controls);
    ASSERT_TRUE(model.IsLive(spline));
    const SplineRecord* stored = reinterpret_cast<const SplineRecord*>(model.Record(spline));
    double* storedKnots = stored->knots;
    EXPECT_NE(storedKnots, knots);
    EXPECT_EQ(storedKnots[5], 1.0);

    // A degenerate record is not stored, and nothing is drawn.
    size_t events = model.Display().events.size();
    host().ClearLog();
    EXPECT_EQ(AddCircle(0, 0, 0), 0u);
    got = messages();
    EXPECT_EQ(std::count(got.begin(), got.end(), 2034u), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), 2074u), 0);
    EXPECT_EQ(model.Display().events.size(), events);
}

}  // namespace

// Records of every stored type, and a fixture that starts each test with the
// library's cached storage state forgotten.
#pragma once

#include <cstring>

#include "host/element_records.h"
#include "host/element_storage.h"
#include "host/terminator_scaling.h"
#include "host_fixture.h"
#include "simhost/drawing_model.h"
#include "simhost/settings_store.h"

namespace storage_test {

using namespace kovren::host;

inline simhost::DrawingModel& Model() { return simhost::DrawingModel::Get(); }
inline simhost::HostDrawingState& HostState() { return simhost::HostDrawingState::Get(); }

class StorageTest : public HostTest {
protected:
    // The base class prepares the host first. The two calls after it drop values the library may
    // still hold from an earlier test in the same process, so a result does not depend on the
    // order in which tests run.
    void SetUp() override {
        HostTest::SetUp();
        ForgetCachedAttributeDefaults();
        ReloadTerminatorDisplayRate();
    }
    // Walks the whole host log, so the count covers everything logged so far, not just the latest
    // step. A message that was not logged gives 0.
    static size_t Count(UINT message) {
        size_t n = 0;
        for (const auto& r : host().Log()) n += r.message == message ? 1 : 0;
        return n;
    }
};

// MakeRecord stores the addresses of these four arrays, not copies. They live as long as the
// process, so a record may outlive the call that built it, but writing through one record changes
// what the others see.
inline char kTextString[] = "AB";
inline double kKnots[] = {0, 0, 1, 1};
inline double kWeights[] = {1, 0.5};
inline Point2D kControls[] = {{0, 0}, {4, 2}};

// A valid record of the type, on layer 3 with colour 2.
inline ElementBuffer MakeRecord(uint16_t type) {
    ElementBuffer b;
    // Fields that the switch below leaves out, and any padding, stay zero.
    std::memset(&b, 0, sizeof b);
    b.common.header.type = type;
    b.common.header.layer = 3;
    b.common.attributes = ElementAttributes{0, 2, 1, 1, 0, 0};
    switch (type) {
        case kLine:
            b.line.start.point = {1, 2};
            b.line.end.point = {5, 2};
            b.line.attributes.startEnd = 1;
            b.line.attributes.endEnd = 2;
            break;
        case kPoint: b.point.point.point = {3, 4}; break;
        case kCircle:
            b.circle.centre.point = {1, 1};
            b.circle.radius = 2;
            break;
        case kArc:
            b.arc.centre.point = {1, 1};
            b.arc.radius = 2;
            b.arc.startVector = {1, 0};
            b.arc.endVector = {0, 1};
            break;
        case kText:
            b.text.attributes.colour = 2;
            b.text.attributes.justification = 1;
            b.text.attributes.directionCos = 1;
            b.text.attributes.height = 2.5;
            b.text.attributes.widthFactor = 1;
            b.text.position.point = {10, 20};
            b.text.string = kTextString;
            break;
        case kEllipse:
        case kEllipticArc:
            b.ellipse.centre.point = {0, 0};
            b.ellipse.axisEnd.point = {4, 0};
            b.ellipse.axisRatio = 0.5;
            // An elliptic arc takes its centre, axis and ratio from the shared lines above and
            // adds its two vectors here. They run from (1, 0) to (-1, 0), opposite directions.
            if (type == kEllipticArc) {
                b.ellipticArc.startVector = {1, 0};
                b.ellipticArc.endVector = {-1, 0};
            }
            break;
        case kSpline:
            b.spline.closure = -1;
            b.spline.degree = 1;
            // The counts must fit the arrays assigned below: 2 control points + degree 1 + 1 = 4
            // knots, with one weight for each control point. trimEnd is the last knot, 1.
            b.spline.knotCount = 4;
            b.spline.controlCount = 2;
            b.spline.spanCount = 1;
            b.spline.splineFlags = kSplineRational;
            b.spline.trimEnd = 1;
            b.spline.knots = kKnots;
            b.spline.weights = kWeights;
            b.spline.controlPoints = kControls;
            break;
        case kBoxedData:
            b.boxed.kind = 4;
            b.boxed.data[0] = 7;
            b.boxed.frameCorner = {0, 0};
            b.boxed.frameOpposite = {3, 2};
            // The first two points are the remaining corners of the frame above: (0, 2) and (3, 0)
            // against (0, 0) and (3, 2).
            b.boxed.box = TextBox{{0, 2}, {3, 0}, {1, 0}};
            break;
        case kPlacement:
            b.placement.scale = 2;
            b.placement.rotationCos = 1;
            b.placement.insertion.point = {5, 5};
            break;
        case kMatrixElement:
            b.matrix.matrix.m[0] = 1;
            b.matrix.matrix.m[3] = 1;
            b.matrix.matrix.m[4] = 7;
            break;
        case kSymbolDefinition:
            b.symbolDefinition.reference.point = {12.345, -6.75};
            b.symbolDefinition.box = Box2D{0, 4, 4, 0};
            break;
        case kSymbolInstance:
            b.symbolInstance.overrides = ElementAttributes{0, 0xFFFF, 0xFF, 0xFF, 0, 0};
            b.symbolInstance.scale = 1;
            b.symbolInstance.rotationCos = 1;
            b.symbolInstance.insertion.point = {8, 9};
            break;
        case kDimensionGroup:
            b.dimension.kind = 1;
            b.dimension.directionMode = 1;
            break;
        // A type without a case is no error: it comes back with the header and common attributes
        // alone.
        default: break;
    }
    return b;
}

template <class R>
inline R& StoredAs(ElementHandle handle) {
    // The handle is the record's address, so the reference reaches the stored bytes themselves and
    // a write through it changes the storage. Nothing is checked: the handle must be non-zero and
    // R must match the record's type.
    return *reinterpret_cast<R*>(static_cast<uintptr_t>(handle));
}

}  // namespace storage_test

/*
 * Applies a 2D affine matrix to a copy of a drawing element. TransformElement clears the output,
 * copies a small part of the header, and then maps points, directions, sizes and turning senses as
 * the element type requires. The determinant supplies both the general length scale and the test
 * for mirroring. Splines and polylines receive arrays of their own from the tracked host
 * allocator, and the holder of the output releases them with FreeElementArrays. The source element
 * is only read.
 */
#include "geometry/element_transform.h"

#include <cstring>

#include "curves/spline_evaluation.h"
#include "geometry/matrix.h"
#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::geometry {

namespace {

using namespace host;

// Only reinterprets the pointer, so the caller must have checked header.type before choosing the
// record type.
template <typename Record>
const Record* As(const ElementRecord* e) {
    return reinterpret_cast<const Record*>(e);
}

template <typename Record>
Record* As(ElementRecord* e) {
    return reinterpret_cast<Record*>(e);
}

// Expects 0 or 1. Mirroring reverses the sense of turning, so 0 becomes 1 and 1 becomes 0; a
// determinant of exactly 0 is treated as mirrored too.
uint16_t FlipDirection(uint16_t flag, double det) { return det > 0 ? flag : static_cast<uint16_t>(1 - flag); }

Point2D Map(const PointRecord& p, const AffineMatrix2D* m) {
    const Point2D point = p.point;
    return TransformPoint(&point, m);
}

Point2D MapDirection(Point2D d, const AffineMatrix2D* m) { return TransformDirection(&d, m); }

// Justification mirrored in the 3×3 grid: the left and right columns swap,
// and so do the first- and last-character anchors.
uint8_t MirrorJustification(uint8_t j) {
    if (j < 4) return static_cast<uint8_t>(j + 6);
    if (j < 7) return j;
    if (j < 10) return static_cast<uint8_t>(j - 6);
    return static_cast<uint8_t>(21 - j);
}

void TransformText(TextRecord* out, const TextRecord* e, const AffineMatrix2D* m, double det, double s) {
    const TextAttributeRecord& a = e->attributes;
    TextAttributeRecord& o = out->attributes;
    o.style = a.style;
    o.colour = a.colour;
    o.justification = det > 0 ? a.justification : MirrorJustification(a.justification);
    o.offsetX = a.offsetX * s;
    o.offsetY = a.offsetY * s;
    Point2D direction = MapDirection({a.directionCos, a.directionSin}, m);
    // Mirroring x to -x maps the baseline (1, 0) to (-1, 0), and this turns it back to (1, 0). The
    // reversal belongs with the swapped justification above: changing one without the other would
    // shift the text to the wrong side of its anchor.
    if (det <= 0) direction = {-direction.x, -direction.y};
    o.directionCos = direction.x;
    o.directionSin = direction.y;
    o.hostPoint1 = a.hostPoint1;
    o.height = a.height;
    o.widthFactor = a.widthFactor;
    o.spacing = a.spacing;
    // Heights across and along the old baseline, through the linear part.
    const AffineMatrix2D linear = MakeMatrix(m->m[0], m->m[1], m->m[2], m->m[3], 0, 0);
    const AffineMatrix2D turn = RotationMatrix(a.directionCos, a.directionSin);
    // The old rotation acts first, so the unit vectors below stand for the old baseline and its
    // normal before the linear part stretches them.
    const AffineMatrix2D g = ComposeMatrices(&linear, &turn);
    const Point2D across{0.0, 1.0};
    const Point2D along{1.0, 0.0};
    const double h1 = VectorLength(TransformPoint(&across, &g));
    const double h2 = VectorLength(TransformPoint(&along, &g));
    // h1 scales the height and h2 the run along the baseline. A stretch by 2 along the baseline
    // alone gives h1 = 1 and h2 = 2: the height stays and the width factor doubles. If either is 0
    // the old sizes are kept, which also avoids dividing by 0.
    if (h1 > 0 && h2 > 0) {
        o.height *= h1;
        o.widthFactor *= h2 / h1;
        // Vertical text advances across the baseline, so its spacing follows the height scale.
        o.spacing *= (a.flags & kTextVertical) ? h1 : h2;
    }
    // The font name up to its terminating zero, never beyond its field.
    for (size_t i = 0; i < sizeof o.fontName; ++i) {
        o.fontName[i] = a.fontName[i];
        if (a.fontName[i] == 0) break;
    }
    o.flags = a.flags;
    o.hostPoint2 = a.hostPoint2;
    out->position.point = Map(e->position, m);
    out->box = TransformTextBox(&e->box, m);
    out->characterCount = e->characterCount;
    // No block is allocated for the string, so a text leaves nothing for FreeElementArrays to
    // release.
    out->string = e->string;
}

// Types 26 and 32: scale, rotation pair and insertion point.
template <typename Record>
void TransformPlacement(Record* out, const AffineMatrix2D* m, double scale) {
    // Works in place: the caller has already copied the whole record into out, and each step reads
    // the old value from there.
    out->scale *= scale;
    const Point2D turned = RotateVector({out->rotationCos, out->rotationSin}, MatrixRotation(m));
    out->rotationCos = turned.x;
    out->rotationSin = turned.y;
    out->insertion.point = Map(out->insertion, m);
}

// The caller owns the block. Null means that the allocation failed; a size of 0 still asks for a
// block but copies nothing.
void* CopyArray(const void* source, uint32_t bytes) {
    void* block = TrackedHostAlloc(bytes);
    if (block != nullptr && bytes > 0) std::memcpy(block, source, bytes);
    return block;
}

}  // namespace

ElementBuffer* TransformElement(ElementBuffer* out, const ElementRecord* e, const AffineMatrix2D* m) {
    // Done before the null test, so a missing element or matrix yields an all-zero record. out
    // must not be the source element, which would be wiped here.
    std::memset(out, 0, sizeof *out);
    if (e == nullptr || m == nullptr) return out;
    // Carried over for every type, and all that a type without a case below receives.
    std::memcpy(out->bytes + 16, reinterpret_cast<const uint8_t*>(e) + 16, 8);
    const double det = MatrixDeterminant(m);
    // The length scale is the square root of the area scale: stretches of 2 and 8 give a
    // determinant of 16 and s = 4. A circle's radius is then multiplied by 4 and it stays a
    // circle, even though the two stretches differ.
    const double s = SafeSqrt(det < 0 ? -det : det);
    switch (e->header.type) {
        case kLine: {
            const auto* line = As<LineRecord>(e);
            out->line.attributes = line->attributes;
            out->line.start.point = Map(line->start, m);
            out->line.end.point = Map(line->end, m);
            break;
        }
        case kPoint: {
            const auto* point = As<PointElementRecord>(e);
            out->point.attributes = point->attributes;
            out->point.point.point = Map(point->point, m);
            break;
        }
        case kCircle: {
            const auto* circle = As<CircleRecord>(e);
            out->circle.attributes = circle->attributes;
            out->circle.centre.point = Map(circle->centre, m);
            out->circle.radius = circle->radius * s;
            out->circle.direction = FlipDirection(circle->direction, det);
            break;
        }
        case kArc: {
            const auto* arc = As<ArcRecord>(e);
            out->arc.attributes = arc->attributes;
            out->arc.centre.point = Map(arc->centre, m);
            out->arc.radius = arc->radius * s;
            out->arc.startVector = MapDirection(arc->startVector, m);
            out->arc.endVector = MapDirection(arc->endVector, m);
            out->arc.direction = FlipDirection(arc->direction, det);
            break;
        }
        case kText: TransformText(&out->text, As<TextRecord>(e), m, det, s); break;
        case kEllipse: {
            const auto* ellipse = As<EllipseRecord>(e);
            out->ellipse.attributes = ellipse->attributes;
            out->ellipse.centre.point = Map(ellipse->centre, m);
            out->ellipse.axisEnd.point = Map(ellipse->axisEnd, m);
            // Centre and axis end already carry the scale, and a uniform scale leaves the ratio as
            // it was.
            out->ellipse.axisRatio = ellipse->axisRatio;
            out->ellipse.direction = FlipDirection(ellipse->direction, det);
            break;
        }
        case kEllipticArc: {
            const auto* arc = As<EllipticArcRecord>(e);
            out->ellipticArc.attributes = arc->attributes;
            out->ellipticArc.centre.point = Map(arc->centre, m);
            out->ellipticArc.axisEnd.point = Map(arc->axisEnd, m);
            out->ellipticArc.axisRatio = arc->axisRatio;
            out->ellipticArc.startVector = MapDirection(arc->startVector, m);
            out->ellipticArc.endVector = MapDirection(arc->endVector, m);
            out->ellipticArc.direction = FlipDirection(arc->direction, det);
            break;
        }
        case kPolyline:
            // The copy must come first: the points are then mapped in place in the new array, and
            // the source keeps its own.
            CopyPolylineRecord(As<PolylineRecord>(e), &out->polyline);
            TransformPolylinePoints(&out->polyline, m);
            break;
        case kSpline:
            CopySplineRecord(As<SplineRecord>(e), &out->spline);
            curves::TransformSplinePoints(&out->spline, m);
            break;
        case kBoxedData:
            // Copied whole and then altered, unlike the lines and circles above, so the first 16
            // bytes come along too.
            std::memcpy(out, e, sizeof(BoxedDataRecord));
            out->boxed.box = TransformTextBox(&As<BoxedDataRecord>(e)->box, m);
            break;
        case kPlacement:
            std::memcpy(out, e, sizeof(PlacementRecord));
            TransformPlacement(&out->placement, m, s);
            break;
        case kMatrixElement: {
            // The element's own flags word is the host's; it is kept.
            std::memcpy(out, e, sizeof(MatrixElementRecord));
            const AffineMatrix2D own = out->matrix.matrix;
            // The element's own matrix acts first and m second, so contents already placed by the
            // element are moved as one.
            AffineMatrix2D composed = ComposeMatrices(m, &own);
            composed.flags = own.flags;
            out->matrix.matrix = composed;
            break;
        }
        case kSymbolInstance: {
            std::memcpy(out, e, sizeof(SymbolInstanceRecord));
            // The scale comes from entries 0 and 2, not from the determinant: with 2 and 0 there
            // and a determinant of 6 it is 2, not about 2.45.
            TransformPlacement(&out->symbolInstance, m, SafeSqrt(m->m[0] * m->m[0] + m->m[2] * m->m[2]));
            break;
        }
        default: break;
    }
    return out;
}

ElementBuffer* InverseTransformElement(ElementBuffer* out, const ElementRecord* e, const AffineMatrix2D* m) {
    // Passed on as null so that the output is cleared in the same way and InvertMatrix is not
    // called.
    if (m == nullptr) return TransformElement(out, e, m);
    const AffineMatrix2D inverse = InvertMatrix(m);
    return TransformElement(out, e, &inverse);
}

void CopySplineRecord(const SplineRecord* src, SplineRecord* dst) {
    std::memcpy(dst, src, sizeof *dst);
    // The block copy brought the source's pointers along. Clearing them before the first
    // allocation means that an early return leaves dst with only its own arrays, so freeing dst
    // cannot release the source's. dst must not be src, whose pointers would be lost here.
    dst->knots = nullptr;
    dst->weights = nullptr;
    dst->controlPoints = nullptr;
    if (src->knots != nullptr) {
        dst->knots = static_cast<double*>(CopyArray(src->knots, src->knotCount * 8u));
        if (dst->knots == nullptr) return;
    }
    // Weights are copied only for a rational spline; otherwise dst keeps a null pointer even if
    // the source has an array.
    if ((src->splineFlags & kSplineRational) && src->weights != nullptr) {
        dst->weights = static_cast<double*>(CopyArray(src->weights, src->controlCount * 8u));
        if (dst->weights == nullptr) return;
    }
    if (src->controlPoints != nullptr)
        dst->controlPoints = static_cast<Point2D*>(CopyArray(src->controlPoints, src->controlCount * 16u));
}

void CopyPolylineRecord(const PolylineRecord* src, PolylineRecord* dst) {
    std::memcpy(dst, src, sizeof *dst);
    dst->points = nullptr;
    if (src->points != nullptr) dst->points = static_cast<Point2D*>(CopyArray(src->points, src->count * 16u));
    // Covers both a source without points and a failed allocation, so a loop over the count does
    // nothing.
    if (dst->points == nullptr) dst->count = 0;
}

void TransformPolylinePoints(PolylineRecord* polyline, const AffineMatrix2D* m) {
    if (polyline->points == nullptr) return;
    for (int i = 0; i < polyline->count; ++i) {
        const Point2D p = polyline->points[i];
        polyline->points[i] = TransformPoint(&p, m);
    }
}

void FreeSplineArrays(ElementRecord* e) {
    if (e == nullptr || e->header.type != kSpline) return;
    auto* spline = As<SplineRecord>(e);
    if (spline->knots != nullptr) TrackedHostFree(spline->knots);
    if (spline->weights != nullptr) TrackedHostFree(spline->weights);
    if (spline->controlPoints != nullptr) TrackedHostFree(spline->controlPoints);
    // Nulling the pointers makes a second call harmless and marks the arrays as gone.
    spline->knots = nullptr;
    spline->weights = nullptr;
    spline->controlPoints = nullptr;
}

void FreePolylinePoints(ElementRecord* e) {
    if (e == nullptr || e->header.type != kPolyline) return;
    auto* polyline = As<PolylineRecord>(e);
    if (polyline->points != nullptr) TrackedHostFree(polyline->points);
    // The count is left as it was, so the null pointer is what shows that there are no points;
    // TransformPolylinePoints tests it.
    polyline->points = nullptr;
}

// Can be called for an element of any type: those without arrays are left as they are.
void FreeElementArrays(ElementRecord* e) {
    if (e == nullptr) return;
    if (e->header.type == kPolyline) FreePolylinePoints(e);
    if (e->header.type == kSpline) FreeSplineArrays(e);
}

uint32_t ElementRecordSize(const ElementRecord* e) {
    if (e == nullptr) return 0;
    // Polylines and type 40 live only in the kernel and are never stored.
    if (e->header.type == kPolyline || e->header.type == kHostType40) return sizeof(PolylineRecord);
    return StoreRecordSize(e->header.type);
}

}  // namespace kovren::geometry

/*
 * Turns plain geometry into element records, stores and draws them, and computes the frame of a
 * text from its attributes alone. Builders zero and stamp the record first and fill in geometry
 * and attributes afterwards, because a field set before the stamp would be lost. The Add functions
 * run a local buffer through a builder and StoreAndDraw, and return the stored handle. Strings,
 * knots, weights and control points are kept as the caller's pointers, so they must stay alive
 * while a built record is in use. ComputeTextFrame gets the unrotated size from
 * TextFrameBlockSize, places it by justification and then rotates two corners.
 */
#include "host/element_builders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/text_metrics.h"
#include "host/drawing_info.h"
#include "host/element_flags.h"
#include "host/element_storage.h"
#include "host/layers.h"
#include "host/run_frame.h"

namespace kovren::host {

namespace {

// The part every builder writes: a zeroed record stamped with its type, the
// running command and the current layer.
template <class R>
void Stamp(R* record, uint16_t type) {
    // Clears just the size of this record type; when the record lies in a larger ElementBuffer,
    // the bytes beyond it stay uninitialised.
    std::memset(record, 0, sizeof *record);
    record->header.type = type;
    record->header.code = 0;
    // The record has 16 bits for the command number, so the cast keeps its low 16 bits.
    record->header.creator = static_cast<uint16_t>(GetCurrentCommandNumber());
    record->header.layer = GetCurrentLayerCode();
}

template <class R>
void FetchAttributes(R* record) {
    // Starting from zeros gives the record defined attributes even if the host fills in nothing,
    // as the answer is not tested.
    ElementAttributes attributes{};
    GetCurrentAttributes(&attributes);
    record->attributes = attributes;
}

PointRecord At(double x, double y) { return PointRecord{{x, y}, 0}; }

// Angles are in radians and become unit vectors: 0 gives (1, 0) and a quarter turn gives (0, 1) up
// to rounding.
Point2D Direction(double angle) { return Point2D{std::cos(angle), std::sin(angle)}; }

// A ratio of 0 for a first radius of 0: a degenerate ellipse the store
// refuses, where b / 0 would leave a record that is no number.
double AxisRatio(double a, double b) { return a == 0.0 ? 0.0 : b / a; }

}  // namespace

void BuildLineRecord(LineRecord* record, double x1, double y1, double x2, double y2) {
    if (record == nullptr) return;
    Stamp(record, kLine);
    record->start = At(x1, y1);
    record->end = At(x2, y2);
    FetchAttributes(record);
}

// Extends the segment at both ends along its own direction by unit times kInfiniteLineReach. With
// a unit of 100, the segment from (0, 0) to (10, 0) becomes (-500, 0) to (510, 0).
void BuildInfiniteLineRecord(LineRecord* record, double x1, double y1, double x2, double y2) {
    if (record == nullptr) return;
    Stamp(record, kLine);
    record->start = At(x1, y1);
    record->end = At(x2, y2);
    // Zeroed because ReadDrawingInfo leaves it alone without a current document; the unit is then
    // 0 and the end points stay as given.
    DrawingInfoBlock info{};
    ReadDrawingInfo(&info);
    const double unit = info.lineExtensionUnit;
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Points closer than the tolerance define no usable direction, and equal ones would divide by
    // zero, so such a segment keeps its original ends.
    if (GetDistanceTolerance() < length) {
        const double dx = (x2 - x1) / length * unit * kInfiniteLineReach;
        const double dy = (y2 - y1) / length * unit * kInfiniteLineReach;
        record->start = At(x1 - dx, y1 - dy);
        record->end = At(x2 + dx, y2 + dy);
    }
    FetchAttributes(record);
    // The open ends must be set after FetchAttributes, which replaces the whole attribute block.
    record->attributes.startEnd = kOpenLineEnd;
    record->attributes.endEnd = kOpenLineEnd;
}

void BuildPointRecord(PointElementRecord* record, double x, double y) {
    if (record == nullptr) return;
    Stamp(record, kPoint);
    record->point = At(x, y);
    FetchAttributes(record);
    // A point takes over the remaining current attributes, but its line type, width and end codes
    // are forced to 0. This has to follow the fetch.
    record->attributes.lineType = 0;
    record->attributes.lineWidth = 0;
    record->attributes.startEnd = 0;
    record->attributes.endEnd = 0;
}

void BuildCircleRecord(CircleRecord* record, double cx, double cy, double radius) {
    if (record == nullptr) return;
    Stamp(record, kCircle);
    record->centre = At(cx, cy);
    record->radius = radius;
    record->direction = 0;
    FetchAttributes(record);
    // A closed curve has no ends, so the current end codes are cleared; BuildArcRecord keeps them.
    record->attributes.startEnd = 0;
    record->attributes.endEnd = 0;
}

// The angles are stored as unit vectors, not as numbers, so whole turns are lost: 0 and 2π give
// practically the same vector. The direction value is stored as passed.
void BuildArcRecord(ArcRecord* record, double cx, double cy, double radius, double startAngle, double endAngle,
                    uint16_t direction) {
    if (record == nullptr) return;
    Stamp(record, kArc);
    record->centre = At(cx, cy);
    record->radius = radius;
    record->startVector = Direction(startAngle);
    record->endVector = Direction(endAngle);
    record->direction = direction;
    FetchAttributes(record);
}

void BuildTextRecord(TextRecord* record, const char* string, double x, double y) {
    if (record == nullptr) return;
    Stamp(record, kText);
    record->position = At(x, y);
    record->characterCount = CountTextCharacters(string);
    // The record points at the caller's text instead of copying it, and the cast only drops const
    // to fit the field.
    record->string = const_cast<char*>(string);
    TextAttributeRecord attributes{};
    // Text uses its own attribute record. GetTextAttributes has already converted the sizes, and
    // the same values serve the record and the extent below, so the box matches the stored
    // attributes.
    GetTextAttributes(&attributes);
    record->attributes = attributes;
    TextBox box{};
    GetTextExtent(string, Point2D{x, y}, &attributes, &box);
    record->box = box;
}

void BuildEllipseRecord(EllipseRecord* record, double cx, double cy, double a, double b, double axisAngle) {
    if (record == nullptr) return;
    Stamp(record, kEllipse);
    record->centre = At(cx, cy);
    // The axis is stored as its end point, a away from the centre, and b survives only as a ratio.
    // For centre (1, 1), a = 4, b = 2 and angle 0, the end is (5, 1) and the ratio 0.5.
    record->axisEnd = At(cx + a * std::cos(axisAngle), cy + a * std::sin(axisAngle));
    record->axisRatio = AxisRatio(a, b);
    record->direction = 0;
    FetchAttributes(record);
    record->attributes.startEnd = 0;
    record->attributes.endEnd = 0;
}

void BuildEllipticArcRecord(EllipticArcRecord* record, double cx, double cy, double a, double b, double axisAngle,
                            double startAngle, double endAngle, uint16_t direction) {
    if (record == nullptr) return;
    Stamp(record, kEllipticArc);
    record->centre = At(cx, cy);
    record->axisEnd = At(cx + a * std::cos(axisAngle), cy + a * std::sin(axisAngle));
    record->axisRatio = AxisRatio(a, b);
    // Both vectors are made from the angles as passed; axisAngle is not added to them.
    record->startVector = Direction(startAngle);
    record->endVector = Direction(endAngle);
    record->direction = direction;
    FetchAttributes(record);
}

void BuildSplineRecord(SplineRecord* record, int16_t closure, uint16_t degree, uint16_t knotCount,
                       uint16_t controlCount, uint16_t spanCount, uint16_t rational, uint16_t trimmed, double trimStart,
                       double trimEnd, double* knots, double* weights, Point2D* controlPoints) {
    if (record == nullptr) return;
    Stamp(record, kSpline);
    FetchAttributes(record);
    record->closure = closure;
    record->degree = degree;
    record->knotCount = knotCount;
    record->controlCount = controlCount;
    record->spanCount = spanCount;
    // Packs two switches into bits 0 and 1, taking the lowest bit of each argument: rational 1 and
    // trimmed 1 give 3, while a value of 2 counts as off.
    record->splineFlags = static_cast<uint16_t>((rational & 1) | ((trimmed & 1) << 1));
    record->trimStart = trimStart;
    record->trimEnd = trimEnd;
    // The three arrays are referenced, not copied, and the counts are not checked against them;
    // the caller must make them agree.
    record->knots = knots;
    record->weights = weights;
    record->controlPoints = controlPoints;
}

// Unlike the other builders, this one fetches no current attributes, so fields not assigned here
// keep the zeros from Stamp.
void BuildBoxedDataRecord(BoxedDataRecord* record, uint8_t kind, double frameX1, double frameY1, double frameX2,
                          double frameY2, int32_t word42, int32_t word38, double x1, double y1, double x2, double y2,
                          int32_t word34, void* block134, void* block126, void* block130) {
    if (record == nullptr) return;
    Stamp(record, kBoxedData);
    record->kind = kind;
    // The words are stored by ascending offset, 34, 38, 42, which is the reverse of their order in
    // the argument list.
    record->data[0] = word34;
    record->data[1] = word38;
    record->data[2] = word42;
    record->frameCorner = Point2D{frameX1, frameY1};
    record->frameOpposite = Point2D{frameX2, frameY2};
    // The box points may come in any order: (5, 1) and (2, 7) give the upper left corner (2, 7)
    // and the lower right (5, 1), with an unrotated direction. The frame corners above are stored
    // in the order given.
    record->box = TextBox{{std::min(x1, x2), std::max(y1, y2)}, {std::max(x1, x2), std::min(y1, y2)}, {1.0, 0.0}};
    // The blocks are also sorted by offset, so block134 comes first as an argument but last here.
    record->blocks[0] = block126;
    record->blocks[1] = block130;
    record->blocks[2] = block134;
}

namespace {

// Stores the built record and draws what was stored.
ElementHandle StoreAndDraw(ElementBuffer& buffer) {
    // Storing comes first because drawing works on the stored handle, not on the local buffer,
    // which ends with the calling function.
    ElementHandle stored = AddElement(&buffer.common);
    DrawElement(stored, 0);
    return stored;
}

}  // namespace

ElementHandle AddLine(double x1, double y1, double x2, double y2) {
    // The buffer starts uninitialised; the builder clears the part that belongs to its record
    // type.
    ElementBuffer b;
    BuildLineRecord(&b.line, x1, y1, x2, y2);
    return StoreAndDraw(b);
}

ElementHandle AddInfiniteLine(double x1, double y1, double x2, double y2) {
    ElementBuffer b;
    BuildInfiniteLineRecord(&b.line, x1, y1, x2, y2);
    return StoreAndDraw(b);
}

ElementHandle AddPoint(double x, double y) {
    ElementBuffer b;
    BuildPointRecord(&b.point, x, y);
    return StoreAndDraw(b);
}

ElementHandle AddCircle(double cx, double cy, double radius) {
    ElementBuffer b;
    BuildCircleRecord(&b.circle, cx, cy, radius);
    return StoreAndDraw(b);
}

ElementHandle AddArc(double cx, double cy, double radius, double startAngle, double endAngle, uint16_t direction) {
    ElementBuffer b;
    BuildArcRecord(&b.arc, cx, cy, radius, startAngle, endAngle, direction);
    return StoreAndDraw(b);
}

ElementHandle AddText(const char* string, double x, double y) {
    ElementBuffer b;
    BuildTextRecord(&b.text, string, x, y);
    return StoreAndDraw(b);
}

ElementHandle AddEllipse(double cx, double cy, double a, double b, double axisAngle) {
    ElementBuffer buffer;
    BuildEllipseRecord(&buffer.ellipse, cx, cy, a, b, axisAngle);
    return StoreAndDraw(buffer);
}

ElementHandle AddEllipticArc(double cx, double cy, double a, double b, double axisAngle, double startAngle,
                             double endAngle, uint16_t direction) {
    ElementBuffer buffer;
    BuildEllipticArcRecord(&buffer.ellipticArc, cx, cy, a, b, axisAngle, startAngle, endAngle, direction);
    return StoreAndDraw(buffer);
}

ElementHandle AddSpline(int16_t closure, uint16_t degree, uint16_t knotCount, uint16_t controlCount,
                        uint16_t spanCount, uint16_t rational, uint16_t trimmed, double trimStart, double trimEnd,
                        double* knots, double* weights, Point2D* controlPoints) {
    ElementBuffer b;
    BuildSplineRecord(&b.spline, closure, degree, knotCount, controlCount, spanCount, rational, trimmed, trimStart,
                      trimEnd, knots, weights, controlPoints);
    return StoreAndDraw(b);
}

// Walks the bytes and steps over two for a double-byte character: a lead byte, its trail byte and
// "A" make 2. A null string counts as 0, as does an empty one. The result is 16 bits wide, so
// texts must stay within 65535 characters.
uint16_t CountTextCharacters(const char* string) {
    if (string == nullptr) return 0;
    size_t length = std::strlen(string);
    uint16_t n = 0;
    // A lead byte right before the end counts alone: nothing is read past it.
    for (size_t i = 0; i < length; ++n) i += (geometry::IsDbcsLeadByte(string + i) && i + 1 < length) ? 2 : 1;
    return n;
}

// Computes the unrotated block of n characters, with spacing between characters but not after the
// last. For n = 3, height 10, width factor 0.8 and spacing 2, horizontal text is 3 * 8 + 2 * 2 =
// 28 wide and 10 high, and vertical text is 34 high and 8 wide. Either output may be null.
int TextFrameBlockSize(uint16_t n, const TextAttributeRecord* attributes, double* height, double* width) {
    if (attributes == nullptr || n == 0) return 0;
    double h = attributes->height;
    double f = attributes->widthFactor;
    double s = attributes->spacing;
    // Written as a negated comparison so that a NaN size is refused too, along with zero and
    // negative products.
    if (!(h * f > 0.0)) return 0;
    double H, W;
    if (attributes->flags & kTextVertical) {
        H = n * h + (n - 1) * s;
        W = h * f;
    } else {
        H = h;
        W = n * h * f + (n - 1) * s;
    }
    if (height != nullptr) *height = H;
    if (width != nullptr) *width = W;
    return 1;
}

// Lays the block out as if unrotated around the base point (bx, by), then turns it by the text
// direction. Needs a unit vector in directionCos and directionSin, as anything else would scale
// the frame.
int ComputeTextFrame(uint16_t n, double x, double y, const TextAttributeRecord* attributes, TextBox* box) {
    if (attributes == nullptr || box == nullptr) return 0;
    const double c = attributes->directionCos;
    const double s = attributes->directionSin;
    const double ox = attributes->offsetX;
    const double oy = attributes->offsetY;
    // The offsets are given along the text's own axes, so they are rotated before being added to
    // (x, y). With direction (0, 1), offsetX moves the base point upwards.
    const double bx = x + ox * c - oy * s;
    const double by = y + ox * s + oy * c;
    double H, W;
    // H and W are unset until this succeeds, and returning here leaves the box untouched.
    if (!TextFrameBlockSize(n, attributes, &H, &W)) return 0;
    const double h = attributes->height;
    const double w = h * attributes->widthFactor;  // one character
    const bool vertical = (attributes->flags & kTextVertical) != 0;

    double left, top, right, bottom;
    const int j = attributes->justification;
    if (j >= 1 && j <= 9) {
        // Columns left, centre, right; rows top, middle, base.
        const int column = (j - 1) / 3;
        const int row = (j - 1) % 3;
        // Each column moves the block left by half its width, and each row moves it up by half its
        // height. Justification 5 is column 1, row 1 and centres the block on the base point; 3 is
        // column 0, row 2 and puts its lower left corner there.
        left = bx - W * column / 2.0;
        right = left + W;
        top = by + H * row / 2.0;
        bottom = top - H;
    } else if (j == 11) {
        // Here the base point is the centre of the last character: the block extends half a
        // character beyond it and the rest lies before it, to the left or, for vertical text,
        // above.
        if (vertical) {
            left = bx - W / 2, top = by + H - h / 2, right = bx + W / 2, bottom = by - h / 2;
        } else {
            left = bx - W + w / 2, top = by + H / 2, right = bx + w / 2, bottom = by - H / 2;
        }
    } else if (vertical) {
        // Remaining justification values put the base point at the centre of the first character,
        // so vertical text runs down from it.
        left = bx - W / 2, top = by + h / 2, right = bx + W / 2, bottom = by - H + h / 2;
    } else {
        // With W = 28 and w = 8, the block reaches from bx - 4 to bx + 24.
        left = bx - w / 2, top = by + H / 2, right = bx + W - w / 2, bottom = by - H / 2;
    }

    // Turns a point about the base point, which itself stays fixed.
    auto rotate = [&](double px, double py) {
        return Point2D{bx + (px - bx) * c - (py - by) * s, by + (px - bx) * s + (py - by) * c};
    };
    // The names left and top hold before the rotation; a turned text may have its corner anywhere
    // relative to the opposite one, so readers need the direction too.
    box->corner = rotate(left, top);
    box->opposite = rotate(right, bottom);
    box->direction = Point2D{c, s};
    return 1;
}

}  // namespace kovren::host

// Element records as the host exchanges them: byte-packed, little-endian,
// doubles at odd offsets, 32-bit addresses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"

namespace kovren::host {

using geometry::AffineMatrix2D;
using geometry::Box2D;
using geometry::Point2D;
using geometry::PointRecord;
using geometry::TextBox;

using ElementHandle = uint32_t;  // address of the host's stored record
using LayerCode = uint16_t;
using ColourNumber = uint16_t;

// The 16-bit base matches the width of ElementHeader::type, where these numbers are held. A new
// type also needs a case in StoreRecordSize, which otherwise answers 0 for it.
enum ElementType : uint16_t {
    kLine = 1,
    kPoint = 2,
    kCircle = 3,
    kArc = 4,
    kText = 5,
    kEllipse = 6,
    kEllipticArc = 7,
    kPolyline = 9,
    kSpline = 10,
    kBoxedData = 11,
    kGroup = 21,
    kDimensionGroup = 22,
    kPlacement = 26,
    kHostType27 = 27,
    kMatrixElement = 28,
    kSymbolDefinition = 31,
    kSymbolInstance = 32,
    kHostType40 = 40,
};

// Header flag bits.
constexpr uint32_t kFlagKeptOnDelete = 0x04000000;
constexpr uint32_t kFlagHideTree = 0x08000000;
// Tested in ElementHeader::flags by IsElementHidden.
constexpr uint32_t kFlagHidden = 0x10000000;
constexpr uint32_t kFlagEraseMode = 0x20000000;
// Belongs to ElementHeader::recordWord; the same bit in `flags` is not what IsTemporaryElement
// reads.
constexpr uint32_t kRecordWordTemporary = 0x00000001;

// Equals the 67 layer groups of the property search times 16 bits each, so codes 0 to 1071 have a
// mask bit.
constexpr LayerCode kFirstInvalidLayer = 1072;
// Checked against sizeof(ElementBuffer) below, so a larger record added to the union stops the
// build until this is raised.
constexpr int kElementBufferSize = 224;  // the largest record, a text

#pragma pack(push, 1)

// Eight bytes that follow the header at offset 24 in the records that carry them.
struct ElementAttributes {
    uint16_t host;
    ColourNumber colour;
    uint8_t lineType;
    uint8_t lineWidth;
    // Low four bits are the kind, and bit 0x40 marks a scaled size: 0x42 is kind 2 with scaling.
    // Keep the upper bits when changing only the kind.
    uint8_t startEnd;  // TerminatorKind bytes
    uint8_t endEnd;
};

// The part common to every type.
struct ElementHeader {
    uint32_t flags;
    uint32_t recordWord;
    uint8_t hostBytes[8];
    // Decides how the bytes after the header are laid out, so read it before choosing a record
    // type.
    uint16_t type;
    uint16_t code;     // role inside a dimension; 0 for ordinary elements
    uint16_t creator;  // command number that built the record
    LayerCode layer;
};

// A view of the start of a record, used when the type is not yet known. The header holds for every
// type, but check the type before relying on `attributes`: a symbol definition, for example, has
// its reference point at that offset.
struct ElementRecord {
    ElementHeader header;
    ElementAttributes attributes;  // other uses for types 5, 21, 22 and 31
};

// Takes the place of ElementAttributes in a text and is 128 bytes instead of 8. The colour sits at
// offset 2 in both, but from offset 4 on the two differ: justification lies where lineType would
// be.
struct TextAttributeRecord {
    uint16_t style;
    ColourNumber colour;
    uint8_t justification;  // 1 to 11
    uint8_t hostByte;
    double offsetX;
    double offsetY;
    // The direction is kept as cosine and sine instead of an angle: 0 degrees is (1, 0) and 90
    // degrees is (0, 1). Change both together.
    double directionCos;
    double directionSin;
    Point2D hostPoint1;
    double height;
    double widthFactor;
    double spacing;
    char fontName[32];
    uint16_t flags;
    Point2D hostPoint2;
};
// Single bits of TextAttributeRecord::flags, so they combine: bold and italic together are 0x06.
// They are unrelated to the kFlag bits of the header.
constexpr uint16_t kTextPaperUnits = 0x01;
constexpr uint16_t kTextBold = 0x02;
constexpr uint16_t kTextItalic = 0x04;
constexpr uint16_t kTextVertical = 0x20;

struct LineRecord {
    ElementHeader header;
    ElementAttributes attributes;
    PointRecord start;
    PointRecord end;
};

struct PointElementRecord {
    ElementHeader header;
    ElementAttributes attributes;
    PointRecord point;
};

// Unlike in an arc, the direction word follows the radius directly, at offset 58.
struct CircleRecord {
    ElementHeader header;
    ElementAttributes attributes;
    PointRecord centre;
    double radius;
    uint16_t direction;
};

// The ends are vectors, and their order matters: with direction 0, (1, 0) to (0, 1) is a quarter
// circle, and the swapped pair is the other three quarters.
struct ArcRecord {
    ElementHeader header;
    ElementAttributes attributes;
    PointRecord centre;
    double radius;
    Point2D startVector;
    Point2D endVector;
    uint16_t direction;  // 0 counter-clockwise from start to end
};

// The axis end is a position, not a vector, so moving an ellipse means moving both points. With
// centre (10, 5), axis end (14, 5) and ratio 0.5 the radii are 4 and 2.
struct EllipseRecord {
    ElementHeader header;
    ElementAttributes attributes;
    PointRecord centre;
    PointRecord axisEnd;  // centre + first radius along the first axis
    double axisRatio;     // second radius / first radius
    uint16_t direction;
};

// Matches EllipseRecord up to the axis ratio. From offset 76 on the vectors come first, which puts
// the direction at 108 instead of 76.
struct EllipticArcRecord {
    ElementHeader header;
    ElementAttributes attributes;
    PointRecord centre;
    PointRecord axisEnd;
    double axisRatio;
    Point2D startVector;
    Point2D endVector;
    uint16_t direction;
};

// The points lie outside the record. Copying the record copies only their address, so both copies
// then share one array, which must outlive them.
struct PolylineRecord {
    ElementHeader header;
    ElementAttributes attributes;
    uint16_t count;
    Point2D* points;
};

// Knots, weights and control points are separate arrays reached by address, so a plain copy of the
// 72 bytes shares them with the source.
struct SplineRecord {
    ElementHeader header;
    ElementAttributes attributes;
    // Signed because of the -1: read as unsigned, the same bits would be 65535.
    int16_t closure;  // -1 open, 0 first and last control points coincide
    uint16_t degree;
    uint16_t knotCount;
    uint16_t controlCount;
    uint16_t spanCount;
    uint16_t splineFlags;  // bit 0 rational, bit 1 trimmed
    double trimStart;
    double trimEnd;
    double* knots;
    double* weights;
    Point2D* controlPoints;
};
constexpr uint16_t kSplineRational = 0x01;
constexpr uint16_t kSplineTrimmed = 0x02;

// The largest record, 24 + 128 + 18 + 48 + 2 + 4 = 224 bytes, and so the one that sets the buffer
// size. The characters themselves are outside it, behind `string`.
struct TextRecord {
    ElementHeader header;
    TextAttributeRecord attributes;
    PointRecord position;
    TextBox box;
    uint16_t characterCount;
    char* string;
};

// The three block addresses at the end refer to memory outside the record, so a byte copy shares
// those blocks.
struct BoxedDataRecord {
    ElementHeader header;
    ElementAttributes attributes;
    uint8_t kind;
    uint8_t hostByte;
    int32_t data[3];
    Point2D frameCorner;
    Point2D frameOpposite;
    TextBox box;
    void* blocks[3];
};

struct GroupRecord {
    ElementHeader header;
    // Kept as plain bytes because a group uses the place of the attributes differently.
    uint8_t common[8];
    uint8_t body[128];
};

// Eleven 16-bit words follow the attributes, from offset 32 to 54.
struct DimensionGroupRecord {
    ElementHeader header;
    ElementAttributes attributes;
    uint16_t kind;
    uint16_t directionMode;
    uint16_t continuationMode;
    uint16_t manualFlag;
    uint16_t form;
    uint16_t toleranceKind;
    uint16_t dimensionCount;
    uint16_t decimalsCode;
    uint16_t leaderLengthGiven;
    uint16_t symbolFlags;
    uint16_t flagWord;
};

// Has the same layout as SymbolInstanceRecord up to the insertion point, then four more bytes,
// hence 78 against 74.
struct PlacementRecord {
    ElementHeader header;
    ElementAttributes attributes;
    double scale;
    // Cosine and sine of the rotation: no rotation is (1, 0), not (0, 0).
    double rotationCos;
    double rotationSin;
    PointRecord insertion;
    uint8_t hostBytes[4];
};

struct HostType27Record {
    ElementHeader header;
    ElementAttributes attributes;
    uint8_t body[18];
};

struct MatrixElementRecord {
    ElementHeader header;
    ElementAttributes attributes;
    uint8_t hostBytes[4];
    AffineMatrix2D matrix;
};

// Has no attribute block: the reference point starts right after the header, at offset 24.
struct SymbolDefinitionRecord {
    ElementHeader header;
    PointRecord reference;
    Box2D box;
};

struct SymbolInstanceRecord {
    ElementHeader header;  // its layer is the layer override
    ElementAttributes overrides;
    double scale;
    double rotationCos;
    double rotationSin;
    PointRecord insertion;
};

// StoreRecordSize gives 0 for this type, so its size has to come from sizeof, which is 38.
struct HostType40Record {
    ElementHeader header;
    ElementAttributes attributes;
    uint8_t body[6];
};

// A general element buffer: room for a record of any type.
union ElementBuffer {
    // Each record in the union starts with the same header, so common.header.type can be read
    // first to pick the right member. Types 27 and 40 have no member of their own, but their 50
    // and 38 bytes fit in `bytes`.
    ElementRecord common;
    LineRecord line;
    PointElementRecord point;
    CircleRecord circle;
    ArcRecord arc;
    TextRecord text;
    EllipseRecord ellipse;
    EllipticArcRecord ellipticArc;
    PolylineRecord polyline;
    SplineRecord spline;
    BoxedDataRecord boxed;
    GroupRecord group;
    DimensionGroupRecord dimension;
    PlacementRecord placement;
    MatrixElementRecord matrix;
    SymbolDefinitionRecord symbolDefinition;
    SymbolInstanceRecord symbolInstance;
    uint8_t bytes[kElementBufferSize];
};

#pragma pack(pop)

// These checks pin the layout shared with the host: a field that is added, resized or moved stops
// the build instead of silently shifting the ones after it.
static_assert(sizeof(ElementAttributes) == 8);
static_assert(offsetof(ElementAttributes, colour) == 2);
static_assert(offsetof(ElementAttributes, lineType) == 4);
static_assert(offsetof(ElementAttributes, lineWidth) == 5);
static_assert(offsetof(ElementAttributes, startEnd) == 6);
static_assert(offsetof(ElementAttributes, endEnd) == 7);
static_assert(sizeof(ElementHeader) == 24);
static_assert(offsetof(ElementHeader, recordWord) == 4);
static_assert(offsetof(ElementHeader, type) == 16);
static_assert(offsetof(ElementHeader, code) == 18);
static_assert(offsetof(ElementHeader, creator) == 20);
static_assert(offsetof(ElementHeader, layer) == 22);
static_assert(sizeof(ElementRecord) == 32);

static_assert(sizeof(TextAttributeRecord) == 128);
static_assert(offsetof(TextAttributeRecord, colour) == 2);
static_assert(offsetof(TextAttributeRecord, justification) == 4);
static_assert(offsetof(TextAttributeRecord, offsetX) == 6);
static_assert(offsetof(TextAttributeRecord, offsetY) == 14);
static_assert(offsetof(TextAttributeRecord, directionCos) == 22);
static_assert(offsetof(TextAttributeRecord, directionSin) == 30);
static_assert(offsetof(TextAttributeRecord, hostPoint1) == 38);
static_assert(offsetof(TextAttributeRecord, height) == 54);
static_assert(offsetof(TextAttributeRecord, widthFactor) == 62);
static_assert(offsetof(TextAttributeRecord, spacing) == 70);
static_assert(offsetof(TextAttributeRecord, fontName) == 78);
static_assert(offsetof(TextAttributeRecord, flags) == 110);
static_assert(offsetof(TextAttributeRecord, hostPoint2) == 112);

static_assert(sizeof(LineRecord) == 68);
static_assert(offsetof(LineRecord, start) == 32);
static_assert(offsetof(LineRecord, end) == 50);
static_assert(sizeof(PointElementRecord) == 50);
static_assert(sizeof(CircleRecord) == 60);
static_assert(offsetof(CircleRecord, radius) == 50);
static_assert(offsetof(CircleRecord, direction) == 58);
static_assert(sizeof(ArcRecord) == 92);
static_assert(offsetof(ArcRecord, radius) == 50);
static_assert(offsetof(ArcRecord, startVector) == 58);
static_assert(offsetof(ArcRecord, endVector) == 74);
static_assert(offsetof(ArcRecord, direction) == 90);
static_assert(sizeof(EllipseRecord) == 78);
static_assert(offsetof(EllipseRecord, axisEnd) == 50);
static_assert(offsetof(EllipseRecord, axisRatio) == 68);
static_assert(offsetof(EllipseRecord, direction) == 76);
static_assert(sizeof(EllipticArcRecord) == 110);
static_assert(offsetof(EllipticArcRecord, startVector) == 76);
static_assert(offsetof(EllipticArcRecord, endVector) == 92);
static_assert(offsetof(EllipticArcRecord, direction) == 108);
// Holds only with 4-byte pointers; with 8-byte ones the record would be 42 bytes, so a 64-bit
// build stops here.
static_assert(sizeof(PolylineRecord) == 38);
static_assert(offsetof(PolylineRecord, points) == 34);
static_assert(sizeof(SplineRecord) == 72);
static_assert(offsetof(SplineRecord, closure) == 32);
static_assert(offsetof(SplineRecord, degree) == 34);
static_assert(offsetof(SplineRecord, knotCount) == 36);
static_assert(offsetof(SplineRecord, controlCount) == 38);
static_assert(offsetof(SplineRecord, spanCount) == 40);
static_assert(offsetof(SplineRecord, splineFlags) == 42);
static_assert(offsetof(SplineRecord, trimStart) == 44);
static_assert(offsetof(SplineRecord, trimEnd) == 52);
static_assert(offsetof(SplineRecord, knots) == 60);
static_assert(offsetof(SplineRecord, weights) == 64);
static_assert(offsetof(SplineRecord, controlPoints) == 68);
static_assert(sizeof(TextRecord) == 224);
static_assert(offsetof(TextRecord, attributes) == 24);
static_assert(offsetof(TextRecord, position) == 152);
static_assert(offsetof(TextRecord, box) == 170);
static_assert(offsetof(TextRecord, characterCount) == 218);
static_assert(offsetof(TextRecord, string) == 220);
static_assert(sizeof(BoxedDataRecord) == 138);
static_assert(offsetof(BoxedDataRecord, kind) == 32);
static_assert(offsetof(BoxedDataRecord, data) == 34);
static_assert(offsetof(BoxedDataRecord, frameCorner) == 46);
static_assert(offsetof(BoxedDataRecord, frameOpposite) == 62);
static_assert(offsetof(BoxedDataRecord, box) == 78);
static_assert(offsetof(BoxedDataRecord, blocks) == 126);
static_assert(sizeof(GroupRecord) == 160);
static_assert(sizeof(DimensionGroupRecord) == 54);
static_assert(offsetof(DimensionGroupRecord, kind) == 32);
static_assert(offsetof(DimensionGroupRecord, flagWord) == 52);
static_assert(sizeof(PlacementRecord) == 78);
static_assert(offsetof(PlacementRecord, scale) == 32);
static_assert(offsetof(PlacementRecord, rotationCos) == 40);
static_assert(offsetof(PlacementRecord, rotationSin) == 48);
static_assert(offsetof(PlacementRecord, insertion) == 56);
static_assert(sizeof(HostType27Record) == 50);
static_assert(sizeof(MatrixElementRecord) == 88);
static_assert(offsetof(MatrixElementRecord, matrix) == 36);
static_assert(sizeof(SymbolDefinitionRecord) == 74);
static_assert(offsetof(SymbolDefinitionRecord, reference) == 24);
static_assert(offsetof(SymbolDefinitionRecord, box) == 42);
static_assert(sizeof(SymbolInstanceRecord) == 74);
static_assert(offsetof(SymbolInstanceRecord, scale) == 32);
static_assert(offsetof(SymbolInstanceRecord, rotationCos) == 40);
static_assert(offsetof(SymbolInstanceRecord, rotationSin) == 48);
static_assert(offsetof(SymbolInstanceRecord, insertion) == 56);
static_assert(sizeof(HostType40Record) == 38);
// Fails if a union member outgrows 224 bytes.
static_assert(sizeof(ElementBuffer) == kElementBufferSize);

// Record operations on the caller's memory; none sends a request.
uint32_t StoreRecordSize(uint16_t type);
int HasTerminatorEnds(const ElementRecord* record);
int TerminatorKindOfEndByte(uint8_t endByte);
// `end` is 0 for the start and 1 for the end. Any other value, a null record or a type without
// terminator ends gives 0.
int IsEndSizeScaled(const ElementRecord* record, int end);
int IsElementHidden(const ElementRecord* record);
int IsTemporaryElement(const ElementRecord* record);

}  // namespace kovren::host

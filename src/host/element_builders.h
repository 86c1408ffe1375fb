// Element records built from plain geometry, stamped with the running
// command, the current layer and the current attributes; and the frame of a
// text computed without the host.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::host {

constexpr uint8_t kOpenLineEnd = 15;
constexpr double kInfiniteLineReach = 5.0;  // times the drawing's extension unit

// Builders: each writes a whole record of its type into the caller's buffer.
void BuildLineRecord(LineRecord* record, double x1, double y1, double x2, double y2);
void BuildInfiniteLineRecord(LineRecord* record, double x1, double y1, double x2, double y2);
void BuildPointRecord(PointElementRecord* record, double x, double y);
void BuildCircleRecord(CircleRecord* record, double cx, double cy, double radius);
void BuildArcRecord(ArcRecord* record, double cx, double cy, double radius, double startAngle, double endAngle,
                    uint16_t direction);
void BuildTextRecord(TextRecord* record, const char* string, double x, double y);
void BuildEllipseRecord(EllipseRecord* record, double cx, double cy, double a, double b, double axisAngle);
void BuildEllipticArcRecord(EllipticArcRecord* record, double cx, double cy, double a, double b, double axisAngle,
                            double startAngle, double endAngle, uint16_t direction);
void BuildSplineRecord(SplineRecord* record, int16_t closure, uint16_t degree, uint16_t knotCount,
                       uint16_t controlCount, uint16_t spanCount, uint16_t rational, uint16_t trimmed, double trimStart,
                       double trimEnd, double* knots, double* weights, Point2D* controlPoints);
// The arguments in the host's order: the words for +42 and +38 come before
// the box points, the word for +34 after them, then the blocks for +134,
// +126 and +130.
void BuildBoxedDataRecord(BoxedDataRecord* record, uint8_t kind, double frameX1, double frameY1, double frameX2,
                          double frameY2, int32_t word42, int32_t word38, double x1, double y1, double x2, double y2,
                          int32_t word34, void* block134, void* block126, void* block130);

// Build, store and draw: the stored record, 0 when the store failed.
ElementHandle AddLine(double x1, double y1, double x2, double y2);
ElementHandle AddInfiniteLine(double x1, double y1, double x2, double y2);
ElementHandle AddPoint(double x, double y);
ElementHandle AddCircle(double cx, double cy, double radius);
ElementHandle AddArc(double cx, double cy, double radius, double startAngle, double endAngle, uint16_t direction);
ElementHandle AddText(const char* string, double x, double y);
ElementHandle AddEllipse(double cx, double cy, double a, double b, double axisAngle);
ElementHandle AddEllipticArc(double cx, double cy, double a, double b, double axisAngle, double startAngle,
                             double endAngle, uint16_t direction);
ElementHandle AddSpline(int16_t closure, uint16_t degree, uint16_t knotCount, uint16_t controlCount,
                        uint16_t spanCount, uint16_t rational, uint16_t trimmed, double trimStart, double trimEnd,
                        double* knots, double* weights, Point2D* controlPoints);

// Characters as the builder counts them: a double-byte character is one, an
// escape is its bytes (the store recounts it as one).
uint16_t CountTextCharacters(const char* string);

// The frame of n characters at (x, y); 0 (nothing written) when the text
// has no size.
int ComputeTextFrame(uint16_t n, double x, double y, const TextAttributeRecord* attributes, TextBox* box);
int TextFrameBlockSize(uint16_t n, const TextAttributeRecord* attributes, double* height, double* width);

}  // namespace kovren::host

// Whole element records through a similarity matrix, the deep copies and
// releases of polylines and splines, and record sizes.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::geometry {

using host::ElementBuffer;
using host::ElementRecord;
using host::PolylineRecord;
using host::SplineRecord;

// Fills out (224 bytes) with e mapped through the similarity m; returns out.
ElementBuffer* TransformElement(ElementBuffer* out, const ElementRecord* e, const AffineMatrix2D* m);
ElementBuffer* InverseTransformElement(ElementBuffer* out, const ElementRecord* e, const AffineMatrix2D* m);

// Copies own new arrays in tracked host memory; a failed allocation leaves
// that pointer (and every later one) null.
void CopySplineRecord(const SplineRecord* src, SplineRecord* dst);
void CopyPolylineRecord(const PolylineRecord* src, PolylineRecord* dst);
void TransformPolylinePoints(PolylineRecord* polyline, const AffineMatrix2D* m);
void FreeSplineArrays(ElementRecord* e);
void FreePolylinePoints(ElementRecord* e);
void FreeElementArrays(ElementRecord* e);
uint32_t ElementRecordSize(const ElementRecord* e);

}  // namespace kovren::geometry

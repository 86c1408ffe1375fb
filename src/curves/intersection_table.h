// The one static result table of the intersection and foot queries: at most
// six points with result flags, which of them the caller's filter accepted,
// and a cursor for walking them. Every query overwrites it; a walk ends
// before the next query starts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::curves {

using geometry::Point2D;
using geometry::PointRecord;
using host::ElementRecord;

constexpr int kIntersectionTableSize = 6;

// Result flags: 1 on the first element, 2 on its extension, 4 on the second,
// 8 on its extension; feet use 1 and 2.
constexpr uint16_t kOnFirst = 1;
constexpr uint16_t kOnFirstExtension = 2;
constexpr uint16_t kOnSecond = 4;
constexpr uint16_t kOnSecondExtension = 8;

#pragma pack(push, 1)
struct IntersectionTable {
    uint8_t accepted[kIntersectionTableSize];  // 1 when the entry passed the last filter
    uint16_t cursor;                           // just after the entry last handed out
    uint16_t acceptedCount;
    PointRecord entries[kIntersectionTableSize];
    uint16_t count;
};
#pragma pack(pop)

static_assert(sizeof(IntersectionTable) == 120);
static_assert(offsetof(IntersectionTable, cursor) == 6);
static_assert(offsetof(IntersectionTable, acceptedCount) == 8);
static_assert(offsetof(IntersectionTable, entries) == 10);
static_assert(offsetof(IntersectionTable, count) == 118);

// The caller's acceptance test: the first operand (an element, or the query
// point), the element, the candidate and its flags, and the caller's word.
// Non-zero accepts. It must not start another query.
using IntersectionPredicate = int (*)(const void* first, const ElementRecord* second, Point2D candidate,
                                      uint16_t flags, uint32_t user);

const IntersectionTable& CurrentIntersectionTable();

// The next accepted entry after the cursor, or null with the cursor kept.
const PointRecord* NextIntersection();

// The feet from q on a line, circle, arc, ellipse, elliptic arc or spline
// (at most six, a spline's flagged 1), filtered: mode 1 keeps only feet off
// the element, mode 2 only feet on it, other modes all. The first accepted
// foot, or null; the others follow with NextIntersection.
const PointRecord* PerpendicularFeet(const Point2D* q, const ElementRecord* element, uint16_t mode,
                                     IntersectionPredicate predicate, uint32_t user);

// 1 and the foot nearest to q (the first of equal distances), or 0. The
// table's entries serve as a work area; its count and cursor stay.
int NearestFootOnElement(const ElementRecord* element, Point2D q, Point2D* out);

}  // namespace kovren::curves

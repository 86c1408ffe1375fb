// The geometric records shared by the whole library and the host.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovren::geometry {

#pragma pack(push, 1)
struct Point2D {
    double x;
    double y;
};

// A point inside element records and intersection results; the flag word is
// 0 inside element records.
struct PointRecord {
    Point2D point;
    uint16_t flags;
};

// Extents: left (min x), top (max y), right (max x), bottom (min y).
struct Box2D {
    double left;
    double top;
    double right;
    double bottom;
};

// A text's frame: corner, opposite corner, baseline direction.
struct TextBox {
    Point2D corner;
    Point2D opposite;
    Point2D direction;
};

// x' = m0·x + m1·y + m4, y' = m2·x + m3·y + m5.
struct AffineMatrix2D {
    double m[6];
    uint32_t flags;
};
#pragma pack(pop)

static_assert(sizeof(Point2D) == 16);
static_assert(sizeof(PointRecord) == 18);
static_assert(offsetof(PointRecord, flags) == 16);
static_assert(sizeof(Box2D) == 32);
static_assert(offsetof(Box2D, top) == 8);
static_assert(sizeof(TextBox) == 48);
static_assert(sizeof(AffineMatrix2D) == 52);
static_assert(offsetof(AffineMatrix2D, flags) == 48);

}  // namespace kovren::geometry

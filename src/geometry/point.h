// The 2D point of the whole library.
#pragma once

namespace kovren::geometry {

#pragma pack(push, 1)
struct Point2D {
    double x;
    double y;
};
#pragma pack(pop)
static_assert(sizeof(Point2D) == 16);

}  // namespace kovren::geometry

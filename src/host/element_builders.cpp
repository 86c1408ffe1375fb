#include "host/element_builders.h"

#include <cmath>
#include <cstring>

#include "geometry/text_metrics.h"

namespace kovren::host {

uint16_t CountTextCharacters(const char* string) {
    if (string == nullptr) return 0;
    size_t length = std::strlen(string);
    uint16_t n = 0;
    // A lead byte right before the end counts alone: nothing is read past it.
    for (size_t i = 0; i < length; ++n) i += (geometry::IsDbcsLeadByte(string + i) && i + 1 < length) ? 2 : 1;
    return n;
}

int TextFrameBlockSize(uint16_t n, const TextAttributeRecord* attributes, double* height, double* width) {
    if (attributes == nullptr || n == 0) return 0;
    double h = attributes->height;
    double f = attributes->widthFactor;
    double s = attributes->spacing;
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

int ComputeTextFrame(uint16_t n, double x, double y, const TextAttributeRecord* attributes, TextBox* box) {
    if (attributes == nullptr || box == nullptr) return 0;
    const double c = attributes->directionCos;
    const double s = attributes->directionSin;
    const double ox = attributes->offsetX;
    const double oy = attributes->offsetY;
    const double bx = x + ox * c - oy * s;
    const double by = y + ox * s + oy * c;
    double H, W;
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
        left = bx - W * column / 2.0;
        right = left + W;
        top = by + H * row / 2.0;
        bottom = top - H;
    } else if (j == 11) {
        if (vertical) {
            left = bx - W / 2, top = by + H - h / 2, right = bx + W / 2, bottom = by - h / 2;
        } else {
            left = bx - W + w / 2, top = by + H / 2, right = bx + w / 2, bottom = by - H / 2;
        }
    } else if (vertical) {
        left = bx - W / 2, top = by + h / 2, right = bx + W / 2, bottom = by - H + h / 2;
    } else {
        left = bx - w / 2, top = by + H / 2, right = bx + W - w / 2, bottom = by - H / 2;
    }

    auto rotate = [&](double px, double py) {
        return Point2D{bx + (px - bx) * c - (py - by) * s, by + (px - bx) * s + (py - by) * c};
    };
    box->corner = rotate(left, top);
    box->opposite = rotate(right, bottom);
    box->direction = Point2D{c, s};
    return 1;
}

}  // namespace kovren::host

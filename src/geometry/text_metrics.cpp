/*
 * Splits Shift-JIS text with \U+XXXX escapes into characters, adds up their cells into a run
 * length and turns that into a rotated box around an anchor point. Counting and stepping through
 * characters feed the run length, which feeds the box layout; an offset along the text direction
 * is applied before that. UpdateTextElementBox stores the box in the element and
 * TextElementCorners reads it back, so the update has to come first unless paper-unit sizes make
 * it measure afresh.
 */
#include "geometry/text_metrics.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geometry/calculation_library.h"
#include "curves/perpendicular_feet.h"
#include "geometry/vectors.h"
#include "host/run_frame.h"

namespace kovren::geometry {

namespace {

constexpr int kEscapeBytes = 7;

// The last converted escape.
char convertedEscape[3];

// True when the seven bytes of an escape lie before the terminating NUL.
bool HasEscapeBytes(const char* p) {
    // Starts at 3 because the callers have already matched the first three bytes; stopping at the
    // first zero keeps the test from reading past the NUL.
    for (int i = 3; i < kEscapeBytes; ++i)
        if (p[i] == 0) return false;
    return true;
}

// buffer must hold n + 1 bytes; the longest character is an escape, 7 + 1, hence the eight-byte
// buffers of the callers.
size_t CopyChar(const char* p, size_t n, char* buffer) {
    std::memcpy(buffer, p, n);
    buffer[n] = 0;
    return n;
}

}  // namespace

int IsDbcsLeadByte(const char* p) {
    // The active code page is Shift-JIS (932), whose lead bytes these are.
    const auto b = static_cast<unsigned char>(*p);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 1 : 0;
}

int IsUnicodeEscape(const char* p) { return p[0] == '\\' && p[1] == 'U' && p[2] == '+' ? 1 : 0; }

const char* UnicodeEscapeToSjis(const char* p) {
    if (!IsUnicodeEscape(p) || !HasEscapeBytes(p)) return nullptr;
    char digits[5];
    std::memcpy(digits, p + 3, 4);
    digits[4] = 0;
    const auto code = static_cast<uint16_t>(std::strtoul(digits, nullptr, 16));
    if (!TransCharUnicodeToSjis(code, convertedEscape)) return nullptr;
    return convertedEscape;
}

int IsSingleByteChar(const char* p) {
    if (IsUnicodeEscape(p) && HasEscapeBytes(p)) return 0;
    if (IsDbcsLeadByte(p) && p[1] != 0) return 0;
    return 1;
}

uint16_t CountTextChars(const char* text) {
    if (text == nullptr) return 0;
    // A longer string is measured by its first 65535 bytes.
    size_t length = std::strlen(text);
    const auto limit = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
    uint16_t n = 0;
    size_t i = 0;
    while (i < limit) {
        // A lead byte right before the NUL also steps two, past the limit, which just ends the
        // loop with that byte counted. The bytes 82 A0 41 give i = 0, 2, 3 and a count of 2.
        if (IsDbcsLeadByte(text + i))
            i += 2;
        else if (UnicodeEscapeToSjis(text + i) != nullptr)
            i += kEscapeBytes;
        else
            i += 1;
        ++n;
    }
    return n;
}

const char* NextTextChar(const char* p, char* buffer) {
    if (p == nullptr || *p == 0) {
        if (buffer != nullptr) buffer[0] = 0;
        return nullptr;
    }
    if (IsUnicodeEscape(p) && HasEscapeBytes(p)) return p + CopyChar(p, kEscapeBytes, buffer);
    if (IsDbcsLeadByte(p) && p[1] != 0) return p + CopyChar(p, 2, buffer);
    return p + CopyChar(p, 1, buffer);
}

int LastTextChar(const char* text, char* buffer) {
    buffer[0] = 0;
    if (CountTextChars(text) == 0) return 0;
    // NextTextChar clears its buffer at the end of the text, so it works on scratch and buffer
    // keeps the character before. Eight bytes are copied whatever the character's length.
    char scratch[8];
    const char* p = text;
    while ((p = NextTextChar(p, scratch)) != nullptr) std::memcpy(buffer, scratch, sizeof scratch);
    return 1;
}

double TextRunLength(int mode, const char* text, const TextAttributeRecord* record) {
    const uint16_t n = CountTextChars(text);
    if (n == 0) return 0.0;
    const double h = record->height;
    const double f = record->widthFactor;
    const double s = record->spacing;
    const double full = mode == 0 ? h * f : h;
    // With equal cells, n characters have n - 1 gaps: height 10, width factor 0.8, spacing 1 and
    // three characters give 3 * 8 + 2 * 1 = 26 in mode 0 and 3 * 10 + 2 * 1 = 32 in mode 1.
    if (!host::IsSingleByteHalfWidth()) return n * full + (n - 1) * s;
    double total = 0.0;
    char c[8];
    const char* p = text;
    while ((p = NextTextChar(p, c)) != nullptr) total = total + s + (IsSingleByteChar(c) ? full / 2 : full);
    // The loop adds a spacing after the last character too, and this takes it back. With a full
    // cell of 8 and spacing 1, one single-byte and one double-byte character give 5 + 9 - 1 = 13.
    return total - s;
}

double TextRunLengthNoSpacing(int mode, const char* text, const TextAttributeRecord* record) {
    TextAttributeRecord copy = *record;
    copy.spacing = 0.0;
    return TextRunLength(mode, text, &copy);
}

void TextBoxFromString(TextBox* out, const char* text, double x, double y, const TextAttributeRecord* record) {
    const double h = record->height;
    const double w = h * record->widthFactor;
    const double lh = TextRunLength(0, text, record);
    const double lv = TextRunLength(1, text, record);
    const bool vertical = (record->flags & host::kTextVertical) != 0;
    double x1, y1, x2, y2;
    // Codes 1 to 9 run down the left column, then the centre, then the right.
    const int j = record->justification;
    // Columns 0, 1, 2 put the anchor at the left, centre or right, rows 0, 1, 2 at the top, middle
    // or bottom. Code 5 is column 1, row 1: a run of 26 by 10 spans x - 13 to x + 13 and y + 5
    // down to y - 5.
    if (j >= 1 && j <= 9) {
        const int column = (j - 1) / 3;
        const int row = (j - 1) % 3;
        const double width = vertical ? w : lh;
        const double height = vertical ? lv : h;
        x1 = x - width * column / 2;
        x2 = x + width * (2 - column) / 2;
        y1 = y + height * row / 2;
        y2 = y - height * (2 - row) / 2;
    } else if (!vertical) {
        char c[8];
        // Code 11 centres the last character on the anchor; code 10, like any code outside 1 to
        // 11, centres the first. Empty text leaves c empty and both widths 0.
        if (j == 11) {
            LastTextChar(text, c);
            const double wl = TextRunLengthNoSpacing(0, c, record);
            x1 = x - lh + wl / 2;
            x2 = x + wl / 2;
        } else {
            NextTextChar(text, c);
            const double w1 = TextRunLengthNoSpacing(0, c, record);
            x1 = x - w1 / 2;
            x2 = x + lh - w1 / 2;
        }
        y1 = y + h / 2;
        y2 = y - h / 2;
    } else {
        x1 = x - w / 2;
        x2 = x + w / 2;
        char c[8];
        if (j == 11) {
            LastTextChar(text, c);
            const double wl = TextRunLengthNoSpacing(1, c, record);
            y1 = y + lv - wl / 2;
            y2 = y - wl / 2;
        } else {
            NextTextChar(text, c);
            const double w1 = TextRunLengthNoSpacing(1, c, record);
            y1 = y + w1 / 2;
            y2 = y - lv + w1 / 2;
        }
    }
    // The box was laid out unrotated; turning both ends about the anchor, not the box centre,
    // keeps the justified point in place.
    const double a = VectorAngle(record->directionCos, record->directionSin);
    out->corner = RotatePointAbout(x1, y1, x, y, a);
    out->opposite = RotatePointAbout(x2, y2, x, y, a);
    out->direction = {record->directionCos, record->directionSin};
}

int TextBoxFromStringWithOffset(const char* text, double x, double y, const TextAttributeRecord* record,
                                TextBox* out) {
    // The offset is in the text's own axes: with direction (0, 1), an offset of (2, 0) moves the
    // anchor to (x, y + 2).
    const double dx = record->offsetX;
    const double dy = record->offsetY;
    const double p = record->directionCos;
    const double q = record->directionSin;
    TextBoxFromString(out, text, x + dx * p - dy * q, y + dx * q + dy * p, record);
    return 1;
}

Point2D RotatePointAbout(double x, double y, double cx, double cy, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c};
}

int UpdateTextElementBox(TextRecord* element) {
    const uint16_t n = CountTextChars(element->string);
    element->characterCount = n;
    // An empty string stores the count 0 but leaves the old box as it was, which the caller sees
    // only from the return value.
    if (n == 0) return 0;
    TextBox box;
    TextBoxFromStringWithOffset(element->string, element->position.point.x, element->position.point.y,
                                &element->attributes, &box);
    element->box = box;
    return 1;
}

int TextBoxCorners(const TextBox* box, Point2D* c1, Point2D* c2, Point2D* c3, Point2D* c4) {
    // c1 and c3 are the stored diagonal; the same call with its ends swapped derives c2 and c4.
    const TextBox b = *box;
    const double a = VectorAngle(b.direction);
    *c1 = b.corner;
    curves::PerpendicularFootByAngle(b.corner, b.opposite, a, c2);
    *c3 = b.opposite;
    curves::PerpendicularFootByAngle(b.opposite, b.corner, a, c4);
    return 1;
}

int TextElementCorners(TextRecord* element, Point2D* c1, Point2D* c2, Point2D* c3, Point2D* c4) {
    TextAttributeRecord& a = element->attributes;
    // Sizes in paper units are measured in drawing units; a scale that is no
    // scale leaves them as they are. Other texts need no scale from the host.
    const bool paperUnits = (a.flags & host::kTextPaperUnits) != 0;
    const double scale = paperUnits ? host::GetCurrentDrawingScale() : 1.0;
    const bool paper = paperUnits && std::isfinite(scale) && scale > 0;
    const double height = a.height;
    const double spacing = a.spacing;
    const double offsetX = a.offsetX;
    const double offsetY = a.offsetY;
    const TextBox box = element->box;
    if (paper) {
        // The measuring code reads the record, so the element itself is changed for the moment and
        // put back below; an early return in between would leave scaled sizes behind. The width
        // factor is a ratio and stays. Height 5 at scale 0.5 measures as 10.
        a.height = height / scale;
        a.spacing = spacing / scale;
        a.offsetX = offsetX / scale;
        a.offsetY = offsetY / scale;
        TextBox measured;
        TextBoxFromStringWithOffset(element->string, element->position.point.x, element->position.point.y, &a,
                                    &measured);
        element->box = measured;
    }
    const TextBox used = element->box;
    TextBoxCorners(&used, c1, c2, c3, c4);
    if (paper) {
        a.height = height;
        a.spacing = spacing;
        a.offsetX = offsetX;
        a.offsetY = offsetY;
        element->box = box;
    }
    return 1;
}

}  // namespace kovren::geometry

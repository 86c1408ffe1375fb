/*
 * Builds and reads text records made of fixed-width columns. The append functions print a value
 * into a local buffer and hand it to AppendField, which adds exactly the asked width or leaves the
 * text alone and returns 0. The parse functions cut the columns [from, to) out with TakeField and
 * convert that copy, so a column beyond the end of the text reads as 0 or as empty text.
 */
#include "relations/fixed_fields.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kovren::relations {

namespace {

// The field must hold at least width characters, as that many are copied unchecked. With size 10
// and 6 characters present, width 3 fits with its zero and width 4 is refused.
int AppendField(char* text, size_t size, const char* field, int width) {
    if (text == nullptr || width < 0 || width > kMaxFieldWidth) return 0;
    size_t length = strnlen(text, size);
    if (length >= size || length + static_cast<size_t>(width) >= size) return 0;
    std::memcpy(text + length, field, static_cast<size_t>(width));
    text[length + static_cast<size_t>(width)] = '\0';
    return 1;
}

// The characters [from, to) that the text holds, as a terminated field.
void TakeField(const char* text, int from, int to, char (&field)[kRecordTextSize]) {
    field[0] = '\0';
    if (text == nullptr || from < 0) return;
    size_t length = strnlen(text, kRecordTextSize - 1);
    size_t begin = static_cast<size_t>(from);
    // A negative end means the rest of the text.
    size_t end = to < 0 ? length : static_cast<size_t>(to);
    if (end > length) end = length;
    if (begin >= end) return;
    std::memcpy(field, text + begin, end - begin);
    field[end - begin] = '\0';
}

}  // namespace

int AppendFixedDouble(char* text, size_t size, double value, int width) {
    if (width < 0 || width > kMaxFieldWidth) return 0;
    double magnitude = std::fabs(value);
    // Besides dropping noise and non-finite values, this limits the whole part to the 9 digits the
    // buffer allows for.
    if (!std::isfinite(value) || magnitude >= 999999999.0 || magnitude <= 1e-12) value = 0.0;
    char printed[128];  // at most 9 digits, a sign, the point and 63 decimals
    // Printing width decimals guarantees enough characters to cut from: 12.5 at width 6 prints
    // "12.500000" and "12.500" is appended.
    std::snprintf(printed, sizeof printed, "%.*f", width, value);
    return AppendField(text, size, printed, width);
}

int AppendFixedInt(char* text, size_t size, int value, int width) {
    if (width < 0 || width > kMaxFieldWidth) return 0;
    char printed[80];
    std::snprintf(printed, sizeof printed, "%*d", width, value);
    return AppendField(text, size, printed, width);
}

int AppendFixedText(char* text, size_t size, const char* string, int width) {
    if (width < 0 || width > kMaxFieldWidth) return 0;
    char field[kMaxFieldWidth + 1];
    // Blanks first, so short text is padded on the right: "AB" at width 4 becomes "AB  ". A null
    // string gives blanks alone.
    std::memset(field, ' ', sizeof field);
    size_t length = string == nullptr ? 0 : strnlen(string, static_cast<size_t>(width));
    if (length > 0) std::memcpy(field, string, length);
    return AppendField(text, size, field, width);
}

double ParseFixedDouble(const char* text, double* value, int from, int to) {
    char field[kRecordTextSize];
    TakeField(text, from, to, field);
    double v = std::atof(field);
    if (value != nullptr) *value = v;
    return v;
}

int ParseFixedInt(const char* text, int* value, int from, int to) {
    char field[kRecordTextSize];
    TakeField(text, from, to, field);
    errno = 0;
    long long read = std::strtoll(field, nullptr, 10);
    // Clamps instead of wrapping: "3000000000" gives INT_MAX.
    int v = read > INT_MAX ? INT_MAX : read < INT_MIN ? INT_MIN : static_cast<int>(read);
    if (value != nullptr) *value = v;
    return v;
}

// Drops blanks inside the field too: "A B" becomes "AB".
int ParseFixedTextNoBlanks(const char* text, char* out, size_t size, int from, int to) {
    if (out == nullptr || size == 0) return 0;
    char field[kRecordTextSize];
    TakeField(text, from, to, field);
    size_t kept = 0;
    for (const char* c = field; *c != '\0' && kept + 1 < size; ++c)
        if (*c != ' ') out[kept++] = *c;
    out[kept] = '\0';
    return static_cast<int>(kept);
}

int CopyStoredText(const void* data, int length, char* text, size_t size) {
    if (text == nullptr || size == 0) return 0;
    text[0] = '\0';
    if (data == nullptr || length <= 0) return 0;
    size_t kept = static_cast<size_t>(length);
    if (kept > size - 1) kept = size - 1;
    // Stops at the first zero, or at the length when the data has none.
    kept = strnlen(static_cast<const char*>(data), kept);
    std::memcpy(text, data, kept);
    text[kept] = '\0';
    return static_cast<int>(kept);
}

}  // namespace kovren::relations

#include "dimension/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dimension/attribute_file.h"
#include "dimension/units.h"
#include "geometry/text_metrics.h"
#include "dimension/settings_override.h"
#include "host/host_settings.h"

namespace kovren::dimension {

namespace {

constexpr double kNudge = 1e-11;
constexpr double kTinyLength = 1e-13;
constexpr double kSmallestPageLength = 0.01;
constexpr int kMaxText = static_cast<int>(kNumberTextSize) - 1;
// Every fraction digit of a double: its binary fraction has at most 1074
// places, and so has its decimal one.
constexpr int kExactDigits = 1100;

int inchOverride = 0;
int inchOverrideIsInch = 0;

// The value printed with the given decimals, halves rounded away from zero
// on the exact value (the C library would round exact ties to even). No
// sign when every digit is 0. False when the text has more than max
// characters.
bool PrintFixed(double value, int places, char* text, int max) {
    static char exact[kExactDigits + 330];
    std::snprintf(exact, sizeof exact, "%.*f", kExactDigits, std::fabs(value));
    char* point = std::strchr(exact, '.');
    int integerDigits = static_cast<int>(point - exact);
    // Digits kept: the integer part and the places, with one spare in front
    // for a carry.
    static char digits[sizeof exact + 1];
    digits[0] = '0';
    std::memcpy(digits + 1, exact, static_cast<size_t>(integerDigits));
    std::memcpy(digits + 1 + integerDigits, point + 1, static_cast<size_t>(places));
    int n = 1 + integerDigits + places;
    if (point[1 + places] >= '5') {
        int i = n - 1;
        while (digits[i] == '9') digits[i--] = '0';
        ++digits[i];
    }
    int first = digits[0] == '0' ? 1 : 0;
    bool zero = true;
    for (int i = first; i < n; ++i) zero = zero && digits[i] == '0';
    bool negative = std::signbit(value) && !zero;
    int wholeDigits = n - places - first;
    int length = (negative ? 1 : 0) + wholeDigits + (places > 0 ? 1 + places : 0);
    if (length > max) return false;
    char* q = text;
    if (negative) *q++ = '-';
    std::memcpy(q, digits + first, static_cast<size_t>(wholeDigits));
    q += wholeDigits;
    if (places > 0) {
        *q++ = '.';
        std::memcpy(q, digits + first + wholeDigits, static_cast<size_t>(places));
        q += places;
    }
    *q = 0;
    return true;
}

// Rounds to a whole number as printing with no decimals does and reads the
// text back.
double RoundWhole(double value) {
    char text[kNumberTextSize];
    if (!PrintFixed(value, 0, text, kMaxText)) return value;
    return std::atof(text);
}

void SuppressTrailingZeros(char* text) {
    size_t n = std::strlen(text);
    bool removed = false;
    while (n > 0 && text[n - 1] == '0') {
        text[--n] = 0;
        removed = true;
    }
    if (removed && n > 0 && text[n - 1] == '.') text[n - 1] = 0;
}

// The integer part with a separator after every third digit from the
// point; any kind but 1 and 2 inserts none. False when it would not fit.
bool Group(const char* text, int kind, char* out, size_t size) {
    char separator = kind == 1 ? ',' : kind == 2 ? ' ' : 0;
    const char* digits = text[0] == '-' ? text + 1 : text;
    const char* point = std::strchr(digits, '.');
    size_t whole = point ? static_cast<size_t>(point - digits) : std::strlen(digits);
    size_t used = 0;
    auto put = [&](char c) {
        if (used + 1 >= size) return false;
        out[used++] = c;
        return true;
    };
    if (digits != text && !put('-')) return false;
    for (size_t i = 0; i < whole; ++i) {
        if (separator != 0 && i > 0 && (whole - i) % 3 == 0 && !put(separator)) return false;
        if (!put(digits[i])) return false;
    }
    for (const char* p = digits + whole; *p != 0; ++p)
        if (!put(*p)) return false;
    out[used] = 0;
    return true;
}

bool AppendInchMark(char* text, size_t size) {
    size_t n = std::strlen(text);
    if (n + 1 >= size) return false;
    text[n] = kInchMark;
    text[n + 1] = 0;
    return true;
}

int NoText(char* out) {
    out[0] = 0;
    return 0;
}

}  // namespace

int FormatDimensionNumber(double value, char* out, int style, int decimals, int grouping, size_t size) {
    if (out == nullptr || size == 0) return 0;
    if (size > kNumberTextSize) size = kNumberTextSize;
    DimensionSettingsBlocks settings;
    settings.ReadHost();

    int code = decimals == kSettingsDecimals ? settings.format.decimalsCode : (decimals & 0xFF);
    int kind = grouping == kGroupingFromFile ? ReadDigitGroupingKind() : grouping;
    if (grouping == kGroupingNone9) kind = 0;
    bool suppress = settings.format.zeroSuppression != 0;

    if (!std::isfinite(value)) return NoText(out);
    int places = 0;
    if (style == 0) {
        places = 2;
        if (value >= kTinyLength && value <= kSmallestPageLength) value = kSmallestPageLength;
    } else {
        if (style == 3) suppress = false;
        if (style == 4) suppress = true;
        if (code <= 9) {
            places = code;
            value += kNudge;
        } else if (code <= 12) {
            double unit = std::pow(10.0, code - 9);
            value = RoundWhole(value / unit + kNudge) * unit;
        } else {
            // Any other code rounds to a whole number.
            value = RoundWhole(value + kNudge);
        }
    }
    if (!std::isfinite(value)) return NoText(out);

    char text[kNumberTextSize];
    if (!PrintFixed(value, places, text, kMaxText)) return NoText(out);
    if (suppress && places != 0) SuppressTrailingZeros(text);

    int unit = -1;
    auto lengthUnit = [&unit] {
        if (unit < 0) unit = UnitOfElement(kLengthUnitOf);
        return unit;
    };
    char result[kNumberTextSize];
    bool mark;
    if (kind == 0 && style != 0 && inchOverride == 0) {
        std::memcpy(result, text, std::strlen(text) + 1);
        mark = lengthUnit() == kUnitInch;
    } else {
        if (!Group(text, kind, result, size)) return NoText(out);
        mark = (style != 0 && inchOverride == 0 && lengthUnit() == kUnitInch) ||
               (inchOverride == 1 && inchOverrideIsInch == 1);
    }
    if (mark && !AppendInchMark(result, size)) return NoText(out);
    size_t n = std::strlen(result);
    if (n + 1 > size) return NoText(out);
    std::memcpy(out, result, n + 1);
    return n > 0 ? 1 : 0;
}

void FormatValueSixDecimals(double value, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    FormatDimensionNumber(value, out, -1, 6, 0, size);
    // Only a mark that the formatter appended is taken off again.
    size_t n = std::strlen(out);
    if (UnitOfElement(kLengthUnitOf) == kUnitInch && n > 0 && out[n - 1] == kInchMark) out[n - 1] = 0;
}

int CountDbcsChars(const char* text) {
    if (text == nullptr) return 0;
    int count = 0;
    for (const char* p = text; *p != 0; ++count) p += geometry::IsDbcsLeadByte(p) && p[1] != 0 ? 2 : 1;
    return count;
}

int GetSettingsDecimals() {
    DimensionSettingsBlocks settings;
    settings.ReadHost();
    return settings.format.decimalsCode;
}

void SetInchMarkOverride(int on, int unit) {
    inchOverride = on;
    inchOverrideIsInch = unit == kUnitInch ? 1 : 0;
}

}  // namespace kovren::dimension

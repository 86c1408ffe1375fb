#include "geometry/text_metrics.h"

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
    for (int i = 3; i < kEscapeBytes; ++i)
        if (p[i] == 0) return false;
    return true;
}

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
    char scratch[8];
    const char* p = text;
    while ((p = NextTextChar(p, scratch)) != nullptr) std::memcpy(buffer, scratch, sizeof scratch);
    return 1;
}

}  // namespace kovren::geometry

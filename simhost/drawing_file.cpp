/*
 * Turns the simulated host's drawing into JSON text and back. Loading has two stages: Parse checks
 * the whole text into a ParsedDrawing without touching the host, then Apply puts it into the
 * drawing model, the named data store and the drawing state, and takes its inserts back when the
 * host refuses something. Saving reads the same stores and prints them in a fixed layout. One
 * table of field offsets per element type serves both ways. Failures are thrown with their place
 * in the file and become a DrawingError at the public functions. Loading needs a drawing without
 * elements or named data.
 */
#include "simhost/drawing_file.h"

#include <iconv.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "host/element_properties.h"
#include "simhost/drawing_model.h"
#include "simhost/named_data.h"
#include "simhost/properties.h"
#include "simhost/settings_store.h"

namespace simhost {

using nlohmann::ordered_json;
using Json = ordered_json;
using namespace kovren::host;

namespace {

constexpr const char* kFormatName = "kovren-drawing";
// Parse takes this number and no other, so raising it makes files saved before unreadable unless
// Parse learns to take both.
constexpr int kFormatVersion = 1;

// ---------------------------------------------------------------------------
// Shift-JIS text

constexpr uint32_t kRawByteBase = 0xF700;

// Owns one iconv descriptor. Copying is deleted because two owners would close the same descriptor
// twice.
struct Converter {
    iconv_t cd;
    // A failed iconv_open leaves -1 in cd. Nothing is reported here: Run answers false from then
    // on and the destructor skips the close.
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    // Converts one whole unit; false when any of it does not convert.
    bool Run(const std::string& in, std::string& out) {
        out.clear();
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        // Puts the descriptor back to its initial state, so what an earlier failed unit left
        // behind cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Sixteen bytes suffice for the single characters passed in; a longer result makes iconv
        // fail for lack of room, and Run answers false.
        char buffer[16];
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<size_t>(-1) || r != 0 || inLeft != 0) return false;  // r > 0: inexact
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
        out.assign(buffer, outPtr);
        return true;
    }
};

// Opened at the first use and shared by later calls. Run changes the descriptor's state, so two
// threads must not convert at once.
Converter& ToUtf8() {
    static Converter c("UTF-8", "CP932");
    return c;
}
Converter& ToSjis() {
    static Converter c("CP932", "UTF-8");
    return c;
}

// Length of the UTF-8 sequence at s[i] and its code point; 0 when invalid.
size_t DecodeUtf8(const std::string& s, size_t i, uint32_t& code) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b = byte(i);
    // The lead byte tells the length; a continuation byte (0x80 to 0xBF) or 0xF8 and above gives
    // 0. i must lie inside the string, and a sequence cut off by the end is refused.
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // Worked through for E3 81 82: the lead byte leaves 3, the next makes 0xC1 and the last
    // 0x3042.
    code = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    return n;
}

// The lead bytes of two-byte characters in code page 932. The gap between the ranges holds the
// single-byte katakana.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

// Picks the form by the size of the code, then puts six bits in each following byte: 0xE9 becomes
// C3 A9 and 0x3042 becomes E3 81 82.
void AppendUtf8(uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Has no failing answer: bytes that do not form a character surviving the trip back are written as
// the code point U+F700 plus the byte, which Utf8ToSjis turns into the same byte again.
std::string SjisToUtf8(const std::string& sjis) {
    std::string out, unit, utf8, back;
    for (size_t i = 0; i < sjis.size();) {
        if (static_cast<uint8_t>(sjis[i]) < 0x80) {  // code page 932 keeps ASCII as it is
            out += sjis[i++];
            continue;
        }
        // A lead byte at the very end has no partner and is tried as a single byte, which keeps
        // the unit inside the string.
        size_t n = IsLeadByte(static_cast<uint8_t>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
        unit = sjis.substr(i, n);
        // A character is written as itself only when it comes back unchanged.
        if (ToUtf8().Run(unit, utf8) && ToSjis().Run(utf8, back) && back == unit) {
            // The result must be one code point outside U+F700 to U+F7FF. A character inside that
            // range would be taken for a raw byte on the way back.
            uint32_t code = 0;
            if (DecodeUtf8(utf8, 0, code) == utf8.size() && (code < kRawByteBase || code > kRawByteBase + 0xFF)) {
                out += utf8;
                i += n;
                continue;
            }
        }
        // Just one byte is given up, and the following byte gets its own try. For 81 20 the first
        // becomes U+F781 and the second stays a space.
        AppendUtf8(kRawByteBase + static_cast<uint8_t>(sjis[i]), out);
        ++i;
    }
    return out;
}

// The inverse of SjisToUtf8. sjis is assigned at the end, so on false the caller's string is
// unchanged.
bool Utf8ToSjis(const std::string& utf8, std::string& sjis) {
    std::string out, piece;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t code = 0;
        size_t n = DecodeUtf8(utf8, i, code);
        if (n == 0) return false;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code >= kRawByteBase && code <= kRawByteBase + 0xFF) {
            // Takes the byte back out of its code point: U+F781 becomes 0x81.
            out += static_cast<char>(code - kRawByteBase);
        } else {
            if (!ToSjis().Run(utf8.substr(i, n), piece)) return false;
            out += piece;
        }
        i += n;
    }
    sjis = out;
    return true;
}

namespace {

// ---------------------------------------------------------------------------
// Failures while reading carry the place in the file.

struct Failure {
    // A path such as elements[2].layer, built by Key and Index; it is empty when no single value
    // is at fault.
    std::string place;
    std::string message;
};

// Being noreturn, it can end a function such as ReadDouble on the failing path without a return
// value.
[[noreturn]] void Fail(const std::string& place, const std::string& message) { throw Failure{place, message}; }

std::string Key(const std::string& parent, const std::string& key) {
    // An empty parent stands for the top level, where the key alone is the place.
    return parent.empty() ? key : parent + "." + key;
}
std::string Index(const std::string& parent, size_t i) { return parent + "[" + std::to_string(i) + "]"; }

// A missing key and an explicit null look the same to the callers. The null is a static, so the
// reference stays good after the call; a reference to a found value lives as long as the object.
const Json& Member(const Json& object, const char* key) {
    static const Json kNull;
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

void RequireObject(const Json& j, const std::string& place) {
    if (!j.is_object()) Fail(place, "must be an object");
}

// A misspelt key is refused here, because an optional field would otherwise read as missing and
// quietly become zero.
void CheckKeys(const Json& object, const std::string& place, const std::vector<std::string>& known) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (const std::string& k : known) found = found || k == it.key();
        if (!found) Fail(Key(place, it.key()), "unknown key");
    }
}

template <class T>
T ReadInteger(const Json& j, const std::string& place) {
    // A number written with a fraction, such as 1.0, is refused even when its value is whole.
    if (!j.is_number_integer()) Fail(place, "must be an integer");
    // Unsigned values above the signed range do not fit here. The next test refuses them before v
    // is used.
    long long v = j.is_number_unsigned() ? static_cast<long long>(j.get<unsigned long long>()) : j.get<long long>();
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(INT64_MAX))
        Fail(place, "out of range");
    // The limits are compared in 64 bits before narrowing: 65536 for a uint16_t fails as out of
    // range 0 to 65535 rather than becoming 0.
    if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max()))
        Fail(place, "out of range " + std::to_string(+std::numeric_limits<T>::min()) + " to " +
                        std::to_string(+std::numeric_limits<T>::max()));
    return static_cast<T>(v);
}

// Doubles that are not finite are written as these strings.
double ReadDouble(const Json& j, const std::string& place) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::nan("");
        if (s == "Infinity") return HUGE_VAL;
        if (s == "-Infinity") return -HUGE_VAL;
    }
    Fail(place, "must be a number");
}
Json WriteDouble(double v) {
    // JSON has no such numbers and the library prints them as null, which would read back as a
    // missing value.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

std::string ReadSjis(const Json& j, const std::string& place) {
    if (!j.is_string()) Fail(place, "must be a string");
    std::string sjis;
    if (!Utf8ToSjis(j.get_ref<const std::string&>(), sjis)) Fail(place, "holds a character that Shift-JIS has not");
    // Tested after the conversion, so a zero byte written as U+F700 is caught too. A stored string
    // ends at its first zero, and what follows would be lost.
    if (sjis.find('\0') != std::string::npos) Fail(place, "holds a NUL character");
    return sjis;
}

std::string Hex(const uint8_t* p, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += kDigits[p[i] >> 4];
        s += kDigits[p[i] & 15];
    }
    return s;
}
std::vector<uint8_t> ReadHex(const Json& j, const std::string& place) {
    if (!j.is_string()) Fail(place, "must be a string of hexadecimal digits");
    const std::string& s = j.get_ref<const std::string&>();
    // The even length makes s[i + 1] below valid at each step. An empty string passes and gives no
    // bytes; callers that need some test for it themselves.
    if (s.size() % 2 != 0) Fail(place, "must have an even number of hexadecimal digits");
    std::vector<uint8_t> out;
    for (size_t i = 0; i < s.size(); i += 2) {
        auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            Fail(place, "must be a string of hexadecimal digits");
        };
        out.push_back(static_cast<uint8_t>(digit(s[i]) * 16 + digit(s[i + 1])));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Fields of a record, by offset. One table per element type serves both
// reading and writing.

enum class Kind { U8, U16, I16, U32, I32, F64, PointRec, Bytes, Chars };

// Optional fields are left out when zero and read as zero when missing.
// Fields written always may be left out of a file by hand: the host keeps
// its value.
enum Presence : uint8_t { kOptional, kRequired, kAlways };

// Says where a value lies in the record and how the file names it. offset counts from the record's
// first byte, so it must agree with the host's layout.
struct Field {
    const char* key;
    Kind kind;
    uint16_t offset;
    uint16_t count;  // values (an array when above 1); bytes for Bytes and Chars
    Presence presence;
};

// Bytes and Chars are 1 wide because their count is already in bytes; BytesOf multiplies the two.
// A point record takes 18: two doubles and its flag word.
size_t WidthOf(Kind kind) {
    switch (kind) {
        case Kind::U8: return 1;
        case Kind::U16:
        case Kind::I16: return 2;
        case Kind::U32:
        case Kind::I32: return 4;
        case Kind::F64: return 8;
        case Kind::PointRec: return sizeof(PointRecord);
        case Kind::Bytes:
        case Kind::Chars: return 1;
    }
    return 1;
}

size_t BytesOf(const Field& f) { return WidthOf(f.kind) * f.count; }

// Copied out with memcpy since offsets such as 50 leave a double unaligned.
template <class T>
T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
void Store(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

Json WriteScalar(Kind kind, const uint8_t* p) {
    switch (kind) {
        case Kind::U8: return *p;
        case Kind::U16: return Load<uint16_t>(p);
        case Kind::I16: return Load<int16_t>(p);
        case Kind::U32: return Load<uint32_t>(p);
        case Kind::I32: return Load<int32_t>(p);
        case Kind::F64: return WriteDouble(Load<double>(p));
        // Point records are what is left here. Bytes and Chars must not come this far; WriteFields
        // and ReadFields deal with them before.
        default: break;
    }
    // A point record: its flag word only when set.
    PointRecord r = Load<PointRecord>(p);
    Json a = Json::array({WriteDouble(r.point.x), WriteDouble(r.point.y)});
    if (r.flags != 0) a.push_back(static_cast<uint16_t>(r.flags));
    return a;
}

void ReadScalar(Kind kind, const Json& j, const std::string& place, uint8_t* p) {
    switch (kind) {
        case Kind::U8: return Store(p, ReadInteger<uint8_t>(j, place));
        case Kind::U16: return Store(p, ReadInteger<uint16_t>(j, place));
        case Kind::I16: return Store(p, ReadInteger<int16_t>(j, place));
        case Kind::U32: return Store(p, ReadInteger<uint32_t>(j, place));
        case Kind::I32: return Store(p, ReadInteger<int32_t>(j, place));
        case Kind::F64: return Store(p, ReadDouble(j, place));
        default: break;
    }
    if (!j.is_array() || j.size() < 2 || j.size() > 3) Fail(place, "must be a point [x, y] (or [x, y, flags])");
    // Zeroed first, so a point given as [x, y] gets a flag word of 0, the case in which
    // WriteScalar leaves the word out.
    PointRecord r{};
    r.point.x = ReadDouble(j[0], Index(place, 0));
    r.point.y = ReadDouble(j[1], Index(place, 1));
    if (j.size() == 3) r.flags = ReadInteger<uint16_t>(j[2], Index(place, 2));
    Store(p, r);
}

std::string CharsOf(const uint8_t* p, size_t n) {
    const void* end = std::memchr(p, 0, n);
    return std::string(reinterpret_cast<const char*>(p),
                       end ? static_cast<const uint8_t*>(end) - p : static_cast<ptrdiff_t>(n));
}

void WriteFields(const uint8_t* record, const std::vector<Field>& fields, Json& out) {
    for (const Field& f : fields) {
        const uint8_t* p = record + f.offset;
        // Zero is judged by the bytes, not the value: a double of -0.0 has its sign bit set and is
        // therefore written.
        bool zero = true;
        for (size_t i = 0; i < BytesOf(f); ++i) zero = zero && p[i] == 0;
        if (zero && f.presence == kOptional) continue;
        if (f.kind == Kind::Bytes) {
            out[f.key] = Hex(p, f.count);
        } else if (f.kind == Kind::Chars) {
            // A name that fills its field is cut to leave room for its terminator.
            out[f.key] = SjisToUtf8(CharsOf(p, f.count - 1u));
        } else if (f.count == 1) {
            out[f.key] = WriteScalar(f.kind, p);
        } else {
            Json a = Json::array();
            // Values follow one another without gaps: the second of startVector's two doubles,
            // which begin at 58 in an arc, lies at 66.
            for (size_t i = 0; i < f.count; ++i) a.push_back(WriteScalar(f.kind, p + i * WidthOf(f.kind)));
            out[f.key] = a;
        }
    }
}

void ReadFields(const Json& in, const std::string& place, const std::vector<Field>& fields, uint8_t* record) {
    for (const Field& f : fields) {
        const Json& j = Member(in, f.key);
        std::string at = Key(place, f.key);
        uint8_t* p = record + f.offset;
        // A missing required field fails, an optional one is zeroed, and a kAlways one leaves the
        // record's bytes untouched for the caller to deal with.
        if (j.is_null()) {
            if (f.presence == kRequired) Fail(at, "missing");
            if (f.presence == kOptional) std::memset(p, 0, BytesOf(f));
        } else if (f.kind == Kind::Bytes) {
            std::vector<uint8_t> bytes = ReadHex(j, at);
            if (bytes.size() != f.count) Fail(at, "must hold " + std::to_string(f.count) + " bytes");
            std::memcpy(p, bytes.data(), f.count);
        } else if (f.kind == Kind::Chars) {
            std::string s = ReadSjis(j, at);
            if (s.size() >= f.count) Fail(at, "longer than " + std::to_string(f.count - 1) + " bytes");
            // Clears the whole field, which supplies the terminator and leaves no remains of a
            // longer name.
            std::memset(p, 0, f.count);
            std::memcpy(p, s.data(), s.size());
        } else if (f.count == 1) {
            ReadScalar(f.kind, j, at, p);
        } else {
            if (!j.is_array() || j.size() != f.count) Fail(at, "must be an array of " + std::to_string(f.count));
            for (size_t i = 0; i < f.count; ++i) ReadScalar(f.kind, j[i], Index(at, i), p + i * WidthOf(f.kind));
        }
    }
}

std::vector<std::string> KeysOf(const std::vector<Field>& fields) {
    std::vector<std::string> keys;
    for (const Field& f : fields) keys.push_back(f.key);
    return keys;
}

// ---------------------------------------------------------------------------
// The element types.

const std::vector<Field> kHeaderFields = {
    {"layer", Kind::U16, 22, 1, kRequired},
    {"flags", Kind::U32, 0, 1, kOptional},
    {"code", Kind::U16, 18, 1, kOptional},
    {"creator", Kind::U16, 20, 1, kOptional},
};
// These cover bytes 24 to 31. Types whose attributes flag is false lay their own fields over the
// same bytes, as text does with its style at 24.
const std::vector<Field> kAttributeFields = {
    {"colour", Kind::U16, 26, 1, kRequired},
    {"lineType", Kind::U8, 28, 1, kRequired},
    {"lineWidth", Kind::U8, 29, 1, kRequired},
    {"ends", Kind::U8, 30, 2, kOptional},
    {"attributeHost", Kind::U16, 24, 1, kOptional},
};

// type is the number in the record, name the word in the file. body holds the fields beyond the
// header and, where attributes is true, beyond kAttributeFields.
struct TypeSchema {
    uint16_t type;
    const char* name;
    bool attributes;
    std::vector<Field> body;
};

// Offsets must match the host's records byte for byte: the matrix's six doubles from 36 end at 84,
// where matrixFlags begins. A spline's numbers of knots and control points are not listed, as
// ReadElement takes them from the arrays. Changing a name or key makes drawings saved with the old
// one unreadable.
const std::vector<TypeSchema>& Schemas() {
    static const std::vector<TypeSchema> kSchemas = {
        {kLine, "line", true, {{"start", Kind::PointRec, 32, 1, kRequired}, {"end", Kind::PointRec, 50, 1, kRequired}}},
        {kPoint, "point", true, {{"point", Kind::PointRec, 32, 1, kRequired}}},
        {kCircle,
         "circle",
         true,
         {{"centre", Kind::PointRec, 32, 1, kRequired},
          {"radius", Kind::F64, 50, 1, kRequired},
          {"direction", Kind::U16, 58, 1, kOptional}}},
        {kArc,
         "arc",
         true,
         {{"centre", Kind::PointRec, 32, 1, kRequired},
          {"radius", Kind::F64, 50, 1, kRequired},
          {"startVector", Kind::F64, 58, 2, kRequired},
          {"endVector", Kind::F64, 74, 2, kRequired},
          {"direction", Kind::U16, 90, 1, kOptional}}},
        {kText,
         "text",
         false,
         {{"style", Kind::U16, 24, 1, kOptional},
          {"colour", Kind::U16, 26, 1, kRequired},
          {"justification", Kind::U8, 28, 1, kRequired},
          {"attributeHost", Kind::U8, 29, 1, kOptional},
          {"offset", Kind::F64, 30, 2, kOptional},
          {"direction", Kind::F64, 46, 2, kRequired},
          {"hostPoint1", Kind::F64, 62, 2, kOptional},
          {"height", Kind::F64, 78, 1, kRequired},
          {"widthFactor", Kind::F64, 86, 1, kRequired},
          {"spacing", Kind::F64, 94, 1, kOptional},
          {"font", Kind::Chars, 102, 32, kOptional},
          {"textFlags", Kind::U16, 134, 1, kOptional},
          {"hostPoint2", Kind::F64, 136, 2, kOptional},
          {"position", Kind::PointRec, 152, 1, kRequired},
          {"box", Kind::F64, 170, 6, kOptional},
          {"characterCount", Kind::U16, 218, 1, kOptional}}},
        {kEllipse,
         "ellipse",
         true,
         {{"centre", Kind::PointRec, 32, 1, kRequired},
          {"axisEnd", Kind::PointRec, 50, 1, kRequired},
          {"axisRatio", Kind::F64, 68, 1, kRequired},
          {"direction", Kind::U16, 76, 1, kOptional}}},
        {kEllipticArc,
         "ellipticArc",
         true,
         {{"centre", Kind::PointRec, 32, 1, kRequired},
          {"axisEnd", Kind::PointRec, 50, 1, kRequired},
          {"axisRatio", Kind::F64, 68, 1, kRequired},
          {"startVector", Kind::F64, 76, 2, kRequired},
          {"endVector", Kind::F64, 92, 2, kRequired},
          {"direction", Kind::U16, 108, 1, kOptional}}},
        {kSpline,
         "spline",
         true,
         {{"closure", Kind::I16, 32, 1, kRequired},
          {"degree", Kind::U16, 34, 1, kRequired},
          {"spanCount", Kind::U16, 40, 1, kOptional},
          {"splineFlags", Kind::U16, 42, 1, kOptional},
          {"trim", Kind::F64, 44, 2, kOptional}}},
        {kBoxedData,
         "boxedData",
         true,
         {{"kind", Kind::U8, 32, 1, kRequired},
          {"kindHost", Kind::U8, 33, 1, kOptional},
          {"data", Kind::I32, 34, 3, kOptional},
          {"frame", Kind::F64, 46, 4, kRequired},
          {"box", Kind::F64, 78, 6, kOptional}}},
        {kGroup, "group", false, {{"common", Kind::Bytes, 24, 8, kOptional}, {"body", Kind::Bytes, 32, 128, kOptional}}},
        {kDimensionGroup,
         "dimensionGroup",
         true,
         {{"kind", Kind::U16, 32, 1, kOptional},
          {"directionMode", Kind::U16, 34, 1, kOptional},
          {"continuationMode", Kind::U16, 36, 1, kOptional},
          {"manualFlag", Kind::U16, 38, 1, kOptional},
          {"form", Kind::U16, 40, 1, kOptional},
          {"toleranceKind", Kind::U16, 42, 1, kOptional},
          {"dimensionCount", Kind::U16, 44, 1, kOptional},
          {"decimalsCode", Kind::U16, 46, 1, kOptional},
          {"leaderLengthGiven", Kind::U16, 48, 1, kOptional},
          {"symbolFlags", Kind::U16, 50, 1, kOptional},
          {"flagWord", Kind::U16, 52, 1, kOptional}}},
        {kPlacement,
         "placement",
         true,
         {{"scale", Kind::F64, 32, 1, kRequired},
          {"rotation", Kind::F64, 40, 2, kRequired},
          {"insertion", Kind::PointRec, 56, 1, kRequired},
          {"hostBytes", Kind::Bytes, 74, 4, kOptional}}},
        {kHostType27, "type27", true, {{"body", Kind::Bytes, 32, 18, kOptional}}},
        {kMatrixElement,
         "matrix",
         true,
         {{"hostBytes", Kind::Bytes, 32, 4, kOptional},
          {"matrix", Kind::F64, 36, 6, kRequired},
          {"matrixFlags", Kind::U32, 84, 1, kOptional}}},
        {kSymbolDefinition,
         "symbolDefinition",
         false,
         {{"reference", Kind::PointRec, 24, 1, kRequired}, {"box", Kind::F64, 42, 4, kRequired}}},
        {kSymbolInstance,
         "symbolInstance",
         true,
         {{"scale", Kind::F64, 32, 1, kRequired},
          {"rotation", Kind::F64, 40, 2, kRequired},
          {"insertion", Kind::PointRec, 56, 1, kRequired}}},
    };
    return kSchemas;
}

const TypeSchema* SchemaOf(uint16_t type) {
    for (const TypeSchema& s : Schemas())
        if (s.type == type) return &s;
    return nullptr;
}
const TypeSchema* SchemaNamed(const std::string& name) {
    for (const TypeSchema& s : Schemas())
        if (name == s.name) return &s;
    return nullptr;
}

// The order here becomes the order of keys in the saved text, because ordered_json keeps insertion
// order.
std::vector<Field> FieldsOf(const TypeSchema& s) {
    std::vector<Field> fields = kHeaderFields;
    if (s.attributes) fields.insert(fields.end(), kAttributeFields.begin(), kAttributeFields.end());
    fields.insert(fields.end(), s.body.begin(), s.body.end());
    return fields;
}

// The drawing-level fields, over the information block.
const std::vector<Field> kDrawingFields = {
    {"name", Kind::Chars, offsetof(DrawingInfoBlock, name), sizeof(DrawingInfoBlock::name), kAlways},
    {"secondName", Kind::Chars, offsetof(DrawingInfoBlock, secondName), sizeof(DrawingInfoBlock::secondName), kOptional},
    {"scale", Kind::F64, offsetof(DrawingInfoBlock, drawingScale), 1, kRequired},
    {"lineExtensionUnit", Kind::F64, offsetof(DrawingInfoBlock, lineExtensionUnit), 1, kAlways},
};

// ---------------------------------------------------------------------------
// A drawing read from a file, checked, before it goes into the host.

struct ParsedElement {
    // The record's pointers stay unset until Apply aims them at the string and arrays held beside
    // it, so this object must outlive the insert.
    ElementBuffer record{};
    std::string string;  // a text's
    std::vector<double> knots, weights;
    std::vector<Point2D> controls;
    std::vector<uint8_t> blocks[3];
    bool hasBlock[3] = {false, false, false};
    std::vector<uint32_t> members;  // ids
    std::vector<NamedDatum> named;
    StoredProperties properties;
};

struct ParsedDrawing {
    DrawingInfoBlock info{};
    // Without these flags a missing name would look like an empty one and wipe the host's.
    bool nameGiven = false, unitGiven = false;  // else the host keeps its own
    LayerCode currentLayer = 0;
    std::map<int, std::pair<uint16_t, double>> layerGroups;  // the ones not all on at the drawing scale
    std::vector<NamedDatum> named;
    std::vector<ParsedElement> elements;
};

std::vector<NamedDatum> ReadNamed(const Json& j, const std::string& place) {
    std::vector<NamedDatum> out;
    if (j.is_null()) return out;
    if (!j.is_array()) Fail(place, "must be an array");
    for (size_t i = 0; i < j.size(); ++i) {
        std::string at = Index(place, i);
        RequireObject(j[i], at);
        CheckKeys(j[i], at, {"id", "name", "data"});
        NamedDatum d;
        d.id = ReadInteger<int32_t>(Member(j[i], "id"), Key(at, "id"));
        d.name = ReadSjis(Member(j[i], "name"), Key(at, "name"));
        // The host's size counts the terminator, so a name of exactly that many bytes is already
        // too long.
        if (d.name.empty() || d.name.size() >= kovren::host::kUserAttributeNameSize)
            Fail(Key(at, "name"), "must be 1 to 33 bytes");
        const Json& data = Member(j[i], "data");
        if (!data.is_null()) d.data = ReadHex(data, Key(at, "data"));
        if (d.data.size() > static_cast<size_t>(kMaxNamedDataBytes)) Fail(Key(at, "data"), "too long");
        for (const NamedDatum& e : out)
            if (e.id == d.id && e.name == d.name) Fail(at, "repeats the id and name of an earlier record");
        out.push_back(d);
    }
    return out;
}

Json WriteNamed(const std::vector<NamedDatum>& named) {
    Json a = Json::array();
    for (const NamedDatum& d : named) {
        Json o = Json::object();
        o["id"] = d.id;
        o["name"] = SjisToUtf8(d.name);
        // Left out when empty; ReadNamed reads the missing key as no bytes.
        if (!d.data.empty()) o["data"] = Hex(d.data.data(), d.data.size());
        a.push_back(o);
    }
    return a;
}

// Element properties: integer slots by number, and the string and array
// slots as the bytes the host keeps.
StoredProperties ReadProperties(const Json& j, const std::string& place) {
    StoredProperties out;
    if (j.is_null()) return out;
    RequireObject(j, place);
    CheckKeys(j, place, {"integers", "string", "array"});
    const Json& integers = Member(j, "integers");
    if (!integers.is_null()) {
        RequireObject(integers, Key(place, "integers"));
        for (const auto& [name, value] : integers.items()) {
            std::string at = Key(Key(place, "integers"), name);
            char* end = nullptr;
            long slot = std::strtol(name.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so 12x is refused by the test of
            // *end. An empty name needs its own test because end then already points at the
            // closing zero.
            if (name.empty() || *end != 0 || slot < 1 || slot > 64 || slot == 36 || slot == 37)
                Fail(at, "is not an integer property slot (1 to 64 but 36 and 37)");
            int32_t v = ReadInteger<int32_t>(value, at);
            // This value marks an empty slot, so storing it could not be told from leaving the
            // slot out.
            if (v == kovren::host::kPropertyNotSet) Fail(at, "holds the value of a slot that is not set");
            out.integers[static_cast<int32_t>(slot)] = v;
        }
    }
    const Json& text = Member(j, "string");
    if (!text.is_null()) {
        out.text = ReadHex(text, Key(place, "string"));
        // The bytes include the terminator: 4100 holds the text A, and an empty text is 00.
        if (out.text->empty() || out.text->back() != 0) Fail(Key(place, "string"), "must end with its terminator (00)");
        if (out.text->size() > kMaxTextBytes) Fail(Key(place, "string"), "longer than the host takes");
    }
    const Json& array = Member(j, "array");
    if (!array.is_null()) {
        out.array = ReadHex(array, Key(place, "array"));
        // The limit is counted in words of two bytes, 128 words making the 256 bytes of the
        // message.
        if (out.array->empty() || out.array->size() > 2u * kovren::host::kArrayPropertyWords)
            Fail(Key(place, "array"), "must hold 1 to 256 bytes");
    }
    return out;
}

Json WriteProperties(const StoredProperties& p) {
    Json o = Json::object();
    if (!p.integers.empty()) {
        Json integers = Json::object();
        for (const auto& [slot, value] : p.integers) integers[std::to_string(slot)] = value;
        o["integers"] = integers;
    }
    if (p.text) o["string"] = Hex(p.text->data(), p.text->size());
    if (p.array) o["array"] = Hex(p.array->data(), p.array->size());
    return o;
}

template <class T, class Read>
std::vector<T> ReadArray(const Json& j, const std::string& place, Read read) {
    if (!j.is_array()) Fail(place, "must be an array");
    if (j.empty()) Fail(place, "must not be empty");
    // The counts of knots and control points are stored in 16 bits, so 65535 is the most that
    // fits. A missing key arrives as null and has already failed the first test.
    if (j.size() > 0xFFFF) Fail(place, "longer than 65535");
    std::vector<T> out;
    for (size_t i = 0; i < j.size(); ++i) out.push_back(read(j[i], Index(place, i)));
    return out;
}

Point2D ReadPoint(const Json& j, const std::string& place) {
    if (!j.is_array() || j.size() != 2) Fail(place, "must be a point [x, y]");
    return Point2D{ReadDouble(j[0], Index(place, 0)), ReadDouble(j[1], Index(place, 1))};
}

ParsedElement ReadElement(const Json& j, const std::string& place, size_t index) {
    RequireObject(j, place);
    const Json& id = Member(j, "id");
    if (id.is_null()) Fail(Key(place, "id"), "missing");
    // Ids must run 1, 2, 3 in list order. Apply relies on this when it finds a member's handle at
    // place id - 1.
    if (ReadInteger<uint32_t>(id, Key(place, "id")) != index + 1)
        Fail(Key(place, "id"), "must be " + std::to_string(index + 1) + ", the element's place in the list");
    const Json& typeName = Member(j, "type");
    if (!typeName.is_string()) Fail(Key(place, "type"), "must be the name of an element type");
    const TypeSchema* schema = SchemaNamed(typeName.get<std::string>());
    if (schema == nullptr) Fail(Key(place, "type"), "unknown element type '" + typeName.get<std::string>() + "'");
    std::vector<Field> fields = FieldsOf(*schema);
    std::vector<std::string> keys = KeysOf(fields);
    // The keys allowed depend on the type, so the check has to wait until the type is known; knots
    // on a circle are refused.
    keys.insert(keys.end(), {"id", "type", "named", "properties"});
    if (schema->type == kText) keys.push_back("string");
    if (schema->type == kSpline) keys.insert(keys.end(), {"knots", "weights", "controls"});
    if (schema->type == kBoxedData) keys.push_back("blocks");
    if (schema->type == kGroup || schema->type == kDimensionGroup) keys.push_back("members");
    CheckKeys(j, place, keys);

    ParsedElement e;
    uint8_t* bytes = e.record.bytes;
    // The record starts out as zeros, so bytes no field covers stay 0. The type at byte 16 is not
    // a field and is stored on the next line.
    ReadFields(j, place, fields, bytes);
    Store<uint16_t>(bytes + 16, schema->type);
    LayerCode layer = Load<LayerCode>(bytes + 22);
    // Symbol instances may carry 0xFFFF in place of a layer. For other types a code of
    // kFirstInvalidLayer or more is refused.
    if (layer >= kFirstInvalidLayer && !(schema->type == kSymbolInstance && layer == 0xFFFF))
        Fail(Key(place, "layer"), "is not a layer code (below 1072)");

    if (schema->type == kText) {
        const Json& s = Member(j, "string");
        if (s.is_null()) Fail(Key(place, "string"), "missing");
        e.string = ReadSjis(s, Key(place, "string"));
        // At the limit itself the text is refused, which leaves room for the terminator.
        if (e.string.size() >= kMaxTextBytes) Fail(Key(place, "string"), "longer than the host takes");
    } else if (schema->type == kSpline) {
        // This refers to the same bytes ReadFields has just filled; the test of splineFlags below
        // depends on that order.
        SplineRecord& s = e.record.spline;
        e.knots = ReadArray<double>(Member(j, "knots"), Key(place, "knots"), ReadDouble);
        e.controls = ReadArray<Point2D>(Member(j, "controls"), Key(place, "controls"), ReadPoint);
        const Json& w = Member(j, "weights");
        bool rational = (s.splineFlags & kSplineRational) != 0;
        if (rational && w.is_null()) Fail(Key(place, "weights"), "missing for a rational spline");
        if (!rational && !w.is_null()) Fail(Key(place, "weights"), "given for a spline that is not rational");
        if (rational) {
            e.weights = ReadArray<double>(w, Key(place, "weights"), ReadDouble);
            if (e.weights.size() != e.controls.size()) Fail(Key(place, "weights"), "must be one for each control point");
        }
        // The counts come from the arrays and not from keys of their own, and ReadArray's limit of
        // 65535 keeps the casts from losing anything.
        s.knotCount = static_cast<uint16_t>(e.knots.size());
        s.controlCount = static_cast<uint16_t>(e.controls.size());
    } else if (schema->type == kBoxedData) {
        const Json& b = Member(j, "blocks");
        if (!b.is_null()) {
            if (!b.is_array() || b.size() != 3) Fail(Key(place, "blocks"), "must be an array of 3");
            for (size_t i = 0; i < 3; ++i) {
                // A null keeps its place, so a block given third stays the third.
                if (b[i].is_null()) continue;
                e.blocks[i] = ReadHex(b[i], Index(Key(place, "blocks"), i));
                if (e.blocks[i].empty()) Fail(Index(Key(place, "blocks"), i), "must hold at least one byte (or be null)");
                e.hasBlock[i] = true;
            }
        }
    } else if (schema->type == kGroup || schema->type == kDimensionGroup) {
        // Leaving the key out means a group without members; an empty array is refused by
        // ReadArray.
        const Json& m = Member(j, "members");
        if (!m.is_null())
            e.members = ReadArray<uint32_t>(m, Key(place, "members"), ReadInteger<uint32_t>);
    }
    e.named = ReadNamed(Member(j, "named"), Key(place, "named"));
    e.properties = ReadProperties(Member(j, "properties"), Key(place, "properties"));
    return e;
}

// Members must name other elements of the file, each owned once, no group
// inside itself.
void CheckMembers(const ParsedDrawing& d) {
    // Holds one owner per member, which the duplicate test below ensures; the climb further down
    // depends on it.
    std::map<uint32_t, uint32_t> owner;  // member id -> group id
    for (size_t g = 0; g < d.elements.size(); ++g) {
        const std::vector<uint32_t>& members = d.elements[g].members;
        for (size_t k = 0; k < members.size(); ++k) {
            std::string at = Index(Index("elements", g) + ".members", k);
            uint32_t id = members[k];
            // Members may come later in the file than their group, since the check runs once the
            // whole list is read.
            if (id == 0 || id > d.elements.size()) Fail(at, "names no element of the file");
            if (id == g + 1) Fail(at, "a group cannot hold itself");
            if (owner.count(id) != 0)
                Fail(at, "element " + std::to_string(id) + " is already a member of element " + std::to_string(owner[id]));
            owner[id] = static_cast<uint32_t>(g + 1);
        }
    }
    // Climbs from each member through its owners. If 1 holds 2 and 2 holds 1, the climb from 1
    // goes to 2 and back to 1, which fails.
    for (const auto& [member, group] : owner) {
        uint32_t up = group;
        // The step limit ends the climb when an element hangs below a ring of groups it does not
        // belong to; the ring is reported from one of its own members.
        for (size_t steps = 0; owner.count(up) != 0 && steps <= d.elements.size(); ++steps) {
            up = owner.at(up);
            if (up == member) Fail(Index("elements", group - 1) + ".members", "groups hold each other");
        }
    }
}

ParsedDrawing Parse(const std::string& text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        Fail("", std::string("not JSON: ") + e.what());
    }
    RequireObject(root, "(file)");
    CheckKeys(root, "", {"format", "version", "name", "secondName", "scale", "lineExtensionUnit", "layers", "named",
                         "elements"});
    const Json& format = Member(root, "format");
    if (!format.is_string() || format.get<std::string>() != kFormatName)
        Fail("format", std::string("must be \"") + kFormatName + "\"");
    if (ReadInteger<int>(Member(root, "version"), "version") != kFormatVersion)
        Fail("version", "must be " + std::to_string(kFormatVersion));

    ParsedDrawing d;
    // Fields left out are zero in d.info; the two flags below tell Apply whether the file gave the
    // name and the unit.
    ReadFields(root, "", kDrawingFields, reinterpret_cast<uint8_t*>(&d.info));
    d.nameGiven = root.contains("name");
    d.unitGiven = root.contains("lineExtensionUnit");
    // ReadDouble lets NaN and infinities through as strings. The negated comparison stops NaN and
    // isfinite stops infinity.
    if (!(d.info.drawingScale > 0) || !std::isfinite(d.info.drawingScale)) Fail("scale", "must be a number above 0");

    const Json& layers = Member(root, "layers");
    if (!layers.is_null()) {
        RequireObject(layers, "layers");
        CheckKeys(layers, "layers", {"current", "groups"});
        const Json& current = Member(layers, "current");
        if (!current.is_null()) {
            d.currentLayer = ReadInteger<uint16_t>(current, "layers.current");
            if (d.currentLayer >= kFirstInvalidLayer) Fail("layers.current", "is not a layer code (below 1072)");
        }
        const Json& groups = Member(layers, "groups");
        if (!groups.is_null()) {
            if (!groups.is_array()) Fail("layers.groups", "must be an array");
            for (size_t i = 0; i < groups.size(); ++i) {
                std::string at = Index("layers.groups", i);
                RequireObject(groups[i], at);
                CheckKeys(groups[i], at, {"group", "visible", "scale"});
                int g = ReadInteger<int>(Member(groups[i], "group"), Key(at, "group"));
                if (g < 0 || g >= kLayerGroupCount)
                    Fail(Key(at, "group"), "must be 0 to " + std::to_string(kLayerGroupCount - 1));
                if (d.layerGroups.count(g) != 0) Fail(Key(at, "group"), "repeats an earlier group");
                const Json& v = Member(groups[i], "visible");
                const Json& s = Member(groups[i], "scale");
                // A missing visible means all sixteen bits on, and a missing scale the drawing's
                // own, so the drawing scale has to be read before the layers.
                d.layerGroups[g] = {v.is_null() ? uint16_t{0xFFFF} : ReadInteger<uint16_t>(v, Key(at, "visible")),
                                    s.is_null() ? d.info.drawingScale : ReadDouble(s, Key(at, "scale"))};
            }
        }
    }
    d.named = ReadNamed(Member(root, "named"), "named");

    const Json& elements = Member(root, "elements");
    if (!elements.is_null()) {
        if (!elements.is_array()) Fail("elements", "must be an array");
        for (size_t i = 0; i < elements.size(); ++i)
            d.elements.push_back(ReadElement(elements[i], Index("elements", i), i));
    }
    CheckMembers(d);
    return d;
}

// ---------------------------------------------------------------------------
// Into the host, all or nothing.

bool PutNamed(const NamedDataStore::Owner& owner, const std::vector<NamedDatum>& named) {
    // Stops at the first refusal and leaves the earlier records in place; undoing them is left to
    // the caller.
    for (const NamedDatum& n : named)
        if (!NamedDataStore::Get().Put(owner, n.id, n.name, n.data.data(), n.data.size())) return false;
    return true;
}

void Apply(ParsedDrawing& d) {
    DrawingModel& model = DrawingModel::Get();
    // Starting from an empty drawing is what makes the way back simple: named data found on
    // failure came from this load.
    if (!model.Order().empty()) Fail("", "the host's drawing already holds elements");
    HostDrawingState& state = HostDrawingState::Get();
    NamedDataStore::Owner drawingOwner = NamedDataStore::OfDrawing(kDocumentHandle);
    if (!NamedDataStore::Get().Records(drawingOwner).empty()) Fail("", "the host's drawing already holds named data");

    std::vector<ElementHandle> handles;
    try {
        for (size_t i = 0; i < d.elements.size(); ++i) {
            ParsedElement& e = d.elements[i];
            uint32_t sizes[3] = {0, 0, 0};
            void* blocks[3] = {nullptr, nullptr, nullptr};
            if (e.record.common.header.type == kText) {
                // The pointers lead into d, which stays alive for the whole of Apply; data() of a
                // string ends in a zero.
                e.record.text.string = e.string.data();
            } else if (e.record.common.header.type == kSpline) {
                e.record.spline.knots = e.knots.data();
                e.record.spline.weights = e.weights.empty() ? nullptr : e.weights.data();
                e.record.spline.controlPoints = e.controls.data();
            } else if (e.record.common.header.type == kBoxedData) {
                for (int k = 0; k < 3; ++k) {
                    blocks[k] = e.hasBlock[k] ? e.blocks[k].data() : nullptr;
                    sizes[k] = static_cast<uint32_t>(e.blocks[k].size());
                }
            }
            ElementHandle h = model.Insert(e.record.bytes);
            if (h == 0) Fail(Index("elements", i), "the host refused the element");
            // Noted at once, so that a failure in the blocks, named data or properties below also
            // takes this element out again.
            handles.push_back(h);
            // The blocks go in from an aligned array of their addresses.
            if (e.record.common.header.type == kBoxedData && (blocks[0] || blocks[1] || blocks[2]) &&
                !model.SetBlocks(h, blocks, sizes))
                Fail(Key(Index("elements", i), "blocks"), "the host refused the blocks");
            if (!PutNamed(NamedDataStore::OfElement(h), e.named))
                Fail(Index("elements", i) + ".named", "the host refused the named data");
            if (!e.properties.Empty() && !PutProperties(h, e.properties))
                Fail(Index("elements", i) + ".properties", "the host refused the properties");
        }
        // Members need a second pass, because a group may name an element that is inserted after
        // it. Id 3 is handles[2].
        for (size_t i = 0; i < d.elements.size(); ++i)
            for (size_t k = 0; k < d.elements[i].members.size(); ++k)
                if (!model.AddMember(handles[i], handles[d.elements[i].members[k] - 1]))
                    Fail(Index(Index("elements", i) + ".members", k), "the host refused the member");
        if (!PutNamed(drawingOwner, d.named)) Fail("named", "the host refused the named data");
    } catch (const Failure&) {
        // Takes the elements out in the reverse of their order of insertion, then the drawing's
        // named data, and passes the same failure on.
        for (auto it = handles.rbegin(); it != handles.rend(); ++it) model.Delete(*it);
        NamedDataStore::Get().RemoveAll(drawingOwner);
        throw;
    }
    // The drawing state goes in last: nothing after this can fail.
    if (d.nameGiven) std::memcpy(state.info.name, d.info.name, sizeof d.info.name);
    // Copied without a flag: a file without a second name clears the host's.
    std::memcpy(state.info.secondName, d.info.secondName, sizeof d.info.secondName);
    state.info.drawingScale = d.info.drawingScale;
    if (d.unitGiven) state.info.lineExtensionUnit = d.info.lineExtensionUnit;
    for (int g = 0; g < kLayerGroupCount; ++g) {
        auto it = d.layerGroups.find(g);
        // A group the file does not mention is set as well, to all on at the drawing scale, so no
        // earlier setting of the host shows through.
        uint16_t visible = it == d.layerGroups.end() ? 0xFFFF : it->second.first;
        double scale = it == d.layerGroups.end() ? d.info.drawingScale : it->second.second;
        state.layers.visibility[g] = visible;
        state.subLayers.visibility[g] = visible;
        state.SetGroupScale(g, scale);
    }
    state.layers.currentLayer = d.currentLayer;
}

// ---------------------------------------------------------------------------
// Canonical text: two-space indentation, arrays of plain values on one line.

bool IsFlat(const Json& j) {
    for (const Json& v : j)
        if (v.is_structured()) return false;
    return true;
}

void Print(const Json& j, int indent, std::string& out) {
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t n = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The key goes through dump to get its quotes and escapes.
            out += pad + Json(it.key()).dump() + ": ";
            Print(it.value(), indent + 2, out);
            // n counts the members written, so the last one gets no comma, which JSON forbids.
            out += ++n < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
    } else if (j.is_array() && !j.empty() && !IsFlat(j)) {
        out += "[\n";
        // Reached by arrays with structured entries: a list of control points takes a line for
        // each point, while the point itself, [0.0, 1.0], stays on one.
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad;
            Print(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "]";
    } else if (j.is_array()) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
        out += "]";
    } else {
        out += j.dump();
    }
}

Json WriteElement(ElementHandle h, uint32_t id, const std::map<ElementHandle, uint32_t>& ids) {
    const DrawingModel& model = DrawingModel::Get();
    const ElementEntry* entry = model.Find(h);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(model.Record(h));
    const TypeSchema* schema = SchemaOf(model.Type(h));
    Json o = Json::object();
    o["id"] = id;
    o["type"] = schema ? schema->name : "unknown";
    // An element without a table keeps its place with id and type alone, so the ids after it still
    // match. Parse does not take the type name unknown.
    if (schema == nullptr) return o;
    WriteFields(bytes, FieldsOf(*schema), o);
    if (schema->type == kText) {
        // The string is taken from the entry, as are a spline's arrays, and not through the
        // record's own pointers.
        o["string"] = SjisToUtf8(entry->string ? entry->string : "");
    } else if (schema->type == kSpline) {
        // The copy supplies the counts and flags; a null array in the entry ends its loop before
        // the first read.
        SplineRecord s = Load<SplineRecord>(bytes);
        Json knots = Json::array(), weights = Json::array(), controls = Json::array();
        for (int i = 0; entry->knots && i < s.knotCount; ++i) knots.push_back(WriteDouble(entry->knots[i]));
        for (int i = 0; entry->controlPoints && i < s.controlCount; ++i) {
            Point2D p = Load<Point2D>(reinterpret_cast<const uint8_t*>(entry->controlPoints + i));
            controls.push_back(Json::array({WriteDouble(p.x), WriteDouble(p.y)}));
        }
        o["knots"] = knots;
        // Written under the same condition ReadElement sets: weights are required for a rational
        // spline and refused for others.
        if (s.splineFlags & kSplineRational) {
            for (int i = 0; entry->weights && i < s.controlCount; ++i) weights.push_back(WriteDouble(entry->weights[i]));
            o["weights"] = weights;
        }
        o["controls"] = controls;
    } else if (schema->type == kBoxedData) {
        Json blocks = Json::array();
        bool any = false;
        for (int k = 0; k < 3; ++k) {
            // A block the host holds no copy of (kept as the caller's address) cannot be saved.
            if (entry->blocks[k] != nullptr && entry->blockSizes[k] > 0) {
                blocks.push_back(Hex(static_cast<const uint8_t*>(entry->blocks[k]), entry->blockSizes[k]));
                any = true;
            } else {
                // A null holds the place so later blocks keep their numbers; when all three are
                // null the key is left out.
                blocks.push_back(nullptr);
            }
        }
        if (any) o["blocks"] = blocks;
    } else if (!entry->members.empty()) {
        Json members = Json::array();
        // The whole map is built before the first element is written, so a member later in the
        // order is found; at() throws for a handle outside the map.
        for (ElementHandle m : entry->members) members.push_back(ids.at(m));
        o["members"] = members;
    }
    std::vector<NamedDatum> named = NamedDataStore::Get().Records(NamedDataStore::OfElement(h));
    if (!named.empty()) o["named"] = WriteNamed(named);
    StoredProperties properties = PropertiesOf(h);
    if (!properties.Empty()) o["properties"] = WriteProperties(properties);
    return o;
}

}  // namespace

// Parses without touching the host. scale may be null and is set on success only.
bool CheckDrawingText(const std::string& text, DrawingError& error, double* scale) {
    try {
        ParsedDrawing d = Parse(text);
        if (scale != nullptr) *scale = d.info.drawingScale;
    } catch (const Failure& f) {
        error = DrawingError{f.place, f.message};
        return false;
    }
    return true;
}

// A refusal by the host leaves no inserted elements behind, since Apply takes them back before the
// failure arrives here.
bool LoadDrawingText(const std::string& text, DrawingError& error) {
    try {
        ParsedDrawing d = Parse(text);
        Apply(d);
    } catch (const Failure& f) {
        error = DrawingError{f.place, f.message};
        return false;
    }
    return true;
}

bool LoadDrawingFile(const std::string& path, DrawingError& error) {
    // Binary mode hands over the bytes as they are, without conversion of line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = DrawingError{"", "cannot read " + path};
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadDrawingText(text.str(), error);
}

std::string SaveDrawingText() {
    const DrawingModel& model = DrawingModel::Get();
    const HostDrawingState& state = HostDrawingState::Get();
    Json root = Json::object();
    root["format"] = kFormatName;
    root["version"] = kFormatVersion;
    WriteFields(reinterpret_cast<const uint8_t*>(&state.info), kDrawingFields, root);

    Json layers = Json::object();
    // Left out at 0, the value Parse starts from.
    if (state.layers.currentLayer != 0) layers["current"] = static_cast<uint16_t>(state.layers.currentLayer);
    Json groups = Json::array();
    for (int g = 0; g < kLayerGroupCount; ++g) {
        uint16_t visible = state.layers.visibility[g];
        double scale = state.GroupScale(g);
        // Skipped groups are the ones Apply sets to the same values by itself. The bytes are
        // compared, so a NaN equals the same NaN and 0.0 differs from -0.0.
        if (visible == 0xFFFF && std::memcmp(&scale, &state.info.drawingScale, sizeof scale) == 0) continue;
        Json o = Json::object();
        o["group"] = g;
        if (visible != 0xFFFF) o["visible"] = visible;
        o["scale"] = WriteDouble(scale);
        groups.push_back(o);
    }
    if (!groups.empty()) layers["groups"] = groups;
    if (!layers.empty()) root["layers"] = layers;
    std::vector<NamedDatum> named = NamedDataStore::Get().Records(NamedDataStore::OfDrawing(kDocumentHandle));
    if (!named.empty()) root["named"] = WriteNamed(named);

    std::map<ElementHandle, uint32_t> ids;
    // The right side is evaluated before ids[h] adds its entry, so the first element gets 1 and
    // not 2.
    for (ElementHandle h : model.Order()) ids[h] = static_cast<uint32_t>(ids.size() + 1);
    Json elements = Json::array();
    for (ElementHandle h : model.Order()) elements.push_back(WriteElement(h, ids[h], ids));
    root["elements"] = elements;

    std::string out;
    Print(root, 0, out);
    return out + "\n";
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes what is still buffered, so a full disk shows in the test below; without it
    // that failure would pass unseen.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool SaveDrawingFile(const std::string& path, std::string& error) {
    return WriteTextFile(path, SaveDrawingText(), error);
}

}  // namespace simhost

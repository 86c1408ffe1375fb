#include "relations/text_split.h"

#include <cstdlib>
#include <cstring>

#include "dimension/element_codes.h"
#include "dimension/number_format.h"
#include "dimension/units.h"
#include "geometry/text_metrics.h"
#include "host/command_state.h"
#include "host/element_storage.h"
#include "host/groups.h"
#include "relations/group_relations.h"
#include "relations/relation_records.h"

namespace kovren::relations {

namespace {

constexpr size_t kMaxText = kSplitTextSize - 1;
constexpr int kKindAccumulated = 7;
constexpr int kKindAccumulatedB = 14;

int keepSeparators = 0;
int overridePending = 0;
char overrideText[kSplitTextSize] = {};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == ',' || c == ' '; }
// What may follow the last digit of a number.
bool EndsDigits(char c) { return c == '\0' || c == '.' || c == ')'; }
bool IsNumberChar(char c) { return IsDigit(c) || c == '-' || c == '.' || IsSeparator(c) || c == dimension::kInchMark; }

// At most 255 bytes of the text, never half of a double-byte character.
void CopyCut(char* out, const char* text) {
    size_t n = 0;
    while (text != nullptr && text[n] != '\0') {
        size_t step = geometry::IsDbcsLeadByte(text + n) && text[n + 1] != '\0' ? 2 : 1;
        if (n + step > kMaxText) break;
        n += step;
    }
    if (n > 0) std::memcpy(out, text, n);
    out[n] = '\0';
}

void PutPiece(char* out, const char* from, size_t n) {
    if (out == nullptr) return;
    std::memcpy(out, from, n);
    out[n] = '\0';
}

void PutPieces(char* prefix, char* number, char* suffix, const char* p, const char* n, const char* s) {
    PutPiece(prefix, p, std::strlen(p));
    PutPiece(number, n, std::strlen(n));
    PutPiece(suffix, s, std::strlen(s));
}

// Where the number starts: the first digit or "-" that is the last
// character, or is followed by an end of a number, or by a digit or a
// separator and then an end, a digit or a separator. Escapes and
// double-byte characters are stepped over whole.
size_t NumberStart(const char* t) {
    size_t i = 0;
    while (t[i] != '\0') {
        if (t[i] == '\\' && (t[i + 1] == 'U' || t[i + 1] == 'u')) {
            for (int k = 0; k < 7 && t[i] != '\0'; ++k) ++i;
            continue;
        }
        if (geometry::IsDbcsLeadByte(t + i) && t[i + 1] != '\0') {
            i += 2;
            continue;
        }
        if (IsDigit(t[i]) || t[i] == '-') {
            char next = t[i + 1];
            if (EndsDigits(next)) return i;
            if (IsDigit(next) || IsSeparator(next)) {
                char after = t[i + 2];
                if (IsDigit(after) || IsSeparator(after) || EndsDigits(after)) return i;
            }
        }
        ++i;
    }
    return i;
}

void ParseText(const char* t, int* kind, char* prefix, char* number, char* suffix) {
    size_t start = NumberStart(t);
    if (t[start] == '-' && start > 0) ++start;  // a dash after a prefix belongs to it
    PutPiece(prefix, t, start);
    char digits[kSplitTextSize];
    size_t n = 0;
    int grouping = 0;
    size_t i = start;
    for (; IsNumberChar(t[i]); ++i) {
        if (IsSeparator(t[i])) {
            if (grouping == 0) grouping = t[i] == ',' ? 1 : 2;
            if (keepSeparators == 0) continue;
        }
        digits[n++] = t[i];
    }
    PutPiece(number, digits, n);
    PutPiece(suffix, t + i, std::strlen(t + i));
    if (kind != nullptr) *kind = grouping;
}

// The value text of a record, as the record's number format writes it.
void FormatRecordNumber(const RelationRecord& record, int dimensionKind, host::LayerCode layer, char* out) {
    double value = record.value;
    double base = 0.0;
    if (dimensionKind == kKindAccumulated || dimensionKind == kKindAccumulatedB)
        base = GetBaseTextStoredValue(host::GetOwningGroup(record.text));
    if (dimensionKind == kKindAccumulated) value -= base;
    double scale = 1.0;
    if (GetGroupRelationScale(record.text, &scale) != 0) value *= scale;
    if (dimensionKind != dimension::kKindAngular) host::ConvertLengthToReal(layer, &value);
    if (dimensionKind == kKindAccumulated || dimensionKind == kKindAccumulatedB) value += base;
    value = dimension::FromMillimetresInUnit(GetGroupUnitCode(record.text), value);
    int suppress = 0;
    GetStoredZeroSuppression(record.text, &suppress);
    dimension::FormatDimensionNumber(value, out, suppress != 0 ? 4 : 3, record.decimalsCode, record.groupingKind,
                                     kSplitTextSize);
}

// Splits the text around its record's number and drops the pieces of the
// number that a differently rounded text shows around it. False when the
// number is not in the text.
bool SplitByRecord(const RelationRecord& record, int dimensionKind, host::LayerCode layer, const char* text,
                   char* prefix, char* number, char* suffix) {
    char formatted[kSplitTextSize];
    FormatRecordNumber(record, dimensionKind, layer, formatted);
    if (SplitAroundNumber(formatted, text, prefix, number, suffix) == 0) return false;
    if (GetGroupUnitCode(record.text) == dimension::kUnitInch && suffix[0] == dimension::kInchMark)
        std::memmove(suffix, suffix + 1, std::strlen(suffix));
    if (HasCurrentRelationRecord(record.text) == 0) {
        if (std::atof(prefix) >= 1.0) prefix[0] = '\0';
        if (std::atof(suffix) >= 1.0) suffix[0] = '\0';
    }
    if (std::strncmp(suffix, ".0", 2) == 0 && std::atof(text) >= 1.0) suffix[0] = '\0';
    if (std::atof(suffix) > 0.0) suffix[0] = '\0';
    return true;
}

}  // namespace

void SetSplitTextOverride(const char* text) {
    overridePending = text != nullptr ? 1 : 0;
    CopyCut(overrideText, text);
}

void SetKeepGroupSeparators(int flag) { keepSeparators = flag; }

int CountFormattedDecimals(double value, int* count) {
    char text[dimension::kNumberTextSize];
    dimension::FormatDimensionNumber(value, text, 1, host::GetHostDecimalPlaces(), dimension::kGroupingFromFile);
    int n = 0;
    const char* point = std::strchr(text, '.');
    // Digits only: an inch mark after them is no decimal.
    if (point != nullptr)
        for (const char* p = point + 1; IsDigit(*p); ++p) ++n;
    if (count != nullptr) *count = n;
    return 1;
}

int SplitAroundNumber(const char* numberText, const char* text, char* prefix, char* number, char* suffix) {
    PutPieces(prefix, number, suffix, "", "", "");
    char wanted[kSplitTextSize];
    char t[kSplitTextSize];
    CopyCut(wanted, numberText);
    CopyCut(t, text);
    size_t length = std::strlen(wanted);
    if (length == 0) return 0;
    // Whole characters only: a match never starts inside one.
    char scratch[8];
    for (const char* p = t; p != nullptr && *p != '\0'; p = geometry::NextTextChar(p, scratch)) {
        if (std::strncmp(p, wanted, length) != 0) continue;
        size_t j = static_cast<size_t>(p - t);
        char digits[kSplitTextSize];
        size_t n = 0;
        for (size_t i = 0; i < length; ++i)
            if (!IsSeparator(p[i])) digits[n++] = p[i];
        PutPiece(prefix, t, j);
        PutPiece(number, digits, n);
        PutPiece(suffix, p + length, std::strlen(p + length));
        return 1;
    }
    return 0;
}

int SplitDimensionText(host::ElementHandle text, int* kind, char* prefix, char* number, char* suffix) {
    char own[kSplitTextSize];
    char parsed[kSplitTextSize];
    char front[kSplitTextSize] = {};
    char digits[kSplitTextSize] = {};
    char back[kSplitTextSize] = {};
    PutPieces(prefix, number, suffix, "", "", "");
    // The override is for this split alone, whichever way it ends.
    bool useOverride = overridePending != 0;
    std::memcpy(parsed, overrideText, sizeof parsed);
    SetSplitTextOverride(nullptr);

    host::ElementBuffer buffer{};
    if (text == 0 || host::ReadElement(text, 0, &buffer) == 0 || buffer.common.header.type != host::kText) return 0;
    int dimensionKind = dimension::GetDimensionKind(buffer.common.header.code);
    CopyCut(own, buffer.text.string);

    RelationRecord record{};
    record.text = text;
    if (ReadRelationRecord(&record) == 1) {
        if (kind != nullptr) *kind = record.groupingKind;
        if (SplitByRecord(record, dimensionKind, buffer.text.header.layer, own, front, digits, back)) {
            PutPieces(prefix, number, suffix, front, digits, back);
            return 1;
        }
    }
    if (!useOverride) std::memcpy(parsed, own, sizeof parsed);
    ParseText(parsed, kind, front, digits, back);
    PutPieces(prefix, number, suffix, front, digits, back);
    return 1;
}

}  // namespace kovren::relations

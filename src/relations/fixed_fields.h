// The fixed-width field codec of named-data texts: fields follow each other
// without separators, each exactly its width in characters, so a reader finds
// them by position alone.
#pragma once

#include <cstddef>

namespace kovren::relations {

constexpr int kMaxFieldWidth = 63;
// What a reader keeps of a stored text and what a writer may produce: 511
// characters and the zero.
constexpr size_t kRecordTextSize = 512;

// Writers append one field to the zero-terminated text in a buffer of
// `size` bytes. Each answers 1, or 0 with the text unchanged when the width
// is outside 0-63 or the field would not fit with the zero.
//
// Fixed point with `width` decimals, cut to `width` characters; magnitudes
// of at least 999999999 or at most 1e-12, and values that are not finite,
// are written as 0.0 so that the field keeps its width.
int AppendFixedDouble(char* text, size_t size, double value, int width);
// Right-aligned and blank-filled, cut to its leading `width` characters.
int AppendFixedInt(char* text, size_t size, int value, int width);
// Left-aligned and blank-filled, cut to `width` characters (a null string
// is empty).
int AppendFixedText(char* text, size_t size, const char* string, int width);

// Readers take the characters [from, to) of the zero-terminated text (of
// its first 511 at most); a negative `to` runs to the end of the text.
// Characters past the end are not there: a field that lies beyond it reads
// as empty, so as 0.
double ParseFixedDouble(const char* text, double* value, int from, int to);
// Digits beyond the range of an int give its limit.
int ParseFixedInt(const char* text, int* value, int from, int to);
// The field's characters without any blank, cut to `size` - 1 and
// terminated; answers the length kept.
int ParseFixedTextNoBlanks(const char* text, char* out, size_t size, int from, int to);

// Fields one after the other: each call writes or reads the next field.
// The writer's `ok` turns 0 at the first field that did not fit.
struct FieldWriter {
    char* text;
    size_t size;
    int ok = 1;
    FieldWriter(char* buffer, size_t bytes) : text(buffer), size(bytes) {
        if (text != nullptr && size > 0) text[0] = '\0';
        else ok = 0;
    }
    void Real(double value, int width) { ok &= AppendFixedDouble(text, size, value, width); }
    void Integer(int value, int width) { ok &= AppendFixedInt(text, size, value, width); }
    void Text(const char* string, int width) { ok &= AppendFixedText(text, size, string, width); }
};
struct FieldReader {
    const char* text;
    int position = 0;
    explicit FieldReader(const char* record) : text(record) {}
    double Real(int width) {
        position += width;
        return ParseFixedDouble(text, nullptr, position - width, position);
    }
    int Integer(int width) {
        position += width;
        return ParseFixedInt(text, nullptr, position - width, position);
    }
    // A width of -1 takes the rest of the text.
    void Text(char* out, size_t size, int width) {
        int from = position;
        position = width < 0 ? static_cast<int>(kRecordTextSize) : position + width;
        ParseFixedTextNoBlanks(text, out, size, from, width < 0 ? -1 : position);
    }
};

// A stored datum as the zero-terminated record text: at most 511 bytes of
// it, and nothing after an inner zero byte. Answers the length kept.
int CopyStoredText(const void* data, int length, char* text, size_t size = kRecordTextSize);

}  // namespace kovren::relations

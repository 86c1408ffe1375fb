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

// Readers take the characters [from, to) of the zero-terminated text; a
// negative `to` runs to the end of the text. Characters past the end of the
// text are not there: a field that lies beyond it reads as empty, so as 0.
double ParseFixedDouble(const char* text, double* value, int from, int to);
// Digits beyond the range of an int give its limit.
int ParseFixedInt(const char* text, int* value, int from, int to);
// The field's characters without any blank, cut to `size` - 1 and
// terminated; answers the length kept.
int ParseFixedTextNoBlanks(const char* text, char* out, size_t size, int from, int to);

// A stored datum as the zero-terminated record text: at most 511 bytes of
// it, and nothing after an inner zero byte. Answers the length kept.
int CopyStoredText(const void* data, int length, char* text, size_t size = kRecordTextSize);

}  // namespace kovren::relations

// Working back from a stored dimension text to its number: the decimals a
// formatted value shows, and the split of a value text into prefix, number
// and suffix. A text with a relation record is split around the number its
// record gives; any other text is parsed.
#pragma once

#include <cstddef>

#include "host/element_records.h"

namespace kovren::relations {

// Result buffers take at least this much: every text is cut to 255 bytes
// (never through a double-byte character) before it is split.
constexpr size_t kSplitTextSize = 256;

// The digits after the point of the value formatted with the host's
// decimal places. Answers 1.
int CountFormattedDecimals(double value, int* count);

// 1 with the pieces and the grouping kind (0 none, 1 ",", 2 " "); 0 with
// empty pieces for anything but a text element. Null outputs are skipped.
int SplitDimensionText(host::ElementHandle text, int* kind, char* prefix, char* number, char* suffix);

// Splits the text at the first whole occurrence of the number text; the
// number goes out without "," and " ". 0 with empty pieces when the number
// text is empty or not found.
int SplitAroundNumber(const char* numberText, const char* text, char* prefix, char* number, char* suffix);

// The next SplitDimensionText without a record to split around parses this
// text instead of the element's (cut to 255 bytes); any next split uses it
// up. A null text drops a pending one.
void SetSplitTextOverride(const char* text);
// While on, the parse keeps "," and " " in the number.
void SetKeepGroupSeparators(int flag);

}  // namespace kovren::relations

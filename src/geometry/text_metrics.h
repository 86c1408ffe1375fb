// Text metrics: characters of Shift-JIS strings with "\U+XXXX" escapes, run
// lengths, text boxes for the eleven justifications and their corners.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"

namespace kovren::geometry {

using host::TextAttributeRecord;
using host::TextRecord;

// Characters. A character is an escape "\U+" with four more bytes, a lead
// byte with the byte after it, or a single byte. No operation here reads past
// the terminating NUL: an escape needs its seven bytes before the NUL, and a
// lead byte right before the NUL is a character of one byte.
int IsDbcsLeadByte(const char* p);
int IsUnicodeEscape(const char* p);
// The converted character in a static buffer (valid until the next
// conversion), or null when p holds no escape or its code has no character.
const char* UnicodeEscapeToSjis(const char* p);
int IsSingleByteChar(const char* p);
// Characters of a string: double-byte characters and converting escapes count
// one each; an escape that does not convert counts as its seven bytes.
uint16_t CountTextChars(const char* text);
// Copies the character at p into buffer (at least 8 bytes) and returns the
// position after it, or null at the end of the string.
const char* NextTextChar(const char* p, char* buffer);
int LastTextChar(const char* text, char* buffer);

// Run lengths: mode 0 along the baseline, any other mode down the column.
double TextRunLength(int mode, const char* text, const TextAttributeRecord* record);
double TextRunLengthNoSpacing(int mode, const char* text, const TextAttributeRecord* record);

// Boxes and corners.
void TextBoxFromString(TextBox* out, const char* text, double x, double y, const TextAttributeRecord* record);
int TextBoxFromStringWithOffset(const char* text, double x, double y, const TextAttributeRecord* record,
                                TextBox* out);
Point2D RotatePointAbout(double x, double y, double cx, double cy, double angle);
int UpdateTextElementBox(TextRecord* element);
int TextBoxCorners(const TextBox* box, Point2D* c1, Point2D* c2, Point2D* c3, Point2D* c4);
int TextElementCorners(TextRecord* element, Point2D* c1, Point2D* c2, Point2D* c3, Point2D* c4);

}  // namespace kovren::geometry

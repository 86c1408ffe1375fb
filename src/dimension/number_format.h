// The dimension number formatter: decimals or rounding to tens, hundreds
// and thousands, zero suppression, digit grouping and the inch mark. Every
// number text of the library comes from here.
#pragma once

#include <cstddef>

namespace kovren::dimension {

constexpr size_t kNumberTextSize = 256;  // 255 characters and the zero
constexpr int kSettingsDecimals = -10;
constexpr int kGroupingFromFile = -1;
constexpr int kGroupingNone9 = 9;
constexpr char kInchMark = '"';

// Styles: 0 the settings pages' lengths; 1 (and any other value) a
// dimension value under the settings; 3 and 4 as 1 with zero suppression
// off and on. decimals -10 takes the settings' code, else its low byte;
// grouping -1 takes "DimComma_Qty", 9 means none. Answers 1; 0 with the
// empty text for a value that has no text of at most size - 1 characters
// (not finite, or too large).
int FormatDimensionNumber(double value, char* out, int style, int decimals, int grouping,
                          size_t size = kNumberTextSize);
// Six decimals without grouping and without the inch mark.
void FormatValueSixDecimals(double value, char* out, size_t size = kNumberTextSize);

// Characters of a Shift-JIS text: a lead byte and the byte after it count
// one.
int CountDbcsChars(const char* text);
// The decimals code of the host's current dimension format.
int GetSettingsDecimals();
// While on, the inch mark follows the unit given here alone.
void SetInchMarkOverride(int on, int unit);

}  // namespace kovren::dimension

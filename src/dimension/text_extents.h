// Widths of strings as they will be drawn, measured in a text record that
// lives only in memory: nothing is stored in the drawing.
#pragma once

#include "host/element_records.h"

namespace kovren::dimension {

// In the host's current text attributes (the dimension text style when
// "Stylele_Flg" is set or the settings are overridden), at the height, in
// paper units.
double MeasureTextExtent(const char* text, host::LayerCode layer, double height);
// In the attributes of a text record; 0.0 when the record is not a text.
double MeasureTextRecordExtent(const char* text, host::TextRecord record, double height);
// A tolerance text in the dimension text style of the effective settings at
// the tolerance text height; 0.0 for an empty string.
double MeasureStringWidth(const char* text);
// The fit symbol, the deviations and their gaps as the value-text record
// describes them.
double ToleranceBlockWidthOfRecord();

}  // namespace kovren::dimension

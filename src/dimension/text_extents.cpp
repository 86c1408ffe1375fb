/*
 * Measures strings by filling a temporary text record, laying it out flat at the origin and taking
 * the distance between two corners of its box. The three string measures differ in where the
 * attributes and the height come from, and all end in MeasureLaidText. ToleranceBlockWidthOfRecord
 * adds up such widths for the fields of the value-text record, together with the gaps from the
 * effective settings.
 */
#include "dimension/text_extents.h"

#include <cmath>
#include <cstring>

#include "dimension/attribute_file.h"
#include "dimension/settings_override.h"
#include "dimension/value_text_record.h"
#include "geometry/text_metrics.h"
#include "geometry/vectors.h"
#include "host/command_state.h"
#include "host/drawing_info.h"

namespace kovren::dimension {

namespace {

constexpr uint8_t kMeasureJustification = 6;
constexpr uint8_t kToleranceJustification = 3;

host::TextRecord BlankText() {
    host::TextRecord record;
    std::memset(&record, 0, sizeof record);
    record.header.type = host::kText;
    return record;
}

// Lays the string horizontally at the origin and measures its box from the
// bottom-left to the bottom-right corner.
double MeasureLaidText(const char* text, host::TextRecord* record) {
    if (text == nullptr) return 0.0;
    const size_t length = std::strlen(text);
    // The record borrows the caller's string for the length of the measurement and does not own
    // it.
    record->string = const_cast<char*>(text);  // only read
    // The count field has 16 bits; a longer string is capped at 65535, where a plain cast would
    // turn 65536 into 0.
    record->characterCount = static_cast<uint16_t>(length < 0xFFFF ? length : 0xFFFF);
    const geometry::Point2D direction = geometry::UnitVectorFromAngle(0.0);
    // Direction and position are overwritten so that a slanted text taken from the drawing is
    // measured like a level one.
    record->attributes.directionCos = direction.x;
    record->attributes.directionSin = direction.y;
    record->position.point = {0.0, 0.0};
    if (!geometry::UpdateTextElementBox(record)) return 0.0;  // no characters
    geometry::Point2D c1, c2, c3, c4;
    geometry::TextElementCorners(record, &c1, &c2, &c3, &c4);
    return geometry::Distance2D(c2, c3);
}

// Height, flags and justification are left out on purpose of the caller, which sets them itself
// after this call.
void TakeTextStyle(host::TextAttributeRecord* to, const host::TextAttributeRecord& from) {
    to->style = from.style;
    std::memcpy(to->fontName, from.fontName, sizeof to->fontName);
    to->widthFactor = from.widthFactor;
    to->spacing = from.spacing;
}

// A fixed text field up to its first zero.
template <size_t N>
double FieldWidth(const char (&field)[N]) {
    // One byte more than the field, because a field filled to its last byte has no zero of its
    // own.
    char text[N + 1];
    const size_t n = strnlen(field, N);
    std::memcpy(text, field, n);
    text[n] = '\0';
    return MeasureStringWidth(text);
}

}  // namespace

double MeasureTextExtent(const char* text, host::LayerCode layer, double height) {
    DimensionSettingsBlocks settings;
    settings.ReadEffective();
    int styleFlag = 1;
    ReadTextFlagSettings(&styleFlag, nullptr, nullptr, nullptr, nullptr);
    // An override forces the dimension text style, whatever the flag in the attribute file says.
    if (GetSettingsOverrideMode() != 0) styleFlag = 1;

    host::TextRecord record = BlankText();
    // Fills the whole attribute block, so the height, style, flags and justification have to be
    // set after it.
    host::GetTextAttributes(&record.attributes);
    record.header.layer = layer;
    record.attributes.height = height;
    if (styleFlag != 0) TakeTextStyle(&record.attributes, settings.text);
    record.attributes.flags = static_cast<uint16_t>(record.attributes.flags | host::kTextPaperUnits);
    record.attributes.justification = kMeasureJustification;
    return MeasureLaidText(text, &record);
}

// The record comes by value, so the changes to height, flags and justification do not reach the
// caller's text.
double MeasureTextRecordExtent(const char* text, host::TextRecord record, double height) {
    if (record.header.type != host::kText) return 0.0;
    if (host::GetTextSizeMode() == 2) {
        record.attributes.height = height;
        record.attributes.flags = static_cast<uint16_t>(record.attributes.flags | host::kTextPaperUnits);
    } else {
        const double scale = host::GetDrawingScale();
        // Outside mode 2 the height is turned into drawing units and the paper flag is cleared: 3
        // at scale 50 becomes 0.06. A scale of 0 or less leaves the height as given.
        record.attributes.height = scale > 0.0 ? height / scale : height;
        record.attributes.flags = static_cast<uint16_t>(record.attributes.flags & ~host::kTextPaperUnits);
    }
    record.attributes.justification = kMeasureJustification;
    return MeasureLaidText(text, &record);
}

double MeasureStringWidth(const char* text) {
    if (text == nullptr || text[0] == '\0') return 0.0;
    DimensionSettingsBlocks settings;
    settings.ReadEffective();
    host::TextRecord record = BlankText();
    record.attributes = settings.text;
    record.header.layer = settings.geometry.dimensionLayer;
    // A text height of 3 and a factor of 0.5 give 1.5. This has to follow the copy of the
    // attributes, which brings the full height.
    record.attributes.height = settings.text.height * settings.format.toleranceTextFactor;
    record.attributes.flags = static_cast<uint16_t>(record.attributes.flags | host::kTextPaperUnits);
    record.attributes.justification = kToleranceJustification;
    return MeasureLaidText(text, &record);
}

double ToleranceBlockWidthOfRecord() {
    const DimensionValueTextRecord& r = ValueTextRecord();
    const double fit = FieldWidth(r.fitSymbol);
    const double upper = FieldWidth(r.upperText);
    const double lower = FieldWidth(r.lowerText);
    DimensionSettingsBlocks settings;
    settings.ReadEffective();
    double total = 0.0;
    // A gap counts only together with its text, so a record without any tolerance text gives 0.
    if (fit > 0.0) total += settings.geometry.fitSymbolGap + fit;
    if (upper > 0.0 || lower > 0.0) total += settings.geometry.deviationGap;
    double deviations = 0.0;
    if (upper > 0.0) deviations = upper;
    // Only the wider deviation counts, and their gap counts once. A fit symbol of 4 with gap 1 and
    // deviations of 6 and 5 with gap 2 make 5 + 2 + 6 = 13.
    if (lower > 0.0 && lower > deviations) deviations = lower;
    return total + deviations;
}

}  // namespace kovren::dimension

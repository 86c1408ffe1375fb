/*
 * Decides whether dimension settings come from the host or from blocks that a command has stored.
 * StoreDimensionSettingsOverride fills the blocks and switches them on,
 * GetEffectiveDimensionSettings reads them while they are on, and EndSettingsOverride switches
 * back to the host. A scale factor has to be set before the store, because it is multiplied in at
 * that moment. The text colour, change mode and angle extension values are separate and are not
 * reset by the end of an override.
 */
#include "dimension/settings_override.h"

#include <cstring>

#include "dimension/attribute_file.h"
#include "dimension/element_codes.h"
#include "host/command_state.h"
#include "host/drawing_info.h"
#include "host/host_settings.h"

namespace kovren::dimension {

namespace {

struct StoredSettings {
    ElementAttributes extensionLines;
    ElementAttributes dimensionLine;
    TextAttributeRecord text;
    DimFormatSettings format;
    DimGeometrySettings geometry;
};

// Separate from storedOn: BeginSettingsOverride raises only this mode, and storing blocks raises
// only storedOn, so one can be on without the other.
int overrideMode = 0;
int storedOn = 0;
// Room for one value, so each begin needs its end before the next begin; a second begin would save
// the mode that the first one requested.
int savedTextSizeMode = 0;
double scaleFactor = 1.0;
StoredSettings stored{};
int textColourOverride = -1;
int changeDimMode = 0;
int angleExtensionFlag = 0;

// The drawing scale when the drawing can be read and it is above 0, else 0.
double ReadableDrawingScale() {
    static host::DrawingInfoBlock info;
    // Written as a negated comparison so that a scale that is not a number is refused too.
    if (!host::ReadDrawingInfo(&info) || !(info.drawingScale > 0.0)) return 0.0;
    return info.drawingScale;
}

}  // namespace

int DimensionSettingsBlocks::ReadHost() {
    return host::GetDimensionSettings(&extensionLines, &dimensionLine, &text, &format, &geometry);
}

int DimensionSettingsBlocks::ReadEffective() {
    return GetEffectiveDimensionSettings(&extensionLines, &dimensionLine, &text, &format, &geometry);
}

int GetSettingsOverrideMode() { return overrideMode; }

int BeginSettingsOverride() {
    savedTextSizeMode = host::GetTextSizeMode();
    int result = static_cast<int>(host::SetTextSizeMode(2));
    overrideMode = 1;
    return result;
}

void BeginStoredSettingsOverride(int mode) {
    // Other modes change nothing, not even the text size mode, so no end is needed after them.
    if (mode <= 0) return;
    storedOn = 1;
    savedTextSizeMode = host::GetTextSizeMode();
    host::SetTextSizeMode(2);
    overrideMode = mode;
}

void SetOverrideScaleFactor(double factor) { scaleFactor = factor; }

int EndSettingsOverride() {
    int result = static_cast<int>(host::SetTextSizeMode(savedTextSizeMode));
    overrideMode = 0;
    scaleFactor = 1.0;
    // The stored blocks keep their contents; a later BeginStoredSettingsOverride brings them back
    // without a new store.
    storedOn = 0;
    return result;
}

void StoreDimensionSettingsOverride(const ElementAttributes* extensionLines, const ElementAttributes* dimensionLine,
                                    const TextAttributeRecord* text, const DimFormatSettings* format,
                                    const DimGeometrySettings* geometry) {
    // A null block leaves the one stored earlier in place.
    if (extensionLines) stored.extensionLines = *extensionLines;
    if (dimensionLine) stored.dimensionLine = *dimensionLine;
    if (text) stored.text = *text;
    if (format) stored.format = *format;
    if (geometry) stored.geometry = *geometry;
    storedOn = 1;
    double scale = ReadableDrawingScale();
    // At drawing scale 50 and factor 2 a length of 3 is stored as 300. Reading it back at the same
    // scale gives 300 / 50 = 6, so the factor stays in the result and the drawing scale cancels
    // out.
    if (scale > 0.0) host::ScaleDimGeometryLengths(&stored.geometry, scale * scaleFactor);
}

int GetEffectiveDimensionSettings(ElementAttributes* extensionLines, ElementAttributes* dimensionLine,
                                  TextAttributeRecord* text, DimFormatSettings* format,
                                  DimGeometrySettings* geometry) {
    if (!storedOn) return host::GetDimensionSettings(extensionLines, dimensionLine, text, format, geometry);
    if (extensionLines) *extensionLines = stored.extensionLines;
    if (dimensionLine) *dimensionLine = stored.dimensionLine;
    if (text) *text = stored.text;
    if (format) *format = stored.format;
    if (geometry) {
        *geometry = stored.geometry;
        double scale = ReadableDrawingScale();
        // Divides the caller's copy, never the stored block, so repeated reads give the same
        // lengths. The scale is read afresh, so the result follows a drawing scale changed since
        // the store.
        if (scale > 0.0) host::DivideDimGeometryLengths(geometry, scale);
    }
    return 1;
}

int IsStoredSettingsOverrideOn() { return storedOn; }

void SetTextColourOverride(int colour) { textColourOverride = colour; }

int GetDimensionTextColour() {
    // Colour 0 is a valid override; a negative value, as at the start, means none. The override
    // goes before the stored colour, and that before the host's.
    if (textColourOverride >= 0) return textColourOverride;
    if (storedOn == 1) return stored.text.colour;
    DimensionSettingsBlocks settings;
    settings.ReadHost();
    return settings.text.colour;
}

void SetChangeDimMode(int value) {
    changeDimMode = value;
    // Only switching the mode off touches the draw time flag; other values leave it as it is.
    if (value == 0) SetChangeDimDrawTimeFlag(1);
}

int GetChangeDimMode() { return changeDimMode; }

void SetAllowedDimensionKinds(int count, const int* kinds) {
    int n = count < 0 ? 0 : (count > kAllowedKindSlots ? kAllowedKindSlots : count);
    // A count of 0 or less needs no array and hands over an empty list.
    if (n > 0 && kinds == nullptr) return;
    // The kinds pass through a block of host memory, as other commands hand
    // them over; without the block the list stays as it was.
    auto* block = static_cast<int*>(host::HostAlloc(static_cast<uint32_t>(n > 0 ? n : 1) * sizeof(int)));
    // At least one int was requested even for an empty list, so null here means that the
    // allocation failed.
    if (block == nullptr) return;
    if (n > 0) std::memcpy(block, kinds, static_cast<size_t>(n) * sizeof(int));
    SetAllowedKindList(block, n);
    host::HostFree(block);
}

void SetAngleExtensionFlag(int flag) { angleExtensionFlag = flag; }
int GetAngleExtensionFlag() { return angleExtensionFlag; }

}  // namespace kovren::dimension

// Settings that another dimension command hands over for the time of its
// builds, and a few program-wide switches of the library.
#pragma once

#include "host/dimension_settings_records.h"
#include "host/element_records.h"

namespace kovren::dimension {

using host::DimFormatSettings;
using host::DimGeometrySettings;
using host::ElementAttributes;
using host::TextAttributeRecord;

// The five blocks of the dimension settings, read in one go.
struct DimensionSettingsBlocks {
    ElementAttributes extensionLines{};
    ElementAttributes dimensionLine{};
    TextAttributeRecord text{};
    DimFormatSettings format{};
    DimGeometrySettings geometry{};
    // The host's current settings; 1, or 0 when they cannot be read.
    int ReadHost();
    // The effective settings (GetEffectiveDimensionSettings).
    int ReadEffective();
};

int GetSettingsOverrideMode();
// Saves the host's text size mode, sets mode 2 and the override mode 1;
// answers the mode request.
int BeginSettingsOverride();
// Only for mode > 0: stored settings replace the host's, in that mode.
void BeginStoredSettingsOverride(int mode);
void SetOverrideScaleFactor(double factor);
// Restores the text size mode and ends any override; answers the request.
int EndSettingsOverride();
// Keeps copies of the five blocks, their lengths multiplied by the drawing
// scale and the scale factor.
void StoreDimensionSettingsOverride(const ElementAttributes* extensionLines, const ElementAttributes* dimensionLine,
                                    const TextAttributeRecord* text, const DimFormatSettings* format,
                                    const DimGeometrySettings* geometry);
// The stored blocks while they replace the host's (lengths divided by the
// drawing scale), else the host's current settings. 1, or the host's 0.
int GetEffectiveDimensionSettings(ElementAttributes* extensionLines, ElementAttributes* dimensionLine,
                                  TextAttributeRecord* text, DimFormatSettings* format,
                                  DimGeometrySettings* geometry);
int IsStoredSettingsOverrideOn();

void SetTextColourOverride(int colour);
int GetDimensionTextColour();

void SetChangeDimMode(int value);
int GetChangeDimMode();

// The first min(count, 20) kinds become the allowed list.
void SetAllowedDimensionKinds(int count, const int* kinds);

void SetAngleExtensionFlag(int flag);
int GetAngleExtensionFlag();

}  // namespace kovren::dimension

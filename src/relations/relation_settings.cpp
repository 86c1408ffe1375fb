/*
 * Fetches dimension settings for relation data from two sources: the host's effective settings,
 * read afresh for each valid form-distance request, and the attribute file, whose values arrive as
 * text with a default per key and are then converted to numbers.
 */
#include "relations/relation_settings.h"

#include <cstdlib>

#include "dimension/attribute_file.h"
#include "dimension/settings_override.h"

namespace kovren::relations {

namespace {

constexpr size_t kValueSize = 64;

// Text that does not begin with a number converts to 0, not to the fallback.
int ReadInt(const char* section, const char* key, const char* fallback) {
    char value[kValueSize];
    dimension::ReadDimensionAttributeText(section, key, fallback, value, sizeof value);
    return std::atoi(value);
}

}  // namespace

double GetFormDistance(int kind) {
    // Tested before the read, so a bad kind gives -1.0 even when the settings are unreadable, and
    // the default case below means 4.
    if (kind < 1 || kind > 4) return -1.0;
    dimension::DimensionSettingsBlocks settings;
    if (settings.ReadEffective() == 0) return 0.0;
    switch (kind) {
        case 1: return settings.geometry.textToLine;
        case 2: return settings.geometry.extensionToPoint;
        case 3: return settings.geometry.extensionOvershoot;
        default: return settings.geometry.terminatorKind;
    }
}

int ReadArcLengthArcFlag() { return ReadInt("PROPORTION", "ArcLendDim_ArcFlg", "1"); }

void ReadMultiDimensionSettings(MultiDimensionSettings* out) {
    if (out == nullptr) return;
    out->drawForm = ReadInt("MULTICONFIG", "DRAWFORM", "0");
    out->sortNumber = ReadInt("MULTICONFIG", "SORTNO", "4031");
    out->maxDetectionCount = ReadInt("MULTICONFIG", "DETQTY_MAX", "3");
    char value[kValueSize];
    // Read apart from the others because ReadInt would cut 1.5 to 1.
    dimension::ReadDimensionAttributeText("MULTICONFIG", "DRAWDISTANCE", "1.5", value, sizeof value);
    out->drawDistance = std::atof(value);
    out->arrowNumber = ReadInt("MULTICONFIG", "ARROW_NO", "1");
    out->centreDraw = ReadInt("MULTICONFIG", "CENTERDRAW", "0");
}

}  // namespace kovren::relations

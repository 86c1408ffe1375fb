/*
 * Finds the size of a terminator and rewrites the end bytes of an element record to the kinds in
 * the settings. Both Apply functions go through ReplaceEnds, which leaves an end byte of 0 alone,
 * so an end without a terminator does not gain one. Nothing is remembered between calls; the
 * settings are read anew.
 */
#include "dimension/terminators.h"

#include "dimension/settings_override.h"
#include "host/drawing_info.h"
#include "host/host_settings.h"
#include "host/terminator_scaling.h"

namespace kovren::dimension {

namespace {

// The kept kinds are also the halved ones, so a change to IsKeptTerminatorKind alters sizes as
// well as replacements.
bool IsHalfSizeKind(uint8_t kind) { return IsKeptTerminatorKind(kind) != 0; }

void ReplaceEnds(ElementRecord* record, uint8_t startKind, uint8_t endKind, bool keptToo) {
    uint8_t& start = record->attributes.startEnd;
    uint8_t& end = record->attributes.endEnd;
    // With keptToo off and kind 3 given, a start of 2 stays and an end of 1 becomes 3. A flagged
    // byte such as 0x42 is not kept and is replaced whole, flag included.
    if (start != 0 && (keptToo || !IsKeptTerminatorKind(start))) start = startKind;
    if (end != 0 && (keptToo || !IsKeptTerminatorKind(end))) end = endKind;
}

}  // namespace

int IsKeptTerminatorKind(uint8_t kind) { return kind == 2 || kind == 5 || kind == 6 ? 1 : 0; }

int KeptKindGroup(int kind) {
    switch (kind) {
    case 1:
    case 7:
    case 8:
    case 9: return 2;
    case 3:
    case 4:
    case 12: return 5;
    default: return kind;
    }
}

double RawTerminatorSize(uint8_t kind) {
    // A refused request leaves the sizes at 0.
    host::TerminatorDefinition definition{};
    host::GetTerminatorDefinition(kind, &definition);
    // The whole byte chooses: a flagged byte takes the first size.
    double size = *host::ScaledSizeOfKind(&definition, kind);
    return IsHalfSizeKind(kind) ? size / 2.0 : size;
}

double TerminatorSize(uint8_t kind) {
    double scale = host::GetDrawingScale();
    double size = RawTerminatorSize(kind);
    // A kind 2 defined with size 5 is halved to 2.5, which at scale 50 gives 0.05. Without a scale
    // above 0 the undivided size is returned.
    return scale > 0.0 ? size / scale : size;
}

int TerminatorKindGroup(uint8_t endByte) {
    if (endByte == 0) return 0;
    DimensionSettingsBlocks settings;
    settings.ReadHost();
    return KeptKindGroup(settings.geometry.terminatorKind);
}

void ApplyCurrentTerminatorKind(ElementRecord* record) {
    if (record == nullptr) return;
    DimensionSettingsBlocks settings;
    if (!settings.ReadHost()) return;
    ReplaceEnds(record, settings.geometry.terminatorKind, settings.geometry.terminatorKind, false);
}

void ApplyEffectiveTerminatorKinds(ElementRecord* record) {
    if (record == nullptr) return;
    DimensionSettingsBlocks settings;
    if (!settings.ReadEffective()) return;
    // The mode alone decides here: with a mode set but no stored blocks, the kinds are the host's,
    // yet kept ends are replaced too.
    if (GetSettingsOverrideMode() != 0)
        ReplaceEnds(record, settings.geometry.terminatorKind, settings.geometry.endTerminatorKind, true);
    else
        ReplaceEnds(record, settings.geometry.terminatorKind, settings.geometry.terminatorKind, false);
}

}  // namespace kovren::dimension

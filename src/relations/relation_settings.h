// The few values of the dimension settings that relation data keeps: form
// distances and terminator kind of the host's dimension settings, and the
// keys of the dimension attribute file that group records store.
#pragma once

namespace kovren::relations {

// Kinds 1, 2 and 3: the first, second and third form distance of the effective
// dimension geometry settings (in drawing lengths); 4: its terminator kind
// as a double; -1.0 for any other kind. 0.0 when the settings cannot be read.
double GetFormDistance(int kind);

// "ArcLendDim_ArcFlg" of "PROPORTION", default 1.
int ReadArcLengthArcFlag();

// Section "MULTICONFIG"; null outs are skipped.
struct MultiDimensionSettings {
    int drawForm;
    int sortNumber;
    int maxDetectionCount;
    double drawDistance;
    int arrowNumber;
    int centreDraw;
};
void ReadMultiDimensionSettings(MultiDimensionSettings* out);

}  // namespace kovren::relations

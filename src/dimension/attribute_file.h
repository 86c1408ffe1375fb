// Readers of the dimension attribute INI file (the host setting
// CONFIG/DIMATTRFILE) and of "ChangeDim.ini" in the host data directory, as
// far as the dimension services need them.
#pragma once

#include <cstddef>

namespace kovren::dimension {

constexpr size_t kPathSize = 260;

// The path of the dimension attribute file; 0 with an empty path when the
// host names none.
int DimensionAttributeFileName(char* path, size_t size);
// A value of the dimension attribute file, cut to size - 1 bytes; the
// default when the key or the file is missing. Answers the length read.
int ReadDimensionAttributeText(const char* section, const char* key, const char* fallback, char* buffer,
                               size_t size);

// "DimComma_Qty" of "PROPORTION": 0 none, 1 comma, 2 blank.
int ReadDigitGroupingKind();

// Mode 0 the length settings, mode 2 the angle settings: the host's
// dimension settings with the grouping kind and the unit index of the file
// (negative: the host's unit). Any null out is skipped. 1, or 0 for another
// mode.
int GetDimensionTextSettings(int mode, int* zeroSuppression, int* decimals, int* terminatorKind, int* textStyle,
                             double* textHeight, int* styleCount, int* groupingKind, int* unitIndex);

// "Stylele_Flg", "CharHeight_Flg", "CharColor_Flg", "LineColor_Flg",
// "LeadColor_Flg" of "PROPORTION", default 1 each; null outs are skipped.
void ReadTextFlagSettings(int* styleFlag, int* heightFlag, int* textColourFlag, int* lineColourFlag,
                          int* leaderColourFlag);

// "ChangeDim.ini" of the host data directory.
struct ChangeDimSettings {
    int drawTimeFlag;
    int decimalFlag;
    int unitFlag;
    int commaFlag;
    int zeroSuppressionFlag;
    int rateFlag;
    int changeZeroSuppressionFlag;
    int decimalNumber;
    int dimensionUnit;
    int commaNumber;
};
// Reads the file into the kept settings (all 0 until it has run).
void ReadChangeDimSettings();
const ChangeDimSettings& GetChangeDimSettings();
void SetChangeDimDrawTimeFlag(int flag);

}  // namespace kovren::dimension

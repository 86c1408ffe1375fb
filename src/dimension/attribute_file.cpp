/*
 * Reads dimension settings from two INI files through the Windows profile functions. Values of the
 * attribute file are fetched afresh at each call, with its path looked up in the host settings
 * every time. The values of ChangeDim.ini are instead kept in one static block, which
 * ReadChangeDimSettings fills and the getter exposes, so that function must run before the getter
 * gives file values.
 */
#include "dimension/attribute_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dimension/settings_override.h"
#include "host/host_settings.h"
#include "platform/win32.h"

namespace kovren::dimension {

namespace {

constexpr const char* kProportion = "PROPORTION";

ChangeDimSettings changeDim{};

int ReadFlag(const char* key, const char* fallback) {
    // Four characters and the zero fit, so a stored 12345 is read as 1234. Text that does not
    // start with a number gives 0.
    char text[5];
    ReadDimensionAttributeText(kProportion, key, fallback, text, sizeof text);
    return std::atoi(text);
}

}  // namespace

int DimensionAttributeFileName(char* path, size_t size) {
    if (path == nullptr || size == 0) return 0;
    path[0] = 0;
    if (!host::ReadHostSetting("CONFIG", "DIMATTRFILE", path, size)) {
        // Cleared again so that nothing a failed read may have left in the buffer passes for a
        // path.
        path[0] = 0;
        return 0;
    }
    return 1;
}

int ReadDimensionAttributeText(const char* section, const char* key, const char* fallback, char* buffer,
                               size_t size) {
    if (buffer == nullptr || size == 0) return 0;
    char file[kPathSize];
    DimensionAttributeFileName(file, sizeof file);
    return static_cast<int>(
        GetPrivateProfileStringA(section, key, fallback, buffer, static_cast<DWORD>(size), file));
}

int ReadDigitGroupingKind() { return ReadFlag("DimComma_Qty", "0"); }

int GetDimensionTextSettings(int mode, int* zeroSuppression, int* decimals, int* terminatorKind, int* textStyle,
                             double* textHeight, int* styleCount, int* groupingKind, int* unitIndex) {
    // Refused before anything is read, so the outputs keep the caller's values for another mode.
    if (mode != 0 && mode != 2) return 0;
    DimensionSettingsBlocks settings;
    settings.ReadHost();
    if (zeroSuppression) *zeroSuppression = settings.format.zeroSuppression;
    if (decimals) *decimals = settings.format.decimalsCode;
    if (terminatorKind) *terminatorKind = settings.geometry.terminatorKind;
    if (textStyle) *textStyle = settings.text.style;
    if (textHeight) *textHeight = settings.text.height;
    if (styleCount) *styleCount = host::GetTextStyleCount();
    if (groupingKind) *groupingKind = ReadDigitGroupingKind();
    // The only value that depends on the mode; all the others are the same for lengths and angles.
    if (unitIndex) *unitIndex = ReadFlag(mode == 2 ? "DimAngleUnit" : "DimLengthUnit", "0");
    return 1;
}

void ReadTextFlagSettings(int* styleFlag, int* heightFlag, int* textColourFlag, int* lineColourFlag,
                          int* leaderColourFlag) {
    // The keys are matched as text against the file, so their spelling must stay as it is.
    struct Flag {
        const char* key;
        int* out;
    } flags[] = {{"Stylele_Flg", styleFlag},
                 {"CharHeight_Flg", heightFlag},
                 {"CharColor_Flg", textColourFlag},
                 {"LineColor_Flg", lineColourFlag},
                 {"LeadColor_Flg", leaderColourFlag}};
    for (const Flag& f : flags)
        if (f.out) *f.out = ReadFlag(f.key, "1");
}

void ReadChangeDimSettings() {
    // Two paths of up to 259 characters, two separators and the 13 characters of the file name
    // make 533, well within the 780 bytes of the buffer.
    char home[kPathSize] = "", data[kPathSize] = "", file[3 * kPathSize];
    host::ReadHostSetting("SYSTEM", "HOMEDIR", home, sizeof home);
    host::ReadHostSetting("SYSTEM", "SYSDATADIR", data, sizeof data);
    std::snprintf(file, sizeof file, "%s\\%s\\ChangeDim.ini", home, data);
    auto flag = [&file](const char* key, int fallback) {
        return static_cast<int>(GetPrivateProfileIntA("ChangeDimFlg", key, fallback, file));
    };
    auto number = [&file](const char* key, int fallback) {
        return static_cast<int>(GetPrivateProfileIntA("ChangeDimNo", key, fallback, file));
    };
    // Every field is assigned, with its default where the key is missing, so a new read also
    // replaces a flag set by SetChangeDimDrawTimeFlag.
    changeDim.drawTimeFlag = flag("DrawTimeFlg", 1);
    changeDim.decimalFlag = flag("DecimalFlg", 0);
    changeDim.unitFlag = flag("UnitFlg", 0);
    changeDim.commaFlag = flag("CommaFlg", 0);
    changeDim.zeroSuppressionFlag = flag("ZeroSupFlg", 0);
    changeDim.rateFlag = flag("RateFlg", 0);
    changeDim.changeZeroSuppressionFlag = flag("ChgZeroSupFlg", 0);
    changeDim.decimalNumber = number("DecimalNo", 2);
    changeDim.dimensionUnit = number("DimUnit", 0);
    changeDim.commaNumber = number("CommaNo", 0);
}

// The reference is to the live block: later reads and the setter show through it.
const ChangeDimSettings& GetChangeDimSettings() { return changeDim; }

// Changes the kept value only; the file is not written.
void SetChangeDimDrawTimeFlag(int flag) { changeDim.drawTimeFlag = flag; }

}  // namespace kovren::dimension

// The host's settings stores, the dimension settings records with their
// conversion between paper and drawing lengths, the text style list, the
// default attributes, the screen colours and the host's data directory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/dimension_settings_records.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

#pragma pack(push, 1)
struct SettingRequest {
    const char* section;
    const char* key;
    const char* value;  // writing only
};
#pragma pack(pop)
static_assert(sizeof(SettingRequest) == 12);

// The first store (1853); values are cut to fit the buffer. Each returns 1,
// or 0 when the key is absent (the out is left alone).
int ReadHostSetting(const char* section, const char* key, char* buffer, size_t size);
int ReadHostSettingInt(const char* section, const char* key, int* value);
int ReadHostSettingDouble(const char* section, const char* key, double* value);
// The second store (1854).
int ReadHostProfileInt(const char* section, const char* key, int* value);
int ReadHostProfileDouble(const char* section, const char* key, double* value);
int ReadHostProfileString(const char* section, const char* key, char* buffer, size_t size);
// Writing (1855); each returns 1.
int WriteHostSettingInt(const char* section, const char* key, int value);
int WriteHostSettingDouble(const char* section, const char* key, double value);
int WriteHostSettingString(const char* section, const char* key, const char* value);

LRESULT SendHostValue1769(LPARAM value);
LRESULT SendHostValue1770(LPARAM value);

// Dimension settings; the caller's geometry copy holds paper lengths.
int GetDimensionSettings(ElementAttributes* extensionLines, ElementAttributes* dimensionLine,
                         TextAttributeRecord* text, DimFormatSettings* format, DimGeometrySettings* geometry);
int SetDimensionSettingsWithScale(const ElementAttributes* extensionLines, const ElementAttributes* dimensionLine,
                                  const TextAttributeRecord* text, const DimFormatSettings* format,
                                  const DimGeometrySettings* geometry, double scale);
int SetDimensionSettings(const ElementAttributes* extensionLines, const ElementAttributes* dimensionLine,
                         const TextAttributeRecord* text, const DimFormatSettings* format,
                         const DimGeometrySettings* geometry);
// The geometry lengths that the drawing scale converts, multiplied by factor.
void ScaleDimGeometryLengths(DimGeometrySettings* geometry, double factor);
// Divided, not multiplied by the reciprocal, so that scaling the result back
// gives the lengths again exactly.
void DivideDimGeometryLengths(DimGeometrySettings* geometry, double divisor);

// Text style list.
int GetTextStyleCount();
LRESULT ReadTextStyle(int index, TextStyleEntry* entry);  // index from 0
int SelectTextStyle(int number);                          // number from 1
int GetCurrentTextStyle();

// Default attributes of the host.
int GetDefaultColour(ColourNumber* colour);
int GetDefaultLineType(uint8_t* lineType);
int GetDefaultLineWidth(uint8_t* lineWidth);

// A popup menu at the cursor; entries with MF_POPUP open a submenu that a
// null text closes. The chosen command id, 0 for none.
#pragma pack(push, 1)
struct PopupMenuEntry {
    const char* text;
    uint32_t id;
    uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(PopupMenuEntry) == 12);
UINT ShowPopupMenu(const PopupMenuEntry* table, int count);

// Screen colours 0-7 of section "SYSTEMCOLOR".
int GetSystemColour(int index, int* colour);

// HOMEDIR\SYSDATADIR\ of section "SYSTEM", kept once built.
const char* GetSystemDataPath();
// A new host may name another directory: build the path again.
void ResetSystemDataPath();

}  // namespace kovren::host

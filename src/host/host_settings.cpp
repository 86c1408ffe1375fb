/*
 * Passes settings, dimension defaults, text styles and default attributes between callers and the
 * host, and also shows popup menus and builds the data directory path. Setting reads get a pointer
 * to text from the host, which is copied into a bounded buffer before it is used or parsed.
 * Dimension geometry is divided by the document's drawing scale on the way out and multiplied by
 * it on the way in, so both directions need a positive scale. The data path is kept in a static
 * buffer until it is reset.
 */
#include "host/host_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/drawing_info.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// A null section or key gives null without a request, which the callers treat like an absent key.
const char* ReadValue(UINT message, const char* section, const char* key) {
    if (section == nullptr || key == nullptr) return nullptr;
    SettingRequest request{section, key, nullptr};
    return FromAddress<const char>(SendHost(message, 0, AddressOf(&request)));
}

int CopyValue(const char* value, char* buffer, size_t size) {
    if (value == nullptr) return 0;
    // With no buffer the call only tests that the key exists. Otherwise one byte is kept for the
    // terminator: "ABCDEF" into a size of 4 gives "ABC".
    if (buffer == nullptr || size == 0) return 1;
    size_t length = strnlen(value, size - 1);
    std::memcpy(buffer, value, length);
    buffer[length] = '\0';
    return 1;
}

// Numbers are short texts; a longer value is read only as far as a number
// goes, so a value without its end is never read past.
constexpr size_t kNumberText = 64;

// A null out makes this a test for the key. Text that does not start with a number still returns
// 1, with 0 stored, because atoi reports no error.
int IntValue(const char* value, int* out) {
    char text[kNumberText];
    if (!CopyValue(value, text, sizeof text)) return 0;
    if (out) *out = std::atoi(text);
    return 1;
}

int DoubleValue(const char* value, double* out) {
    char text[kNumberText];
    if (!CopyValue(value, text, sizeof text)) return 0;
    if (out) *out = std::atof(text);
    return 1;
}

// The result is 1 whatever the host answers, so it does not confirm that the value was stored.
int WriteValue(const char* section, const char* key, const char* value) {
    SettingRequest request{section, key, value};
    SendHost(msg::WriteSetting, 0, AddressOf(&request));
    return 1;
}

// Offsets of the geometry lengths held as drawing lengths by the host.
constexpr size_t kScaledGeometryOffsets[] = {0,   8,   16,  24,  32,  40,  48,  56,  64,  72,
                                             104, 112, 120, 162, 170, 178, 186, 194, 202};

// The block is static and therefore cleared on every call, so nothing from an earlier document
// remains in it. A scale of 0, a negative one or NaN counts as no scale.
bool HasDocumentScale(double* scale) {
    static DrawingInfoBlock block;
    std::memset(&block, 0, sizeof block);
    if (!ReadDrawingInfo(&block)) return false;
    *scale = block.drawingScale;
    return *scale > 0.0;
}

char dataPath[MAX_PATH];
bool dataPathBuilt = false;

void AppendPath(const char* part) {
    size_t used = std::strlen(dataPath);
    // One byte stays reserved for the terminator, and a part that does not fit is cut. With a
    // MAX_PATH of 260 and 250 characters used, 9 more fit. dataPath must already be terminated.
    size_t room = sizeof dataPath - 1 - used;
    size_t n = strnlen(part, room);
    std::memcpy(dataPath + used, part, n);
    dataPath[used + n] = '\0';
}

}  // namespace

int ReadHostSetting(const char* section, const char* key, char* buffer, size_t size) {
    return CopyValue(ReadValue(msg::ReadSetting, section, key), buffer, size);
}

int ReadHostSettingInt(const char* section, const char* key, int* value) {
    return IntValue(ReadValue(msg::ReadSetting, section, key), value);
}

int ReadHostSettingDouble(const char* section, const char* key, double* value) {
    return DoubleValue(ReadValue(msg::ReadSetting, section, key), value);
}

int ReadHostProfileInt(const char* section, const char* key, int* value) {
    return IntValue(ReadValue(msg::ReadProfileSetting, section, key), value);
}

int ReadHostProfileDouble(const char* section, const char* key, double* value) {
    return DoubleValue(ReadValue(msg::ReadProfileSetting, section, key), value);
}

int ReadHostProfileString(const char* section, const char* key, char* buffer, size_t size) {
    return CopyValue(ReadValue(msg::ReadProfileSetting, section, key), buffer, size);
}

int WriteHostSettingInt(const char* section, const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteValue(section, key, text);
}

int WriteHostSettingDouble(const char* section, const char* key, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return WriteValue(section, key, text);
}

int WriteHostSettingString(const char* section, const char* key, const char* value) {
    return WriteValue(section, key, value);
}

LRESULT SendHostValue1769(LPARAM value) { return SendHost(msg::HostValue1769, 0, value); }
LRESULT SendHostValue1770(LPARAM value) { return SendHost(msg::HostValue1770, 0, value); }

namespace {

template <class Convert>
void ConvertGeometryLengths(DimGeometrySettings* geometry, Convert convert) {
    // Each length is moved through a local double by memcpy because offsets such as 162 are not
    // multiples of 8. Fields whose offsets are not in the table, for example 80 to 96, keep their
    // values.
    auto* bytes = reinterpret_cast<uint8_t*>(geometry);
    for (size_t offset : kScaledGeometryOffsets) {
        double value;
        std::memcpy(&value, bytes + offset, sizeof value);
        value = convert(value);
        std::memcpy(bytes + offset, &value, sizeof value);
    }
}

}  // namespace

void ScaleDimGeometryLengths(DimGeometrySettings* geometry, double factor) {
    ConvertGeometryLengths(geometry, [factor](double v) { return v * factor; });
}

void DivideDimGeometryLengths(DimGeometrySettings* geometry, double divisor) {
    ConvertGeometryLengths(geometry, [divisor](double v) { return v / divisor; });
}

int GetDimensionSettings(ElementAttributes* extensionLines, ElementAttributes* dimensionLine,
                         TextAttributeRecord* text, DimFormatSettings* format, DimGeometrySettings* geometry) {
    double scale = 0.0;
    // The scale and the pointers are checked before the first request, so a return of 0 leaves all
    // five records untouched.
    if (!HasDocumentScale(&scale)) return 0;
    if (!extensionLines || !dimensionLine || !text || !format || !geometry) return 0;
    SendHost(msg::GetDimFormat, 0, AddressOf(format));
    SendHost(msg::GetDimGeometry, 0, AddressOf(geometry));
    DimDrawSettings draw{};
    SendHost(msg::GetDimDraw, 0, AddressOf(&draw));
    std::memcpy(extensionLines, &draw.extensionLines, sizeof draw.extensionLines);
    std::memcpy(dimensionLine, &draw.dimensionLine, sizeof draw.dimensionLine);
    std::memcpy(text, &draw.text, sizeof draw.text);
    // The host holds drawing lengths: at a scale of 50, a stored 150 comes out as 3 on paper. This
    // must run once, after the host has filled the record.
    DivideDimGeometryLengths(geometry, scale);
    return 1;
}

int SetDimensionSettingsWithScale(const ElementAttributes* extensionLines, const ElementAttributes* dimensionLine,
                                  const TextAttributeRecord* text, const DimFormatSettings* format,
                                  const DimGeometrySettings* geometry, double scale) {
    // Written as a negated comparison so that NaN is refused along with 0 and negative scales.
    if (!(scale > 0.0)) return 0;
    if (!extensionLines || !dimensionLine || !text || !format || !geometry) return 0;
    // Scaling works on a copy, so the caller's record keeps its paper lengths and can be passed in
    // again. At a scale of 50, a 3 is sent as 150.
    DimGeometrySettings geometryCopy;
    std::memcpy(&geometryCopy, geometry, sizeof geometryCopy);
    ScaleDimGeometryLengths(&geometryCopy, scale);
    DimDrawSettings draw;
    std::memcpy(&draw.extensionLines, extensionLines, sizeof draw.extensionLines);
    std::memcpy(&draw.dimensionLine, dimensionLine, sizeof draw.dimensionLine);
    std::memcpy(&draw.text, text, sizeof draw.text);
    DimFormatSettings formatCopy;
    std::memcpy(&formatCopy, format, sizeof formatCopy);
    SendHost(msg::SetDimFormat, 0, AddressOf(&formatCopy));
    SendHost(msg::SetDimGeometry, 0, AddressOf(&geometryCopy));
    SendHost(msg::SetDimDraw, 0, AddressOf(&draw));
    return 1;
}

int SetDimensionSettings(const ElementAttributes* extensionLines, const ElementAttributes* dimensionLine,
                         const TextAttributeRecord* text, const DimFormatSettings* format,
                         const DimGeometrySettings* geometry) {
    double scale = 0.0;
    if (!HasDocumentScale(&scale)) return 0;
    return SetDimensionSettingsWithScale(extensionLines, dimensionLine, text, format, geometry, scale);
}

int GetTextStyleCount() { return static_cast<int>(SendHost(msg::TextStyle, msg::TextStyleCount)); }

LRESULT ReadTextStyle(int index, TextStyleEntry* entry) {
    if (entry == nullptr || index < 0) return 0;
    if (index >= GetTextStyleCount()) return 0;
    // The host numbers styles from 1 while index starts at 0. With 5 styles, index 4 is sent as 5
    // and index 5 has already been refused.
    return SendHost(msg::TextStyle, static_cast<WPARAM>(index + 1), AddressOf(entry));
}

int SelectTextStyle(int number) {
    if (number <= 0 || number > GetTextStyleCount()) return 0;
    SendHost(msg::TextStyle, msg::TextStyleSelect, number);
    return 1;
}

int GetCurrentTextStyle() {
    LRESULT answer = SendHost(msg::TextStyle, msg::TextStyleCurrent);
    // The host's -1 becomes 0, a number that SelectTextStyle refuses.
    return answer == -1 ? 0 : static_cast<int>(answer);
}

int GetDefaultColour(ColourNumber* colour) {
    if (colour == nullptr) return 0;
    *colour = static_cast<ColourNumber>(SendHost(msg::DefaultAttribute, 0));
    return 1;
}

int GetDefaultLineType(uint8_t* lineType) {
    if (lineType == nullptr) return 0;
    *lineType = static_cast<uint8_t>(SendHost(msg::DefaultAttribute, 1));
    return 1;
}

int GetDefaultLineWidth(uint8_t* lineWidth) {
    if (lineWidth == nullptr) return 0;
    *lineWidth = static_cast<uint8_t>(SendHost(msg::DefaultAttribute, 2));
    return 1;
}

int GetSystemColour(int index, int* colour) {
    static const char* const kKeys[8] = {"DECT1", "DECT2", "RUBBER", "SAMPLE", "BACKGROUND", "FRAME", "GRID1", "GRID2"};
    if (index < 0 || index > 7) return 0;
    // This colour is fixed at 10 and is not read from the profile; its name stays in the table so
    // that the later indexes match their keys.
    if (index == 3) {
        if (colour) *colour = 10;
        return 1;
    }
    return ReadHostProfileInt("SYSTEMCOLOR", kKeys[index], colour);
}

UINT ShowPopupMenu(const PopupMenuEntry* table, int count) {
    if (table == nullptr || count <= 0) return 0;
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(HostWindow(), GWL_HINSTANCE));
    // The menu's command is posted to its owner window. This empty child window serves as owner,
    // so the choice can be told apart from commands meant for the host.
    HWND owner = CreateWindowExA(0, "static", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, HostWindow(), nullptr,
                                 instance, nullptr);
    if (owner == nullptr) return 0;

    HMENU top = CreatePopupMenu();
    constexpr int kMaxDepth = 32;
    HMENU open[kMaxDepth];
    int depth = 0;
    open[0] = top;
    for (int i = 0; i < count; ++i) {
        const PopupMenuEntry& entry = table[i];
        // A null text closes the innermost open submenu, so a separator inside a submenu needs a
        // non-null text. For the entries popup A, item B, null, item C, B lands in A's submenu and
        // C in the top menu. At the top level there is nothing to close, and the entry goes on to
        // be appended.
        if (entry.text == nullptr && depth > 0) {
            --depth;  // closes the submenu
            continue;
        }
        if ((entry.flags & MF_POPUP) != 0 && depth + 1 < kMaxDepth) {
            HMENU sub = CreatePopupMenu();
            AppendMenuA(open[depth], entry.flags, reinterpret_cast<UINT_PTR>(sub), entry.text);
            open[++depth] = sub;
            continue;
        }
        // MF_POPUP is removed because AppendMenuA would otherwise take the id for a submenu
        // handle.
        AppendMenuA(open[depth], entry.flags & ~static_cast<uint32_t>(MF_POPUP), entry.id, entry.text);
    }

    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(top, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner, nullptr);
    UINT result = 0;
    MSG message;
    // TrackPopupMenu is called without TPM_RETURNCMD, so the choice waits in the message queue as
    // WM_COMMAND. It has to be fetched before the owner is destroyed. A message of another kind is
    // dispatched as usual and the result stays 0.
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_COMMAND && message.hwnd == owner) result = static_cast<UINT>(message.wParam);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // DestroyMenu also destroys the submenus attached to the menu.
    DestroyMenu(top);
    DestroyWindow(owner);
    return result;
}

const char* GetSystemDataPath() {
    if (dataPathBuilt) return dataPath;
    char home[MAX_PATH] = "";
    char data[MAX_PATH] = "";
    int found = ReadHostSetting("SYSTEM", "HOMEDIR", home, sizeof home);
    // Each read gives 1 or 0, so found stays 1 only when both keys exist. An absent key leaves its
    // buffer as the empty text. The returned pointer is to the shared buffer, whose text changes
    // when the path is rebuilt.
    found &= ReadHostSetting("SYSTEM", "SYSDATADIR", data, sizeof data);
    dataPath[0] = '\0';
    AppendPath(home);
    AppendPath("\\");
    AppendPath(data);
    AppendPath("\\");
    // A path built without the host's settings is not kept.
    dataPathBuilt = found != 0;
    return dataPath;
}

void ResetSystemDataPath() {
    dataPathBuilt = false;
    dataPath[0] = '\0';
}

}  // namespace kovren::host

// The simulated host's settings and drawing state outside the element
// store: the two settings stores, the data directory, the document's
// information block, tolerances and layer records, the current attributes,
// the attribute tables, the dimension settings records, the text styles, the
// host's modes and its coordinate conversion.
//
// Everything belongs to the running host: Host::Start sets it up from the
// Setup, Host::Stop drops it (and removes a data directory it created).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/dimension_settings_records.h"
#include "host/drawing_info.h"
#include "host/layers.h"

namespace simhost {

struct Setup;

// The two stores: 1853 reads the first (1855 writes it), 1854 the second.
enum class Store { First = 1, Second = 2 };

// Sections and keys are matched without regard to case, as profile files do.
class SettingsStore {
public:
    static SettingsStore& Get();
    ~SettingsStore();

    void Set(Store store, const std::string& section, const std::string& key, const std::string& value);
    void Remove(Store store, const std::string& section, const std::string& key);
    // The stored value; its address stays valid until the key is set again,
    // removed, or the host stops.
    const std::string* Find(Store store, const std::string& section, const std::string& key) const;

    // The host's data directory (HOMEDIR and SYSDATADIR), a real folder.
    const std::string& DataDirectory() const { return dataDirectory_; }

    // Host::Start: the defaults and the data directory (a temporary folder
    // unless the setup names one); Host::Stop: a temporary folder is removed.
    void Reset(const Setup& setup);
    void Drop();

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, std::string>& StoreOf(Store store);
    const std::map<Key, std::string>& StoreOf(Store store) const;

    std::map<Key, std::string> first_;
    std::map<Key, std::string> second_;
    std::string dataDirectory_;
    std::string temporaryRoot_;  // removed on Drop; empty when the setup named the folder
};

// The host's document and drawing state.
struct ColourEntry {
    int32_t value = 0;  // 0x00BBGGRR
    bool defined = false;
};
struct LineTypeEntry {
    bool defined = false;
    uint16_t value = 0;
    uint8_t pattern[96] = {};
    std::string name;
};
struct LineWidthEntry {
    bool defined = false;
    double width = 0.0;  // millimetres on paper
    int32_t value = 0;
};

struct HostDrawingState {
    static HostDrawingState& Get();

    // Documents. The sub-document exists while one is being edited.
    kovren::host::DrawingInfoBlock info{};
    kovren::host::DrawingToleranceRecord tolerances{};
    bool subDocumentOpen = false;
    kovren::host::LayerTableRecord layers{};
    kovren::host::LayerTableRecord subLayers{};

    // Current attributes.
    kovren::host::ElementAttributes attributes{};
    kovren::host::TextAttributeRecord textAttributes{};
    uint16_t defaultColour = 1;
    uint8_t defaultLineType = 1;
    uint8_t defaultLineWidth = 1;

    // Attribute tables: colour numbers 0-255, line types 0-31, widths 0-15.
    ColourEntry colours[256];
    LineTypeEntry lineTypes[32];
    LineWidthEntry lineWidths[16];
    bool terminatorScaling = false;

    // Dimension settings, held as drawing lengths.
    kovren::host::DimFormatSettings format{};
    kovren::host::DimGeometrySettings geometry{};
    kovren::host::DimDrawSettings draw{};
    std::vector<kovren::host::TextStyleEntry> styles;
    int currentStyle = 1;  // from 1; 0 none

    // Modes and units.
    int hostMode = 0;
    std::map<int, int> commandFlags;
    int language = 1041;
    int textSizeMode = 1;
    int lengthUnit = 0;
    int angleUnit = 0;
    int decimalPlaces = 2;
    int pendingFlush = 1;  // what 1798 wParam 1 answers; wParam 0 counts down to 0

    // Coordinate conversion: flags of 1773; the user system is the world
    // turned by ucsAngle (radians) about ucsOrigin.
    int conversionFlags = 0;
    kovren::geometry::Point2D ucsOrigin{0.0, 0.0};
    double ucsAngle = 0.0;

    // The active layer record: the sub-document's while one is open.
    kovren::host::LayerTableRecord& ActiveLayers() { return subDocumentOpen ? subLayers : layers; }
    // Scale of a layer group of the document (1.0 beyond the table).
    double GroupScale(int group) const;
    void SetGroupScale(int group, double scale);
    void SetCurrentLayer(kovren::host::LayerCode code);

    void Reset(const Setup& setup);
};

// Handles of the document's sub-document (while open).
constexpr uint32_t kSubDocumentHandle = 0x00D0C002;

}  // namespace simhost

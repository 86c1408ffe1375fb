/*
 * Holds two maps of settings and one record of drawing state, each reached through a static
 * instance, and fills them with defaults taken from a Setup. SettingsStore::Reset drops the old
 * contents first, then picks and creates the data directory and writes its paths into the first
 * map, so that Find and DataDirectory agree. HostDrawingState::Reset works apart from it and
 * overwrites the state in place, so references to the state stay good across a restart.
 */
#include "simhost/settings_store.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "simhost/host.h"

namespace simhost {

namespace fs = std::filesystem;
using namespace kovren::host;

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char gives for bytes from 0x80 up.
std::string Lower(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Cuts the text to size - 1 bytes and ends it: "Gothic" into 4 bytes gives "Got". The size must be
// at least 1, and bytes after the terminator keep their old contents, so callers clear the record
// first.
void CopyText(char* to, size_t size, const char* from) {
    size_t n = strnlen(from, size - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

}  // namespace

// Runs at normal program exit for the static instance, so a temporary folder goes even when nobody
// called Drop.
SettingsStore::~SettingsStore() { Drop(); }

SettingsStore& SettingsStore::Get() {
    static SettingsStore store;
    return store;
}

std::map<SettingsStore::Key, std::string>& SettingsStore::StoreOf(Store store) {
    return store == Store::First ? first_ : second_;
}

const std::map<SettingsStore::Key, std::string>& SettingsStore::StoreOf(Store store) const {
    return store == Store::First ? first_ : second_;
}

// Only section and key are lowered; the value keeps its case. An existing entry is overwritten.
void SettingsStore::Set(Store store, const std::string& section, const std::string& key, const std::string& value) {
    StoreOf(store)[Key{Lower(section), Lower(key)}] = value;
}

void SettingsStore::Remove(Store store, const std::string& section, const std::string& key) {
    StoreOf(store).erase(Key{Lower(section), Lower(key)});
}

// Uses find and not operator[], so a lookup adds no entry. Null means the key is absent; a stored
// empty text gives a pointer.
const std::string* SettingsStore::Find(Store store, const std::string& section, const std::string& key) const {
    const auto& map = StoreOf(store);
    auto it = map.find(Key{Lower(section), Lower(key)});
    return it == map.end() ? nullptr : &it->second;
}

void SettingsStore::Reset(const Setup& setup) {
    // Must come first: it deletes the previous temporary folder, whose path is lost once
    // temporaryRoot_ is assigned below.
    Drop();
    std::error_code error;
    fs::path directory;
    if (setup.dataDirectory) {
        directory = fs::absolute(*setup.dataDirectory, error);
    } else {
        // mkdtemp replaces the six X characters in place, hence the writable copy of the pattern.
        fs::path pattern = fs::temp_directory_path(error) / "simhost-XXXXXX";
        std::string buffer = pattern.string();
        if (mkdtemp(buffer.data()) != nullptr) {
            temporaryRoot_ = buffer;
            directory = fs::path(buffer) / "SYSDATA";
        }
    }
    if (!directory.empty()) fs::create_directories(directory, error);
    dataDirectory_ = directory.string();

    // This machine's paths: the profile functions take them as they are.
    Set(Store::First, "SYSTEM", "HOMEDIR", directory.parent_path().string());
    // The directory is split in two: /tmp/simhost-ab12cd/SYSDATA gives HOMEDIR /tmp/simhost-ab12cd
    // and SYSDATADIR SYSDATA.
    Set(Store::First, "SYSTEM", "SYSDATADIR", directory.filename().string());
    Set(Store::First, "CONFIG", "DIMATTRFILE", (directory / "DIMATTR.INI").string());

    Set(Store::Second, "CHARMODE", "MODE", "0");
    Set(Store::Second, "SYSTEM", "SXFTermRateWithDispRate", "0");
    const char* colours[][2] = {{"DECT1", "2"},      {"DECT2", "6"},  {"RUBBER", "5"}, {"SAMPLE", "10"},
                                {"BACKGROUND", "0"}, {"FRAME", "8"}, {"GRID1", "9"},  {"GRID2", "8"}};
    for (auto& c : colours) Set(Store::Second, "SYSTEMCOLOR", c[0], c[1]);
}

void SettingsStore::Drop() {
    first_.clear();
    second_.clear();
    // Only a folder made by Reset is deleted; one named by the setup leaves temporaryRoot_ empty
    // and stays on disk. A second call finds nothing to do.
    if (!temporaryRoot_.empty()) {
        std::error_code error;
        fs::remove_all(temporaryRoot_, error);
    }
    temporaryRoot_.clear();
    dataDirectory_.clear();
}

HostDrawingState& HostDrawingState::Get() {
    static HostDrawingState state;
    return state;
}

double HostDrawingState::GroupScale(int group) const {
    if (group < 0 || group >= kLayerGroupCount) return 1.0;
    double scale;
    std::memcpy(&scale, &layers.groupScale[group], sizeof scale);
    return scale;
}

// Writes both layer records, so the scale is the same whether or not a sub-document is open. A
// group outside the table is ignored.
void HostDrawingState::SetGroupScale(int group, double scale) {
    if (group < 0 || group >= kLayerGroupCount) return;
    std::memcpy(&layers.groupScale[group], &scale, sizeof scale);
    std::memcpy(&subLayers.groupScale[group], &scale, sizeof scale);
}

void HostDrawingState::SetCurrentLayer(LayerCode code) { ActiveLayers().currentLayer = code; }

void HostDrawingState::Reset(const Setup& setup) {
    const double s = setup.drawingScale;

    std::memset(&info, 0, sizeof info);
    std::strcpy(info.name, "DRAWING1");
    info.drawingScale = s;
    info.lineExtensionUnit = 1.0;

    std::memset(&tolerances, 0, sizeof tolerances);
    tolerances.lengthTolerance = setup.distanceTolerance;
    // The angle is kept as a unit vector: a tolerance of 0 gives (1, 0).
    tolerances.angleDirection = {std::cos(setup.angleTolerance), std::sin(setup.angleTolerance)};

    subDocumentOpen = false;
    std::memset(&layers, 0, sizeof layers);
    for (int g = 0; g < kLayerGroupCount; ++g) {
        layers.visibility[g] = 0xFFFF;
        std::memcpy(&layers.groupScale[g], &s, sizeof s);
    }
    // Has to follow the loop, so that the sub-document's record gets the visibility bits and
    // scales too.
    std::memcpy(&subLayers, &layers, sizeof layers);

    attributes = ElementAttributes{0, 1, 1, 1, 0, 0};
    std::memset(&textAttributes, 0, sizeof textAttributes);
    textAttributes.style = 1;
    textAttributes.colour = 1;
    textAttributes.justification = 1;
    textAttributes.directionCos = 1.0;
    textAttributes.height = 2.5;
    textAttributes.widthFactor = 1.0;
    CopyText(textAttributes.fontName, sizeof textAttributes.fontName, "Gothic");
    textAttributes.flags = kTextPaperUnits;
    defaultColour = 1;
    defaultLineType = 1;
    defaultLineWidth = 1;

    // Sixteen colours, nine line types and nine widths are defined.
    static const int32_t kPalette[16] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF,
                                         0xFFFF00, 0x808080, 0xC0C0C0, 0x000080, 0x008000, 0x800000,
                                         0x008080, 0x800080, 0x808000, 0xFFFFFF};
    for (auto& c : colours) c = ColourEntry{};
    // Palette entry i becomes colour i + 1: colour 1 is black and colour 2 is 0x0000FF, red in
    // this byte order. Colour 0 and those from 17 up stay undefined.
    for (int i = 0; i < 16; ++i) colours[i + 1] = ColourEntry{kPalette[i], true};
    for (auto& t : lineTypes) t = LineTypeEntry{};
    for (int i = 1; i <= 9; ++i) {
        LineTypeEntry& t = lineTypes[i];
        t.defined = true;
        t.value = static_cast<uint16_t>(i);
        t.pattern[0] = static_cast<uint8_t>(i == 1 ? 0 : i);  // dash length in 0.5 mm, 0 solid
        t.name = "LINETYPE" + std::to_string(i);
    }
    static const double kWidths[9] = {0.0, 0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4};
    for (auto& w : lineWidths) w = LineWidthEntry{};
    // Widths count from 0, unlike the two tables above: entry 3 is 0.25 mm with value 30.
    for (int i = 0; i < 9; ++i) lineWidths[i] = LineWidthEntry{true, kWidths[i], static_cast<int32_t>(i * 10)};
    terminatorScaling = false;

    std::memset(&format, 0, sizeof format);
    format.decimalsCode = 2;
    format.zeroSuppression = 1;
    format.toleranceTextFactor = 0.7;
    std::memset(&geometry, 0, sizeof geometry);
    // Lengths are multiplied by the drawing scale: at scale 50 the line extension of 2.0 is stored
    // as 100.
    geometry.textToLine = 1.0 * s;
    geometry.extensionToPoint = 1.0 * s;
    geometry.extensionOvershoot = 1.0 * s;
    geometry.lineExtension = 2.0 * s;
    geometry.outerTextDistance = 1.0 * s;
    geometry.outerExtension = 3.0 * s;
    for (int i = 0; i < 4; ++i) geometry.formDistances[i] = 1.0 * s;
    geometry.terminatorKind = 2;
    geometry.endTerminatorKind = 2;
    CopyText(geometry.fitSymbol, sizeof geometry.fitSymbol, "H7");
    geometry.deviationGap = 0.5 * s;
    geometry.toleranceLength = 1.0 * s;
    geometry.fitSymbolGap = 0.5 * s;
    for (int i = 0; i < 6; ++i) geometry.furtherLengths[i] = 1.0 * s;
    std::memset(&draw, 0, sizeof draw);
    draw.extensionLines = ElementAttributes{0, 1, 1, 1, 0, 0};
    draw.dimensionLine = ElementAttributes{0, 1, 1, 1, 2, 2};
    // Copies the text attributes set above, so it must stay after them.
    draw.text = textAttributes;

    styles.clear();
    const struct {
        const char* name;
        double height;
    } kStyles[] = {{"STANDARD", 2.5}, {"SMALL", 1.8}, {"LARGE", 5.0}};
    for (const auto& k : kStyles) {
        TextStyleEntry e{};
        CopyText(e.name, sizeof e.name, k.name);
        e.colour = 1;
        e.height = k.height;
        e.widthFactor = 1.0;
        CopyText(e.fontName, sizeof e.fontName, "Gothic");
        styles.push_back(e);
    }
    currentStyle = 1;

    hostMode = 0;
    commandFlags.clear();
    language = 1041;
    textSizeMode = 1;
    lengthUnit = 0;
    angleUnit = 0;
    decimalPlaces = 2;
    pendingFlush = 1;
    conversionFlags = 0;
    ucsOrigin = {0.0, 0.0};
    ucsAngle = 0.0;
}

}  // namespace simhost

/*
 * Checks dimension settings, stored settings by section and key, system colours, the data folder,
 * text styles, default attributes and popup menus. Dimension lengths are divided by the drawing
 * scale when read and multiplied by it when written. Stored settings live in two separate stores,
 * which tests fill directly and read through the calls. The data path is kept after its first use
 * and must be reset when the host's folder changes. The menu chooser is shared beyond one test and
 * has to be removed again.
 */
#include "host/host_settings.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/messages.h"
#include "host_fixture.h"
#include "platform/menus.h"
#include "platform/standin.h"
#include "simhost/settings_store.h"

namespace {

using namespace kovren::host;
using simhost::HostDrawingState;
using simhost::SettingsStore;
using simhost::Store;

class SettingsHostSettingsTest : public HostTest {
protected:
    HostDrawingState& state() { return HostDrawingState::Get(); }
    SettingsStore& store() { return SettingsStore::Get(); }

    // Holds the five records that a dimension read or write needs together. They start zeroed, so
    // values found after Get came from the host.
    struct Parts {
        ElementAttributes extension{}, line{};
        TextAttributeRecord text{};
        DimFormatSettings format{};
        DimGeometrySettings geometry{};
    };
    int Get(Parts& p) { return GetDimensionSettings(&p.extension, &p.line, &p.text, &p.format, &p.geometry); }
    int Set(const Parts& p) { return SetDimensionSettings(&p.extension, &p.line, &p.text, &p.format, &p.geometry); }
};

TEST_F(SettingsHostSettingsTest, GeometryLengthsBecomePaperLengths) {
    simhost::Setup setup;
    setup.drawingScale = 100.0;
    Start(setup);
    // At scale 100 the 500 here reads as 5 and the 300 as 3. hostDouble80 keeps its 42 because it
    // is not treated as a length.
    state().geometry.textToLine = 500.0;
    state().geometry.hostDouble80 = 42.0;
    state().geometry.terminatorKind = 7;
    state().geometry.furtherLengths[5] = 300.0;
    state().draw.text.height = 3.5;

    Parts p;
    ASSERT_EQ(Get(p), 1);
    // Document and scale are fetched once, then three requests bring the five records. Set follows
    // the same order with 1833, 1835 and 1849.
    EXPECT_EQ(messages(), (std::vector<UINT>{1842, 2085, 1832, 1834, 1848}));
    EXPECT_DOUBLE_EQ(+p.geometry.textToLine, 5.0);
    EXPECT_DOUBLE_EQ(+p.geometry.furtherLengths[5], 3.0);
    EXPECT_DOUBLE_EQ(+p.geometry.hostDouble80, 42.0);
    EXPECT_EQ(+p.geometry.terminatorKind, 7);
    EXPECT_DOUBLE_EQ(+p.text.height, 3.5);  // text heights are not converted here
    EXPECT_EQ(+p.line.startEnd, 2);

    p.format.decimalsCode = 4;
    p.line.colour = 9;
    host().ClearLog();
    ASSERT_EQ(Set(p), 1);
    EXPECT_EQ(messages(), (std::vector<UINT>{1842, 2085, 1833, 1835, 1849}));
    EXPECT_DOUBLE_EQ(+state().geometry.textToLine, 500.0);
    EXPECT_DOUBLE_EQ(+state().geometry.hostDouble80, 42.0);
    EXPECT_DOUBLE_EQ(+p.geometry.textToLine, 5.0);  // the caller's copy is kept
    EXPECT_EQ(+state().format.decimalsCode, 4);
    EXPECT_EQ(+state().draw.dimensionLine.colour, 9);
}

TEST_F(SettingsHostSettingsTest, AReadAndWrittenRecordKeepsTheHostsLengths) {
    // 1/7 is not exact: a length divided by the scale and multiplied again
    // comes back as it was; one multiplied by the reciprocal does not.
    simhost::Setup setup;
    setup.drawingScale = 7.0;
    Start(setup);
    state().geometry.textToLine = 2.5;
    Parts p;
    ASSERT_EQ(Get(p), 1);
    // EXPECT_EQ compares exactly here; EXPECT_DOUBLE_EQ would accept the tiny rounding differences
    // this test is meant to catch.
    EXPECT_EQ(+p.geometry.textToLine, 2.5 / 7.0);
    ASSERT_EQ(Set(p), 1);
    EXPECT_EQ(+state().geometry.textToLine, 2.5);
}

TEST_F(SettingsHostSettingsTest, NoScaleNoDocumentNoNullParts) {
    Parts p;
    // One null part is enough to refuse the call, even though the other four are given.
    EXPECT_EQ(GetDimensionSettings(&p.extension, nullptr, &p.text, &p.format, &p.geometry), 0);
    EXPECT_EQ(SetDimensionSettingsWithScale(&p.extension, &p.line, &p.text, &p.format, &p.geometry, 0.0), 0);
    state().info.drawingScale = 0.0;
    host().ClearLog();
    EXPECT_EQ(Get(p), 0);
    EXPECT_EQ(Set(p), 0);
    // Both calls find the zero scale after asking for the document and its information, and
    // neither goes on to the settings requests.
    EXPECT_EQ(messages(), (std::vector<UINT>{1842, 2085, 1842, 2085}));

    simhost::Setup setup;
    setup.hasDocument = false;
    Start(setup);
    EXPECT_EQ(Get(p), 0);
    EXPECT_EQ(messages(), (std::vector<UINT>{1842}));
}

TEST_F(SettingsHostSettingsTest, SettingsStoresBySectionAndKey) {
    store().Set(Store::First, "CONFIG", "DIMATTRFILE", "C:\\DATA\\DIMATTR.INI");
    store().Set(Store::Second, "SYSTEM", "SXFTermRateWithDispRate", "1");
    char buffer[8];
    std::strcpy(buffer, "keep");
    // A missing key gives 0 and leaves the buffer alone, so a caller can put a default there
    // beforehand.
    EXPECT_EQ(ReadHostSetting("CONFIG", "NOKEY", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "keep");
    // Section and key are found although their case differs from the stored one.
    EXPECT_EQ(ReadHostSetting("config", "DimAttrFile", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "C:\\DATA");  // cut to fit
    int value = 0;
    // The profile call reads the second store, the plain setting calls the first.
    EXPECT_EQ(ReadHostProfileInt("SYSTEM", "SXFTermRateWithDispRate", &value), 1);
    EXPECT_EQ(value, 1);
    // The two stores are apart.
    EXPECT_EQ(ReadHostSettingInt("SYSTEM", "SXFTermRateWithDispRate", &value), 0);

    EXPECT_EQ(WriteHostSettingInt("USER", "COUNT", -12), 1);
    EXPECT_EQ(WriteHostSettingDouble("USER", "RATE", 0.25), 1);
    EXPECT_EQ(WriteHostSettingString("USER", "NAME", "abc"), 1);
    double rate = 0.0;
    EXPECT_EQ(ReadHostSettingInt("USER", "COUNT", &value), 1);
    EXPECT_EQ(value, -12);
    EXPECT_EQ(ReadHostSettingDouble("USER", "RATE", &rate), 1);
    EXPECT_DOUBLE_EQ(rate, 0.25);
    // Looking straight into the first store shows where the write calls put their values.
    EXPECT_EQ(*store().Find(Store::First, "USER", "NAME"), "abc");
}

TEST_F(SettingsHostSettingsTest, SystemColours) {
    store().Set(Store::Second, "SYSTEMCOLOR", "GRID2", "12");
    int colour = -1;
    // Valid indexes run from 0 to 7; 8 and -1 are refused without a message and leave the colour
    // at -1.
    EXPECT_EQ(GetSystemColour(8, &colour), 0);
    EXPECT_EQ(GetSystemColour(-1, &colour), 0);
    EXPECT_EQ(colour, -1);
    EXPECT_TRUE(messages().empty());
    // Index 3 gives 10 without asking the host, whereas index 7 below follows the GRID2 value set
    // above.
    EXPECT_EQ(GetSystemColour(3, &colour), 1);
    EXPECT_EQ(colour, 10);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(GetSystemColour(7, &colour), 1);
    EXPECT_EQ(colour, 12);
    store().Remove(Store::Second, "SYSTEMCOLOR", "FRAME");
    // Index 5 depends on the key FRAME. Once that is removed the call fails and the 12 from the
    // previous read remains.
    EXPECT_EQ(GetSystemColour(5, &colour), 0);
    EXPECT_EQ(colour, 12);
}

TEST_F(SettingsHostSettingsTest, DataDirectoryIsARealFolder) {
    // Drops a path kept from an earlier host, which would otherwise be returned for this one.
    ResetSystemDataPath();
    const std::string directory = store().DataDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    std::filesystem::path path(directory);
    // The last folder name is set off by backslashes whatever the platform uses: /tmp/a/b becomes
    // /tmp/a\b\.
    std::string expected = path.parent_path().string() + "\\" + path.filename().string() + "\\";
    EXPECT_EQ(std::string(GetSystemDataPath()), expected);
    // The library's way to a file there reaches the folder.
    EXPECT_EQ(standin::MapProfilePath(std::string(GetSystemDataPath()) + "A.INI"), (path / "A.INI").string());
    // Built once: the settings are not asked again.
    host().ClearLog();
    GetSystemDataPath();
    EXPECT_TRUE(messages().empty());

    // The temporary folder goes with the host; a named one stays.
    const std::string named = (std::filesystem::temp_directory_path() / "kovren-settings-named").string();
    simhost::Setup setup;
    setup.dataDirectory = named;
    Start(setup);
    // The parent is checked, since the temporary folder is removed together with the directory
    // that holds it.
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
    EXPECT_EQ(store().DataDirectory(), named);
    Start(simhost::Setup{});
    EXPECT_TRUE(std::filesystem::is_directory(named));
    // The host leaves a named folder in place, so the test deletes it and then resets the path,
    // which must not outlive its folder.
    std::filesystem::remove_all(named);
    ResetSystemDataPath();
}

TEST_F(SettingsHostSettingsTest, TextStyleList) {
    EXPECT_EQ(GetTextStyleCount(), 3);
    TextStyleEntry entry{};
    host().ClearLog();
    // A null entry and a negative index are refused locally, but index 3, one past the end, is
    // found out by a request.
    EXPECT_EQ(ReadTextStyle(0, nullptr), 0);
    EXPECT_EQ(ReadTextStyle(-1, &entry), 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(ReadTextStyle(3, &entry), 0);
    EXPECT_EQ(messages(), (std::vector<UINT>{1874}));
    EXPECT_EQ(ReadTextStyle(2, &entry), 1);
    // ReadTextStyle counts from 0 and the host from 1, so index 2 is sent as 3.
    EXPECT_EQ(+host().Log().back().wParam, 3u);
    EXPECT_STREQ(entry.name, "LARGE");
    EXPECT_DOUBLE_EQ(+entry.height, 5.0);

    // SelectTextStyle counts from 1: with three styles, 0 and 4 are refused.
    EXPECT_EQ(SelectTextStyle(0), 0);
    EXPECT_EQ(SelectTextStyle(4), 0);
    EXPECT_EQ(SelectTextStyle(2), 1);
    EXPECT_EQ(GetCurrentTextStyle(), 2);
    state().currentStyle = 0;  // the host answers -1
    // The host's -1 comes out as 0, a number that SelectTextStyle refuses.
    EXPECT_EQ(GetCurrentTextStyle(), 0);
}

TEST_F(SettingsHostSettingsTest, DefaultAttributes) {
    // 300 does not fit into eight bits, so this also shows that the colour is not cut to a byte
    // like the line type and width.
    state().defaultColour = 300;
    state().defaultLineType = 4;
    state().defaultLineWidth = 2;
    ColourNumber colour = 0;
    uint8_t type = 0, width = 0;
    EXPECT_EQ(GetDefaultColour(&colour), 1);
    EXPECT_EQ(GetDefaultLineType(&type), 1);
    EXPECT_EQ(GetDefaultLineWidth(&width), 1);
    EXPECT_EQ(colour, 300);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(GetDefaultColour(nullptr), 0);
}

TEST_F(SettingsHostSettingsTest, PopupMenuWithSubmenus) {
    std::vector<standin::MenuEntry> seen;
    // Takes the place of a user: it records the entries shown and picks id 42, which is T2.
    standin::SetMenuChooser([&](const std::vector<standin::MenuEntry>& entries) {
        seen = entries;
        return UINT(42);
    });
    // An MF_POPUP entry opens a submenu that takes the entries after it until one with null text.
    // That closing entry is not shown, so eight rows give seven entries.
    const PopupMenuEntry table[] = {
        {"Open", 1, 0},    {"More", 0, MF_POPUP}, {"Inner", 2, 0}, {nullptr, 0, 0},
        {"After", 3, 0},   {"Tail", 0, MF_POPUP}, {"T1", 4, 0},    {"T2", 42, 0},
    };
    int windows = standin::LiveWindowCount();
    EXPECT_EQ(ShowPopupMenu(table, 8), 42u);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[1].text, "More");
    EXPECT_EQ(seen[2].depth, 1);
    EXPECT_EQ(seen[3].text, "After");
    EXPECT_EQ(seen[3].depth, 0);
    // The last submenu is never closed: it takes every remaining entry.
    EXPECT_EQ(seen[5].depth, 1);
    EXPECT_EQ(seen[6].depth, 1);
    EXPECT_EQ(seen[6].id, 42u);
    EXPECT_EQ(standin::LiveMenuCount(), 0);
    // The count is compared with the one taken before the call, because the host has windows of
    // its own; menus must be down to zero.
    EXPECT_EQ(standin::LiveWindowCount(), windows);

    // The chooser refers to the local vector seen, so it is removed before that goes away. Without
    // a chooser nothing is picked and the result is 0.
    standin::SetMenuChooser(nullptr);
    EXPECT_EQ(ShowPopupMenu(table, 8), 0u);
    EXPECT_EQ(ShowPopupMenu(table, 0), 0u);
}

}  // namespace

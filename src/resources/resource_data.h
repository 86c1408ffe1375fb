// The library's own resources, and the encoding of string tables and dialog
// templates into the standard resource layout, as the resource compiler
// lays them into a module. Texts are UTF-16, as resources hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace kovren::resources {

struct StringEntry {
    uint16_t id;
    const char16_t* text;
};

// Control classes of a template, by their predefined atoms.
enum class ControlClass : uint16_t { Button = 0x80, Edit = 0x81, Static = 0x82, ListBox = 0x83, ComboBox = 0x85 };

struct DialogControl {
    uint16_t id;
    ControlClass kind;
    const char16_t* text;
    uint32_t style;
    int16_t x, y, cx, cy;  // dialog units
};

struct DialogDefinition {
    uint16_t id;
    const char16_t* caption;
    uint32_t style;
    int16_t cx, cy;  // dialog units
    uint16_t pointSize;
    const char16_t* font;
    std::span<const DialogControl> controls;
};

// String-table blocks by block number (id / 16 + 1): sixteen entries each,
// a u16 length and that many UTF-16 characters.
std::map<uint16_t, std::vector<unsigned char>> EncodeStringBlocks(std::span<const StringEntry> entries);
// An RT_DIALOG template (the standard form, with its font).
std::vector<unsigned char> EncodeDialogTemplate(const DialogDefinition& dialog);

// The resources linked into this library, in the neutral language: the
// texts serve every host language.
constexpr uint16_t kLibraryLanguage = 0;
std::span<const StringEntry> LibraryStrings();
std::span<const DialogDefinition> LibraryDialogs();

}  // namespace kovren::resources

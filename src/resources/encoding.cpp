/*
 * Turns string entries and dialog definitions into the little-endian bytes of the resource layout.
 * Each block or template is built up in its own Writer, whose Take moves the bytes out and so
 * comes last. String blocks store a length without a terminator, template texts a terminator
 * without a length. Counts and lengths are cut to 16 bits unchecked.
 */
#include <cstring>

#include "resources/resource_data.h"

namespace kovren::resources {

namespace {

class Writer {
public:
    void Word(uint16_t w) {
        bytes_.push_back(static_cast<unsigned char>(w & 0xFF));
        bytes_.push_back(static_cast<unsigned char>(w >> 8));
    }
    void Dword(uint32_t d) {
        Word(static_cast<uint16_t>(d & 0xFFFF));
        Word(static_cast<uint16_t>(d >> 16));
    }
    void Short(int16_t s) { Word(static_cast<uint16_t>(s)); }
    void String(const char16_t* text) {
        for (const char16_t* p = text; p && *p; ++p) Word(static_cast<uint16_t>(*p));
        Word(0);
    }
    // Counts from the start of this buffer: 26 bytes grow to 28, and 28 stay.
    void AlignDword() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    std::vector<unsigned char> Take() { return std::move(bytes_); }

private:
    std::vector<unsigned char> bytes_;
};

size_t Length(const char16_t* text) {
    size_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

constexpr uint32_t kSetFont = 0x40;

}  // namespace

std::map<uint16_t, std::vector<unsigned char>> EncodeStringBlocks(std::span<const StringEntry> entries) {
    std::map<uint16_t, std::map<int, const char16_t*>> blocks;
    // Id 7000 goes to block 438, slot 8. A repeated id keeps its last text.
    for (const StringEntry& e : entries) blocks[static_cast<uint16_t>(e.id / 16 + 1)][e.id % 16] = e.text;
    std::map<uint16_t, std::vector<unsigned char>> out;
    for (const auto& [number, texts] : blocks) {
        Writer w;
        // Unused slots still write a zero length, since a reader reaches a slot by stepping over
        // those before it.
        for (int i = 0; i < 16; ++i) {
            auto it = texts.find(i);
            const char16_t* text = it == texts.end() ? nullptr : it->second;
            size_t n = Length(text);
            w.Word(static_cast<uint16_t>(n));
            for (size_t k = 0; k < n; ++k) w.Word(static_cast<uint16_t>(text[k]));
        }
        out[number] = w.Take();
    }
    return out;
}

std::vector<unsigned char> EncodeDialogTemplate(const DialogDefinition& dialog) {
    Writer w;
    // The bit tells the reader that point size and font name follow the caption, so it must agree
    // with the branch below.
    const uint32_t style = dialog.style | (dialog.font ? kSetFont : 0);
    w.Dword(style);
    w.Dword(0);
    w.Word(static_cast<uint16_t>(dialog.controls.size()));
    w.Short(0);
    w.Short(0);
    w.Short(dialog.cx);
    w.Short(dialog.cy);
    w.Word(0);  // no menu
    w.Word(0);  // the standard dialog class
    w.String(dialog.caption);
    if (dialog.font) {
        w.Word(dialog.pointSize);
        w.String(dialog.font);
    }
    for (const DialogControl& c : dialog.controls) {
        w.AlignDword();
        w.Dword(c.style);
        w.Dword(0);
        w.Short(c.x);
        w.Short(c.y);
        w.Short(c.cx);
        w.Short(c.cy);
        w.Word(c.id);
        // Marks the next word as a class atom instead of the first character of a class name.
        w.Word(0xFFFF);
        w.Word(static_cast<uint16_t>(c.kind));
        w.String(c.text);
        w.Word(0);  // no creation data
    }
    return w.Take();
}

}  // namespace kovren::resources

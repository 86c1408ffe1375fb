/*
 * Turns a comma-separated value of the attribute file into a table of fixed-size prefix texts.
 * LoadPrefixEntries picks the key by the host's language and reads the value; ParsePrefixList
 * skips the label before the first comma and cuts the rest into entries. Append collects the bytes
 * of an entry, Store moves it to the next slot, and English entries are turned into their
 * characters there. Slots beyond the returned count are not cleared.
 */
#include "dimension/prefixes.h"

#include <cstring>

#include "dimension/attribute_file.h"
#include "geometry/text_metrics.h"
#include "host/command_state.h"

namespace kovren::dimension {

namespace {

struct Entry {
    char text[kPrefixTextMax + 1];
    int length;
};

// Stores the entry in the next slot; false when the table is full.
bool Store(const Entry& entry, int english, PrefixEntryTable* table, int& count) {
    if (count >= kPrefixSlots) return false;
    char* slot = table->slots[count++];
    // At most 32 bytes are copied into the 34, so zeros remain behind the text and end it.
    std::memset(slot, 0, kPrefixSlotSize);
    std::memcpy(slot, entry.text, static_cast<size_t>(entry.length));
    if (english) LocalisePrefixName(slot, kPrefixSlotSize);
    // Already false for the entry that takes the last slot; that entry is kept and counted, and
    // the parser stops.
    return count < kPrefixSlots;
}

// Appends bytes of one character while they fit; a character that would
// cross the 32nd byte is not kept, nor is any byte after it.
void Append(Entry& entry, const char* bytes, int n, bool& full) {
    // With 31 bytes held, a two-byte character would make 33 and sets full; a single byte after it
    // is then dropped too, so the text is cut off and never has a gap.
    if (full || entry.length + n > kPrefixTextMax) {
        full = true;
        return;
    }
    std::memcpy(entry.text + entry.length, bytes, static_cast<size_t>(n));
    entry.length += n;
}

}  // namespace

int ParsePrefixList(const char* value, int english, PrefixEntryTable* table) {
    if (value == nullptr || table == nullptr) return 0;
    size_t size = strnlen(value, kPrefixValueSize - 1);
    const char* end = value + size;
    const char* p = static_cast<const char*>(std::memchr(value, ',', size));
    if (p == nullptr) return 0;  // only the label
    ++p;
    int count = 0;
    Entry entry{};
    bool full = false;
    while (p < end) {
        // An empty entry between two commas keeps its slot: "L,A,,B" gives "A", "" and "B", count
        // 3.
        if (*p == ',') {
            if (!Store(entry, english, table, count)) return count;
            entry = Entry{};
            full = false;
            ++p;
        } else if (*p == '\\') {
            // A backslash ends the list and stores the entry before it even when that is empty,
            // unlike the plain end of the value below.
            Store(entry, english, table, count);
            return count;
        } else if (geometry::IsDbcsLeadByte(p)) {
            if (p + 1 >= end) break;  // a lead byte without its second byte is no character
            Append(entry, p, 2, full);
            // Both bytes are passed together, since the second byte of a Shift-JIS character can
            // have the code of a comma-free backslash and would end the list.
            p += 2;
        } else {
            Append(entry, p, 1, full);
            ++p;
        }
    }
    if (entry.length > 0) Store(entry, english, table, count);
    return count;
}

int LoadPrefixEntries(PrefixEntryTable* table) {
    if (table == nullptr) return 0;
    int language = host::GetHostLanguage();
    const char* key = language == kLanguageEnglish  ? "PREFIX_ENG"
                      : language == kLanguageKorean ? "PREFIX_KOR"
                                                    : "PREFIX_JPN";
    char value[kPrefixValueSize];
    ReadDimensionAttributeText("PREFIXSTRING", key, "", value, sizeof value);
    if (value[0] == 0) return 0;
    return ParsePrefixList(value, language == kLanguageEnglish ? 1 : 0, table);
}

void LocalisePrefixName(char* text, size_t size) {
    if (text == nullptr) return;
    static const struct {
        const char* name;
        const char* characters;
    } kNames[] = {
        {"None", ""}, {"Phi", "\\U+03c6"}, {"Square", "\\U+25a1"}, {"Pl/Mi", "\\U+00b1"}, {"S Phi", "S\\U+03c6"},
    };
    for (const auto& n : kNames) {
        if (std::strncmp(text, n.name, std::strlen(n.name)) != 0) continue;
        size_t length = std::strlen(n.characters);
        // The length must stay below size to leave room for the zero. "None" becomes an empty
        // text, but its slot still counts.
        if (length < size) std::memcpy(text, n.characters, length + 1);
        return;
    }
}

}  // namespace kovren::dimension

// The dimension prefixes of the sub-bar's prefix list, from the dimension
// attribute file in the host's language.
#pragma once

#include <cstddef>

namespace kovren::dimension {

constexpr int kPrefixSlots = 200;
constexpr int kPrefixSlotSize = 34;
constexpr int kPrefixTextMax = 32;
constexpr size_t kPrefixValueSize = 1024;
constexpr int kLanguageEnglish = 1033;
constexpr int kLanguageKorean = 1042;

struct PrefixEntryTable {
    char slots[kPrefixSlots][kPrefixSlotSize];
};
static_assert(sizeof(PrefixEntryTable) == kPrefixSlots * kPrefixSlotSize);

// Reads "PREFIXSTRING" of the dimension attribute file by the host's
// language and fills the table; the number of slots filled.
int LoadPrefixEntries(PrefixEntryTable* table);
// The same from a value already read (at most 1023 bytes are looked at).
int ParsePrefixList(const char* value, int english, PrefixEntryTable* table);
// An English prefix name becomes its characters, in place, when the
// replacement fits in size bytes.
void LocalisePrefixName(char* text, size_t size = kPrefixSlotSize);

}  // namespace kovren::dimension

// The prefix list comes from an INI file that users edit: any bytes of the
// file must load into the table without reading or writing past anything.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_host.h"
#include "dimension/prefixes.h"
#include "host/request.h"
#include "host/run_frame.h"
#include "platform/standin.h"
#include "simhost/host.h"
#include "simhost/settings_store.h"

namespace {

namespace kd = kovren::dimension;

// Every slot keeps its zero within 33 bytes and no slot past the count is
// touched.
void CheckTable(const kd::PrefixEntryTable& table, int count) {
    if (count < 0 || count > kd::kPrefixSlots) __builtin_trap();
    for (int i = 0; i < count; ++i)
        if (std::memchr(table.slots[i], 0, kd::kPrefixTextMax + 1) == nullptr) __builtin_trap();
    for (int i = count; i < kd::kPrefixSlots; ++i)
        for (char c : table.slots[i])
            if (c != '#') __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_host::KeepHostRunning([] {});
    // The bytes as the value itself, in both languages.
    std::string value(reinterpret_cast<const char*>(data), size);
    for (int english : {0, 1}) {
        kd::PrefixEntryTable table;
        std::memset(&table, '#', sizeof table);
        CheckTable(table, kd::ParsePrefixList(value.c_str(), english, &table));
    }
    // The bytes as the whole attribute file, read through the profile
    // functions by the host's language.
    const std::string* path =
        simhost::SettingsStore::Get().Find(simhost::Store::First, "CONFIG", "DIMATTRFILE");
    if (path == nullptr) return 0;
    {
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        out << "[PREFIXSTRING]\r\nPREFIX_ENG=";
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out << "\r\n";
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (int language : {1033, 1041}) {
        simhost::HostDrawingState::Get().language = language;
        kd::PrefixEntryTable table;
        std::memset(&table, '#', sizeof table);
        CheckTable(table, kd::LoadPrefixEntries(&table));
    }
    return 0;
}

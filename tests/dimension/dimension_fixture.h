// A running simulated host with the dimension attribute file and the
// dimension settings of the drawing at hand.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "host_fixture.h"
#include "simhost/settings_store.h"

class DimensionHostTest : public HostTest {
protected:
    static simhost::HostDrawingState& drawing() { return simhost::HostDrawingState::Get(); }

    // The dimension attribute file, whole.
    static void WriteAttributeFile(const std::string& text) {
        const std::string* path = simhost::SettingsStore::Get().Find(simhost::Store::First, "CONFIG", "DIMATTRFILE");
        ASSERT_NE(path, nullptr);
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    static std::string DataFile(const std::string& name) {
        return (std::filesystem::path(simhost::SettingsStore::Get().DataDirectory()) / name).string();
    }
    static void WriteDataFile(const std::string& name, const std::string& text) {
        std::ofstream out(DataFile(name), std::ios::binary | std::ios::trunc);
        out << text;
    }
};

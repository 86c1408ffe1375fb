// Fit-tolerance tables and the settings file that names them are files that
// users edit: any bytes as a table must give one of the readers' results,
// deviation texts that end inside their fields, and a table name that stays
// inside the data directory.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_host.h"
#include "host/request.h"
#include "host/run_frame.h"
#include "relations/fit_tolerance.h"
#include "simhost/host.h"
#include "simhost/settings_store.h"

namespace {

namespace kr = kovren::relations;

void Write(const std::string& name, const uint8_t* data, size_t size, const char* before = "") {
    std::ofstream out(std::filesystem::path(simhost::SettingsStore::Get().DataDirectory()) / name,
                      std::ios::binary | std::ios::trunc);
    out << before;
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CheckText(const char* text) {
    if (std::memchr(text, 0, kr::kDeviationTextSize) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_host::KeepHostRunning([] {});
    char folder[kr::kFitTablePathSize];
    if (!kr::GetToleranceFilePath(0, folder, sizeof folder)) __builtin_trap();

    // The bytes as a table, and as a table after a header and counts.
    for (const char* before : {"", "FitToler 2 4 H7 h7 "}) {
        Write("TolerDim.dat", data, size, before);
        kr::ResetFitToleranceFileName();
        for (const char* symbol : {"H7", "h7", ""}) {
            for (double nominal : {0.5, 5.0, 1e300}) {
                kr::FitToleranceQuery query;
                std::memset(&query, 0, sizeof query);
                if (!kr::GetToleranceFilePath(kr::kFitTable, query.path, sizeof query.path)) __builtin_trap();
                std::strcpy(query.symbol, symbol);
                query.size = nominal;
                int result = kr::LookupFitToleranceFile(&query);
                if (result < -1 || result > kr::kFitBadDeviation) __builtin_trap();
                CheckText(query.upperText);
                CheckText(query.lowerText);
                if (result == kr::kFitFound &&
                    !(std::fabs(query.upper) < 100.0 && std::fabs(query.lower) < 100.0))
                    __builtin_trap();
                if (result != kr::kFitFound && (query.upperText[0] != 0 || query.lowerText[0] != 0)) __builtin_trap();
                char upper[kr::kDeviationTextSize + 1], lower[kr::kDeviationTextSize + 1];
                upper[kr::kDeviationTextSize] = lower[kr::kDeviationTextSize] = '#';
                kr::LookupFitTolerance(nominal, symbol, upper, lower);
                if (upper[kr::kDeviationTextSize] != '#' || lower[kr::kDeviationTextSize] != '#') __builtin_trap();
            }
            kr::IsFitSymbolInCurrentFile(symbol);
        }
    }

    // The bytes as the settings file: whatever it names, the table path
    // is the data folder and a plain name.
    Write("CMDDLGLO.INI", data, size, "[DIM_FITFILE_NAME]\r\n0=");
    kr::ResetFitToleranceFileName();
    char name[kr::kFitFileNameSize];
    kr::GetFitToleranceFileName(name, sizeof name);
    if (!kr::IsPlainFitFileName(name)) __builtin_trap();
    char path[kr::kFitTablePathSize];
    if (kr::GetToleranceFilePath(kr::kFitTable, path, sizeof path) &&
        (std::strncmp(path, folder, std::strlen(folder)) != 0 || std::strcmp(path + std::strlen(folder), name) != 0))
        __builtin_trap();

    // The bytes as a name from a drawing, and as a printed deviation.
    std::string text(reinterpret_cast<const char*>(data), size);
    if (kr::SetCurrentFitFileName(text.c_str()) != kr::IsPlainFitFileName(text.c_str())) __builtin_trap();
    kr::GetFitToleranceFileName(name, sizeof name);
    if (!kr::IsPlainFitFileName(name)) __builtin_trap();
    size_t before = std::strlen(text.c_str());
    kr::TrimDeviationZeros(text.data());
    if (std::strlen(text.c_str()) > before) __builtin_trap();
    kr::ResetFitToleranceFileName();
    return 0;
}

// The host's calculation library BENTARO.dll, looked up by name for every
// conversion.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace kovren::geometry {

// The library's export: a Unicode code in, the address of a NUL-terminated
// Shift-JIS string of that one character out, or null when it has none.
using TransCharUnicodeToSjisProc = const char*(WINAPI*)(uint16_t code);

inline constexpr const char* kCalculationLibraryName = "BENTARO.dll";
inline constexpr const char* kTransCharExportName = "TransCharUnicodeToSJIS";

// Copies the converted character (at most two bytes) into out and
// NUL-terminates it; 0 with out untouched when the library, its export or a
// character for the code is missing.
int TransCharUnicodeToSjis(uint16_t code, char out[3]);

}  // namespace kovren::geometry

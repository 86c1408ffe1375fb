// The host's calculation library as a module: BENTARO.dll in the host's
// program folder, with TransCharUnicodeToSJIS converting through the
// system's CP932 tables.
#include <iconv.h>

#include <cstdint>
#include <cstring>

#include "geometry/calculation_library.h"
#include "platform/standin.h"
#include "simhost/host.h"

namespace simhost {

namespace {

// The converted character; the library's own static buffer, overwritten by
// the next call.
char converted[8];

const char* WINAPI TransCharUnicodeToSJIS(uint16_t code) {
    static iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    if (code == 0) return nullptr;  // NUL is no character
    char in[2] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
    char* inPtr = in;
    size_t inLeft = sizeof in;
    char out[sizeof converted];
    char* outPtr = out;
    size_t outLeft = sizeof out - 1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A code with no CP932 character (or half a surrogate pair) has none.
    if (r == static_cast<size_t>(-1) || inLeft != 0 || outPtr == out) return nullptr;
    size_t n = static_cast<size_t>(outPtr - out);
    std::memcpy(converted, out, n);
    converted[n] = 0;
    return converted;
}

}  // namespace



void RegisterCalculationModule(Host&) {
    standin::RegisterModule("C:\\HOST\\BENTARO.dll",
                            {{kovren::geometry::kTransCharExportName,
                              reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&TransCharUnicodeToSJIS))}});
}

}  // namespace simhost

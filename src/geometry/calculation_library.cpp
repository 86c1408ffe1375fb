#include "geometry/calculation_library.h"

#include "platform/win32.h"

namespace kovren::geometry {

int TransCharUnicodeToSjis(uint16_t code, char out[3]) {
    // Loaded for each call and copied out before the library is let go, so
    // that nothing here outlives the host's module.
    HMODULE module = LoadLibraryA(kCalculationLibraryName);
    if (module == nullptr) return 0;
    int result = 0;
    FARPROC proc = GetProcAddress(module, kTransCharExportName);
    if (proc != nullptr) {
        auto convert = reinterpret_cast<TransCharUnicodeToSjisProc>(reinterpret_cast<void*>(proc));
        const char* sjis = convert(code);
        if (sjis != nullptr) {
            int n = 0;
            while (n < 2 && sjis[n] != 0) {
                out[n] = sjis[n];
                ++n;
            }
            out[n] = 0;
            result = 1;
        }
    }
    FreeLibrary(module);
    return result;
}

}  // namespace kovren::geometry

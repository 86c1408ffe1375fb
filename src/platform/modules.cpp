// Modules by name: the simulated host registers the modules that exist on
// its machine, and LoadLibraryA finds only those.
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/standin.h"
#include "platform/text.h"
#include "platform/win32.h"

// The handle given to callers is the address of this object, which the map owns through a
// unique_ptr, so the handle stays the same while other modules come and go.
struct HINSTANCE__ {
    std::string path;
    standin::ExportList exports;
    int loads = 0;
};

namespace {

struct ModuleState {
    std::map<std::string, std::unique_ptr<HINSTANCE__>> modules;  // key: PathKey
    std::string executable = "C:\\HOST\\HOST.EXE";
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

// Compares addresses without reading through the handle, so one of an unregistered module gives
// null.
HINSTANCE__* FindLoaded(HMODULE module) {
    for (auto& [key, m] : State().modules)
        if (m.get() == module) return m.get();
    return nullptr;
}

}  // namespace

extern "C" {

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
    if (fileName == nullptr || *fileName == 0) return nullptr;
    std::string name = fileName;
    bool hasFolder = name.find_first_of("/\\") != std::string::npos;
    std::string key = standin::PathKey(name);
    for (auto& [path, m] : State().modules) {
        // A name with a folder must match the whole key. A bare name matches the file part of a
        // registered path, and with several candidates the first in key order wins.
        bool match = hasFolder ? path == key : standin::FileNamePart(path) == key;
        if (match) {
            ++m->loads;
            return m.get();
        }
    }
    return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    HINSTANCE__* m = FindLoaded(module);
    // A registered module with no load outstanding counts as not loaded, even if the caller still
    // holds its handle.
    if (m == nullptr || m->loads == 0 || procName == nullptr) return nullptr;
    for (auto& [name, proc] : m->exports)
        if (name == procName) return proc;
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    HINSTANCE__* m = FindLoaded(module);
    if (m == nullptr || m->loads == 0) return FALSE;
    // At zero the module stays registered, so a later LoadLibraryA returns the same handle.
    --m->loads;
    return TRUE;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (fileName == nullptr || size == 0) return 0;
    std::string path;
    if (module == nullptr) {
        path = State().executable;
    } else if (HINSTANCE__* m = FindLoaded(module)) {
        path = m->path;
    } else {
        return 0;
    }
    // Windows cuts the name to the buffer and still terminates it.
    DWORD n = static_cast<DWORD>(path.size());
    // With size 8 and a path of 20 characters, n becomes 7: seven characters are copied, the zero
    // goes to index 7 and the answer is 7.
    if (n >= size) n = size - 1;
    std::memcpy(fileName, path.data(), n);
    fileName[n] = 0;
    return n;
}

}  // extern "C"

namespace standin {

// Registering a path again replaces its exports but keeps the object, so handles already given out
// and the load count survive.
void RegisterModule(const std::string& path, const ExportList& exports) {
    auto& slot = State().modules[PathKey(path)];
    if (!slot) slot = std::make_unique<HINSTANCE__>();
    slot->path = path;
    slot->exports = exports;
}

void UnregisterModule(const std::string& path) { State().modules.erase(PathKey(path)); }

int ModuleLoadCount(const std::string& path) {
    auto it = State().modules.find(PathKey(path));
    return it == State().modules.end() ? 0 : it->second->loads;
}

void SetExecutablePath(const std::string& path) { State().executable = path; }

void ResetModules() {
    State().modules.clear();
    State().executable = "C:\\HOST\\HOST.EXE";
}

}  // namespace standin

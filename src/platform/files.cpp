// Files opened with CreateFileA. Paths map onto the machine's folders as the
// profile functions map them. Only reading an existing regular file is
// offered: the library reads its data files and writes none.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/standin.h"
#include "platform/win32.h"

namespace fs = std::filesystem;

namespace {

// Handles are small numbers of our own, so that an unknown or closed handle
// is told apart from an open one.
std::map<uintptr_t, std::FILE*>& OpenFiles() {
    static std::map<uintptr_t, std::FILE*> files;
    return files;
}

std::FILE* FileOf(HANDLE handle) {
    auto it = OpenFiles().find(reinterpret_cast<uintptr_t>(handle));
    return it == OpenFiles().end() ? nullptr : it->second;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile) {
    (void)shareMode;
    (void)security;
    (void)flags;
    (void)templateFile;
    if (fileName == nullptr || access != GENERIC_READ || disposition != OPEN_EXISTING) return INVALID_HANDLE_VALUE;
    const std::string path = standin::MapProfilePath(fileName);
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error)) return INVALID_HANDLE_VALUE;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return INVALID_HANDLE_VALUE;
    static uintptr_t next = 0x100;
    next += 4;
    OpenFiles()[next] = file;
    return reinterpret_cast<HANDLE>(next);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    (void)overlapped;
    if (read != nullptr) *read = 0;
    std::FILE* stream = FileOf(file);
    if (stream == nullptr || (buffer == nullptr && toRead > 0)) return FALSE;
    size_t n = toRead == 0 ? 0 : std::fread(buffer, 1, toRead, stream);
    if (read != nullptr) *read = static_cast<DWORD>(n);
    // The end of the file is a successful read of 0 bytes.
    return std::ferror(stream) ? FALSE : TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
    auto it = OpenFiles().find(reinterpret_cast<uintptr_t>(object));
    if (it == OpenFiles().end()) return FALSE;
    std::fclose(it->second);
    OpenFiles().erase(it);
    return TRUE;
}

}  // extern "C"

// Control surface of the stand-in platform, for the simulated host and the
// tests only; the library never includes this header.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32.h"

namespace standin {

// Modules that LoadLibraryA can find. A name with a folder matches that
// path only (case and slash direction ignored); a bare name matches any
// registered module with that file name.
using ExportList = std::vector<std::pair<std::string, FARPROC>>;
void RegisterModule(const std::string& path, const ExportList& exports);
void UnregisterModule(const std::string& path);
int ModuleLoadCount(const std::string& path);
void SetExecutablePath(const std::string& path);

using MessageBoxHandler = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
using BeepHandler = std::function<void(UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
void SetBeepHandler(BeepHandler handler);

// Number of live windows, and the windows of a class (case ignored).
int LiveWindowCount();
std::vector<HWND> WindowsOfClass(const std::string& className);

// INI profile files: the real folder that Windows paths map into (drive
// letter X goes to <root>/X), and the real path of a Windows path, empty
// when it has none. The root is kept by Reset.
void SetProfileRoot(const std::string& folder);
const std::string& ProfileRoot();
std::string MapProfilePath(const std::string& windowsPath);

// Back to a platform with no windows, classes, modules or posted messages.
void Reset();

}  // namespace standin

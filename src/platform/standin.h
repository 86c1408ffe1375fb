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
// letter X goes to <root>/X; with no root, drive C is "/" and the only one),
// and the real path of a Windows path, empty when it has none. Reset keeps
// the root.
void SetProfileRoot(const std::string& folder);
const std::string& ProfileRoot();
std::string MapProfilePath(const std::string& windowsPath);

// Resources of modules, by the module's path as registered (the executable's
// path for the null module): raw resource data of a type and a name (an id
// from MAKEINTRESOURCEA or a name, case ignored) in a language. A module
// finds them only while it is loaded. ResetResources drops them all, the
// failures, the dialog handler and the library's start-up, and gives the
// system font its Shift-JIS character set again.
void AddResource(const std::string& modulePath, LPCSTR type, LPCSTR name, WORD language,
                 std::vector<unsigned char> data);
void RemoveResources(const std::string& modulePath);
void ResetResources();
// The k-th call (from 1, counted from now) of LoadResource or LockResource
// fails.
void FailLoadResource(int k);
void FailLockResource(int k);

// The host loads the library: the module at path is loaded, becomes the
// instance of the module state, and the application object's InitInstance
// runs; its result, or FALSE when the module or the object is missing.
// DetachLibrary runs ExitInstance and frees the module again.
BOOL AttachLibrary(const std::string& path);
void DetachLibrary();

// Headless dialogs. A modal dialog that is still open after WM_INITDIALOG is
// handed to the handler, which plays the user (sends it commands); when it
// is still open after that, it gets WM_CLOSE, and at last ends with IDCANCEL.
using DialogHandler = std::function<void(HWND dialog)>;
void SetDialogHandler(DialogHandler handler);
// The character set of the stock system font's LOGFONT.
void SetSystemFontCharset(BYTE charset);

// Back to a platform with no windows, classes, modules or posted messages.
void Reset();

}  // namespace standin

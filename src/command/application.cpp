#include "command/application.h"

namespace kovren::command {

namespace {

HINSTANCE moduleInstance = nullptr;

}  // namespace

DimCommandApp::DimCommandApp() : CWinApp("extrcmd.dll") {}

BOOL DimCommandApp::InitInstance() {
    moduleInstance = AfxGetInstanceHandle();
    return TRUE;
}

int DimCommandApp::ExitInstance() { return CWinApp::ExitInstance(); }

HINSTANCE ModuleInstance() { return moduleInstance; }

// The one application object, made when the library is loaded.
DimCommandApp theApplication;

}  // namespace kovren::command

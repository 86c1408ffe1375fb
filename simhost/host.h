// The simulated host application: its window answers the library's numbered
// requests with real behaviour, and keeps a log of every request.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/run_frame.h"
#include "platform/win32.h"

namespace simhost {

struct Request {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

// The host's state before a run, as a scenario sets it.
struct Setup {
    int commandNumber = 4260;
    bool acceptCommand = true;
    std::optional<std::string> commandData;
    int startAnswer = 1;
    double distanceTolerance = 1e-6;
    double angleTolerance = 1e-6;
    bool hasDocument = true;
    double drawingScale = 1.0;
    bool hasView = true;
    double viewOriginX = 0.0;  // drawing point at the view's bottom-left corner
    double viewOriginY = 0.0;
    double unitsPerPixel = 0.5;
    int temporaryMarks = 0;
    int halfWidthSingleByte = 0;
    std::map<WPARAM, LRESULT> hostOptions;  // answers of the option query 2019 by wParam; 0 otherwise
    // The host's data directory; a temporary folder for the run when unset.
    std::optional<std::string> dataDirectory;
};

// Window geometry of the host, in pixels.
struct Geometry {
    RECT frame{100, 50, 1380, 1010};  // top-level, in screen coordinates
    RECT drawingArea{0, 64, 1280, 960};
    RECT view{0, 0, 1024, 768};
};

class Host {
public:
    static Host& Get();

    // A fresh host with its windows and every request family; the old one,
    // if any, is gone with all its memory.
    void Start(const Setup& setup);
    void Stop();
    bool Running() const { return window_ != nullptr; }

    HWND Window() const { return window_; }
    HWND DrawingArea() const { return drawingArea_; }
    HWND View() const { return view_; }
    const Geometry& Windows() const { return geometry_; }
    Setup& State() { return setup_; }

    // Requests.
    void On(UINT message, Handler handler);
    const std::vector<Request>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    std::vector<UINT> LoggedMessages() const;
    const std::set<UINT>& Unanswered() const { return unanswered_; }
    // The k-th request (from 1, counted from now) with this number answers 0
    // without reaching its handler.
    void FailRequest(UINT message, int k);

    // Host memory: real heap blocks at stable addresses.
    void* Allocate(uint32_t size, bool forLibrary);
    bool Release(void* block);
    bool IsBlock(const void* block) const;
    uint32_t BlockSize(const void* block) const;
    size_t LiveLibraryBlocks() const;
    size_t LiveBlocks() const { return blocks_.size(); }
    // The k-th library allocation (from 1, counted from now) fails; or all.
    void FailAllocation(int k);
    void FailAllAllocations(bool on) { failAllAllocations_ = on; }

    // Called once when the host stops: families drop their state here.
    void OnStop(std::function<void()> hook) { stopHooks_.push_back(std::move(hook)); }

    // Host-side records.
    kovren::host::ToleranceRecord& Tolerances() { return tolerance_; }
    int TemporaryMarks() const { return temporaryMarks_; }
    void SetTemporaryMarks(int n) { temporaryMarks_ = n; }

private:
    static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void FreeAll();

    HWND window_ = nullptr;
    HWND drawingArea_ = nullptr;
    HWND view_ = nullptr;
    Geometry geometry_;
    Setup setup_;
    std::map<UINT, Handler> handlers_;
    std::vector<Request> log_;
    std::set<UINT> unanswered_;
    std::map<UINT, std::vector<int>> failures_;  // message -> remaining counts
    std::map<UINT, int> seen_;
    struct Block {
        uint32_t size;
        bool forLibrary;
    };
    std::map<const void*, Block> blocks_;
    std::vector<int> allocationFailures_;
    int allocationsSeen_ = 0;
    bool failAllAllocations_ = false;
    kovren::host::ToleranceRecord tolerance_{};
    int temporaryMarks_ = 0;
    std::vector<std::function<void()>> stopHooks_;

    friend void RegisterCoreRequests(Host& host);
};

// Request families, each in its own file; Start registers them all.
void RegisterCoreRequests(Host& host);        // core_requests.cpp
void RegisterDocumentRequests(Host& host);    // document_requests.cpp
void RegisterElementRequests(Host& host);     // element_requests.cpp
void RegisterSettingsRequests(Host& host);    // settings_requests.cpp
void RegisterResourceRequests(Host& host);    // resource_requests.cpp
void RegisterListRequests(Host& host);        // list_requests.cpp
void RegisterInputRequests(Host& host);       // input_requests.cpp
void RegisterCalculationModule(Host& host);   // calculation_module.cpp

}  // namespace simhost

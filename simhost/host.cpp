/*
 * Runs a simulated host: a window procedure passes numbered requests to handlers held in a map,
 * and a heap ledger records each block handed out. Start first stops the former run, then creates
 * the windows and lets the request families add their handlers. Dispatch logs and counts a request
 * before it looks for a planned failure and then for the handler. Allocate does the same counting
 * for library blocks, so tests can make a chosen request or allocation fail. Stop undoes it all
 * and ends by freeing the blocks still held.
 */
#include "simhost/host.h"

#include <algorithm>
#include <cstdlib>

#include "platform/standin.h"

namespace simhost {

Host& Host::Get() {
    static Host host;
    return host;
}

// Messages filtered out here are neither logged nor counted, so they do not shift the counts that
// FailRequest relies on.
LRESULT CALLBACK Host::HostProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // Host requests are numbered from WM_USER; help arrives as a menu command.
    if (message < WM_USER && message != WM_COMMAND) return 0;
    return Get().Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK Host::PlainProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

void Host::Start(const Setup& setup) {
    // Comes before the new setup is stored, so the stop hooks still see the old run's state.
    Stop();
    standin::Reset();
    setup_ = setup;
    tolerance_ = kovren::host::ToleranceRecord{0, 0, setup.distanceTolerance, setup.angleTolerance};
    temporaryMarks_ = setup.temporaryMarks;

    WNDCLASSA frame{};
    frame.lpfnWndProc = &Host::HostProc;
    frame.lpszClassName = "SIMHOST_FRAME";
    RegisterClassA(&frame);
    WNDCLASSA plain{};
    plain.lpfnWndProc = &Host::PlainProc;
    plain.lpszClassName = "SIMHOST_AREA";
    RegisterClassA(&plain);
    plain.lpszClassName = "SIMHOST_VIEW";
    RegisterClassA(&plain);

    const RECT& f = geometry_.frame;
    // Windows takes a width and height, not a right and bottom edge: 1380 - 100 gives 1280, 1010 -
    // 50 gives 960. The child positions below are relative to their parent.
    window_ = CreateWindowExA(0, "SIMHOST_FRAME", "host", WS_OVERLAPPED | WS_VISIBLE, f.left, f.top,
                              f.right - f.left, f.bottom - f.top, nullptr, nullptr, nullptr, nullptr);
    const RECT& a = geometry_.drawingArea;
    drawingArea_ = CreateWindowExA(0, "SIMHOST_AREA", "drawing area", WS_CHILD | WS_VISIBLE, a.left, a.top,
                                   a.right - a.left, a.bottom - a.top, window_, nullptr, nullptr, nullptr);
    const RECT& v = geometry_.view;
    view_ = CreateWindowExA(0, "SIMHOST_VIEW", "view", WS_CHILD | WS_VISIBLE, v.left, v.top, v.right - v.left,
                            v.bottom - v.top, drawingArea_, nullptr, nullptr, nullptr);

    // Handlers go in last, when setup and windows are ready. If two families use the same number,
    // the later one wins.
    RegisterCoreRequests(*this);
    RegisterDocumentRequests(*this);
    RegisterElementRequests(*this);
    RegisterSettingsRequests(*this);
    RegisterResourceRequests(*this);
    RegisterListRequests(*this);
    RegisterInputRequests(*this);
    RegisterCalculationModule(*this);
}

void Host::Stop() {
    std::vector<std::function<void()>> hooks;
    // Swapped out first, so each hook runs once and one added meanwhile waits for the next Stop.
    hooks.swap(stopHooks_);
    for (auto& hook : hooks) hook();
    // Destroying the frame takes its child windows along.
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = drawingArea_ = view_ = nullptr;
    handlers_.clear();
    log_.clear();
    unanswered_.clear();
    failures_.clear();
    seen_.clear();
    allocationFailures_.clear();
    allocationsSeen_ = 0;
    failAllAllocations_ = false;
    FreeAll();
}

void Host::On(UINT message, Handler handler) { handlers_[message] = std::move(handler); }

std::vector<UINT> Host::LoggedMessages() const {
    std::vector<UINT> out;
    out.reserve(log_.size());
    for (const Request& r : log_) out.push_back(r.message);
    return out;
}

void Host::FailRequest(UINT message, int k) {
    // Stores an absolute count: with 3 requests seen, k = 2 makes the 5th fail. A k below 1 is
    // ignored.
    if (k >= 1) failures_[message].push_back(seen_[message] + k);
}

LRESULT Host::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    log_.push_back(Request{message, wParam, lParam});
    int count = ++seen_[message];
    auto failing = failures_.find(message);
    if (failing != failures_.end()) {
        auto& at = failing->second;
        auto hit = std::find(at.begin(), at.end(), count);
        if (hit != at.end()) {
            at.erase(hit);
            return 0;
        }
    }
    auto handler = handlers_.find(message);
    if (handler == handlers_.end()) {
        unanswered_.insert(message);
        return 0;
    }
    return handler->second(wParam, lParam);
}

void* Host::Allocate(uint32_t size, bool forLibrary) {
    if (forLibrary) {
        // Counted before the failure tests, so refused allocations use up a number too. The host's
        // own blocks are not counted.
        int index = ++allocationsSeen_;
        if (failAllAllocations_) return nullptr;
        auto hit = std::find(allocationFailures_.begin(), allocationFailures_.end(), index);
        if (hit != allocationFailures_.end()) {
            allocationFailures_.erase(hit);
            return nullptr;
        }
    }
    // Not zeroed: the library must not count on what a new block holds.
    void* block = std::malloc(size == 0 ? 1 : size);
    // A size of 0 still got one byte, since malloc(0) may return null and look like a failure; the
    // ledger keeps the 0.
    if (block == nullptr) return nullptr;
    blocks_[block] = Block{size, forLibrary};
    return block;
}

// Only an address found in the ledger reaches free, so null or a second release gives false.
bool Host::Release(void* block) {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return false;
    blocks_.erase(it);
    std::free(block);
    return true;
}

bool Host::IsBlock(const void* block) const { return blocks_.count(block) != 0; }

// 0 can mean an unknown address or an empty block; IsBlock tells them apart.
uint32_t Host::BlockSize(const void* block) const {
    auto it = blocks_.find(block);
    return it == blocks_.end() ? 0 : it->second.size;
}

size_t Host::LiveLibraryBlocks() const {
    size_t n = 0;
    for (const auto& [address, block] : blocks_)
        if (block.forLibrary) ++n;
    return n;
}

void Host::FailAllocation(int k) {
    if (k >= 1) allocationFailures_.push_back(allocationsSeen_ + k);
}

void Host::FreeAll() {
    for (auto& [address, block] : blocks_) std::free(const_cast<void*>(address));
    blocks_.clear();
}

}  // namespace simhost

// Command acceptance, tolerances, host memory, temporary marks and views.
#include <cstring>

#include "host/messages.h"
#include "simhost/host.h"

namespace simhost {

namespace msg = kovren::host::msg;

namespace {

LPARAM Address(const void* p) { return reinterpret_cast<LPARAM>(p); }

}  // namespace

// The handlers hold the host by reference, so it must outlive them. They read its state when a
// request arrives, so a changed setting shows in the next answer.
void RegisterCoreRequests(Host& host) {
    host.On(msg::CurrentCommand, [&host](WPARAM, LPARAM) { return LRESULT(host.State().commandNumber); });
    host.On(msg::AcceptCommand, [&host](WPARAM, LPARAM number) {
        (void)number;
        return LRESULT(host.State().acceptCommand ? 1 : 0);
    });
    host.On(msg::CommandStart, [&host](WPARAM, LPARAM) { return LRESULT(host.State().startAnswer); });

    // The slot is the address of the caller's pointer. Only a pointer is copied there, so the
    // caller then reads the host's own record and sees later changes to it.
    host.On(msg::ToleranceRecord, [&host](WPARAM, LPARAM slot) {
        if (slot == 0) return LRESULT(0);
        kovren::host::ToleranceRecord* record = &host.Tolerances();
        std::memcpy(reinterpret_cast<void*>(slot), &record, sizeof record);
        return LRESULT(1);
    });
    host.On(msg::HostOption, [&host](WPARAM which, LPARAM) {
        auto it = host.State().hostOptions.find(which);
        // An option that was never set answers 0, just like one set to 0.
        return it == host.State().hostOptions.end() ? LRESULT(0) : it->second;
    });
    host.On(msg::HalfWidthSingleByte, [&host](WPARAM, LPARAM) { return LRESULT(host.State().halfWidthSingleByte); });

    host.On(msg::HostAlloc, [&host](WPARAM, LPARAM size) {
        return Address(host.Allocate(static_cast<uint32_t>(size), true));
    });
    host.On(msg::HostFree, [&host](WPARAM, LPARAM block) {
        void* p = reinterpret_cast<void*>(block);
        // A null block answers 0 without reaching Release.
        return LRESULT(p != nullptr && host.Release(p) ? 1 : 0);
    });

    host.On(msg::TemporaryMarkCount, [&host](WPARAM, LPARAM) { return LRESULT(host.TemporaryMarks()); });
    host.On(msg::EraseTemporaryMark, [&host](WPARAM, LPARAM n) {
        int count = host.TemporaryMarks();
        // -1 clears all marks and answers 1 even if there were none.
        if (n == -1) {
            host.SetTemporaryMarks(0);
            return LRESULT(1);
        }
        // Only a count is kept, not which mark went. With 3 marks, n = 2 leaves 2, while n = 0 or
        // n = 4 answers 0 and changes nothing.
        if (n < 1 || n > count) return LRESULT(0);
        host.SetTemporaryMarks(count - 1);
        return LRESULT(1);
    });

    host.On(msg::ActiveView, [&host](WPARAM, LPARAM) {
        return host.State().hasView ? Address(host.View()) : LRESULT(0);
    });
    host.On(msg::HostWindowOf, [&host](WPARAM which, LPARAM) {
        return which == msg::DrawingAreaParent ? Address(host.DrawingArea()) : LRESULT(0);
    });
    host.On(msg::ViewToDrawing, [&host](WPARAM window, LPARAM pair) {
        // Static because its address is the answer and must stay valid after the handler returns.
        // The next conversion overwrites it, so callers need to use or copy the pair first.
        static double drawing[2];
        if (!host.State().hasView || reinterpret_cast<HWND>(window) != host.View() || pair == 0)
            return LRESULT(0);
        int32_t xy[2];
        std::memcpy(xy, reinterpret_cast<const void*>(pair), sizeof xy);
        const RECT& v = host.Windows().view;
        const Setup& s = host.State();
        drawing[0] = s.viewOriginX + xy[0] * s.unitsPerPixel;
        // Pixel rows count downwards and drawing y upwards, so the row is taken from the view's
        // height. In a view 400 pixels high with origin 0 and 0.5 units per pixel, row 100 gives
        // (400 - 100) * 0.5 = 150.
        drawing[1] = s.viewOriginY + ((v.bottom - v.top) - xy[1]) * s.unitsPerPixel;
        return Address(drawing);
    });
}

}  // namespace simhost

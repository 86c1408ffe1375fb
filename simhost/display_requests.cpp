// Drawing, erasing, highlighting and hiding of elements, the views, the
// message line and the notices of a run. What the library asked for is kept
// in the drawing model's display state.
#include <cstring>
#include <string>

#include "host/element_flags.h"
#include "host/messages.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"

namespace simhost {

namespace msg = kovren::host::msg;
using kovren::host::ConvertedDrawRequest;
using kovren::host::ElementRecord;
using kovren::host::FlagRequest;

namespace {

constexpr size_t kMessageLineBytes = 256;  // the longest text the message line shows

DrawingModel& Model() { return DrawingModel::Get(); }
DisplayState& Display() { return Model().Display(); }

// A text of the library's, cut at the message line's width when it does not
// end before.
std::string TextAt(LPARAM lParam) {
    if (lParam == 0) return {};
    const char* text = reinterpret_cast<const char*>(lParam);
    // memchr looks no further than 256 bytes, so a text without a terminator is not followed
    // through memory; it is then cut to 255 bytes.
    const void* end = std::memchr(text, 0, kMessageLineBytes);
    size_t length = end == nullptr ? kMessageLineBytes - 1 : static_cast<size_t>(static_cast<const char*>(end) - text);
    return std::string(text, length);
}

// Takes the handle from the record's own address and copies flags, colour and line type, so the
// event keeps what was true when it was logged. The callers test the record for null first.
DrawEvent EventFor(DrawEvent::Kind kind, const ElementRecord* record, uint32_t wParam) {
    DrawEvent event;
    event.kind = kind;
    event.record = static_cast<ElementHandle>(reinterpret_cast<uintptr_t>(record));
    event.id = Model().IdOf(event.record);
    event.erase = (record->header.flags & kovren::host::kFlagEraseMode) != 0;
    event.hidden = (record->header.flags & kovren::host::kFlagHidden) != 0;
    event.colour = record->attributes.colour;
    event.lineType = record->attributes.lineType;
    event.wParam = wParam;
    return event;
}

// A stored element's picture: erase mode removes it, a hidden element
// paints nothing.
LRESULT DrawStored(LPARAM lParam) {
    ElementHandle element = static_cast<ElementHandle>(lParam);
    const ElementRecord* record = Model().Record(element);
    if (record == nullptr) return 0;
    DrawEvent event = EventFor(DrawEvent::Draw, record, 0);
    Display().events.push_back(event);
    // Erase is tested first, so an element both hidden and in erase mode still leaves the painted
    // set. Hidden without erase changes nothing there: what was painted before stays painted.
    if (event.erase)
        Display().painted.erase(element);
    else if (!event.hidden)
        Display().painted.insert(element);
    return 1;
}

// A record that is not stored: the library's own buffer, read for its
// header only.
LRESULT DrawUnstored(WPARAM wParam, const void* record) {
    if (record == nullptr) return 0;
    // The painted set is left alone, as it goes by handles of stored elements. EventFor reads the
    // colour and line type as well as the header, so the buffer must reach past those.
    Display().events.push_back(
        EventFor(DrawEvent::DrawUnstored, static_cast<const ElementRecord*>(record), static_cast<uint32_t>(wParam)));
    return 1;
}

LRESULT Flags(UINT message, LPARAM lParam) {
    FlagRequest request;
    if (lParam == 0) return 0;
    std::memcpy(&request, reinterpret_cast<const void*>(lParam), sizeof request);
    if (request.record == 0) return 0;
    // The request carries the record's address as a number and the change is made in place,
    // without a lookup in the model. The caller must name a record that still exists.
    auto* record = reinterpret_cast<ElementRecord*>(static_cast<uintptr_t>(request.record));
    uint32_t& flags = record->header.flags;
    // With flags 0110 and mask 0011, setting gives 0111, clearing 0100 and toggling 0101. Toggling
    // is the remaining case because just these three messages are registered for this function.
    if (message == msg::SetElementFlags)
        flags |= request.mask;
    else if (message == msg::ClearElementFlags)
        flags &= ~request.mask;
    else
        flags ^= request.mask;
    return 1;
}

LRESULT Highlight(WPARAM mode, LPARAM lParam) {
    ElementHandle element = static_cast<ElementHandle>(lParam);
    // Mode 0 takes the highlight away and modes 1 and 2 are stored, a later mode replacing an
    // earlier one. The element must be live even for taking a highlight away.
    if (!Model().IsLive(element) || mode > 2) return 0;
    if (mode == 0)
        Display().highlighted.erase(element);
    else
        Display().highlighted[element] = static_cast<int>(mode);
    return 1;
}

LRESULT Override(WPARAM which, LPARAM value) {
    // A value other than the first override's falls to the second slot, so the handler has to
    // refuse unknown numbers before it calls this.
    uint32_t& slot = which == kovren::host::kFirstDisplayOverride ? Display().firstOverride : Display().secondOverride;
    uint32_t previous = slot;
    slot = static_cast<uint32_t>(value);
    return LRESULT(previous);
}

// Views: 1525 starts the enumeration and answers the number of views, 1526
// answers them in turn and then 0.
int viewCursor = 0;

}  // namespace

void RegisterDisplayRequests(Host& host) {
    // The cursor lives outside the host, so registering for a new run sets it back; otherwise the
    // first NextView could find it already spent.
    viewCursor = 0;
    host.On(msg::DrawElement, [](WPARAM, LPARAM lParam) { return DrawStored(lParam); });
    host.On(msg::DrawUnstored,
            [](WPARAM wParam, LPARAM lParam) { return DrawUnstored(wParam, reinterpret_cast<const void*>(lParam)); });
    host.On(msg::DrawConverted, [](WPARAM wParam, LPARAM lParam) {
        if (lParam == 0) return LRESULT(0);
        ConvertedDrawRequest request;
        std::memcpy(&request, reinterpret_cast<const void*>(lParam), sizeof request);
        if (request.value == nullptr || request.point == nullptr) return LRESULT(0);
        return DrawUnstored(wParam, request.record);
    });
    for (UINT message : {msg::SetElementFlags, msg::ClearElementFlags, msg::ToggleElementFlags})
        host.On(message, [message](WPARAM, LPARAM lParam) { return Flags(message, lParam); });
    host.On(msg::Highlight, [](WPARAM wParam, LPARAM lParam) { return Highlight(wParam, lParam); });
    host.On(msg::DisplayOverride, [](WPARAM wParam, LPARAM lParam) {
        if (wParam != kovren::host::kFirstDisplayOverride && wParam != kovren::host::kSecondDisplayOverride)
            return LRESULT(0);
        return Override(wParam, lParam);
    });
    host.On(msg::DrawWithOverrides, [](WPARAM wParam, LPARAM lParam) {
        // wParam is unsigned, so this line accepts 0 and 2 without drawing and refuses 3 and
        // above. For 1 the event carries wParam 1, which tells it from a plain draw with 0.
        if (wParam != 1) return LRESULT(wParam <= 2 ? 1 : 0);
        const ElementRecord* record = Model().Record(static_cast<ElementHandle>(lParam));
        if (record == nullptr) return LRESULT(0);
        Display().events.push_back(EventFor(DrawEvent::Draw, record, 1));
        return LRESULT(1);
    });
    for (UINT message : {msg::DrawObject2352, msg::DrawObject2354})
        host.On(message, [](WPARAM wParam, LPARAM lParam) {
            const ElementRecord* record = Model().Record(static_cast<ElementHandle>(lParam));
            if (record == nullptr) return LRESULT(0);
            Display().events.push_back(EventFor(DrawEvent::DrawObject, record, static_cast<uint32_t>(wParam)));
            return LRESULT(1);
        });

    host.On(msg::MessageLine, [](WPARAM wParam, LPARAM lParam) {
        // Codes 0 and 6 write the line and add to its history, while 2 sets the title without
        // history. A null text counts as empty, so it clears the line or the title.
        std::string text = TextAt(lParam);
        if (wParam == 2) {
            Display().titleText = text;
        } else if (wParam == 0 || wParam == 6) {
            Display().messageLine = text;
            Display().messageHistory.push_back(text);
        } else {
            return LRESULT(0);
        }
        return LRESULT(1);
    });
    host.On(msg::MessageRequest, [](WPARAM, LPARAM) { return LRESULT(Model().Store().messageRequestAnswer); });
    host.On(msg::MessageOwner, [&host](WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(host.Window()); });

    host.On(msg::ViewCount, [&host](WPARAM, LPARAM lParam) {
        // Counting restarts the enumeration even when the answer is 0. Document 0 is accepted in
        // place of the drawing's own handle.
        viewCursor = 0;
        uint32_t document = static_cast<uint32_t>(lParam);
        bool ours = host.State().hasDocument && (document == kDocumentHandle || document == 0);
        return LRESULT(ours && host.State().hasView ? 1 : 0);
    });
    host.On(msg::NextView, [&host](WPARAM, LPARAM) {
        // The first call after a count finds the cursor at 0 and gets the view; later ones get 0.
        // Without a view the cursor does not move, as the first test ends the expression.
        if (!host.State().hasView || viewCursor++ != 0) return LRESULT(0);
        return reinterpret_cast<LRESULT>(host.View());
    });
    host.On(msg::RedrawView, [&host](WPARAM wParam, LPARAM) {
        // The null test matters when no view exists: a wParam of 0 would equal the null view and
        // be counted as a redraw.
        if (reinterpret_cast<HWND>(wParam) != host.View() || host.View() == nullptr) return LRESULT(0);
        ++Display().redraws;
        return LRESULT(1);
    });

    // Requests the simulated views take note of without further effect.
    for (UINT message : {msg::RefreshDocument2033, msg::RefreshDocument2090, msg::RefreshViews1557, msg::RunStart2234,
                         msg::DocumentRunEnd, msg::RunEnd, msg::DocumentNotice2254, msg::DocumentChanged,
                         msg::DrawRequest2075, msg::DrawRequest2076, msg::DrawRequest2077, msg::DrawRecord2080,
                         msg::DisplayRequest2200, msg::DisplayRequest1705, msg::DisplayRecord1711,
                         msg::DisplayRequest2167, msg::HostObject2353, msg::HostObject2355})
        host.On(message, [](WPARAM, LPARAM) { return LRESULT(1); });
}

}  // namespace simhost

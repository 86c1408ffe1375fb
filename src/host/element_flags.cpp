/*
 * Draws, erases, highlights and hides elements by sending requests to the host, and passes on
 * message texts, beeps and run notices. Calls that take an element with a context first resolve
 * the handle, give up with 0 when that yields none, and then send the resolved record on. Erasing
 * is a draw with the erase flag set around it. Records that are not stored are first converted
 * into one of two shared buffers, so such calls must not overlap. Temporary changes to attributes,
 * display overrides or an object's point are put back after the request, which must therefore be
 * finished when SendHost returns.
 */
#include "host/element_flags.h"

#include <cstring>

#include "host/command_state.h"
#include "host/element_storage.h"
#include "host/groups.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

constexpr UINT kDocumentNotice2098 = 2098;
constexpr size_t kObjectPointOffset = 14;

// PrepareUnstored clears and refills these on each successful path, so nothing carries over
// between calls. With a buffer of its own, DrawConvertedRecord leaves the contents of
// unstoredBuffer alone.
ElementBuffer unstoredBuffer;
ElementBuffer convertedBuffer;

// Through the host only with a context or the handle -1; the display
// requests name no document.
ElementHandle Resolve(ElementHandle element, uint32_t context) {
    // With context 0 an already resolved record comes back unchanged, so functions here can hand a
    // record to one another without a second resolve request.
    if (context == 0 && element != kResolveThroughHost) return element;
    ResolveRequest request{0, element, context};
    return static_cast<ElementHandle>(SendHost(msg::ResolveElement, 0, AddressOf(&request)));
}

LRESULT SendFlags(UINT message, ElementHandle record, uint32_t mask) {
    FlagRequest request{mask, record};
    return SendHost(message, 0, AddressOf(&request));
}

UINT FlagMessage(int operation) {
    switch (operation) {
        case kFlagsSet: return msg::SetElementFlags;
        case kFlagsClear: return msg::ClearElementFlags;
        case kFlagsToggle: return msg::ToggleElementFlags;
        default: return static_cast<UINT>(operation);
    }
}

LRESULT DrawRecord(ElementHandle record) { return SendHost(msg::DrawElement, 0, static_cast<LPARAM>(record)); }

// The size of a record that is drawn without being stored: polylines have
// one too.
uint32_t UnstoredSize(const ElementRecord* record) {
    // A size of 0 from StoreRecordSize makes PrepareUnstored refuse the record. The two types
    // tested here are sized by the whole PolylineRecord instead.
    uint16_t type = record->header.type;
    if (type == kPolyline || type == kHostType40) return sizeof(PolylineRecord);
    return StoreRecordSize(type);
}

// The unstored record in its stored form, with a clear header word; false
// when the host gave no converted copy or the type has no size.
bool PrepareUnstored(const ElementRecord* record, ElementBuffer& buffer) {
    if (record == nullptr) return false;
    uint32_t size = UnstoredSize(record);
    if (size == 0) return false;
    // Clearing the whole buffer keeps bytes of an earlier, larger record from trailing behind a
    // smaller one.
    std::memset(&buffer, 0, sizeof buffer);
    if (CopyElementForStore(record, &buffer, size) == 0) return false;
    // Flags copied from the source, such as hidden or erase mode, would otherwise take part in the
    // draw. The caller's record itself is not touched.
    buffer.common.header.flags = 0;
    return true;
}

// Writes the tree bit straight into the stored record, without a flag request, and descends into
// groups and dimension groups. The caller starts at depth 0. A group at depth 64 still has its
// members marked, while one at depth 65 is marked itself but not entered.
void MarkTree(ElementHandle element, bool hide, int depth) {
    ElementRecord* record = StoredRecord(element);
    if (hide)
        record->header.flags |= kFlagHideTree;
    else
        record->header.flags &= ~kFlagHideTree;
    uint16_t type = record->header.type;
    // Groups nest only as deep as the host lets them; the bound keeps a
    // faulty answer from recursing for ever.
    if ((type != kGroup && type != kDimensionGroup) || depth > 64) return;
    // The next member is asked for from m after m's own subtree is done, so a nested walk does not
    // disturb the position in this one.
    for (ElementHandle m = FirstGroupMember(element); m != 0; m = NextGroupMember(m)) MarkTree(m, hide, depth + 1);
}

LRESULT DisplayOverride(WPARAM which, LPARAM value) { return SendHost(msg::DisplayOverride, which, value); }

}  // namespace

ElementHandle DrawElement(ElementHandle element, uint32_t context) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    // A refused draw gives 0 just as an unresolved handle does; callers cannot tell the two apart.
    return DrawRecord(record) != 0 ? record : 0;
}

ElementHandle DrawElementWithOverrides(ElementHandle element, uint32_t context, int16_t colour, uint8_t lineType) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    ElementRecord* stored = StoredRecord(record);
    // The overrides are written into the stored record itself, so the old values must be kept
    // until the draw is over. For example, colour 5 with line type 0xFF changes and restores the
    // colour alone.
    ElementAttributes saved = stored->attributes;
    if (colour != -1) stored->attributes.colour = static_cast<ColourNumber>(colour);
    if (lineType != 0xFF) stored->attributes.lineType = lineType;
    LRESULT answer = DrawRecord(record);
    // The restore runs whatever the host answered; returning early on a failed draw would leave
    // the override in the element for good.
    if (colour != -1) stored->attributes.colour = saved.colour;
    if (lineType != 0xFF) stored->attributes.lineType = saved.lineType;
    return answer != 0 ? record : 0;
}

ElementHandle EraseElementImage(ElementHandle element, uint32_t context) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    // The erase flag has to be on before the draw and off after it, or later draws of this record
    // would erase as well. The record is already resolved, hence context 0. The draw's answer is
    // dropped: the result tells whether the clearing request succeeded.
    SetElementFlags(record, 0, kFlagEraseMode, kFlagsSet);
    DrawRecord(record);
    return SetElementFlags(record, 0, kFlagEraseMode, kFlagsClear);
}

LRESULT DrawUnstoredElement(const ElementRecord* record) {
    if (!PrepareUnstored(record, unstoredBuffer)) return 0;
    return SendHost(msg::DrawUnstored, 0, AddressOf(&unstoredBuffer));
}

LRESULT EraseUnstoredElement(const ElementRecord* record) {
    if (!PrepareUnstored(record, unstoredBuffer)) return 0;
    // The buffer's own address serves as the record handle, so the flag requests work on it as on
    // a stored element. PrepareUnstored has just cleared its flags, and the mode is set afterwards
    // for that reason.
    ElementHandle buffer = HandleOf(&unstoredBuffer);
    SendFlags(msg::SetElementFlags, buffer, kFlagEraseMode);
    SendHost(msg::DrawUnstored, 0, AddressOf(&unstoredBuffer));
    return SendFlags(msg::ClearElementFlags, buffer, kFlagEraseMode);
}

LRESULT DrawRecordDirect(WPARAM wParam, const void* record) {
    // Sends the caller's record as it is, with no conversion and no clearing of flags, so it must
    // already have the form the host expects.
    return SendHost(msg::DrawUnstored, wParam, AddressOf(record));
}

LRESULT DrawConvertedRecord(WPARAM wParam, double value, Point2D point, const ElementRecord* record) {
    if (!PrepareUnstored(record, convertedBuffer)) return 0;
    // The request holds addresses of the by-value parameters and of the shared buffer; they are
    // valid only until this function returns.
    ConvertedDrawRequest request{&value, &point, &convertedBuffer};
    return SendHost(msg::DrawConverted, wParam, AddressOf(&request));
}

int RedrawAllViews(Document document) {
    HWND special = GetDlgItem(HostWindow(), kSpecialViewItem);
    int handled = 0;
    // The count is requested again before each pass, and the inner loop then takes i + 1 steps to
    // reach view i: for i = 2, three NextView requests are sent and the last answer is used.
    // Sending other view requests between the count and the steps could upset the walk.
    for (int i = 0; i < static_cast<int>(SendHost(msg::ViewCount, 0, static_cast<LPARAM>(document))); ++i) {
        LRESULT view = 0;
        for (int k = 0; k <= i; ++k) view = SendHost(msg::NextView, 0, 0);
        // The dialog item is invalidated as a window instead of going through RedrawView. While it
        // is invisible nothing is done to it, yet it still counts as handled.
        if (special == nullptr || view != reinterpret_cast<LRESULT>(special)) {
            SendHost(msg::RedrawView, static_cast<WPARAM>(view), 0);
        } else if (IsWindowVisible(special)) {
            InvalidateRect(special, nullptr, TRUE);
        }
        ++handled;
    }
    return handled;
}

int RedrawCurrentViews() { return RedrawAllViews(GetCurrentDocument()); }

void RefreshDocumentViews(Document document) {
    if (document == 0) return;
    LPARAM d = static_cast<LPARAM>(document);
    SendHost(msg::RefreshDocument2033, 0, d);
    int count = static_cast<int>(SendHost(msg::ViewCount, 0, d));
    for (int i = 0; i < count; ++i) {
        // The answer is dropped; the request is repeated so that the steps below follow a fresh
        // count, as in RedrawAllViews. Here the number of passes is fixed beforehand, and the
        // special view gets the same request as the others.
        SendHost(msg::ViewCount, 0, d);
        LRESULT view = 0;
        for (int k = 0; k <= i; ++k) view = SendHost(msg::NextView, 0, 0);
        SendHost(msg::RedrawView, static_cast<WPARAM>(view), 0);
    }
    SendHost(msg::RefreshDocument2090, 0, 0);
    SendHost(msg::RefreshViews1557, 0, 0);
}

ElementHandle SetElementFlags(ElementHandle element, uint32_t context, uint32_t mask, int operation) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    // An answer of 0 from the host is reported as 0, even though the element was resolved.
    return SendFlags(FlagMessage(operation), record, mask) != 0 ? record : 0;
}

ElementHandle SetElementHighlight(ElementHandle element, uint32_t context, int mode) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    return SendHost(msg::Highlight, static_cast<WPARAM>(mode), static_cast<LPARAM>(record)) != 0 ? record : 0;
}

ElementHandle HighlightElement(ElementHandle element, uint32_t context) {
    return SetElementHighlight(element, context, kHighlightOn);
}

ElementHandle UnhighlightElement(ElementHandle element, uint32_t context) {
    return SetElementHighlight(element, context, kHighlightOff);
}

ElementHandle ClearElementHighlight(ElementHandle element, uint32_t context) {
    return UnhighlightElement(element, context);
}

ElementHandle HighlightElementMode2(ElementHandle element, uint32_t context) {
    return SetElementHighlight(element, context, kHighlightThird);
}

ElementHandle HighlightWithOverrides(ElementHandle element, uint32_t context, uint16_t first, uint8_t second) {
    // The answer to an override request is kept as the previous value and sent back afterwards.
    // This happens even when the highlight fails, so the overrides do not outlast the call.
    LRESULT previousFirst = DisplayOverride(kFirstDisplayOverride, first);
    LRESULT previousSecond = DisplayOverride(kSecondDisplayOverride, second);
    ElementHandle result = HighlightElement(element, context);
    DisplayOverride(kFirstDisplayOverride, previousFirst);
    DisplayOverride(kSecondDisplayOverride, previousSecond);
    return result;
}

int DrawWithDisplayOverrides(ElementHandle element, uint16_t first, uint8_t second) {
    if (first >= 16 && first != kNoDisplayOverride) return 0;
    if (second >= 16 && second != 0xFF) return 0;
    // The byte-sized "none" is widened to the host's 16-bit one: 0xFF is sent as 0xFFFF, while 7
    // is sent as 7. Values from 16 to 254 have already been turned away.
    LPARAM secondValue = second == 0xFF ? LPARAM{kNoDisplayOverride} : LPARAM{second};
    LRESULT previousFirst = DisplayOverride(kFirstDisplayOverride, first);
    LRESULT previousSecond = DisplayOverride(kSecondDisplayOverride, secondValue);
    LRESULT answer = SendHost(msg::DrawWithOverrides, 1, static_cast<LPARAM>(element));
    DisplayOverride(kFirstDisplayOverride, previousFirst);
    DisplayOverride(kSecondDisplayOverride, previousSecond);
    // Only the low byte counts, so an answer of 0x0100 is returned as 0.
    return static_cast<int>(answer & 0xFF);
}

ElementHandle HideElement(ElementHandle element, uint32_t context) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    // The image is erased before the hidden flag is set, and the erase mode is cleared in between
    // so that it does not stay on the record. The answers are ignored: a resolved element is
    // returned even if a request failed.
    SendFlags(msg::SetElementFlags, record, kFlagEraseMode);
    DrawRecord(record);
    SendFlags(msg::ClearElementFlags, record, kFlagEraseMode);
    SendFlags(msg::SetElementFlags, record, kFlagHidden);
    return record;
}

ElementHandle ShowElement(ElementHandle element, uint32_t context) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    // The reverse order of HideElement: the hidden flag goes first, so the draw meets a record
    // that is no longer marked hidden.
    SendFlags(msg::ClearElementFlags, record, kFlagHidden);
    DrawRecord(record);
    return record;
}

ElementHandle SetElementTreeHidden(ElementHandle element, uint32_t context, int hide) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    // The hidden flag is changed on the top element alone, through the host; its members get just
    // the tree bit from MarkTree. Nothing is redrawn here.
    SendFlags(hide ? msg::SetElementFlags : msg::ClearElementFlags, record, kFlagHidden);
    MarkTree(record, hide != 0, 0);
    return record;
}

ElementHandle BlinkElement(ElementHandle element) {
    HighlightElement(element, 0);
    // Blocks the calling thread for half a second between the two requests. The result is that of
    // switching the highlight off.
    Sleep(500);
    return UnhighlightElement(element, 0);
}

LRESULT SendDrawRequest2075(LPARAM value) { return SendHost(msg::DrawRequest2075, 1, value); }
LRESULT SendDrawWithOverrides2205(WPARAM wParam, LPARAM value) { return SendHost(msg::DrawWithOverrides, wParam, value); }
LRESULT SendDrawRequest2077(WPARAM wParam, LPARAM value) { return SendHost(msg::DrawRequest2077, wParam, value); }
LRESULT SendDrawRequest2076(LPARAM value) { return SendHost(msg::DrawRequest2076, 0, value); }
LRESULT SendDisplayRequest2200(int on) { return SendHost(msg::DisplayRequest2200, 0, on ? 1 : 0); }
LRESULT SendDisplayRequest1705() { return SendHost(msg::DisplayRequest1705, 0, 0); }
LRESULT SendDisplayRecord1711(void* record32) { return SendHost(msg::DisplayRecord1711, 0, AddressOf(record32)); }
LRESULT SendDisplayRequest2167(WPARAM wParam) { return SendHost(msg::DisplayRequest2167, wParam, 0); }

LRESULT ShowMessageLine(const char* text) { return SendHost(msg::MessageLine, 0, AddressOf(text)); }

LRESULT ShowTitleText(const char* text) { return SendHost(msg::MessageLine, 2, AddressOf(text)); }

LRESULT ShowMessageLineAlt(const char* text) {
    // An answer of 1 means the request took care of the text; any other answer falls back to the
    // message line.
    if (SendHost(msg::MessageRequest, 0, AddressOf(text)) == 1) return 1;
    return SendHost(msg::MessageLine, 6, AddressOf(text));
}

int ShowErrorMessage(const char* text) {
    if (SendHost(msg::MessageRequest, 0, AddressOf(text)) == 1) return 1;
    HWND owner = reinterpret_cast<HWND>(SendHost(msg::MessageOwner, 0, 0));
    // The box has a lone OK button, so a confirmed box returns IDOK, which is 1, the same value as
    // when the host took the text. A 0 means the box could not be shown.
    return MessageBoxA(owner, text, "Error Message", MB_TASKMODAL | MB_ICONWARNING);
}

void PlayDefaultBeep() { MessageBeep(0xFFFFFFFF); }
void PlayErrorBeep() { MessageBeep(MB_ICONHAND); }

LRESULT NotifyRunEnd(LPARAM value) { return SendHost(msg::RunEnd, 0, value); }

LRESULT NotifyDocumentRunEnd() {
    return SendHost(msg::DocumentRunEnd, 0, static_cast<LPARAM>(GetCurrentDocument()));
}

LRESULT NotifyDocumentChanged() {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    // Two notices go out in this order, and only the answer to the second is returned. Without a
    // current document neither is sent.
    SendHost(kDocumentNotice2098, 1, static_cast<LPARAM>(document));
    return SendHost(msg::DocumentChanged, 0, static_cast<LPARAM>(document));
}

LRESULT NotifyRunStart2234() { return SendHost(msg::RunStart2234, 0, 0); }

LRESULT NotifyDocument2254(uint16_t value) {
    return SendHost(msg::DocumentNotice2254, value, static_cast<LPARAM>(GetCurrentDocument()));
}

LRESULT SendDrawRecord2080(int32_t first, uint16_t second, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4,
                           int32_t w1, int32_t w2, int32_t w3, int32_t w4) {
    // The four bytes are widened to 16-bit fields, which gives the packed layout its 30 bytes: 4 +
    // 2 + 4 * 2 + 4 * 4.
    DrawRecord2080 record{first, second, {b1, b2, b3, b4}, {w1, w2, w3, w4}};
    return SendHost(msg::DrawRecord2080, 0, AddressOf(&record));
}

int DrawObject2352(ElementHandle element, uint32_t context) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    return SendHost(msg::DrawObject2352, 0, static_cast<LPARAM>(record)) != 0 ? 1 : 0;
}

int DrawObjectShifted(WPARAM wParam, double dx, double dy, uint32_t object) {
    if (object == 0) return 0;
    LRESULT answer = SendHost(msg::HostObject2350, 0, static_cast<LPARAM>(object));
    if (answer == 0) return 0;
    // The point lies at byte 14, which is not a multiple of 8, so its doubles are moved with
    // memcpy and not through a Point2D pointer.
    uint8_t* point = FromAddress<uint8_t>(answer) + kObjectPointOffset;
    Point2D saved;
    std::memcpy(&saved, point, sizeof saved);
    // An offset converts as the difference of its converted end and origin.
    int flags = GetConversionFlags();
    Point2D end{dx, dy};
    Point2D origin{0.0, 0.0};
    // Converting the offset alone would also add any shift of the origin. If the conversion
    // doubles and adds 10, dx = 3 becomes 16 and the origin becomes 10, so the point moves by 6.
    ConvertPointToWorld(flags, 0, &end);
    ConvertPointToWorld(flags, 0, &origin);
    Point2D moved{saved.x + (end.x - origin.x), saved.y + (end.y - origin.y)};
    std::memcpy(point, &moved, sizeof moved);
    LRESULT drawn = SendHost(msg::DrawObject2352, wParam, static_cast<LPARAM>(object));
    // The object in the host's memory gets its old point back whether or not it was drawn, so
    // repeated calls do not add up their offsets.
    std::memcpy(point, &saved, sizeof saved);
    return drawn != 0 ? 1 : 0;
}

LRESULT SendObjectPair2353(uint32_t a, uint32_t b) {
    uint32_t pair[2] = {a, b};
    return SendHost(msg::HostObject2353, 0, AddressOf(pair));
}

int DrawObject2354(ElementHandle element, uint32_t context) {
    ElementHandle record = Resolve(element, context);
    if (record == 0) return 0;
    return SendHost(msg::DrawObject2354, 0, static_cast<LPARAM>(record)) != 0 ? 1 : 0;
}

LRESULT SendRequest2355() { return SendHost(msg::HostObject2355, 0, 0); }

}  // namespace kovren::host

/*
 * Creates, fills, reads and frees the host's element lists, and runs searches that deliver such
 * lists. A read goes through begin, next and end, guarded by a state kept in the list itself. A
 * search starts from the block of the search input item, adds its shape and its points, converted
 * if a conversion is active, and sends the record to the host. Lists handed out by a search belong
 * to the caller, who frees them with FreeElementList; those that are freed here as empty are not
 * handed out.
 */
#include "host/element_lists.h"

#include <cstring>

#include "host/command_state.h"
#include "host/drawing_info.h"
#include "host/input_items.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// The window's direction goes to the host with the search's own flags.
constexpr UINT kConvertDirection = 2196;

// A list handle is the address of the list in memory, so it must name a live list whenever its
// bytes are read.
const uint8_t* ListBytes(ElementList list) {
    return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(list));
}

ElementList ListReadHandleOf(ElementList list) {
    return static_cast<ElementList>(SendHost(msg::ListReadHandle, 1, static_cast<LPARAM>(list)));
}

// Item 4's block into `out`; 0 when the host has none.
int CopySearchItemBlock(void* out) {
    static_assert(sizeof(InputItemBlock) == kInputItemBlockBytes);
    // The block goes through a local copy, so `out` stays untouched on failure. On success it must
    // have room for kInputItemBlockBytes bytes.
    InputItemBlock block;
    if (!CopyInputItemBlock(kSearchItem, &block)) return 0;
    std::memcpy(out, &block, sizeof block);
    return 1;
}

int SearchMode() { return static_cast<int>(GetInputSearchMode()); }

// The conversion flags with bit 15 set when a conversion applies, else 0.
int SearchConversion() {
    int flags = GetConversionFlags();
    if (!ConversionActive(flags)) return 0;
    // The added bit keeps the result from being 0, which callers take as "no conversion": active
    // flags of 0x0003 give 0x8003.
    return (flags & 0xFFFF) | static_cast<int>(kConvertToWorld);
}

void ConvertSearchPoint(int conversion, Point2D& point) { ConvertPointToWorld(conversion, 0, &point); }

void ConvertSearchDirection(int conversion, Point2D& direction) {
    SendHost(kConvertDirection, static_cast<WPARAM>(conversion), AddressOf(&direction));
}

// Step 6 of every window-like search: hand the lists out, or free them.
int HandOutResult(LRESULT answer, bool twoLists, ElementList* first, ElementList* second) {
    const SearchResultRecord* result = FromAddress<const SearchResultRecord>(answer);
    if (result == nullptr) return 0;
    // The host's record is copied before the count and free requests below, which might otherwise
    // change it while it is still needed.
    SearchResultRecord lists;
    std::memcpy(&lists, result, sizeof lists);
    if (!twoLists) {
        // A missing list also counts 0, and freeing handle 0 sends nothing, so no separate test is
        // needed. On failure the output pointers are left unwritten.
        if (ElementListCount(lists.first) == 0) {
            FreeElementList(lists.first);
            return 0;
        }
        if (first != nullptr) *first = lists.first;
        if (second != nullptr) *second = 0;
        return 1;
    }
    // Both lists must be empty for a failure. If one has elements, the other is handed out too,
    // even when empty, and the caller has to free both.
    if (ElementListCount(lists.first) == 0 && ElementListCount(lists.second) == 0) {
        FreeElementList(lists.first);
        FreeElementList(lists.second);
        return 0;
    }
    if (first != nullptr) *first = lists.first;
    if (second != nullptr) *second = lists.second;
    return 1;
}

// The window search of all three forms; a null list pointer leaves the
// block's list as it is, and without writeTwoLists a search mode other than
// 11 leaves the block's two-list byte.
int WindowSearch(const ElementList* list, bool writeTwoLists, Point2D corner1, Point2D corner2, Point2D direction,
                 ElementList* first, ElementList* second) {
    WindowSearchRecord record;
    if (!CopySearchItemBlock(&record)) return 0;
    int mode = SearchMode();
    // The shape is the low three bits of the mode. Mode 11 gives shape 3 and sets the two-list
    // byte as well; mode 6 gives shape 6.
    record.shape = static_cast<uint8_t>(mode & 7);
    if (mode == kTwoListSearchMode)
        record.twoLists = 1;
    else if (writeTwoLists)
        record.twoLists = 0;
    int conversion = SearchConversion();
    if (conversion != 0) {
        // The corners and the direction are parameters by value, so the caller's points keep their
        // own coordinates.
        ConvertSearchPoint(conversion, corner1);
        ConvertSearchPoint(conversion, corner2);
        ConvertSearchDirection(conversion, direction);
    }
    record.corner1 = corner1;
    record.corner2 = corner2;
    record.direction = direction;
    if (list != nullptr) record.list = *list;
    LRESULT answer = SendHost(msg::SearchWindow, 0, AddressOf(&record));
    // The byte that was sent also decides how the answer is read, including a value left over from
    // the block.
    return HandOutResult(answer, record.twoLists != 0, first, second);
}

}  // namespace

ElementList NewElementList() {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    return static_cast<ElementList>(SendHost(msg::NewList, 1, static_cast<LPARAM>(document)));
}

// The host's answer counts: freeing or appending to a list the host no
// longer knows is no success.
int FreeElementList(ElementList list) {
    if (list == 0) return 0;
    return SendHost(msg::FreeList, 0, static_cast<LPARAM>(list)) != 0 ? 1 : 0;
}

int ElementListCount(ElementList list) {
    if (list == 0) return 0;
    // A count of 0 does not tell an empty list from handle 0.
    return static_cast<int>(SendHost(msg::ListCount, 0, static_cast<LPARAM>(list)));
}

int AppendToElementList(ElementList list, ElementHandle element) {
    if (list == 0 || element == 0) return 0;
    ElementListPair pair{list, element};
    return SendHost(msg::AppendToList, 0, AddressOf(&pair)) != 0 ? 1 : 0;
}

int32_t ElementListReadState(ElementList list) {
    if (list == 0) return -1;
    int32_t state;
    // Read directly from the list's memory, with no host request; memcpy avoids any demand on
    // alignment.
    std::memcpy(&state, ListBytes(list) + kListReadStateOffset, sizeof state);
    return state;
}

int BeginElementListRead(ElementList list) {
    // A list that is already being read is refused, so reads of one list cannot be nested.
    // EndElementListRead has to come before the next begin.
    if (list == 0 || ElementListReadState(list) != kListIdle) return 0;
    SendHost(msg::BeginListRead, static_cast<WPARAM>(-1), static_cast<LPARAM>(list));
    return 1;
}

ElementHandle NextListElement(ElementList list) {
    if (list == 0) return 0;
    // Without a begun read the answer is kListNotBeingRead, which a reading loop must tell apart
    // from an element handle.
    if (ElementListReadState(list) != kListBeingRead) return kListNotBeingRead;
    ElementList reader = ListReadHandleOf(list);
    return static_cast<ElementHandle>(SendHost(msg::NextInList, 0, static_cast<LPARAM>(reader)));
}

int EndElementListRead(ElementList list) {
    if (list == 0 || ElementListReadState(list) != kListBeingRead) return 0;
    // Next and end requests take the list's read handle, not the list handle itself.
    SendHost(msg::EndListRead, 0, static_cast<LPARAM>(ListReadHandleOf(list)));
    return 1;
}

int QueryElementList2067(ElementList list, ElementHandle element) {
    if (list == 0 || element == 0) return 0;
    ElementListPair pair{list, element};
    // Only the low byte is compared, so 0x0103 counts as 3 and gives 1.
    return (SendHost(msg::ListQuery2067, 0, AddressOf(&pair)) & 0xFF) == 3 ? 1 : 0;
}

int SendElementListPair2065(ElementList list, ElementHandle element) {
    if (list == 0 || element == 0) return 0;
    ElementListPair pair{list, element};
    // The answer is ignored: 1 means that the request was sent, not that the host accepted it. The
    // three list requests that follow do the same.
    SendHost(msg::ListPair2065, 0, AddressOf(&pair));
    return 1;
}

int SendElementListRequest2066(ElementList list, int three) {
    if (list == 0) return 0;
    SendHost(msg::ListRequest2066, three ? 3 : 1, static_cast<LPARAM>(list));
    return 1;
}

int SendElementListRequest2061(ElementList list, uint16_t value) {
    if (list == 0) return 0;
    SendHost(msg::ListRequest2061, value, static_cast<LPARAM>(list));
    return 1;
}

int SendElementListRequest2476(ElementList list, int three) {
    if (list == 0) return 0;
    SendHost(msg::ListRequest2476, three ? 3 : 1, static_cast<LPARAM>(list));
    return 1;
}

LRESULT QueryElementList2069(ElementList list) {
    if (list == 0) return 0;
    return SendHost(msg::ListQuery2069, 0, static_cast<LPARAM>(list));
}

int SendElementListValues2062(WPARAM wParam, uint32_t first, uint32_t second) {
    if (first == 0 || second == 0) return 0;
    // With wParam 1 the values change places: first = A and second = B are sent as {B, A}. With
    // any other wParam they keep their order. An answer of 0 is the success here, the opposite of
    // AppendToElementList.
    ElementListValuePair pair = wParam == 1 ? ElementListValuePair{second, first} : ElementListValuePair{first, second};
    return SendHost(msg::ListValues2062, wParam, AddressOf(&pair)) == 0 ? 1 : 0;
}

int SendElementListPointer2062(void* record) {
    if (record == nullptr) return 0;
    // Shares the message with SendElementListValues2062; wParam 5 goes with a record laid out by
    // the caller.
    return SendHost(msg::ListValues2062, 5, AddressOf(record)) == 0 ? 1 : 0;
}

int AppendElementList(ElementList list, ElementList other) { return SendElementListValues2062(3, list, other); }

int SendElementListSwitch2502(int on) { return SendHost(msg::ListSwitch2502, 0, on ? 1 : 0) == 0 ? 1 : 0; }

int SearchElementsInWindowOfList(ElementList list, Point2D corner1, Point2D corner2, ElementList* first,
                                 ElementList* second) {
    return WindowSearch(&list, true, corner1, corner2, Point2D{1.0, 0.0}, first, second);
}

int SearchElementsInWindow(Point2D corner1, Point2D corner2, ElementList* first, ElementList* second) {
    // List 0 is written over the block's list, whereas SearchElementsInWindowEx keeps the list
    // found there.
    return SearchElementsInWindowOfList(0, corner1, corner2, first, second);
}

int SearchElementsInWindowEx(DirectedWindowSearch search) {
    return WindowSearch(nullptr, false, search.corner1, search.corner2, search.direction, search.first,
                        search.second);
}

int SearchElementAtPoint(Point2D point, ElementHandle* found) {
    uint8_t block[kInputItemBlockBytes];
    if (!CopySearchItemBlock(block)) return 0;
    PointSearchRecord record;
    std::memset(&record, 0, sizeof record);
    record.shape = 2;
    record.one = 1;
    int conversion = SearchConversion();
    if (conversion != 0) ConvertSearchPoint(conversion, point);
    record.point = point;
    // Just the tail of the block, from byte 50, is taken over; the fields before it are set here.
    // The mark byte is written last so that copying the tail cannot overwrite it.
    std::memcpy(record.tail, block + 50, kSearchTailBytes);
    reinterpret_cast<uint8_t*>(&record)[kPointSearchMarkOffset] = 2;
    ElementHandle element = static_cast<ElementHandle>(SendHost(msg::SearchPoint, 0, AddressOf(&record)));
    // Set to 0 when nothing was found, but left unwritten when the search item has no block.
    if (found != nullptr) *found = element;
    return element != 0 ? 1 : 0;
}

namespace {

// The record of both polygon searches; 0 when item 4 has no block.
int PreparePolygonSearch(Point2D* points, uint16_t count, PolygonSearchRecord& record) {
    uint8_t block[kInputItemBlockBytes];
    if (!CopySearchItemBlock(block)) return 0;
    int mode = SearchMode();
    std::memset(&record, 0, sizeof record);
    // Two bits are kept here, not three as in the window search: mode 6 gives shape 2, and mode 11
    // gives 3.
    record.shape = static_cast<uint8_t>(mode & 3);
    record.twoLists = mode == kTwoListSearchMode ? 1 : block[1];
    int conversion = SearchConversion();
    // The caller's array is converted in place and holds world coordinates afterwards; passing it
    // to a second search would convert it again. The record keeps only the pointer, so the array
    // must outlive the request.
    if (conversion != 0 && points != nullptr)
        for (uint16_t i = 0; i < count; ++i) ConvertSearchPoint(conversion, points[i]);
    record.points = points;
    record.count = count;
    std::memcpy(record.tail, block + 50, kSearchTailBytes);
    return 1;
}

}  // namespace

int SearchElementsInPolygon(Point2D* points, uint16_t count, ElementList* first, ElementList* second) {
    PolygonSearchRecord record;
    if (!PreparePolygonSearch(points, count, record)) return 0;
    const SearchResultRecord* result =
        FromAddress<const SearchResultRecord>(SendHost(msg::SearchPolygon, 0, AddressOf(&record)));
    if (result == nullptr) return 0;
    SearchResultRecord lists;
    std::memcpy(&lists, result, sizeof lists);
    ElementList* outs[2] = {first, second};
    ElementList got[2] = {lists.first, lists.second};
    for (int i = 0; i < 2; ++i) {
        // Each list is judged by itself: an empty one is freed and handed out as 0. The result is
        // 1 even when both are empty, unlike in the window search, so callers must look at the
        // lists.
        if (got[i] != 0 && ElementListCount(got[i]) == 0) {
            FreeElementList(got[i]);
            got[i] = 0;
        }
        if (outs[i] != nullptr) *outs[i] = got[i];
    }
    return 1;
}

LRESULT SearchElementsInPolygon2485(Point2D* points, uint16_t count) {
    PolygonSearchRecord record;
    if (!PreparePolygonSearch(points, count, record)) return 0;
    // The raw answer goes back to the caller; no lists are counted or freed here.
    return SendHost(msg::SearchPolygon2485, 0, AddressOf(&record));
}

ElementList SearchElementsOfShape7() {
    WindowSearchRecord record;
    if (!CopySearchItemBlock(&record)) return 0;
    record.shape = kShapeCount;
    record.twoLists = 0;
    // Fixed corners and direction are sent without conversion, and the list stays the one from the
    // block.
    record.corner1 = Point2D{0.0, 0.0};
    record.corner2 = Point2D{1.0, 1.0};
    record.direction = Point2D{1.0, 0.0};
    ElementList first = 0;
    if (!HandOutResult(SendHost(msg::SearchWindow, 0, AddressOf(&record)), false, &first, nullptr)) return 0;
    return first;
}

int SearchElementsInCircle(Point2D centre, double radius, ElementList* first, ElementList* second) {
    uint8_t block[kInputItemBlockBytes];
    if (!CopySearchItemBlock(block)) return 0;
    int mode = SearchMode();
    CircleSearchRecord record;
    std::memset(&record, 0, sizeof record);
    record.shape = static_cast<uint8_t>(mode & 3);
    record.twoLists = mode == kTwoListSearchMode ? 1 : 0;
    int conversion = SearchConversion();
    if (conversion != 0) {
        ConvertSearchPoint(conversion, centre);
        // The radius is a length, not a position, so it has its own conversion; treating it as a
        // point would bring in any shift of the origin.
        ConvertLengthToReal(0, &radius);
    }
    record.centre = centre;
    record.radius = radius;
    std::memcpy(record.tail, block + 50, kSearchTailBytes);
    return HandOutResult(SendHost(msg::SearchCircle, 0, AddressOf(&record)), record.twoLists != 0, first, second);
}

}  // namespace kovren::host

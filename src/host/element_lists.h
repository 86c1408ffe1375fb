// Host element lists and the searches of the drawing that answer lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/point.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

// Address of a host list structure; the host owns it, the code that opened
// it frees it.
using ElementList = uint32_t;

constexpr int kListReadStateOffset = 16;  // i32: 0 idle, 1 being read
constexpr int32_t kListIdle = 0;
constexpr int32_t kListBeingRead = 1;
constexpr ElementHandle kListNotBeingRead = 0xFFFFFFFFu;  // from NextListElement

constexpr int kInputItemBlockBytes = 642;  // 640 and the trailing word
constexpr int kSearchTailBytes = 592;      // the item's block from +50 on
constexpr int kSearchItem = 4;             // the input item searches copy
constexpr uint8_t kShapeCount = 7;         // the search of shape 7
constexpr int kTwoListSearchMode = 11;

#pragma pack(push, 1)
// {list; element} of 2064, 2065 and 2067.
struct ElementListPair {
    ElementList list;
    ElementHandle element;
};

// Message 2048: a copy of item 4's block with the window written over it.
struct WindowSearchRecord {
    uint8_t shape;     // low 3 bits of the search mode
    uint8_t twoLists;  // 1 for search mode 11
    Point2D corner1;
    Point2D corner2;
    Point2D direction;  // the window's x axis
    ElementList list;   // 0: the whole drawing
    uint8_t rest[kInputItemBlockBytes - 54];
};

// What 2048, 2119 and 2484 answer the address of.
struct SearchResultRecord {
    uint16_t hostWord;
    ElementList first;
    ElementList second;  // two-list mode only
};

// Message 2053.
struct PointSearchRecord {
    uint8_t shape;  // 2
    uint8_t one;    // 1
    Point2D point;
    int32_t zero1;
    int32_t zero2;
    uint8_t unused[16];
    int32_t zero3;
    uint8_t tail[kSearchTailBytes];  // item 4's block from +50
};
constexpr int kPointSearchMarkOffset = 494;  // a byte 2 inside the tail

// Messages 2484 and 2485.
struct PolygonSearchRecord {
    uint8_t shape;
    uint8_t twoLists;
    Point2D* points;
    uint16_t count;
    uint8_t tail[kSearchTailBytes];
    int32_t zero1;
    int32_t zero2;
};

// Message 2119.
struct CircleSearchRecord {
    uint8_t shape;
    uint8_t twoLists;
    Point2D centre;
    double radius;
    uint8_t tail[kSearchTailBytes];
};

// Message 2062: two values whose order depends on wParam.
struct ElementListValuePair {
    uint32_t first;
    uint32_t second;
};
#pragma pack(pop)

static_assert(sizeof(ElementListPair) == 8);
static_assert(sizeof(WindowSearchRecord) == 642);
static_assert(offsetof(WindowSearchRecord, twoLists) == 1);
static_assert(offsetof(WindowSearchRecord, corner1) == 2);
static_assert(offsetof(WindowSearchRecord, corner2) == 18);
static_assert(offsetof(WindowSearchRecord, direction) == 34);
static_assert(offsetof(WindowSearchRecord, list) == 50);
static_assert(offsetof(WindowSearchRecord, rest) == 54);
static_assert(sizeof(SearchResultRecord) == 10);
static_assert(offsetof(SearchResultRecord, first) == 2);
static_assert(offsetof(SearchResultRecord, second) == 6);
static_assert(offsetof(PointSearchRecord, point) == 2);
static_assert(offsetof(PointSearchRecord, zero1) == 18);
static_assert(offsetof(PointSearchRecord, zero2) == 22);
static_assert(offsetof(PointSearchRecord, zero3) == 42);
static_assert(offsetof(PointSearchRecord, tail) == 46);
static_assert(sizeof(PointSearchRecord) == 638);
static_assert(offsetof(PolygonSearchRecord, points) == 2);
static_assert(offsetof(PolygonSearchRecord, count) == 6);
static_assert(offsetof(PolygonSearchRecord, tail) == 8);
static_assert(sizeof(PolygonSearchRecord) == 608);
static_assert(offsetof(CircleSearchRecord, centre) == 2);
static_assert(offsetof(CircleSearchRecord, radius) == 18);
static_assert(offsetof(CircleSearchRecord, tail) == 26);
static_assert(sizeof(CircleSearchRecord) == 618);
static_assert(sizeof(ElementListValuePair) == 8);

// Lists. Each gives 0 for a null list unless said otherwise.
ElementList NewElementList();
int FreeElementList(ElementList list);
int ElementListCount(ElementList list);
int AppendToElementList(ElementList list, ElementHandle element);
int BeginElementListRead(ElementList list);
// The next element, 0 after the last, kListNotBeingRead outside a read.
ElementHandle NextListElement(ElementList list);
int EndElementListRead(ElementList list);
// The list's read state word, as the host keeps it.
int32_t ElementListReadState(ElementList list);

// Further list requests; the host gives them their meaning.
int QueryElementList2067(ElementList list, ElementHandle element);  // 1 when the host answers 3
int SendElementListPair2065(ElementList list, ElementHandle element);
int SendElementListRequest2066(ElementList list, int three);        // wParam 3, else 1
int SendElementListRequest2061(ElementList list, uint16_t value);
int SendElementListRequest2476(ElementList list, int three);        // wParam 3, else 1
LRESULT QueryElementList2069(ElementList list);
// 2062: wParam 1 sends {second, first}; 2, 3 and 4 {first, second}.
int SendElementListValues2062(WPARAM wParam, uint32_t first, uint32_t second);
int SendElementListPointer2062(void* record);  // wParam 5
int AppendElementList(ElementList list, ElementList other);  // 2062 wParam 3
int SendElementListSwitch2502(int on);

// Window searches: 1 with the lists handed out (the caller frees them), 0
// when nothing was found (no list survives, the outs are not written).
int SearchElementsInWindowOfList(ElementList list, Point2D corner1, Point2D corner2, ElementList* first,
                                 ElementList* second);
int SearchElementsInWindow(Point2D corner1, Point2D corner2, ElementList* first, ElementList* second);
struct DirectedWindowSearch {
    Point2D corner1;
    Point2D corner2;
    Point2D direction;  // (cos, sin) of the window's x axis
    ElementList* first;
    ElementList* second;
};
int SearchElementsInWindowEx(DirectedWindowSearch search);

// Searches of the same family.
int SearchElementAtPoint(Point2D point, ElementHandle* found);
int SearchElementsInPolygon(Point2D* points, uint16_t count, ElementList* first, ElementList* second);
LRESULT SearchElementsInPolygon2485(Point2D* points, uint16_t count);
ElementList SearchElementsOfShape7();
int SearchElementsInCircle(Point2D centre, double radius, ElementList* first, ElementList* second);

}  // namespace kovren::host

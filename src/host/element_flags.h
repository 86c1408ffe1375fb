// Drawing, erasing, highlighting and hiding of elements, the element header
// flags, the message line, beeps and the notices that end a run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/drawing_info.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

constexpr int kSpecialViewItem = 121;
constexpr WPARAM kFirstDisplayOverride = 1;
constexpr WPARAM kSecondDisplayOverride = 11;
constexpr uint16_t kNoDisplayOverride = 0xFFFF;
constexpr int kHighlightOff = 0;
constexpr int kHighlightOn = 1;
constexpr int kHighlightThird = 2;
constexpr int kFlagsSet = 0;
constexpr int kFlagsClear = 1;
constexpr int kFlagsToggle = 2;

#pragma pack(push, 1)
// 2264, 2265 and 2266.
struct FlagRequest {
    uint32_t mask;
    ElementHandle record;
};
// 2083.
struct ConvertedDrawRequest {
    const double* value;
    const Point2D* point;
    const void* record;
};
// 2080.
struct DrawRecord2080 {
    int32_t first;
    uint16_t second;
    uint16_t bytes[4];
    int32_t words[4];
};
#pragma pack(pop)
static_assert(sizeof(FlagRequest) == 8);
static_assert(sizeof(ConvertedDrawRequest) == 12);
static_assert(sizeof(DrawRecord2080) == 30);

// Drawing and pictures. Elements are resolved as in the store: through the
// host only with a non-zero context or the handle -1.
ElementHandle DrawElement(ElementHandle element, uint32_t context);
// -1 as the colour and 0xFF as the line type keep the record's own.
ElementHandle DrawElementWithOverrides(ElementHandle element, uint32_t context, int16_t colour, uint8_t lineType);
ElementHandle EraseElementImage(ElementHandle element, uint32_t context);
LRESULT DrawUnstoredElement(const ElementRecord* record);
LRESULT EraseUnstoredElement(const ElementRecord* record);
LRESULT DrawRecordDirect(WPARAM wParam, const void* record);
LRESULT DrawConvertedRecord(WPARAM wParam, double value, Point2D point, const ElementRecord* record);
int RedrawAllViews(Document document);
int RedrawCurrentViews();
void RefreshDocumentViews(Document document);

// Flags, highlighting, hiding. An operation other than 0, 1 and 2 is sent
// as the message number itself.
ElementHandle SetElementFlags(ElementHandle element, uint32_t context, uint32_t mask, int operation);
ElementHandle SetElementHighlight(ElementHandle element, uint32_t context, int mode);
ElementHandle HighlightElement(ElementHandle element, uint32_t context);
ElementHandle UnhighlightElement(ElementHandle element, uint32_t context);
ElementHandle ClearElementHighlight(ElementHandle element, uint32_t context);  // the same as Unhighlight
ElementHandle HighlightElementMode2(ElementHandle element, uint32_t context);
ElementHandle HighlightWithOverrides(ElementHandle element, uint32_t context, uint16_t first, uint8_t second);
// 0 (nothing sent) for a first override not below 16 and not 0xFFFF, or a
// second not below 16 and not 0xFF.
int DrawWithDisplayOverrides(ElementHandle element, uint16_t first, uint8_t second);
ElementHandle HideElement(ElementHandle element, uint32_t context);
ElementHandle ShowElement(ElementHandle element, uint32_t context);
ElementHandle SetElementTreeHidden(ElementHandle element, uint32_t context, int hide);
ElementHandle BlinkElement(ElementHandle element);

// Single requests.
LRESULT SendDrawRequest2075(LPARAM value);
LRESULT SendDrawWithOverrides2205(WPARAM wParam, LPARAM value);  // wParam 0, 1 or 2
LRESULT SendDrawRequest2077(WPARAM wParam, LPARAM value);        // wParam 1 or 0
LRESULT SendDrawRequest2076(LPARAM value);
LRESULT SendDisplayRequest2200(int on);
LRESULT SendDisplayRequest1705();
LRESULT SendDisplayRecord1711(void* record32);
LRESULT SendDisplayRequest2167(WPARAM wParam);  // 1 or 0

// Messages and notices.
LRESULT ShowMessageLine(const char* text);
LRESULT ShowTitleText(const char* text);
LRESULT ShowMessageLineAlt(const char* text);
int ShowErrorMessage(const char* text);
void PlayDefaultBeep();
void PlayErrorBeep();
LRESULT NotifyRunEnd(LPARAM value);
LRESULT NotifyDocumentRunEnd();
LRESULT NotifyDocumentChanged();
LRESULT NotifyRunStart2234();
LRESULT NotifyDocument2254(uint16_t value);
LRESULT SendDrawRecord2080(int32_t first, uint16_t second, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4,
                           int32_t w1, int32_t w2, int32_t w3, int32_t w4);

// Drawing of host objects.
int DrawObject2352(ElementHandle element, uint32_t context);
int DrawObjectShifted(WPARAM wParam, double dx, double dy, uint32_t object);
LRESULT SendObjectPair2353(uint32_t a, uint32_t b);
int DrawObject2354(ElementHandle element, uint32_t context);
LRESULT SendRequest2355();

}  // namespace kovren::host

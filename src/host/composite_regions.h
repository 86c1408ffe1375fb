// Composite regions of the host: areas built from elements' outlines and
// data, drawn over or instead of the elements they cover; and the composite
// data every stored element carries in its properties.
#pragma once

#include <cstdint>

#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

constexpr int32_t kCompositeValueSlot = 15;
constexpr int32_t kRegionValueSlot = 16;
constexpr int32_t kRegionPercentSlot = 22;

struct RegionBytes16 {
    uint8_t bytes[16];
};

// The static block of six words every request here fills and sends; words
// a request does not name keep what an earlier one left (for tests).
const uint32_t* CompositeParameterBlock();

// The redraw switch (initially 1): whether a change of composite state
// erases and unhighlights the element. Returns the previous value.
int SetCompositeRedrawSwitch(int value);

// Construction.
LRESULT BeginRegion2334(RegionBytes16 a, RegionBytes16 b, uint32_t c, uint32_t d);
LRESULT BeginCompositeRegion(RegionBytes16 a, uint32_t count, uint32_t e, uint32_t f, uint32_t block, uint32_t size);
LRESULT BeginCompositeRegionAlt(RegionBytes16 a, uint16_t count, uint32_t e, uint32_t f);
LRESULT AddCompositeRegionData(ElementHandle element, uint32_t header, uint32_t block, uint32_t size);
LRESULT AddRegionData2349(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
LRESULT AddRegionData2364(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
LRESULT SendRegionRecord2367(uint32_t a, uint32_t b, uint16_t c, uint32_t d, uint32_t e);

// Per-kind requests (kind 0, 1 or 2 as the last word).
LRESULT AddRegionPart(uint32_t kind, uint32_t a, uint32_t b, uint32_t c);
LRESULT ResetCompositeRegion(uint32_t kind, ElementHandle element);
LRESULT SetRegionPair(uint32_t kind, uint32_t a, uint32_t b);
LRESULT SetRegionWord(uint32_t kind, uint32_t a, uint16_t b);
LRESULT FinishCompositeRegion(uint32_t kind, ElementHandle element);

// Other requests.
LRESULT SetRegionRecord2342(uint32_t a, uint16_t b, uint32_t c, uint32_t d);
LRESULT SetRegionRecord2342Alt(uint32_t a, uint16_t b, uint32_t c);
int ReadRegionRecord2340(LPARAM value, uint8_t out[34]);
int ReadRegionElement(uint32_t a, uint16_t b, void* buffer);
ElementHandle ReadRegionElementRecord(uint32_t a, uint16_t b, void* buffer);
LRESULT QueryCompositeState(ElementHandle element);
LRESULT SetCompositeValue(ElementHandle element, int16_t value);
LRESULT SendRegionPair2348(uint32_t a, uint32_t b);
int ReadRegionRecord2350(ElementHandle element, uint8_t out[38]);
LRESULT SendRegionPair2351(uint32_t a, uint32_t b);
int ReadRegionRecord2365(LPARAM value, uint8_t out[104]);
LRESULT SendRegionPair2366(uint32_t a, uint32_t b);
LRESULT SetCompositeRefreshMode(LPARAM mode);  // the previous mode
LRESULT RefreshCompositeRegions();
int16_t FirstRegionWord(const void* pointer);

// Composite data in the element's properties (no context).
int16_t SetElementCompositeValue(ElementHandle element, int16_t value);
int16_t SetElementCompositeValueAlt(ElementHandle element, int16_t value);
int32_t GetElementCompositeValue(ElementHandle element);
int16_t SetElementRegionValue(ElementHandle element, int16_t value);
int16_t GetElementRegionValue(ElementHandle element);
int32_t SetElementRegionPercent(ElementHandle element, int32_t percent);
int32_t GetElementRegionPercent(ElementHandle element);

}  // namespace kovren::host

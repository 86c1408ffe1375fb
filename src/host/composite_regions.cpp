/*
 * Most requests here fill one static block of six words and send its address to the host, with
 * wParam choosing a variant where there is one. Arguments the host takes by address are first
 * copied into static variables, then their addresses go into the block. All requests share this
 * storage, so each one overwrites the last and two must not run at the same time. The element
 * setters at the end store a value in a property slot, and those for the composite and region
 * values tell the host only when the value changed.
 */
#include "host/composite_regions.h"

#include <cstring>
#include <initializer_list>

#include "host/element_flags.h"
#include "host/element_properties.h"
#include "host/element_storage.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

constexpr UINT kBeginRegion2334 = 2334;
constexpr UINT kBeginComposite = 2335;
constexpr UINT kAddCompositeData = 2336;
constexpr UINT kRegionPart = 2337;
constexpr UINT kResetComposite = 2338;
constexpr UINT kRegionPair = 2339;
constexpr UINT kReadRegion2340 = 2340;
constexpr UINT kRegionWord = 2341;
constexpr UINT kRegionRecord2342 = 2342;
constexpr UINT kFinishComposite = 2343;
constexpr UINT kRegionElement = 2345;
constexpr UINT kRegionPair2348 = 2348;
constexpr UINT kRegionData2349 = 2349;
constexpr UINT kRegionPair2351 = 2351;
constexpr UINT kRegionData2364 = 2364;
constexpr UINT kReadRegion2365 = 2365;
constexpr UINT kRegionPair2366 = 2366;
constexpr UINT kRegionRecord2367 = 2367;
constexpr UINT kDocumentRegion = 2102;

// CompositeParameterBlock hands out this very array, so what a caller sees through it changes with
// the next request.
uint32_t block[6];
int redrawSwitch = 1;

// Copies of the by-value arguments whose addresses go into the block; they
// stay valid while the host answers.
RegionBytes16 argumentA, argumentB;
// Slots are reused from request to request: BeginCompositeRegion needs two, for count and size,
// and the others that use them need only the first.
uint32_t argumentWords[3];

// Block words are 32 bits wide, so this holds a whole address only in a 32-bit process.
template <class T>
uint32_t Address(const T* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

LRESULT Send(UINT message, WPARAM wParam = 0) { return SendHost(message, wParam, AddressOf(block)); }

// Takes at most six words, as the block has no room for more. Words beyond the list are left
// alone: after BeginRegion2334 has filled four, SendRegionPair2348 replaces the first three and
// block[3] still holds d.
LRESULT SendWords(UINT message, std::initializer_list<uint32_t> words, WPARAM wParam = 0) {
    int i = 0;
    for (uint32_t w : words) block[i++] = w;
    return Send(message, wParam);
}

// A nonzero answer is the address of the host's data, which must be readable for the given number
// of bytes. With a null out nothing is copied but the result is still 1, so a caller can merely
// ask whether the data exists.
int CopyAnswer(LRESULT answer, void* out, size_t bytes) {
    if (answer == 0) return 0;
    if (out != nullptr) std::memcpy(out, FromAddress<const void>(answer), bytes);
    return 1;
}

// Zero and "not set" are one state: 0 is stored as kPropertyNotSet, and FromSlotValue turns that
// back into 0.
int32_t AsSlotValue(int16_t value) { return value == 0 ? kPropertyNotSet : value; }
int16_t FromSlotValue(int32_t value) { return value == kPropertyNotSet ? int16_t{0} : static_cast<int16_t>(value); }

// The slot is written first, and the value it held decides whether the host hears of the change;
// setting the same value twice sends nothing the second time. The alternative flag changes only
// how the property is written, not the request that follows.
int16_t SetCompositeSlot(ElementHandle element, int16_t value, bool alternative) {
    int32_t previous = alternative ? SetElementPropertyAlt(element, 0, kCompositeValueSlot, AsSlotValue(value))
                                   : SetElementProperty(element, 0, kCompositeValueSlot, AsSlotValue(value));
    int16_t before = FromSlotValue(previous);
    if (before != value) SetCompositeValue(element, value);
    return before;
}

}  // namespace

const uint32_t* CompositeParameterBlock() { return block; }

int SetCompositeRedrawSwitch(int value) {
    int previous = redrawSwitch;
    redrawSwitch = value;
    return previous;
}

LRESULT BeginRegion2334(RegionBytes16 a, RegionBytes16 b, uint32_t c, uint32_t d) {
    argumentA = a;
    argumentB = b;
    argumentWords[0] = c;
    // The two byte groups and c go by address, but d goes as a plain word.
    return SendWords(kBeginRegion2334, {Address(&argumentA), Address(&argumentB), Address(&argumentWords[0]), d});
}

LRESULT BeginCompositeRegion(RegionBytes16 a, uint32_t count, uint32_t e, uint32_t f, uint32_t memory, uint32_t size) {
    argumentA = a;
    argumentWords[0] = count;
    argumentWords[1] = size;
    // Count and size go by address and the other words by value. The alternative form below sends
    // count itself and marks this with wParam 1, so the two layouts must not be mixed.
    return SendWords(kBeginComposite,
                     {Address(&argumentA), Address(&argumentWords[0]), e, f, memory, Address(&argumentWords[1])}, 0);
}

LRESULT BeginCompositeRegionAlt(RegionBytes16 a, uint16_t count, uint32_t e, uint32_t f) {
    argumentA = a;
    return SendWords(kBeginComposite, {Address(&argumentA), count, e, f}, 1);
}

LRESULT AddCompositeRegionData(ElementHandle element, uint32_t header, uint32_t memory, uint32_t size) {
    argumentWords[0] = size;
    return SendWords(kAddCompositeData, {element, header, memory, Address(&argumentWords[0])});
}

LRESULT AddRegionData2349(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    argumentWords[0] = d;
    return SendWords(kRegionData2349, {a, b, c, Address(&argumentWords[0])});
}

LRESULT AddRegionData2364(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    argumentWords[0] = d;
    return SendWords(kRegionData2364, {a, b, c, Address(&argumentWords[0])});
}

LRESULT SendRegionRecord2367(uint32_t a, uint32_t b, uint16_t c, uint32_t d, uint32_t e) {
    argumentWords[0] = e;
    // The order differs from the parameters: a zero leads, and b comes before a. With a = 5 and b
    // = 7 the block starts 0, 7, 5.
    return SendWords(kRegionRecord2367, {0, b, a, c, d, Address(&argumentWords[0])});
}

LRESULT AddRegionPart(uint32_t kind, uint32_t a, uint32_t b, uint32_t c) {
    argumentWords[0] = c;
    return SendWords(kRegionPart, {a, b, Address(&argumentWords[0]), kind});
}

LRESULT ResetCompositeRegion(uint32_t kind, ElementHandle element) { return SendWords(kResetComposite, {element, kind}); }

// The kind is the last word named, so its place depends on the request: second in
// ResetCompositeRegion, third in SetRegionWord and FinishCompositeRegion, fourth here and in
// AddRegionPart.
LRESULT SetRegionPair(uint32_t kind, uint32_t a, uint32_t b) { return SendWords(kRegionPair, {0, a, b, kind}); }

LRESULT SetRegionWord(uint32_t kind, uint32_t a, uint16_t b) { return SendWords(kRegionWord, {a, b, kind}); }

LRESULT FinishCompositeRegion(uint32_t kind, ElementHandle element) {
    return SendWords(kFinishComposite, {0, element, kind});
}

LRESULT SetRegionRecord2342(uint32_t a, uint16_t b, uint32_t c, uint32_t d) {
    return SendWords(kRegionRecord2342, {a, b, c, d}, 0);
}

LRESULT SetRegionRecord2342Alt(uint32_t a, uint16_t b, uint32_t c) {
    // Names three words where the plain form names four; wParam 1 tells the host which form it is.
    return SendWords(kRegionRecord2342, {a, b, c}, 1);
}

int ReadRegionRecord2340(LPARAM value, uint8_t out[34]) {
    return CopyAnswer(SendHost(kReadRegion2340, 0, value), out, 34);
}

// The answer serves twice: as the address of the record to copy and, once the copy has succeeded,
// as the element handle returned. The buffer must have room for the size that belongs to the
// record's type, which the caller learns only afterwards.
ElementHandle ReadRegionElementRecord(uint32_t a, uint16_t b, void* buffer) {
    LRESULT answer = SendWords(kRegionElement, {a, b});
    if (answer == 0 || buffer == nullptr) return 0;
    const ElementRecord* record = FromAddress<const ElementRecord>(answer);
    uint32_t size = StoreRecordSize(record->header.type);
    if (size == 0) return 0;
    if (CopyElementForRead(0, record, buffer, size) == 0) return 0;
    // Copies the first 16 bytes straight from the host's record, so they match it whatever
    // CopyElementForRead put there. This has to come after that call.
    std::memcpy(buffer, record, 16);
    return static_cast<ElementHandle>(answer);
}

int ReadRegionElement(uint32_t a, uint16_t b, void* buffer) { return ReadRegionElementRecord(a, b, buffer) != 0 ? 1 : 0; }

LRESULT QueryCompositeState(ElementHandle element) {
    return SendHost(msg::CompositeState, 0, static_cast<LPARAM>(element));
}

LRESULT SetCompositeValue(ElementHandle element, int16_t value) {
    block[0] = 0;
    block[1] = element;
    // Widened with its sign, so -1 is sent as 0xFFFFFFFF.
    block[2] = static_cast<uint32_t>(static_cast<int32_t>(value));
    // The state is asked for on both sides of the change, because an element that loses its
    // composite state needs its image erased just as one that gains it. The query does not use the
    // block, so the words set above are still in place for Send.
    LRESULT before = QueryCompositeState(element);
    LRESULT result = Send(msg::SetCompositeValue);
    LRESULT after = QueryCompositeState(element);
    if (redrawSwitch != 0 && (before != 0 || after != 0)) {
        EraseElementImage(element, 0);
        UnhighlightElement(element, 0);
    }
    return result;
}

LRESULT SendRegionPair2348(uint32_t a, uint32_t b) { return SendWords(kRegionPair2348, {0, a, b}); }

int ReadRegionRecord2350(ElementHandle element, uint8_t out[38]) {
    return CopyAnswer(SendHost(msg::HostObject2350, 0, static_cast<LPARAM>(element)), out, 38);
}

LRESULT SendRegionPair2351(uint32_t a, uint32_t b) { return SendWords(kRegionPair2351, {0, a, b}); }

int ReadRegionRecord2365(LPARAM value, uint8_t out[104]) {
    return CopyAnswer(SendHost(kReadRegion2365, 0, value), out, 104);
}

LRESULT SendRegionPair2366(uint32_t a, uint32_t b) { return SendWords(kRegionPair2366, {0, a, b}); }

// With wParam 1 lParam is the mode itself; with 0, as in RefreshCompositeRegions, it is the
// block's address.
LRESULT SetCompositeRefreshMode(LPARAM mode) { return SendHost(msg::CompositeRefresh, 1, mode); }

LRESULT RefreshCompositeRegions() {
    // Mode 0 holds during the refresh and the earlier mode is put back afterwards. If that was
    // already 0, there is nothing to restore.
    LRESULT previous = SetCompositeRefreshMode(0);
    block[0] = 0;
    LRESULT result = Send(msg::CompositeRefresh, 0);
    if (previous != 0) SetCompositeRefreshMode(previous);
    return result;
}

int16_t FirstRegionWord(const void* pointer) {
    if (pointer == nullptr) return 0;
    int16_t word;
    // Copying bytes lets the pointer have any alignment.
    std::memcpy(&word, pointer, sizeof word);
    return word;
}

int16_t SetElementCompositeValue(ElementHandle element, int16_t value) { return SetCompositeSlot(element, value, false); }

int16_t SetElementCompositeValueAlt(ElementHandle element, int16_t value) {
    return SetCompositeSlot(element, value, true);
}

// Returns the raw slot, so an unset value shows as kPropertyNotSet, whereas GetElementRegionValue
// answers 0.
int32_t GetElementCompositeValue(ElementHandle element) { return GetElementProperty(element, 0, kCompositeValueSlot); }

int16_t SetElementRegionValue(ElementHandle element, int16_t value) {
    int16_t before = FromSlotValue(SetElementProperty(element, 0, kRegionValueSlot, AsSlotValue(value)));
    if (before != value) {
        Document document = static_cast<Document>(SendHost(msg::ElementDocument, 0, static_cast<LPARAM>(element)));
        // Sent for the whole document rather than the element, and left out when the host names no
        // document.
        if (document != 0) SendHost(kDocumentRegion, 0, static_cast<LPARAM>(document));
    }
    return before;
}

int16_t GetElementRegionValue(ElementHandle element) {
    return FromSlotValue(GetElementProperty(element, 0, kRegionValueSlot));
}

int32_t SetElementRegionPercent(ElementHandle element, int32_t percent) {
    // Clamps to 0 to 100: -5 becomes 0 and 150 becomes 100.
    int32_t p = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    uint8_t region[38];
    // Only the existence of the region record matters; its bytes are not used. An element without
    // one gets 100, whatever was asked for.
    if (ReadRegionRecord2350(element, region) == 0) p = 100;
    // 100 is the default and is stored as "not set", so setting it clears the slot. The previous
    // value is translated back the same way: an unset slot changed to 40 returns 100.
    int32_t previous = SetElementProperty(element, 0, kRegionPercentSlot, p == 100 ? kPropertyNotSet : p);
    return previous == kPropertyNotSet ? 100 : previous;
}

int32_t GetElementRegionPercent(ElementHandle element) {
    int32_t value = GetElementProperty(element, 0, kRegionPercentSlot);
    return value == kPropertyNotSet ? 100 : value;
}

}  // namespace kovren::host

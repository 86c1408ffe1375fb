/*
 * Reads terminator definitions and per-end scales from the host and corrects them by two separate
 * factors. The host's factor per kind changes a size in GetTerminatorDefinition; the display-rate
 * table changes an element's stored scale. That table is converted in place on the first
 * TerminatorScaleFactor call and then reused until ReloadTerminatorDisplayRate resets it. Getting
 * a scale multiplies by the table factor and setting divides by it, so callers work in displayed
 * scales while the host keeps the plain ones.
 */
#include "host/terminator_scaling.h"

#include "host/attribute_tables.h"
#include "host/host_settings.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

constexpr WPARAM kDefinitionOfKind = 4;
constexpr WPARAM kReadEndScale = 4;
constexpr WPARAM kStoreEndScale = 5;

// A separate copy is needed because ReadDisplayRate overwrites rateTable.
constexpr double kInitialRates[kTerminatorKinds] = {1.0, 7.5, 2.5, 7.5, 2.5, 2.5, 2.5, 1.0,
                                                    2.5, 7.5, 2.5, 2.5, 7.5, 1.0, 1.0, 1.0};
double rateTable[kTerminatorKinds] = {1.0, 7.5, 2.5, 7.5, 2.5, 2.5, 2.5, 1.0, 2.5, 7.5, 2.5, 2.5, 7.5, 1.0, 1.0, 1.0};
int displayRate = kDisplayRateUnread;

// The table relates the factors to the host's own terminator sizes once,
// when the setting asks for it. A kind whose definition the host does not
// give keeps its factor: a zero would make every later scale infinite.
void ReadDisplayRate() {
    int value = 0;
    ReadHostProfileInt("SYSTEM", "SXFTermRateWithDispRate", &value);
    displayRate = value;
    if (displayRate != 1) return;
    for (int k = 0; k <= 12; ++k) {
        TerminatorDefinition definition{};
        if (ReadTerminatorDefinitionRaw(static_cast<uint8_t>(k), &definition) == 0) continue;
        double size = (k == 2 || k == 5 || k == 6) ? definition.secondSize : definition.firstSize;
        // With a host size of 15.0, kind 1 goes from 7.5 to 15.0 / 7.5 = 2.0.
        if (size > 0.0) rateTable[k] = size / rateTable[k];
    }
}

}  // namespace

double* ScaledSizeOfKind(TerminatorDefinition* definition, int kind) {
    if (kind == 2 || kind == 5 || kind == 6) return &definition->secondSize;
    if (kind == 10 || kind == 11) return &definition->thirdSize;
    return &definition->firstSize;
}

LRESULT ReadTerminatorDefinitionRaw(uint8_t kind, TerminatorDefinition* record) {
    TerminatorDefinitionRequest request{kind, record};
    return SendHost(msg::TerminatorDefinition, kDefinitionOfKind, AddressOf(&request));
}

LRESULT GetTerminatorDefinition(uint8_t kind, TerminatorDefinition* record) {
    LRESULT answer = ReadTerminatorDefinitionRaw(kind, record);
    if (record != nullptr && IsTerminatorScalingOn() != 0) {
        double* size = ScaledSizeOfKind(record, kind);
        // A size of 4.0 with a factor of 1.5 becomes 6.0 in the caller's record.
        double scaled = *size * GetTerminatorScaleFactor(kind);
        *size = scaled;
    }
    return answer;
}

double GetTerminatorScaleFactor(uint8_t kind) {
    // The preset is what the caller gets if the host writes nothing.
    double value = 1.0;
    TerminatorFactorRequest request{kind, &value};
    SendHost(msg::TerminatorScaleFactor, 0, AddressOf(&request));
    return value;
}

double GetStoredTerminatorScale(ElementHandle element, int end) {
    double value = 1.0;
    ElementEndScaleRequest request{element, end, &value};
    SendHost(msg::ElementTerminatorRequest, kReadEndScale, AddressOf(&request));
    return value;
}

LRESULT StoreElementTerminatorScale(ElementHandle element, int end, double value) {
    ElementEndScaleRequest request{element, end, &value};
    return SendHost(msg::ElementTerminatorRequest, kStoreEndScale, AddressOf(&request));
}

double TerminatorScaleFactor(const ElementRecord* element, int end) {
    double result = 1.0;
    if (displayRate == kDisplayRateUnread) ReadDisplayRate();
    if (displayRate != 1 || element == nullptr) return result;
    // The kind is in the low four bits, so 0x23 means kind 3. Kind 0 falls through to 1.0.
    int kind = (end == 0 ? element->attributes.startEnd : element->attributes.endEnd) & 0x0F;
    if (kind >= 1 && kind <= 15) result = rateTable[kind];
    return result;
}

double GetElementTerminatorScale(ElementHandle element, int end) {
    return GetStoredTerminatorScale(element, end) *
           TerminatorScaleFactor(reinterpret_cast<const ElementRecord*>(static_cast<uintptr_t>(element)), end);
}

// With a table factor of 2.0, a value of 3.0 is stored as 1.5 and read back as 3.0.
LRESULT SetElementTerminatorScale(ElementHandle element, int end, double value) {
    double v = value / TerminatorScaleFactor(reinterpret_cast<const ElementRecord*>(static_cast<uintptr_t>(element)), end);
    // Takes up rounding from the division, so an unscaled end is stored as exactly 1.0.
    if (v > 0.999999 && v < 1.000001) v = 1.0;
    return StoreElementTerminatorScale(element, end, v);
}

const double* TerminatorDisplayRateTable() { return rateTable; }
int TerminatorDisplayRateSetting() { return displayRate; }

// Both resets belong together: the next read divides by the table, and an entry already converted
// to 2.0 would turn 15.0 into 7.5 instead of 2.0.
void ReloadTerminatorDisplayRate() {
    for (int k = 0; k < kTerminatorKinds; ++k) rateTable[k] = kInitialRates[k];
    displayRate = kDisplayRateUnread;
}

}  // namespace kovren::host

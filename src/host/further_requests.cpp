/*
 * Wraps single host requests, mainly those for the layer override, where wParam selects the
 * operation and lParam carries a value or the address of a pair. The remaining functions look up
 * documents or read a field of a record.
 */
#include "host/further_requests.h"

#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

LRESULT SendOverride(WPARAM wParam, LPARAM lParam) { return SendHost(msg::LayerOverride, wParam, lParam); }

LRESULT SendOverridePair(WPARAM wParam, int32_t a, int32_t b) {
    // A zero second value ends the call with 0 and nothing is sent; the first value is not
    // checked.
    if (b == 0) return 0;
    int32_t pair[2] = {a, b};
    return SendOverride(wParam, AddressOf(pair));
}

}  // namespace

LRESULT SetLayerOverride0(uint16_t code) { return SendOverride(0, code); }
LRESULT SendLayerOverride1() { return SendOverride(1, 0); }
LRESULT SendLayerOverride2() { return SendOverride(2, 0); }
// CopyElementForStore asks for this on each copy and treats 0 as no override.
LayerCode GetLayerOverrideCode() { return static_cast<LayerCode>(SendOverride(msg::LayerOverrideCode, 0)); }
LRESULT SetLayerOverrideOption4(LPARAM value) { return SendOverride(4, value); }
LRESULT SetLayerOverrideOption8(LPARAM value) { return SendOverride(8, value); }
LRESULT SetLayerOverrideOption11(LPARAM value) { return SendOverride(11, value); }
LRESULT SetLayerOverridePair9(int32_t a, int32_t b) { return SendOverridePair(9, a, b); }
LRESULT SetLayerOverridePair10(int32_t a, int32_t b) { return SendOverridePair(10, a, b); }

Document DocumentOfElement(ElementHandle element) {
    if (element == 0) return 0;
    return static_cast<Document>(SendHost(msg::ElementDocument, 0, static_cast<LPARAM>(element)));
}

Document GetSubDocument(Document document) {
    return static_cast<Document>(SendHost(msg::EditedSubDocument, 0, static_cast<LPARAM>(document)));
}

uint32_t RecordWordOf(const ElementRecord* record) { return record == nullptr ? 0 : record->header.recordWord; }

}  // namespace kovren::host

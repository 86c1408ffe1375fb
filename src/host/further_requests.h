// The layer override of the host and the other single requests the element
// store needs: the document of an element and the sub-document being edited.
#pragma once

#include <cstdint>

#include "host/drawing_info.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

// Layer override (2405).
LRESULT SetLayerOverride0(uint16_t code);
LRESULT SendLayerOverride1();
LRESULT SendLayerOverride2();
// The layer code that replaces an element's layer while it is converted for
// storing; 0 = none.
LayerCode GetLayerOverrideCode();
LRESULT SetLayerOverrideOption4(LPARAM value);
LRESULT SetLayerOverrideOption8(LPARAM value);
LRESULT SetLayerOverrideOption11(LPARAM value);
// 0 without a request when b is 0.
LRESULT SetLayerOverridePair9(int32_t a, int32_t b);
LRESULT SetLayerOverridePair10(int32_t a, int32_t b);

// Documents.
Document DocumentOfElement(ElementHandle element);  // 0 for none
Document GetSubDocument(Document document);         // 0 = none
uint32_t RecordWordOf(const ElementRecord* record);  // 0 for a null record

}  // namespace kovren::host

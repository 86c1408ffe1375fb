/*
 * Exchanges layer data with the host by window messages. Whole records are copied to or from a
 * caller's buffer, single values are read straight from the host's own record, and small requests
 * carry codes or words. The record functions and the getters built on them use the current
 * document unless given another, and answer 0, or 1.0 for a scale, when there is none. A layer
 * code is group * 16 + layer, both counted from 0, and codes beyond the table are turned away
 * before they index it.
 */
#include "host/layers.h"

#include <cstring>

#include "host/further_requests.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// Refilled before each record copy or write; between calls it still holds the last document and
// buffer address.
DocumentRequest layerRequest;

LRESULT SendLayerRecordRequest(UINT message, Document document, const void* buffer) {
    layerRequest.document = document;
    // One field serves both directions: the host fills the buffer on a read and takes from it on a
    // write, hence the cast.
    layerRequest.buffer = const_cast<void*>(buffer);
    return SendHost(message, msg::LayerRecordCopy, AddressOf(&layerRequest));
}

// The host's own layer record of a document, only read.
const LayerTableRecord* HostLayerRecord(Document document) {
    return FromAddress<const LayerTableRecord>(
        SendHost(msg::LayerRecord, msg::LayerRecordAddress, static_cast<LPARAM>(document)));
}

// The host's layer record for the scale getters: none while a sub-document
// is being edited.
const LayerTableRecord* ScaleLayerRecord(Document document) {
    if (document == 0) return nullptr;
    if (GetSubDocument(document) != 0) return nullptr;
    return HostLayerRecord(document);
}

double GroupScale(const LayerTableRecord* record, LayerCode code) {
    // A code from the host beyond the table is not read.
    if (record == nullptr || code >= kFirstInvalidLayer) return 1.0;
    double scale;
    // The packed record puts groupScale at offset 34574, 6 bytes past a multiple of 8, so the
    // double is copied out instead of being read in place.
    std::memcpy(&scale, &record->groupScale[LayerGroupOf(code)], sizeof scale);
    return scale;
}

}  // namespace

int ReadLayerTable(LayerTableRecord* buffer) { return ReadDocumentLayerTable(0, buffer); }

int ReadDocumentLayerTable(Document document, LayerTableRecord* buffer) {
    if (document == 0) document = GetCurrentDocument();
    if (document == 0) return 0;
    SendLayerRecordRequest(msg::LayerRecord, document, buffer);
    return 1;
}

int WriteLayerTable(const LayerTableRecord* buffer) {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    SendLayerRecordRequest(msg::WriteLayerRecord, document, buffer);
    SendHost(msg::RefreshLayers);
    return 1;
}

int IsLayerOn(LayerCode code) {
    if (code >= kFirstInvalidLayer) return 0;
    static LayerTableRecord table;  // too large for the stack of a host thread
    std::memset(&table, 0, sizeof table);
    if (!ReadLayerTable(&table)) return 0;
    // Code 37 is bit 5 of group 2: 37 / 16 = 2 and 37 % 16 = 5. Clearing the table first makes a
    // layer read as off where the host fills nothing in.
    return (table.visibility[LayerGroupOf(code)] >> (code % 16)) & 1;
}

LayerCode GetCurrentLayerCode() {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    Document sub = GetSubDocument(document);
    // A sub-document being edited takes precedence here, while the scale getters answer 1.0 in
    // that state.
    const LayerTableRecord* record = HostLayerRecord(sub != 0 ? sub : document);
    if (record == nullptr) return 0;
    LayerCode code;
    std::memcpy(&code, &record->currentLayer, sizeof code);
    return code;
}

double GetCurrentLayerGroupScale() {
    const LayerTableRecord* record = ScaleLayerRecord(GetCurrentDocument());
    if (record == nullptr) return 1.0;
    LayerCode code;
    std::memcpy(&code, &record->currentLayer, sizeof code);
    return GroupScale(record, code);
}

double GetLayerGroupScale(LayerCode code) {
    Document document = GetCurrentDocument();
    if (document == 0 || code >= kFirstInvalidLayer) return 1.0;
    return GroupScale(ScaleLayerRecord(document), code);
}

LRESULT SetLayerState2100(LayerCode code) {
    if (code >= kFirstInvalidLayer) return 0;
    int32_t record[2] = {0, code};
    return SendHost(msg::LayerState2100, 1, AddressOf(record));
}

LRESULT SendLayerState2100Second() { return SendHost(msg::LayerState2100, 2); }
LRESULT SendLayerState2100Third() { return SendHost(msg::LayerState2100, 3); }

int GetCurrentLayer(int* group, int* layer) {
    LRESULT answer = SendHost(msg::CurrentLayer);
    if (answer < 0 || answer >= kFirstInvalidLayer) return 0;
    if (group) *group = static_cast<int>(answer / 16 + 1);
    if (layer) *layer = static_cast<int>(answer % 16 + 1);
    return 1;
}

int SetCurrentLayer(int group, int layer) {
    if (group <= 0 || layer <= 0) return 0;
    // A layer beyond 16 would name a layer of the next group.
    if (layer > 16 || group > kLayerGroupCount) return 0;
    // Inverse of GetCurrentLayer: group 3, layer 6 gives 48 + 6 - 17 = 37, and the answer 37 gives
    // back 37 / 16 + 1 = 3 and 37 % 16 + 1 = 6.
    SendHost(msg::SetCurrentLayer, static_cast<WPARAM>(group * 16 + layer - 17));
    return 1;
}

LRESULT SendLayerRequest(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case 1942:
        case 1977:
        case 1978:
        case 1981:
            return SendHost(message);
        case 1943:
            return SendHost(message, wParam);
        case 1976:
        case 1982:
            return SendHost(message, 0, lParam);
        case 1975:
        case 1979:
        case 2003:
            return SendHost(message, wParam, lParam);
        default:
            if ((message >= 1956 && message <= 1967) || message == 1969 || message == 1970) {
                if (wParam == 0 || lParam == 0) return 0;
                return SendHost(message, wParam, lParam);
            }
            return 0;
    }
}

LRESULT SendLayerPairRequest(UINT message, int32_t first, int32_t second) {
    if (message != 1968 && message != 1983 && message != 1984) return 0;
    int32_t record[2] = {first, second};
    return SendHost(message, 0, AddressOf(record));
}

LRESULT SendLayerRequest1987(uint16_t first, uint16_t second) {
    // Cast before the shift, since a uint16_t promotes to int and 0x8000 << 16 would overflow it;
    // 2 and 3 give 0x20003.
    return SendHost(1987, (static_cast<WPARAM>(first) << 16) | second);
}

}  // namespace kovren::host

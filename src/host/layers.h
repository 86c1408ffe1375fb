// A document's layer record, layer visibility, layer-group scales and the
// current layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/drawing_info.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

constexpr int kLayerGroupCount = 67;  // groups 0 to 66: codes below 1072

#pragma pack(push, 1)
struct LayerTableRecord {
    LayerCode currentLayer;
    uint16_t visibility[kLayerGroupCount];  // bit n: layer n of the group is on
    uint8_t hostBytes[34438];
    double groupScale[kLayerGroupCount];
};
#pragma pack(pop)
static_assert(offsetof(LayerTableRecord, visibility) == 2);
static_assert(offsetof(LayerTableRecord, groupScale) == 34574);
static_assert(sizeof(LayerTableRecord) == 34574 + 8 * kLayerGroupCount);

// The layer group of a layer code (code ÷ 16).
inline int LayerGroupOf(LayerCode code) { return code / 16; }

// Layer record of the current or a given document (0 = current).
int ReadLayerTable(LayerTableRecord* buffer);
int ReadDocumentLayerTable(Document document, LayerTableRecord* buffer);
int WriteLayerTable(const LayerTableRecord* buffer);
int IsLayerOn(LayerCode code);
LayerCode GetCurrentLayerCode();
double GetCurrentLayerGroupScale();
double GetLayerGroupScale(LayerCode code);
LRESULT SetLayerState2100(LayerCode code);
LRESULT SendLayerState2100Second();
LRESULT SendLayerState2100Third();

// The current layer with group and layer both counted from 1.
int GetCurrentLayer(int* group, int* layer);
int SetCurrentLayer(int group, int layer);

// The further layer and table requests: the arguments go to the host as
// the request takes them, and the host's answer comes back. Requests that
// need both words send nothing when one is 0; an unknown number sends
// nothing either.
LRESULT SendLayerRequest(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendLayerPairRequest(UINT message, int32_t first, int32_t second);  // 1968, 1983, 1984
LRESULT SendLayerRequest1987(uint16_t first, uint16_t second);

}  // namespace kovren::host

// The drawing's relation counter "RelationDim": serial numbers handed out to
// related dimension elements, kept in the drawing so they stay unique over
// saving and loading.
#pragma once

#include <cstdint>

namespace kovren::relations {

constexpr const char* kRelationCounterName = "RelationDim";

// The counter plus one, stored back; 1 for the first call in a drawing. 0
// without a current document or when the host refuses the new value (the
// counter is then unchanged).
int32_t NextRelationDimensionSerial();
// The stored counter, 0 when absent; only its first 4 bytes count, and a
// shorter datum reads as 0.
int32_t ReadRelationDimensionCounter();

}  // namespace kovren::relations

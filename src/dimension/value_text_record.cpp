/*
 * Hands every caller a reference to the same static, writable record.
 */
#include "dimension/value_text_record.h"

namespace kovren::dimension {

DimensionValueTextRecord& ValueTextRecord() {
    static DimensionValueTextRecord record{};
    return record;
}

}  // namespace kovren::dimension

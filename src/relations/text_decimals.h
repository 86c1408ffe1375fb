// The decimals shown by a dimension value text: from its relation record,
// else from its dimension group, else from the text itself.
#pragma once

#include "host/element_records.h"

namespace kovren::relations {

// 1 with the count for a text whose code is a dimension code above 105;
// 0 (count untouched) for anything else.
int GetTextDecimalCount(host::ElementHandle text, int* count);
// While on, the text itself is parsed even when a relation record is there.
void SetParseDecimalsFromText(int flag);

}  // namespace kovren::relations

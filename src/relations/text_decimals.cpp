/*
 * Finds the decimals of a dimension value text by trying its relation record, then its owning
 * dimension group, then the string itself. A file-wide flag, kept until it is set again, takes the
 * record out of that order.
 */
#include "relations/text_decimals.h"

#include "dimension/build_context.h"
#include "dimension/element_codes.h"
#include "host/element_storage.h"
#include "host/groups.h"
#include "relations/relation_records.h"

namespace kovren::relations {

namespace {

int parseFromText = 0;

}  // namespace

void SetParseDecimalsFromText(int flag) { parseFromText = flag; }

int GetTextDecimalCount(host::ElementHandle text, int* count) {
    host::ElementBuffer buffer{};
    if (text == 0 || host::ReadElement(text, 0, &buffer) == 0 || buffer.common.header.type != host::kText) return 0;
    int code = buffer.common.header.code;
    // The fit symbol's own code is refused too, as the test includes equality.
    if (code <= dimension::kCodeFitSymbol || dimension::IsDimensionCode(code) == 0) return 0;
    int decimals = 0;
    RelationRecord record{};
    record.text = text;
    host::ElementBuffer group{};
    host::ElementHandle owner = host::GetOwningGroup(text);
    // The flag skips only the record: a text in a dimension group still takes the group's decimals
    // code.
    if (parseFromText == 0 && ReadRelationRecord(&record) == 1) {
        decimals = record.decimalsCode;
    } else if (owner != 0 && host::ReadElement(owner, 0, &group) != 0 &&
               group.common.header.type == host::kDimensionGroup) {
        decimals = group.dimension.decimalsCode;
    } else {
        decimals = dimension::CountDecimalPlaces(buffer.text.string);
    }
    if (count != nullptr) *count = decimals;
    return 1;
}

}  // namespace kovren::relations

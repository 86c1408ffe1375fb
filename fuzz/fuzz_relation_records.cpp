// Relation records come back from drawings that anything may have written:
// any bytes as a value text's record must read without running past the
// record or leaving a text field unterminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "host/element_records.h"
#include "relations/fixed_fields.h"
#include "relations/relation_data.h"
#include "relations/relation_records.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"
#include "simhost/named_data.h"

namespace {

namespace kr = kovren::relations;
namespace kh = kovren::host;

void CheckTerminated(const kr::RelationRecord& r) {
    if (std::memchr(r.fitSymbol, 0, sizeof r.fitSymbol) == nullptr) __builtin_trap();
    if (std::memchr(r.fitFileName, 0, sizeof r.fitFileName) == nullptr) __builtin_trap();
}

kh::ElementHandle Add(uint16_t type, uint16_t code) {
    kh::ElementBuffer b{};
    b.common.header.type = type;
    b.common.header.code = code;
    if (type == kh::kText) {
        static char text[] = "12.5";
        b.text.attributes.justification = 1;
        b.text.attributes.directionCos = 1.0;
        b.text.attributes.height = 2.5;
        b.text.attributes.widthFactor = 1.0;
        b.text.string = text;
    } else {
        b.line.end.point = {10.0, 0.0};
    }
    b.common.attributes.colour = 1;
    b.common.attributes.lineType = 1;
    return simhost::DrawingModel::Get().Insert(&b);
}

// Value texts of a capable kind, a chamfer and a radius, each in a group
// with tolerance parts and character-box lines to be found.
kh::ElementHandle texts[3];

void FillDrawing() {
    const uint16_t codes[3] = {114, 144, 124};
    const uint16_t kinds[3] = {1, 4, 2};
    for (int i = 0; i < 3; ++i) {
        texts[i] = Add(kh::kText, codes[i]);
        std::vector<kh::ElementHandle> members = {texts[i], Add(kh::kText, 101), Add(kh::kText, 102),
                                                  Add(kh::kText, 105), Add(kh::kLine, 399), Add(kh::kLine, 399)};
        kh::ElementHandle group = simhost::DrawingModel::Get().NewGroup(kh::kDimensionGroup, members);
        reinterpret_cast<kh::DimensionGroupRecord*>(simhost::DrawingModel::Get().Record(group))->kind = kinds[i];
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_host::TurnOffLeakCheck(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_host::KeepHostRunning(FillDrawing);
    // The bytes as the field text alone, for every kind.
    char text[kr::kRecordTextSize];
    kr::CopyStoredText(data, static_cast<int>(size > 100000 ? 100000 : size), text);
    for (int kind = 0; kind <= 15; ++kind) {
        kr::RelationRecord r;
        std::memset(&r, 0xA5, sizeof r);
        kr::RelationIds ids;
        kr::ParseRelationText(text, kind, &r, &ids);
        CheckTerminated(r);
        char again[kr::kRecordTextSize];
        if (kr::FormatRelationText(r, ids, kind, again, sizeof again) != 1) __builtin_trap();
    }
    // The bytes as the stored record of each text, under either tag; what
    // reads back is written and read again.
    const char* tag = size > 0 && (data[0] & 1) != 0 ? kr::kOldRelationTag : kr::kCurrentRelationTag;
    for (kh::ElementHandle t : texts) {
        auto owner = simhost::NamedDataStore::OfElement(t);
        simhost::NamedDataStore::Get().RemoveAll(owner);
        simhost::NamedDataStore::Get().Put(owner, kr::kRelationDataId, tag, data, size);
        kr::RelationRecord r{};
        r.text = t;
        if (kr::ReadRelationRecord(&r) != 1) __builtin_trap();
        CheckTerminated(r);
        if (kr::WriteRelationRecordFrom(&r) == 0) __builtin_trap();
        kr::RelationRecord back{};
        back.text = t;
        if (kr::ReadRelationRecord(&back) != 1) __builtin_trap();
        CheckTerminated(back);
        if (back.toleranceMode != r.toleranceMode) __builtin_trap();
        kr::SetOldRelationTagFlag(0);
    }
    return 0;
}

// Group relation records, member value records, decimal-format records and
// the relation counter come back from drawings that anything may have
// written: any bytes must read without running past the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_host.h"
#include "host/element_records.h"
#include "relations/fixed_fields.h"
#include "relations/group_relations.h"
#include "relations/relation_counter.h"
#include "relations/relation_data.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"
#include "simhost/named_data.h"

namespace {

namespace kr = kovren::relations;
namespace kh = kovren::host;

constexpr int kKinds = 16;
// Both arrays are indexed by dimension kind, and their handles are good only for the current host.
// FillDrawing sets them again whenever KeepHostRunning restarts it.
kh::ElementHandle groups[kKinds];
kh::ElementHandle members[kKinds];

void FillDrawing() {
    for (int kind = 0; kind < kKinds; ++kind) {
        kh::ElementBuffer b{};
        b.line.header.type = kh::kLine;
        b.line.header.code = 110;
        b.line.attributes.colour = 1;
        b.line.attributes.lineType = 1;
        b.line.end.point = {10.0, 0.0};
        members[kind] = simhost::DrawingModel::Get().Insert(&b);
        groups[kind] = simhost::DrawingModel::Get().NewGroup(kh::kDimensionGroup, {members[kind]});
        // NewGroup receives only the group type and the members, so the kind is written straight
        // into the stored record afterwards.
        reinterpret_cast<kh::DimensionGroupRecord*>(simhost::DrawingModel::Get().Record(groups[kind]))->kind =
            static_cast<uint16_t>(kind);
    }
}

// One host serves many runs, so the owner's earlier records are removed first. Otherwise a record
// left under the other tag could be read in place of this one.
void Put(kh::ElementHandle owner, int32_t id, const char* name, const uint8_t* data, size_t size) {
    auto o = simhost::NamedDataStore::OfElement(owner);
    simhost::NamedDataStore::Get().RemoveAll(o);
    simhost::NamedDataStore::Get().Put(o, id, name, data, size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // This has to happen here because libFuzzer reads its flags after this function returns.
    fuzz_host::TurnOffLeakCheck(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_host::KeepHostRunning(FillDrawing);
    char text[kr::kRecordTextSize];
    // The size is capped before the cast, so it always fits an int.
    kr::CopyStoredText(data, static_cast<int>(size > 100000 ? 100000 : size), text);
    // The lowest bit of the first byte picks the tag: odd means old, even or empty input means
    // current. That byte is still part of the record's data.
    const char* tag = size > 0 && (data[0] & 1) != 0 ? kr::kOldRelationTag : kr::kCurrentRelationTag;
    for (int kind = 0; kind < kKinds; ++kind) {
        // Whatever the text holds, the parsed record must format again for the same kind, within a
        // buffer of the same size.
        kr::GroupRelationRecord r{};
        kr::ParseGroupRelationText(text, kind, &r);
        char again[kr::kRecordTextSize];
        if (kr::FormatGroupRelationText(r, kind, again, sizeof again) != 1) __builtin_trap();
    }
    // Through the host, for the kind the second byte names: the group's
    // record read, written back and used.
    {
        // A second byte of 37 gives kind 5; input shorter than two bytes uses kind 1. The
        // remainder keeps the index inside both arrays.
        int kind = size > 1 ? data[1] % kKinds : 1;
        Put(groups[kind], kr::kRelationDataId, tag, data, size);
        kr::GroupRelationRecord stored{};
        stored.group = groups[kind];
        int read = kr::ReadGroupRelationRecord(&stored);
        // One kind is expected to fail its read and answer 0; every other kind must answer 1 even
        // for meaningless bytes.
        if (read != (kind == kr::kDimensionKindFailingRead ? 0 : 1)) __builtin_trap();
        // Comparing pointers is enough, since tag was set from one of these two constants. The
        // flag must report which one the record was stored under.
        if (stored.currentTagFlag != (tag == kr::kCurrentRelationTag ? 1 : 0)) __builtin_trap();
        if (kr::WriteGroupRelationRecordFrom(&stored) == 0) __builtin_trap();
        double value = 0.0;
        // These start from the member, not the group. Their results are ignored because arbitrary
        // bytes have no expected value; the calls only have to finish.
        kr::GetStoredDimensionValue(members[kind], &value);
        kr::IsDimensionGroupFlagSet(members[kind]);
    }
    // A member's value record and a decimal-format record of the bytes.
    Put(members[1], kr::kRelationDataId, kr::kOldRelationTag, data, size);
    kr::DimensionValueRecord value{members[1], 0.0};
    if (kr::ReadDimensionValueRecord(&value) != 1) __builtin_trap();
    // As with the value record, the reader must answer 1 for any bytes, so damaged content may not
    // turn into a failed read.
    Put(members[2], 10080, "1-0", data, size);
    int decimals = 0, c = 0, d = 0, e = 0;
    if (kr::ReadDecimalFormatRecord(members[2], &decimals, &c, &d, &e) != 1) __builtin_trap();
    unsigned char block[kr::kDwgDxfBlockSize];
    Put(members[3], kr::kDimensionDataId, "DwgDxf", data, size);
    if (kr::ReadDwgDxfRecord(members[3], block) != 1) __builtin_trap();
    // The bytes as the drawing's counter.
    simhost::NamedDataStore::Get().Put(simhost::NamedDataStore::OfDrawing(simhost::kDocumentHandle),
                                       kr::kDimensionDataId, kr::kRelationCounterName, data, size);
    // The serial is not checked, since the stored counter may hold anything.
    kr::NextRelationDimensionSerial();
    return 0;
}

/*
 * Answers questions about element records in the caller's memory from their type number and flag
 * bits, without changing them. The predicates give 0 for a null record.
 */
#include "host/element_records.h"

namespace kovren::host {

uint32_t StoreRecordSize(uint16_t type) {
    switch (type) {
        case kLine: return 68;
        case kPoint: return 50;
        case kCircle: return 60;
        case kArc: return 92;
        case kText: return 224;
        case kEllipse: return 78;
        case kEllipticArc: return 110;
        case kSpline: return 72;
        case kBoxedData: return 138;
        case kGroup: return 160;
        case kDimensionGroup: return 54;
        case kPlacement: return 78;
        case kHostType27: return 50;
        case kMatrixElement: return 88;
        case kSymbolDefinition: return 74;
        case kSymbolInstance: return 74;
        default: return 0;  // polylines and type 40 are never stored
    }
}

int HasTerminatorEnds(const ElementRecord* record) {
    if (record == nullptr) return 0;
    switch (record->header.type) {
        case kLine:
        case kArc:
        case kEllipticArc:
        case kPolyline:
        case kSpline: return 1;
        default: return 0;
    }
}

// The upper four bits carry other settings: 0x43 gives kind 3, while its bit 0x40 is what
// IsEndSizeScaled reads.
int TerminatorKindOfEndByte(uint8_t endByte) { return endByte & 0x0F; }

int IsEndSizeScaled(const ElementRecord* record, int end) {
    // Covers null, and keeps the end bytes from being read on types that hold other data there. In
    // a text they are the first two bytes of offsetX.
    if (!HasTerminatorEnds(record)) return 0;
    if (end == 0) return (record->attributes.startEnd & 0x40) ? 1 : 0;
    if (end == 1) return (record->attributes.endEnd & 0x40) ? 1 : 0;
    return 0;
}

int IsElementHidden(const ElementRecord* record) {
    if (record == nullptr) return 0;
    return (record->header.flags & kFlagHidden) ? 1 : 0;
}

int IsTemporaryElement(const ElementRecord* record) {
    // Tests recordWord, not the flags word that IsElementHidden uses.
    if (record == nullptr) return 0;
    return (record->header.recordWord & kRecordWordTemporary) ? 1 : 0;
}

}  // namespace kovren::host

/*
 * Moves element records between callers' buffers and the host's store by sending the host
 * requests. A handle is the address of the stored record, so once a record is resolved it is read
 * and changed in place. Storing checks geometry and layer, repairs attributes, obtains a record
 * from the host, fills it through the store conversion and then hands over strings or arrays held
 * outside the record. Reading resolves first and copies out through the opposite conversion. The
 * cached default attributes and the single modify buffer are shared by all calls, so calls that
 * use them must not overlap.
 */
#include "host/element_storage.h"

#include <cmath>
#include <cstring>

#include "geometry/text_metrics.h"
#include "host/attribute_tables.h"
#include "host/command_state.h"
#include "host/composite_regions.h"
#include "host/further_requests.h"
#include "host/host_settings.h"
#include "host/messages.h"
#include "host/named_data.h"
#include "host/request.h"
#include "host/terminator_scaling.h"

namespace kovren::host {

namespace {

// CopyElementForStore zeroes this many leading bytes, so what a caller has there does not reach
// the store. The element type is read after the clearing and has to lie beyond them.
constexpr uint32_t kHostHeaderBytes = 16;
// The upper limit for a store copy: both the layer override copy and modifyBuffer are one
// ElementBuffer in size.
constexpr uint32_t kTemporaryRecordSize = sizeof(ElementBuffer);

// The host's default attributes, fetched while 0 and kept.
ColourNumber defaultColour = 0;
uint8_t defaultLineType = 0;
uint8_t defaultLineWidth = 0;

// ModifyElement builds the complete converted record here first, so a failed conversion leaves the
// stored record untouched.
ElementBuffer modifyBuffer;

ElementHandle SendResolve(Document document, ElementHandle element, uint32_t context) {
    ResolveRequest request{document, element, context};
    return static_cast<ElementHandle>(SendHost(msg::ResolveElement, 0, AddressOf(&request)));
}

// Has no check of its own: DocumentForElement filters out 0 and kResolveThroughHost, and
// ReadElement passes a handle that has just been resolved.
Document ElementDocument(ElementHandle element) {
    return static_cast<Document>(SendHost(msg::ElementDocument, 0, static_cast<LPARAM>(element)));
}

// A comparison that fails below epsilon, and for a value that is no number.
bool AtLeastEpsilon(double value) { return value >= kGeometryEpsilon; }

double Distance(const Point2D& a, const Point2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Each default is fetched on its own, so one that is still 0 after a fetch is asked for again at
// the next validation without disturbing the others.
void FetchDefaults() {
    if (defaultColour == 0) GetDefaultColour(&defaultColour);
    if (defaultLineType == 0) GetDefaultLineType(&defaultLineType);
    if (defaultLineWidth == 0) GetDefaultLineWidth(&defaultLineWidth);
}

// An entry counts as defined only when the read succeeds and the flag is set. The name is
// discarded; the buffer is there for the call.
bool LineTypeDefined(Document document, uint8_t value) {
    uint8_t defined = 0;
    char name[2];
    return ReadLineTypeName(document, value, &defined, name, sizeof name) != 0 && defined != 0;
}

bool LineWidthDefined(Document document, uint8_t value) {
    uint8_t defined = 0;
    return ReadLineWidthEntry(document, value, &defined, nullptr, nullptr) != 0 && defined != 0;
}

// The cast to a signed 16-bit index turns 0xFFFF into -1, which is why placements with that colour
// leave the validation before this lookup.
bool ColourDefined(Document document, ColourNumber colour) {
    uint8_t defined = 0;
    int32_t value = 0;
    return ReadColourTableEntry(document, static_cast<int16_t>(colour), 1, &value, &defined) != 0 && defined != 0;
}

// The four lengths of text attributes, between paper and drawing units.
void ScaleTextLengths(int direction, TextAttributeRecord* a, double scale, int mode) {
    // Mode 1 converts only text in paper units, mode 2 only the rest; other combinations stay as
    // they are. With scale 50, mode 1 stores a paper height of 3 as 150 and reads it back as 3,
    // while mode 2 stores a drawing height of 150 as 3 and reads it back as 150.
    bool paper = (a->flags & kTextPaperUnits) != 0;
    bool multiply;
    if (mode == 1 && paper)
        multiply = direction != kReadingDirection;
    else if (mode == 2 && !paper)
        multiply = direction == kReadingDirection;
    else
        return;
    // A true division: a length stored and read back comes out as it went in.
    auto convert = [multiply, scale](double v) { return multiply ? v * scale : v / scale; };
    a->offsetX = convert(a->offsetX);
    a->offsetY = convert(a->offsetY);
    a->height = convert(a->height);
    a->spacing = convert(a->spacing);
}

bool IsText(const ElementRecord* r) { return r->header.type == kText; }

// Three pointers of a spline (knots, weights, control points) or of a boxed
// data element (its blocks).
void PartsOf(const ElementRecord* record, const void* parts[3]) {
    // Cleared first, so a type without separate parts yields three nulls. The pointers are
    // borrowed from the record; nothing is copied.
    parts[0] = parts[1] = parts[2] = nullptr;
    if (record->header.type == kSpline) {
        const SplineRecord* s = reinterpret_cast<const SplineRecord*>(record);
        parts[0] = s->knots;
        parts[1] = s->weights;
        parts[2] = s->controlPoints;
    } else if (record->header.type == kBoxedData) {
        const BoxedDataRecord* b = reinterpret_cast<const BoxedDataRecord*>(record);
        for (int i = 0; i < 3; ++i) parts[i] = b->blocks[i];
    }
}

// The message tells spline arrays from data blocks, while wParam tells setting from releasing and
// stored from temporary. Text differs: its temporary form has a message of its own.
LRESULT SendParts(UINT message, WPARAM wParam, Document document, ElementHandle record, const void* const parts[3]) {
    RecordPartsRequest request{document, record, {parts[0], parts[1], parts[2]}};
    return SendHost(message, wParam, AddressOf(&request));
}

LRESULT SendString(UINT message, WPARAM wParam, Document document, ElementHandle record, const char* string) {
    TextStringRequest request{document, record, string};
    return SendHost(message, wParam, AddressOf(&request));
}

// Hands the separately held parts of a new record to the host; the arrays
// and blocks that the conversion made for the stored copy go back to the
// host once it has taken its own.
void HandOverNewParts(bool temporary, Document document, ElementHandle stored, const ElementRecord* caller) {
    // Must run after CopyElementForStore, because the part pointers are taken from what the
    // conversion left in the stored record.
    const ElementRecord* record = StoredRecord(stored);
    uint16_t type = record->header.type;
    if (type == kText) {
        SendString(temporary ? msg::TemporaryTextString : msg::TextString, msg::PartsSet, document, stored,
                   reinterpret_cast<const TextRecord*>(caller)->string);
        return;
    }
    if (type != kSpline && type != kBoxedData) return;
    const void* noted[3];
    const void* own[3];
    // Both sets are noted before the send, so the frees below do not depend on what the record
    // holds once the host has taken the parts.
    PartsOf(record, noted);
    PartsOf(caller, own);
    SendParts(type == kSpline ? msg::SplineArrays : msg::BoxedDataBlocks,
              temporary ? msg::PartsSetTemporary : msg::PartsSet, document, stored, noted);
    // A pointer equal to the caller's was not replaced by the conversion and still belongs to the
    // caller. If only the control points of a spline were converted, only the third part is freed.
    for (int i = 0; i < 3; ++i)
        if (noted[i] != nullptr && noted[i] != own[i]) HostFree(const_cast<void*>(noted[i]));
}

void RecordAddition(ElementHandle stored) {
    if (IsChangeRecordingOn() != 0) SendHost(msg::RecordedAddition, 0, static_cast<LPARAM>(stored));
}

// The geometry is judged in the caller's coordinates, before any conversion takes place.
bool Storable(const ElementRecord* record) {
    return record != nullptr && ValidateElementGeometry(record) != 0 && IsStorableLayer(record) != 0;
}

ElementHandle AddToStore(ElementRecord* record, bool temporary) {
    if (!Storable(record)) return 0;
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    // Repairs the caller's own record, so the caller sees any substituted attribute afterwards. It
    // needs the document because the line type, line width and colour tables are looked up there.
    ValidateElementAttributes(document, record);
    uint32_t size = StoreRecordSize(record->header.type);
    // A size of 0 marks a type that is not stored; it has to be caught before the host is asked
    // for a record.
    if (size == 0) return 0;
    StoreRequest request{document, static_cast<uint16_t>(size)};
    ElementHandle stored = static_cast<ElementHandle>(
        SendHost(temporary ? msg::StoreTemporary : msg::StoreElement, 0, AddressOf(&request)));
    if (stored == 0) return 0;
    if (CopyElementForStore(record, StoredRecord(stored), size) == 0) {
        // Without its converted copy the new record holds nothing usable.
        DocumentRecordPair pair{document, stored};
        SendHost(temporary ? msg::DeleteTemporary : msg::DeleteElement, 0, AddressOf(&pair));
        return 0;
    }
    // Set only after the copy, which writes over the record from its start and would take the mark
    // away again.
    if (temporary) StoredRecord(stored)->header.recordWord |= kRecordWordTemporary;
    HandOverNewParts(temporary, document, stored, record);
    // Temporary records keep their ends as given; only lasting ones have both ends scaled. Types
    // without terminator ends pass through unchanged.
    if (!temporary) {
        ApplyTerminatorScaling(stored, 0);
        ApplyTerminatorScaling(stored, 1);
    }
    SetCompositeValue(stored, 0);
    // Comes last, so recording is told of a record that already has its contents, parts and
    // scales. Temporary additions are reported too.
    RecordAddition(stored);
    return stored;
}

// Steps shared by replace and modify: the document, the validation, the
// stored record and the size; 0 when one fails.
ElementHandle PrepareChange(ElementHandle element, uint32_t context, ElementRecord* record, Document* document,
                            uint32_t* size) {
    if (record == nullptr) return 0;
    *document = DocumentForElement(element, 0);
    if (*document == 0) return 0;
    // The repair comes before the geometry and layer check, so a change that is then refused may
    // still have altered attributes in the caller's record.
    ValidateElementAttributes(*document, record);
    ElementHandle stored = ResolveElement(*document, element, context);
    if (stored == 0) return 0;
    *size = StoreRecordSize(record->header.type);
    if (*size == 0 || !Storable(record)) return 0;
    return stored;
}

}  // namespace

ElementHandle ResolveElement(Document document, ElementHandle element, uint32_t context) {
    // The short way sends no message and does not look at the handle, so the caller must pass one
    // that still names a live record.
    if (context == 0 && element != kResolveThroughHost) return element;
    Document d = DocumentForElement(element, document);
    if (d == 0) return 0;
    return SendResolve(d, element, context);
}

ElementHandle ResolveStoredRecord(Document document, ElementHandle element, uint32_t context) {
    return ResolveElement(document, element, context);
}

Document DocumentForElement(ElementHandle element, Document given) {
    Document document = 0;
    if (element != 0 && element != kResolveThroughHost) document = ElementDocument(element);
    if (document == 0) document = given;
    if (document == 0) document = GetCurrentDocument();
    return document;
}

ElementHandle ReadElement(ElementHandle element, uint32_t context, void* buffer) {
    if (buffer == nullptr) return 0;
    Document document = DocumentForElement(element, 0);
    if (document == 0) return 0;
    // Goes to the host even for context 0, unlike ResolveElement, so a plain handle is not simply
    // taken as the record.
    ElementHandle stored = SendResolve(document, element, context);
    if (stored == 0) return 0;
    const ElementRecord* record = StoredRecord(stored);
    // The size follows the stored type, not the buffer, so the caller's buffer must have room for
    // whatever type may turn up.
    uint32_t size = StoreRecordSize(record->header.type);
    // A record of no known type or on no valid layer is not handed on.
    if (size == 0 || IsStorableLayer(record) == 0) return 0;
    // The text scale is taken from the document that owns the resolved record, not from the handle
    // that was passed in.
    if (CopyElementForRead(ElementDocument(stored), record, buffer, size) == 0) return 0;
    return stored;
}

ElementHandle ResolveElementType(Document document, ElementHandle element, uint32_t context, uint16_t* type,
                                 int* hidden) {
    if (type == nullptr) return 0;
    Document d = DocumentForElement(element, document);
    if (d == 0) return 0;
    // Type and visibility come straight from the stored record without a conversion. The size and
    // layer checks of ReadElement are not made, so this can answer for a record that ReadElement
    // refuses.
    ElementHandle stored = SendResolve(d, element, context);
    if (stored == 0) return 0;
    *type = StoredRecord(stored)->header.type;
    if (hidden != nullptr) *hidden = IsElementHidden(StoredRecord(stored));
    return stored;
}

ElementHandle GetElementType(ElementHandle element, uint32_t context, uint16_t* type, int* hidden) {
    return ResolveElementType(0, element, context, type, hidden);
}

ElementHandle AddElement(ElementRecord* record) { return AddToStore(record, false); }

ElementHandle AddTemporaryElement(ElementRecord* record) { return AddToStore(record, true); }

ElementHandle AddHiddenTemporaryElement(ElementRecord* record) {
    if (record == nullptr || record->header.type >= kText) return 0;
    // The flag is set in the caller's record and remains there after the call.
    record->header.flags |= kFlagHidden;
    // The previous setting is put back whether or not the addition succeeds, so a caller that had
    // already switched redrawing off keeps it off.
    int previous = SetCompositeRedrawSwitch(0);
    ElementHandle temporary = AddTemporaryElement(record);
    SetCompositeRedrawSwitch(previous);
    // Set again on the stored record itself, so the element is hidden whatever the store
    // conversion made of the flags.
    if (temporary != 0) StoredRecord(temporary)->header.flags |= kFlagHidden;
    return temporary;
}

ElementHandle ReplaceElement(ElementHandle element, uint32_t context, ElementRecord* record) {
    Document document = 0;
    uint32_t size = 0;
    ElementHandle stored = PrepareChange(element, context, record, &document, &size);
    if (stored == 0) return 0;
    ReplaceRequest request{document, stored, static_cast<uint16_t>(size)};
    // The host answers with the handle of the record to fill, which need not be the old one.
    // Everything below works on that handle, and callers should go on with the returned value.
    ElementHandle replacing = static_cast<ElementHandle>(SendHost(msg::ReplaceElement, 0, AddressOf(&request)));
    if (replacing == 0) return 0;
    if (CopyElementForStore(record, StoredRecord(replacing), size) == 0) return 0;
    uint16_t type = StoredRecord(replacing)->header.type;
    if (type == kText) {
        SendString(msg::TextString, msg::PartsSet, document, replacing, reinterpret_cast<TextRecord*>(record)->string);
    } else if (type == kSpline || type == kBoxedData) {
        const void* own[3];
        PartsOf(record, own);
        SendParts(type == kSpline ? msg::SplineArrays : msg::BoxedDataBlocks, msg::PartsSet, document, replacing,
                  own);
    }
    SetCompositeValue(replacing, 0);
    // A replacement is reported to change recording as an addition, whereas ModifyElement reports
    // a change.
    RecordAddition(replacing);
    return replacing;
}

ElementHandle ModifyElement(ElementHandle element, uint32_t context, ElementRecord* record) {
    Document document = 0;
    uint32_t size = 0;
    ElementHandle stored = PrepareChange(element, context, record, &document, &size);
    if (stored == 0) return 0;
    bool changed[2] = {false, false};
    // The old end bytes must be compared now, since the overwrite below destroys them. Types
    // without terminator ends leave both marks false.
    if (HasTerminatorEnds(record)) {
        const ElementRecord* old = StoredRecord(stored);
        changed[0] = record->attributes.startEnd != old->attributes.startEnd;
        changed[1] = record->attributes.endEnd != old->attributes.endEnd;
    }
    // Clears the whole buffer, so no bytes of an earlier, larger record remain behind the part
    // that is copied now.
    std::memset(&modifyBuffer, 0, sizeof modifyBuffer);
    if (CopyElementForStore(record, &modifyBuffer, size) == 0) return 0;
    OverwriteRequest request{stored, &modifyBuffer};
    // The overwrite has no answer the library can rely on: hosts answer 0 for
    // a plain success too.
    SendHost(msg::OverwriteElement, 0, AddressOf(&request));
    // The notice sent during the copy carried the address of modifyBuffer; this one names the
    // stored record.
    SendHost(msg::ChangeNotice, 0, static_cast<LPARAM>(stored));
    // Scaling writes into the stored record, so it has to follow the overwrite. Only an end whose
    // byte differs is scaled: if just the start was changed, end 0 is handled and end 1 keeps its
    // scale.
    for (int end = 0; end < 2; ++end)
        if (changed[end]) ApplyTerminatorScaling(stored, end);
    // The key only identifies the attribute to delete; the stored handle serves as the owner's
    // number. A modified element thus loses this attribute.
    UserAttributeRecord key = MakeUserAttributeRecord(kDwgDxfAttributeId, "DwgDxf");
    DeleteUserAttribute(kOwnerElement, static_cast<int32_t>(stored), &key);
    if (IsChangeRecordingOn() != 0) SendHost(msg::RecordedChange, 0, static_cast<LPARAM>(element));
    return stored;
}

LRESULT DeleteElement(ElementHandle element, uint32_t context) {
    Document document = DocumentForElement(element, 0);
    if (document == 0) return 0;
    ElementHandle stored = ResolveElement(document, element, context);
    if (stored == 0) return 0;
    ElementRecord* record = StoredRecord(stored);
    // Written directly into the stored record before the delete request: every flag outside the
    // kept set is cleared, while the hidden state survives.
    record->header.flags &= kFlagsKeptByDelete;
    const void* none[3] = {nullptr, nullptr, nullptr};
    // Parts are released while the record still exists, because the release request names the
    // record and the type is read from it.
    if (record->header.type == kText)
        SendString(msg::TextString, msg::PartsRelease, document, stored, nullptr);
    else if (record->header.type == kSpline)
        SendParts(msg::SplineArrays, msg::PartsRelease, document, stored, none);
    DocumentRecordPair pair{document, stored};
    LRESULT answer = SendHost(msg::DeleteElement, 0, AddressOf(&pair));
    return answer == 0 ? -1 : answer;
}

LRESULT DeleteTemporaryElement(ElementHandle temporary) {
    if (temporary == 0) return 0;
    // Temporaries are added to the current document, and the requests here name the current one
    // again, so the same document should be current for both.
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    const ElementRecord* record = StoredRecord(temporary);
    const void* none[3] = {nullptr, nullptr, nullptr};
    if (record->header.type == kText)
        SendString(msg::TemporaryTextString, msg::PartsRelease, document, temporary, nullptr);
    else if (record->header.type == kSpline)
        SendParts(msg::SplineArrays, msg::PartsReleaseTemporary, document, temporary, none);
    else if (record->header.type == kBoxedData)
        SendParts(msg::BoxedDataBlocks, msg::PartsReleaseTemporary, document, temporary, none);
    DocumentRecordPair pair{document, temporary};
    // The host's answer is returned unchanged, so 0 can come from the host as well as from the
    // checks above.
    return SendHost(msg::DeleteTemporary, 0, AddressOf(&pair));
}

LRESULT DeleteTemporaryElementCleared(ElementHandle temporary) {
    if (temporary == 0) return 0;
    // Clears even the flags that DeleteElement would keep, such as the hidden flag set by
    // AddHiddenTemporaryElement.
    StoredRecord(temporary)->header.flags = 0;
    return DeleteTemporaryElement(temporary);
}

int ValidateElementAttributes(Document document, ElementRecord* record) {
    if (record == nullptr) return 1;
    uint16_t type = record->header.type;
    // A symbol definition has its reference point where others keep their
    // attributes; groups, matrix elements and symbol instances have none to
    // repair.
    if (type == kGroup || type == kDimensionGroup || type == kMatrixElement || type == kSymbolDefinition ||
        type == kSymbolInstance)
        return 1;
    FetchDefaults();
    ElementAttributes& a = record->attributes;
    // Text skips the line type and line width checks; only its colour is verified.
    if (type != kText) {
        // The special values of a placement are left alone. One with line type 0xFF, an undefined
        // line width and colour 0xFFFF keeps its line type and colour and gets only the default
        // line width.
        if (!(type == kPlacement && a.lineType == 0xFF) && !LineTypeDefined(document, a.lineType))
            a.lineType = defaultLineType;
        if (!(type == kPlacement && a.lineWidth == 0xFF) && !LineWidthDefined(document, a.lineWidth))
            a.lineWidth = defaultLineWidth;
        if (type == kPlacement && a.colour == 0xFFFF) return 1;
    }
    if (!ColourDefined(document, a.colour)) a.colour = defaultColour;
    return 1;
}

int ValidateElementGeometry(const ElementRecord* record) {
    if (record == nullptr) return 0;
    switch (record->header.type) {
        case kLine: {
            const LineRecord* r = reinterpret_cast<const LineRecord*>(record);
            return AtLeastEpsilon(Distance(r->start.point, r->end.point)) ? 1 : 0;
        }
        case kCircle:
            // A negative radius is refused along with zero, since the value is compared without
            // taking its magnitude.
            return AtLeastEpsilon(reinterpret_cast<const CircleRecord*>(record)->radius) ? 1 : 0;
        case kArc: {
            const ArcRecord* r = reinterpret_cast<const ArcRecord*>(record);
            if (!AtLeastEpsilon(r->radius)) return 0;
            // The vectors count as equal only when both components agree: (1, 0) with (1, 0) is
            // refused, (1, 0) with (-1, 0) is accepted. A full turn therefore cannot be stored as
            // an arc.
            bool same = std::fabs(r->startVector.x - r->endVector.x) < kGeometryEpsilon &&
                        std::fabs(r->startVector.y - r->endVector.y) < kGeometryEpsilon;
            return same ? 0 : 1;
        }
        case kEllipse:
        case kEllipticArc: {
            // Elliptic arcs are read through the ellipse layout too, so centre, axis end and ratio
            // must stay at the same offsets in both records.
            const EllipseRecord* r = reinterpret_cast<const EllipseRecord*>(record);
            return AtLeastEpsilon(Distance(r->centre.point, r->axisEnd.point)) && AtLeastEpsilon(r->axisRatio) ? 1
                                                                                                              : 0;
        }
        case kText: {
            const char* s = reinterpret_cast<const TextRecord*>(record)->string;
            return s != nullptr && s[0] != '\0' ? 1 : 0;
        }
        case kSpline: {
            const SplineRecord* r = reinterpret_cast<const SplineRecord*>(record);
            if (r->knotCount == 0 || r->knots == nullptr || r->controlCount == 0 || r->controlPoints == nullptr)
                return 0;
            // Weights are required only when the spline is flagged rational; otherwise a null
            // pointer is valid.
            return (r->splineFlags & kSplineRational) != 0 && r->weights == nullptr ? 0 : 1;
        }
        case kBoxedData: {
            const BoxedDataRecord* r = reinterpret_cast<const BoxedDataRecord*>(record);
            // The frame needs extent in both directions, but the box only a diagonal: a frame of 5
            // by 0 is refused, a box of 5 by 0 passes.
            if (!AtLeastEpsilon(std::fabs(r->frameCorner.x - r->frameOpposite.x))) return 0;
            if (!AtLeastEpsilon(std::fabs(r->frameCorner.y - r->frameOpposite.y))) return 0;
            return AtLeastEpsilon(Distance(r->box.corner, r->box.opposite)) ? 1 : 0;
        }
        default:
            return 1;
    }
}

int IsStorableLayer(const ElementRecord* record) {
    if (record == nullptr) return 0;
    uint16_t type = record->header.type;
    LayerCode layer = record->header.layer;
    // The layer of a group is not examined, so any code is accepted there.
    if (type == kGroup || type == kDimensionGroup) return 1;
    // 0xFFFF lies above the limit and would fail below; placements and symbol instances may carry
    // it, while a line with it is refused.
    if ((type == kPlacement || type == kSymbolInstance) && layer == 0xFFFF) return 1;
    return layer < kFirstInvalidLayer ? 1 : 0;
}

int CopyElementForStore(const ElementRecord* source, void* destination, uint32_t size) {
    if (source == nullptr || destination == nullptr || size == 0 || size > kTemporaryRecordSize) return 0;
    // The override stands in for the layer during the conversion only: the
    // caller's record is left as it was.
    ElementBuffer overridden;
    LayerCode override = GetLayerOverrideCode();
    // A code of 0 means that no override is set.
    if (override != 0) {
        std::memcpy(&overridden, source, size);
        overridden.common.header.layer = override;
        source = &overridden.common;
    }
    int flags = GetConversionFlags();
    const void* from = source;
    if (ConversionActive(flags)) {
        LRESULT converted =
            SendHost(msg::ConvertRecordToWorld, static_cast<WPARAM>(flags) | kConvertToWorld, AddressOf(source));
        // Leaves before anything is written, so the destination keeps its contents when the host
        // gives no converted copy.
        if (converted == 0) return 0;
        from = FromAddress<const void>(converted);
    }
    std::memcpy(destination, from, size);
    std::memset(destination, 0, kHostHeaderBytes);
    ElementRecord* stored = static_cast<ElementRecord*>(destination);
    // Works on the destination, so the caller's text lengths stay as they were.
    ConvertTextElementSizes(kStoringDirection, stored, 0);
    if (IsText(stored)) {
        TextRecord* text = reinterpret_cast<TextRecord*>(stored);
        char* string = reinterpret_cast<const TextRecord*>(source)->string;
        // The caller's string pointer replaces whatever the converted copy carries. The count is
        // worked out anew from that string, so a count supplied by the caller has no effect.
        text->string = string;
        text->characterCount = CountStoredTextCharacters(string);
    }
    if (stored->header.type != kSymbolInstance) SendHost(msg::ChangeNotice, 0, AddressOf(stored));
    return 1;
}

int CopyElementForRead(Document document, const ElementRecord* stored, void* buffer, uint32_t size) {
    if (stored == nullptr || buffer == nullptr) return 0;
    int flags = GetConversionFlags();
    const void* from = stored;
    if (ConversionActive(flags)) {
        // Only the low 15 bits of the flags go with a reading request, whereas storing adds
        // kConvertToWorld to them.
        LRESULT converted = SendHost(msg::ConvertRecordToUser, static_cast<WPARAM>(flags) & 0x7FFF, AddressOf(stored));
        if (converted == 0) return 0;
        from = FromAddress<const void>(converted);
    }
    // A shallow copy: strings, arrays and blocks held outside the record are not duplicated, only
    // their pointers are.
    std::memcpy(buffer, from, size);
    ConvertTextElementSizes(kReadingDirection, static_cast<ElementRecord*>(buffer), document);
    return 1;
}

int ConvertTextElementSizes(int direction, ElementRecord* record, Document document) {
    if (record == nullptr || !IsText(record)) return 1;
    double scale = GetDocumentDrawingScale(document);
    // Written as a negation so that a scale that is no number is refused together with zero and
    // negative ones, before it is used as a divisor.
    if (!(scale > 0.0)) return 0;
    TextRecord* text = reinterpret_cast<TextRecord*>(record);
    ScaleTextLengths(direction, &text->attributes, scale, GetTextSizeMode());
    // The frame depends on the lengths just scaled, so it is measured again here, and the host's
    // answer becomes the result.
    return static_cast<int>(GetTextExtent(text->string, text->position.point, &text->attributes, &text->box));
}

int ConvertTextAttributeSizes(int direction, TextAttributeRecord* attributes) {
    if (attributes == nullptr) return 0;
    double scale = GetDocumentDrawingScale(0);
    if (!(scale > 0.0)) return 0;
    ScaleTextLengths(direction, attributes, scale, GetTextSizeMode());
    return 1;
}

uint16_t CountStoredTextCharacters(const char* string) {
    return string == nullptr ? 0 : geometry::CountTextChars(string);
}

LRESULT GetTextExtent(const char* string, Point2D position, const TextAttributeRecord* attributes, TextBox* box) {
    // The position is a by-value parameter, so its address, like that of the request, is good only
    // until this function returns.
    TextExtentRequest request{string, &position, attributes, box};
    return SendHost(msg::TextExtent, 0, AddressOf(&request));
}

LRESULT ApplyTerminatorScaling(ElementHandle stored, int end) {
    LRESULT on = IsTerminatorScalingOn();
    if (on == 0 || stored == 0) return on;
    ElementRecord* record = StoredRecord(stored);
    if (!HasTerminatorEnds(record)) return 0;
    if (end != 0 && end != 1) return 1;
    // A reference into the stored record, so setting the bit below changes the record itself.
    uint8_t& endByte = end == 0 ? record->attributes.startEnd : record->attributes.endEnd;
    int kind = TerminatorKindOfEndByte(endByte);
    // These two kinds get neither a stored scale nor the mark bit.
    if (kind == 0 || kind == 15) return kind;
    StoreElementTerminatorScale(stored, end, GetTerminatorScaleFactor(static_cast<uint8_t>(kind)));
    // Marks the end without touching its other bits: 0x03 would become 0x43, and applying it again
    // changes nothing.
    endByte = static_cast<uint8_t>(endByte | 0x40);
    return static_cast<LRESULT>(stored);
}

LRESULT IsChangeRecordingOn() {
    // Starts at 0, so recording counts as off if the host writes nothing. The state is asked for
    // on each call and not cached.
    int32_t on = 0;
    SendHost(msg::ChangeRecording, 0, AddressOf(&on));
    return on;
}

int RecordChangeStep() {
    if (IsChangeRecordingOn() != 0) SendHost(msg::RecordedStep, 0, 0);
    return 1;
}

LRESULT RecordElementChange(ElementHandle element) {
    LRESULT on = IsChangeRecordingOn();
    // The host's answer is returned only when something was sent; otherwise the result is the
    // recording state itself, even for handle 0.
    if (on != 0 && element != 0) return SendHost(msg::RecordedChange, 0, static_cast<LPARAM>(element));
    return on;
}

void ForgetCachedAttributeDefaults() {
    // 0 is the value that FetchDefaults takes as not yet fetched.
    defaultColour = 0;
    defaultLineType = 0;
    defaultLineWidth = 0;
}

}  // namespace kovren::host

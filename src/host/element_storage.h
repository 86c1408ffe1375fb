// Element records between the library's buffers and the host's store:
// reading (with the conversion into user coordinates and working text
// sizes), adding, replacing, modifying and deleting, the temporary store,
// the validation of a record before it is stored, and change recording.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/drawing_info.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

constexpr uint32_t kResolveThroughHost = 0xFFFFFFFFu;  // the handle that is never a record
constexpr double kGeometryEpsilon = 1e-11;
constexpr uint32_t kFlagsKeptByDelete = kFlagKeptOnDelete | kFlagHideTree | kFlagHidden;
constexpr int kStoringDirection = 0;
constexpr int kReadingDirection = 1;
constexpr int kDwgDxfAttributeId = 10038;

#pragma pack(push, 1)
// 2037.
struct ResolveRequest {
    Document document;
    ElementHandle element;
    uint32_t context;
};
// 2034 and 2050.
struct StoreRequest {
    Document document;
    uint16_t size;
};
// 2035.
struct ReplaceRequest {
    Document document;
    ElementHandle record;
    uint16_t size;
};
// 2038.
struct OverwriteRequest {
    ElementHandle record;
    const void* contents;
};
// 2036 and 2051.
struct DocumentRecordPair {
    Document document;
    ElementHandle record;
};
// 2039 and 2052.
struct TextStringRequest {
    Document document;
    ElementHandle record;
    const char* string;  // 0 when releasing
};
// 2487 (knots, weights, control points) and 2490 (the three data blocks).
struct RecordPartsRequest {
    Document document;
    ElementHandle record;
    const void* parts[3];  // all 0 when releasing
};
// 2165.
struct TextExtentRequest {
    const char* string;
    const Point2D* position;
    const TextAttributeRecord* attributes;
    TextBox* box;
};
#pragma pack(pop)
static_assert(sizeof(ResolveRequest) == 12);
static_assert(sizeof(StoreRequest) == 6);
static_assert(sizeof(ReplaceRequest) == 10);
static_assert(offsetof(ReplaceRequest, size) == 8);
static_assert(sizeof(OverwriteRequest) == 8);
static_assert(sizeof(DocumentRecordPair) == 8);
static_assert(sizeof(TextStringRequest) == 12);
static_assert(sizeof(RecordPartsRequest) == 20);
static_assert(sizeof(TextExtentRequest) == 16);

// A stored record as the library may read it through its handle.
inline ElementRecord* StoredRecord(ElementHandle handle) {
    return reinterpret_cast<ElementRecord*>(static_cast<uintptr_t>(handle));
}
inline ElementHandle HandleOf(const void* record) {
    return static_cast<ElementHandle>(reinterpret_cast<uintptr_t>(record));
}
template <class R>
inline ElementRecord* AsElementRecord(R* record) {
    return reinterpret_cast<ElementRecord*>(record);
}

// Resolving: with context 0 and a handle other than -1 the handle is the
// stored record; otherwise the host resolves the pair (document 0: the
// current one).
ElementHandle ResolveElement(Document document, ElementHandle element, uint32_t context);
ElementHandle ResolveStoredRecord(Document document, ElementHandle element, uint32_t context);
// The document an element's request goes to: its own, else the given one,
// else the current one; 0 when there is none.
Document DocumentForElement(ElementHandle element, Document given);

// Reading: the buffer holds the converted copy. 0 when nothing resolves,
// the stored record has a type that is not stored or a layer code of 1072
// and above, or the host gave no converted copy (the buffer is then left as
// it was).
ElementHandle ReadElement(ElementHandle element, uint32_t context, void* buffer);
ElementHandle ResolveElementType(Document document, ElementHandle element, uint32_t context, uint16_t* type,
                                 int* hidden);
ElementHandle GetElementType(ElementHandle element, uint32_t context, uint16_t* type, int* hidden);

// Storing; each refuses (0, nothing sent) a null or degenerate record and a
// layer code of 1072 or above (a symbol instance may carry 0xFFFF).
ElementHandle AddElement(ElementRecord* record);
ElementHandle AddTemporaryElement(ElementRecord* record);
ElementHandle AddHiddenTemporaryElement(ElementRecord* record);  // types 1 to 4
ElementHandle ReplaceElement(ElementHandle element, uint32_t context, ElementRecord* record);
ElementHandle ModifyElement(ElementHandle element, uint32_t context, ElementRecord* record);
// Non-zero on success, -1 when the host refused, 0 when nothing resolves.
LRESULT DeleteElement(ElementHandle element, uint32_t context);
LRESULT DeleteTemporaryElement(ElementHandle record);
LRESULT DeleteTemporaryElementCleared(ElementHandle record);

// Validation before storing.
int ValidateElementAttributes(Document document, ElementRecord* record);  // repairs; always 1
int ValidateElementGeometry(const ElementRecord* record);                  // 1 valid, 0 degenerate
int IsStorableLayer(const ElementRecord* record);
// The cached default colour, line type and line width are fetched again at
// the next validation (a new host may have others).
void ForgetCachedAttributeDefaults();

// The conversions into and out of the stored form. Each returns 1, or 0
// when the host gave no converted copy (nothing is copied then).
int CopyElementForStore(const ElementRecord* source, void* destination, uint32_t size);
int CopyElementForRead(Document document, const ElementRecord* stored, void* buffer, uint32_t size);
int ConvertTextElementSizes(int direction, ElementRecord* record, Document document);
int ConvertTextAttributeSizes(int direction, TextAttributeRecord* attributes);
// Characters of a text as the store counts them: a double-byte character or
// a converting escape is one; 0 for a null string.
uint16_t CountStoredTextCharacters(const char* string);

// The text's frame from the host (2165); the host's answer.
LRESULT GetTextExtent(const char* string, Point2D position, const TextAttributeRecord* attributes, TextBox* box);

// Terminator scaling of a stored record's end (0 start, 1 end).
LRESULT ApplyTerminatorScaling(ElementHandle stored, int end);

// Change recording.
LRESULT IsChangeRecordingOn();
int RecordChangeStep();
LRESULT RecordElementChange(ElementHandle element);

}  // namespace kovren::host

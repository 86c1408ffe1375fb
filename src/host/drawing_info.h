// The current document and its information block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

using Document = uint32_t;

#pragma pack(push, 1)
// The packed layout has to match byte for byte: 2 + 288 + 1544 = 1834 places lineExtensionUnit,
// and 24 bytes after that double drawingScale begins at 1866. The block is over 3 KB, which counts
// when it is a local variable.
struct DrawingInfoBlock {
    uint16_t head;
    char name[288];
    char secondName[1544];  // preferred over name when not empty
    // BuildInfiniteLineRecord multiplies this by kInfiniteLineReach to get how far a line is
    // extended at each end.
    double lineExtensionUnit;
    uint8_t hostBytes1[24];
    double drawingScale;
    uint8_t hostBytes2[1286];
    // CreateDocumentWindow zeroes these bytes before it writes the block into the new document.
    uint8_t newDocumentCleared[256];
};

// The two words of every per-document request.
struct DocumentRequest {
    // With a 4-byte document number, the 8-byte size check leaves 4 bytes for the pointer, so this
    // compiles only for a 32-bit target.
    Document document;
    void* buffer;
};
// The drawing's own tolerances; the host fills at least 36 bytes.
struct DrawingToleranceRecord {
    uint8_t hostBytes1[12];
    double lengthTolerance;  // paper units
    Point2D angleDirection;  // its angle is the angle tolerance
};
#pragma pack(pop)
static_assert(sizeof(DrawingToleranceRecord) == 36);
static_assert(offsetof(DrawingToleranceRecord, lengthTolerance) == 12);
static_assert(offsetof(DrawingToleranceRecord, angleDirection) == 20);
static_assert(sizeof(DrawingInfoBlock) == 3416);
static_assert(offsetof(DrawingInfoBlock, name) == 2);
static_assert(offsetof(DrawingInfoBlock, secondName) == 290);
static_assert(offsetof(DrawingInfoBlock, lineExtensionUnit) == 1834);
static_assert(offsetof(DrawingInfoBlock, drawingScale) == 1866);
static_assert(offsetof(DrawingInfoBlock, newDocumentCleared) == 3160);
static_assert(sizeof(DocumentRequest) == 8);

Document GetCurrentDocument();
// Returns 1 once the request is sent and 0 without a current document, so clear the buffer first
// if unfilled fields must read as zero.
int ReadDrawingInfo(DrawingInfoBlock* buffer);
int WriteDrawingInfo(const DrawingInfoBlock* block);
// Falls back to 1.0 when there is no current document or the host answers 0.
double GetDrawingScale();
double GetDocumentDrawingScale(Document document);

// Tolerances and the other per-document records.
int ReadDrawingTolerances(DrawingToleranceRecord* buffer);
// Takes 0 for the current document.
int ReadDocumentTolerances(Document document, DrawingToleranceRecord* buffer);
int WriteDrawingTolerances(const DrawingToleranceRecord* record);
int ReadDocumentRecord2113(void* buffer);
int WriteDocumentRecord2114(const void* buffer);
int ReadDocumentRecord2115(void* buffer);
int WriteDocumentRecord2116(const void* buffer);

// Current attributes; each also under its second name.
LRESULT GetCurrentAttributes(ElementAttributes* block);
LRESULT SetCurrentAttributes(const ElementAttributes* block);
// Delivers sizes already converted, in the form SetTextAttributes expects, so a record can be
// read, changed and written back.
LRESULT GetTextAttributes(TextAttributeRecord* record);
LRESULT SetTextAttributes(const TextAttributeRecord* record);
LRESULT ReadCurrentAttributes(ElementAttributes* block);
LRESULT WriteCurrentAttributes(const ElementAttributes* block);
LRESULT ReadCurrentTextAttributes(TextAttributeRecord* record);
LRESULT WriteCurrentTextAttributes(const TextAttributeRecord* record);

// Flushing and host memory.
LRESULT StartHostFlush();
// Waits until the host reports the flush finished, whereas StartHostFlush sends just the first
// message.
LRESULT FlushHost();
void* HostAlloc(uint32_t size);
LRESULT HostFree(void* block);

// Further document requests.
Document CreateDocumentWindow(DrawingInfoBlock* block);
LRESULT OpenDocumentByName(void* record);
LRESULT ActivateDocument(Document document);
LRESULT NotifyDocumentUpdate();
LRESULT CreateDocumentFromInfo(LPARAM value, const DrawingInfoBlock* block);
LRESULT QueryCurrentDocument2404();
LRESULT SendDocumentRequest2406(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
LRESULT SetDocumentValues2096(const int32_t words[6]);
// Either array may be null if its part is not wanted.
LRESULT GetDocumentValues2095(int32_t firstTwo[2], int32_t lastFour[4]);
// For this and the next three, document 0 means the current one, and 0 is returned if there is
// none.
LRESULT SendDocumentValue2101(Document document, int32_t value);
LRESULT SendDocumentValues2101(Document document, int32_t value, int32_t secondValue);
LRESULT SendDocumentValue2103(Document document, int32_t value);
LRESULT SendDocumentValue2105(Document document, int32_t value);
LRESULT SendDocumentRequest2107(LPARAM value);
LRESULT SendDocumentRequest2157();
LRESULT SendDocumentRequest2158(LPARAM value);
LRESULT SendDocumentRequest1809();

}  // namespace kovren::host

// The current document and its information block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovren::host {

using Document = uint32_t;

#pragma pack(push, 1)
struct DrawingInfoBlock {
    uint16_t head;
    char name[288];
    char secondName[1544];  // preferred over name when not empty
    double lineExtensionUnit;
    uint8_t hostBytes1[24];
    double drawingScale;
    uint8_t hostBytes2[1286];
    uint8_t newDocumentCleared[256];
};

// The two words of every per-document request.
struct DocumentRequest {
    Document document;
    void* buffer;
};
#pragma pack(pop)
static_assert(sizeof(DrawingInfoBlock) == 3416);
static_assert(offsetof(DrawingInfoBlock, name) == 2);
static_assert(offsetof(DrawingInfoBlock, secondName) == 290);
static_assert(offsetof(DrawingInfoBlock, lineExtensionUnit) == 1834);
static_assert(offsetof(DrawingInfoBlock, drawingScale) == 1866);
static_assert(offsetof(DrawingInfoBlock, newDocumentCleared) == 3160);
static_assert(sizeof(DocumentRequest) == 8);

Document GetCurrentDocument();
int ReadDrawingInfo(DrawingInfoBlock* buffer);
int WriteDrawingInfo(const DrawingInfoBlock* block);
double GetDrawingScale();
double GetDocumentDrawingScale(Document document);

}  // namespace kovren::host

#include "host/drawing_info.h"

#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// One static request record serves every per-document request.
DocumentRequest documentRequest;

LRESULT SendDocumentRequest(UINT message, Document document, const void* buffer, WPARAM wParam = 0) {
    documentRequest.document = document;
    documentRequest.buffer = const_cast<void*>(buffer);
    return SendHost(message, wParam, AddressOf(&documentRequest));
}

}  // namespace

Document GetCurrentDocument() { return static_cast<Document>(SendHost(msg::CurrentDocument)); }

int ReadDrawingInfo(DrawingInfoBlock* buffer) {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    SendDocumentRequest(msg::ReadDrawingInfo, document, buffer);
    return 1;
}

int WriteDrawingInfo(const DrawingInfoBlock* block) {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    SendDocumentRequest(msg::WriteDrawingInfo, document, block);
    return 1;
}

double GetDrawingScale() {
    if (GetCurrentDocument() == 0) return 1.0;
    DrawingInfoBlock block{};
    if (!ReadDrawingInfo(&block)) return 1.0;
    return block.drawingScale;
}

double GetDocumentDrawingScale(Document document) {
    if (document == 0) return GetDrawingScale();
    DrawingInfoBlock block{};
    SendDocumentRequest(msg::ReadDrawingInfo, document, &block);
    return block.drawingScale;
}

}  // namespace kovren::host

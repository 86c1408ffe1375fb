// Documents and their information blocks.
#include <cstring>

#include "host/drawing_info.h"
#include "host/messages.h"
#include "simhost/host.h"

namespace simhost {

namespace msg = kovren::host::msg;
using kovren::host::DocumentRequest;
using kovren::host::DrawingInfoBlock;

namespace {

constexpr uint32_t kDocument = 0x00D0C001;  // the one document's handle

DrawingInfoBlock& InfoBlock() {
    static DrawingInfoBlock block;
    return block;
}

bool ReadRequest(LPARAM lParam, DocumentRequest& out) {
    if (lParam == 0) return false;
    std::memcpy(&out, reinterpret_cast<const void*>(lParam), sizeof out);
    return out.document == kDocument && out.buffer != nullptr;
}

}  // namespace

void RegisterDocumentRequests(Host& host) {
    DrawingInfoBlock& info = InfoBlock();
    std::memset(&info, 0, sizeof info);
    std::strcpy(info.name, "DRAWING1");
    info.drawingScale = host.State().drawingScale;
    info.lineExtensionUnit = 1.0;

    host.On(msg::CurrentDocument, [&host](WPARAM, LPARAM) {
        return LRESULT(host.State().hasDocument ? kDocument : 0);
    });
    host.On(msg::ReadDrawingInfo, [&host](WPARAM, LPARAM lParam) {
        DocumentRequest request;
        if (!host.State().hasDocument || !ReadRequest(lParam, request)) return LRESULT(0);
        std::memcpy(request.buffer, &InfoBlock(), sizeof(DrawingInfoBlock));
        return LRESULT(1);
    });
    host.On(msg::WriteDrawingInfo, [&host](WPARAM, LPARAM lParam) {
        DocumentRequest request;
        if (!host.State().hasDocument || !ReadRequest(lParam, request)) return LRESULT(0);
        std::memcpy(&InfoBlock(), request.buffer, sizeof(DrawingInfoBlock));
        host.State().drawingScale = InfoBlock().drawingScale;
        return LRESULT(1);
    });
}

}  // namespace simhost

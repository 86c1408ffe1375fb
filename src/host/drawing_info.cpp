/*
 * Wraps requests to the host about documents, their information block and tolerances, the current
 * attributes and host memory as plain functions over SendHost. Many per-document calls pass
 * through SendDocumentRequest, which fills one static record with the document and a buffer
 * address, so two such requests must not overlap. Several functions first ask for the current
 * document and answer 0, with the request unsent, when there is none. Text attributes take an
 * extra step: their sizes are converted after reading and before writing. CreateDocumentWindow
 * chains several messages, and their order matters because the document must exist before its
 * block can be written.
 */
#include "host/drawing_info.h"

#include <cstring>

#include "host/element_storage.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// One static request record serves every per-document request.
DocumentRequest documentRequest;

// Both fields are overwritten on each call, so nothing carries over from an earlier request. The
// const_cast lets reading and writing messages share one record type; the buffer must stay valid
// until SendHost returns.
LRESULT SendDocumentRequest(UINT message, Document document, const void* buffer, WPARAM wParam = 0) {
    documentRequest.document = document;
    documentRequest.buffer = const_cast<void*>(buffer);
    return SendHost(message, wParam, AddressOf(&documentRequest));
}

// A request about the current document; 0 and nothing sent without one.
int SendForCurrentDocument(UINT message, const void* buffer) {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    // The host's answer is dropped here, so a result of 1 means the request was sent, not that the
    // host carried it out.
    SendDocumentRequest(message, document, buffer);
    return 1;
}

// The given document, or the current one for 0.
Document DocumentOrCurrent(Document document) { return document != 0 ? document : GetCurrentDocument(); }

// Length of a text in a fixed field that the host may have left unterminated.
size_t FieldLength(const char* field, size_t size) {
    // The search stops at the field's size, so a completely filled field yields the size itself.
    // For example, "AB" followed by a zero gives 2, and 288 bytes without a zero give 288.
    const void* end = std::memchr(field, 0, size);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size;
}

#pragma pack(push, 1)
// Six words of 4 bytes, with the two values at offsets 12 and 20 and zero words between them.
struct DocumentValueRecord {
    Document document;
    int32_t zero1;
    int32_t zero2;
    int32_t value;
    int32_t zero3;
    int32_t secondValue;
};
#pragma pack(pop)
static_assert(sizeof(DocumentValueRecord) == 24);

LRESULT SendDocumentValue(UINT message, WPARAM wParam, Document document, int32_t value, int32_t second) {
    // Zeroing the record supplies the three zero words, which are not assigned later.
    DocumentValueRecord record{};
    record.document = DocumentOrCurrent(document);
    if (record.document == 0) return 0;
    record.value = value;
    record.secondValue = second;
    return SendHost(message, wParam, AddressOf(&record));
}

}  // namespace

Document GetCurrentDocument() { return static_cast<Document>(SendHost(msg::CurrentDocument)); }

int ReadDrawingInfo(DrawingInfoBlock* buffer) { return SendForCurrentDocument(msg::ReadDrawingInfo, buffer); }

int WriteDrawingInfo(const DrawingInfoBlock* block) { return SendForCurrentDocument(msg::WriteDrawingInfo, block); }

namespace {

// The scale in a document's block; 1.0 when the host gives no block.
double ScaleOfDocument(Document document) {
    // The static block is shared by successive calls, so it is cleared first; otherwise values of
    // a previously queried document could remain in it.
    static DrawingInfoBlock block;
    std::memset(&block, 0, sizeof block);
    // Unlike ReadDrawingInfo, this looks at the host's own answer, and so can tell an unanswered
    // request from a filled block.
    if (SendDocumentRequest(msg::ReadDrawingInfo, document, &block) == 0) return 1.0;
    return block.drawingScale;
}

}  // namespace

double GetDrawingScale() {
    if (GetCurrentDocument() == 0) return 1.0;
    // As ReadDrawingInfo, which asks for the document again.
    Document document = GetCurrentDocument();
    // The second answer is tested as well, because it is a separate request and is the one used
    // for reading the block.
    if (document == 0) return 1.0;
    return ScaleOfDocument(document);
}

double GetDocumentDrawingScale(Document document) {
    if (document == 0) return GetDrawingScale();
    return ScaleOfDocument(document);
}

int ReadDrawingTolerances(DrawingToleranceRecord* buffer) {
    return SendForCurrentDocument(msg::ReadDrawingTolerances, buffer);
}

// Works like ReadDrawingTolerances but can address a document that is not the current one; 0
// selects the current one. The result again reports sending only.
int ReadDocumentTolerances(Document document, DrawingToleranceRecord* buffer) {
    document = DocumentOrCurrent(document);
    if (document == 0) return 0;
    SendDocumentRequest(msg::ReadDrawingTolerances, document, buffer);
    return 1;
}

int WriteDrawingTolerances(const DrawingToleranceRecord* record) {
    return SendForCurrentDocument(msg::WriteDrawingTolerances, record);
}

// The request carries no buffer size for this record or the three that follow, so the caller has
// to supply a buffer that fits the message.
int ReadDocumentRecord2113(void* buffer) { return SendForCurrentDocument(msg::ReadDocumentRecord2113, buffer); }
int WriteDocumentRecord2114(const void* buffer) {
    return SendForCurrentDocument(msg::WriteDocumentRecord2114, buffer);
}
int ReadDocumentRecord2115(void* buffer) { return SendForCurrentDocument(msg::ReadDocumentRecord2115, buffer); }
int WriteDocumentRecord2116(const void* buffer) {
    return SendForCurrentDocument(msg::WriteDocumentRecord2116, buffer);
}

LRESULT GetCurrentAttributes(ElementAttributes* block) { return SendHost(msg::CurrentAttributes, 0, AddressOf(block)); }

LRESULT SetCurrentAttributes(const ElementAttributes* block) {
    return SendHost(msg::SetCurrentAttributes, 1, AddressOf(block));
}

// The sizes are converted in place only after a non-zero answer. On 0 the record has had no
// conversion, so its sizes should not be used as if it had.
LRESULT GetTextAttributes(TextAttributeRecord* record) {
    LRESULT answer = SendHost(msg::CurrentTextAttributes, 0, AddressOf(record));
    if (answer != 0) ConvertTextAttributeSizes(1, record);
    return answer;
}

LRESULT SetTextAttributes(const TextAttributeRecord* record) {
    if (record == nullptr) return 0;
    // The conversion works in place, so it runs on a copy and the caller's record keeps its sizes.
    // Converting the original would make a second call with the same record convert twice.
    TextAttributeRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    // Mode 0 is the direction for writing, where GetTextAttributes uses 1 after reading. If the
    // conversion reports 0, nothing is sent and the current attributes stay as they were.
    if (ConvertTextAttributeSizes(0, &copy) == 0) return 0;
    return SendHost(msg::SetCurrentTextAttributes, 1, AddressOf(&copy));
}

LRESULT ReadCurrentTextAttributes(TextAttributeRecord* record) { return GetTextAttributes(record); }
LRESULT WriteCurrentTextAttributes(const TextAttributeRecord* record) { return SetTextAttributes(record); }

LRESULT ReadCurrentAttributes(ElementAttributes* block) { return GetCurrentAttributes(block); }
LRESULT WriteCurrentAttributes(const ElementAttributes* block) { return SetCurrentAttributes(block); }

LRESULT StartHostFlush() { return SendHost(msg::FlushHost, 1); }

// Starts the flush with 1, then repeats the message with 0 until the host answers 0, so the call
// blocks for as long as the host reports otherwise. The result comes from the first answer alone,
// less one: a first answer of 1 returns 0, and 0 returns -1.
LRESULT FlushHost() {
    LRESULT first = StartHostFlush();
    while (SendHost(msg::FlushHost, 0) != 0) {
    }
    return first - 1;
}

void* HostAlloc(uint32_t size) { return FromAddress<void>(SendHost(msg::HostAlloc, 0, static_cast<LPARAM>(size))); }

LRESULT HostFree(void* block) { return SendHost(msg::HostFree, 0, AddressOf(block)); }

// Creates a document, writes the block into it and shows it in a host window. The result is the
// new document, or 0 if the block is null, creation fails or no window is available. The block is
// not const because part of it is cleared on the way.
Document CreateDocumentWindow(DrawingInfoBlock* block) {
    if (block == nullptr) return 0;
    char name[256];
    const char* source = block->secondName;
    size_t length = FieldLength(block->secondName, sizeof block->secondName);
    if (length == 0) {
        source = block->name;
        length = FieldLength(block->name, sizeof block->name);
    }
    // The name is cut to 255 bytes to leave room for the zero, as secondName alone can hold 1544.
    // If both names are empty, an empty string is sent.
    if (length > sizeof name - 1) length = sizeof name - 1;
    std::memcpy(name, source, length);
    name[length] = '\0';

    // The answer to the query picks which of two creation messages is sent; OpenDocumentByName
    // makes its choice with the same query.
    UINT create = SendHost(msg::DocumentQuery1994) == 0 ? msg::NewDocumentWindow2026 : msg::NewDocumentWindow2000;
    Document document = static_cast<Document>(SendHost(create, 0, AddressOf(name)));
    // Without a new document there is nothing to write the block into.
    if (document == 0) return 0;

    // This clears the bytes in the caller's own block, so the caller finds them zero afterwards.
    // It must precede the write, which sends the same block.
    std::memset(block->newDocumentCleared, 0, sizeof block->newDocumentCleared);
    SendDocumentRequest(msg::WriteDrawingInfo, document, block);

    HWND window = FromAddress<HWND__>(SendHost(msg::HostWindow1524, 1));
    if (window == nullptr) {
        // The document already exists at this point, so it is dropped again before failure is
        // reported; returning at once would leave it behind without a shown window.
        SendHost(msg::DropDocument2027, 0, static_cast<LPARAM>(document));
        return 0;
    }
    SendHost(msg::ShowDocumentWindow, reinterpret_cast<WPARAM>(window), static_cast<LPARAM>(document));
    ShowWindow(window, SW_SHOW);
    return document;
}

// A zero answer selects the message sent with 7 as its first parameter, any other answer the one
// sent with 0. The record is passed on unchanged in both cases.
LRESULT OpenDocumentByName(void* record) {
    if (SendHost(msg::DocumentQuery1994) == 0) return SendHost(msg::OpenDocument2015, 7, AddressOf(record));
    return SendHost(msg::OpenDocument1999, 0, AddressOf(record));
}

LRESULT ActivateDocument(Document document) {
    document = DocumentOrCurrent(document);
    if (document == 0) return 0;
    return SendHost(msg::ActivateDocument, 0, static_cast<LPARAM>(document));
}

LRESULT NotifyDocumentUpdate() {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    return SendHost(msg::DocumentUpdate, 0, static_cast<LPARAM>(document));
}

// A non-zero answer is taken as the new document's number and used to address the block write. A
// null block skips that write but still returns the document.
LRESULT CreateDocumentFromInfo(LPARAM value, const DrawingInfoBlock* block) {
    LRESULT answer = SendHost(msg::CreateDocument2385, 0, value);
    if (answer != 0 && block != nullptr)
        SendDocumentRequest(msg::WriteDrawingInfo, static_cast<Document>(answer), block);
    return answer;
}

LRESULT QueryCurrentDocument2404() {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    return SendHost(msg::DocumentQuery2404, 0, static_cast<LPARAM>(document));
}

// The first word must not be 0, or nothing is sent. The five words travel as one array of 20
// bytes, in argument order.
LRESULT SendDocumentRequest2406(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    if (a == 0) return 0;
    int32_t record[5] = {a, b, c, d, e};
    return SendHost(msg::DocumentRequest2406, 0, AddressOf(record));
}

LRESULT SetDocumentValues2096(const int32_t words[6]) {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    return SendDocumentRequest(msg::DocumentValues2096, document, words);
}

// Splits the six words into the first two and the last four; either output may be null. Without a
// current document the outputs are left untouched, but once the request is sent they are written
// whatever the answer, with zeros where the host filled in nothing.
LRESULT GetDocumentValues2095(int32_t firstTwo[2], int32_t lastFour[4]) {
    Document document = GetCurrentDocument();
    if (document == 0) return 0;
    int32_t words[6] = {};
    LRESULT answer = SendDocumentRequest(msg::DocumentValues2095, document, words);
    if (firstTwo) std::memcpy(firstTwo, words, 2 * sizeof(int32_t));
    if (lastFour) std::memcpy(lastFour, words + 2, 4 * sizeof(int32_t));
    return answer;
}

LRESULT SendDocumentValue2101(Document document, int32_t value) {
    return SendDocumentValue(msg::DocumentValue2101, 0, document, value, 0);
}
// Uses the same message as SendDocumentValue2101, but with 2 instead of 0 as first parameter and
// with the second value filled in.
LRESULT SendDocumentValues2101(Document document, int32_t value, int32_t secondValue) {
    return SendDocumentValue(msg::DocumentValue2101, 2, document, value, secondValue);
}
LRESULT SendDocumentValue2103(Document document, int32_t value) {
    return SendDocumentValue(msg::DocumentValue2103, 0, document, value, 0);
}
LRESULT SendDocumentValue2105(Document document, int32_t value) {
    return SendDocumentValue(msg::DocumentValue2105, 0, document, value, 0);
}

// This and the following requests are sent without looking up a current document, so they go out
// even when there is none.
LRESULT SendDocumentRequest2107(LPARAM value) { return SendHost(msg::DocumentRequest2107, 0, value); }
LRESULT SendDocumentRequest2157() { return SendHost(msg::DocumentRequest2157); }
LRESULT SendDocumentRequest2158(LPARAM value) { return SendHost(msg::DocumentRequest2158, 0, value); }
LRESULT SendDocumentRequest1809() { return SendHost(msg::DocumentRequest1809); }

}  // namespace kovren::host

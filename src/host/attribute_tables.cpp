/*
 * Reads, writes and searches the host's colour, line type and line width tables by message. A
 * typical call fills a cleared record with the document and its keys, Send passes the record's
 * address to the host, and answers are picked out of the same record afterwards. Readers such as
 * ReadLineTypeEntry return 1 or 0 and leave the caller's variables alone on 0; others such as
 * AddLineType return the host's raw result and hand over the answer field whatever that result
 * was. Result pointers may be null when the caller has no use for the value.
 */
#include "host/attribute_tables.h"

#include <cstring>

#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// The host gets only a message number and an address, and the compiler cannot check that they
// belong together, so a message must be sent with its own record type.
template <class Record>
LRESULT Send(UINT message, Record& record) {
    return SendHost(message, 0, AddressOf(&record));
}

// A name into a fixed field or buffer, cut to fit and terminated.
void CopyName(char* to, size_t size, const char* from, size_t fromSize) {
    if (to == nullptr || size == 0) return;
    size_t length = 0;
    if (from != nullptr) {
        // The search stops at fromSize, so a field filled to its last byte without a NUL is still
        // read within bounds.
        const void* end = std::memchr(from, 0, fromSize);
        length = end ? static_cast<size_t>(static_cast<const char*>(end) - from) : fromSize;
    }
    // size is at least 1 here, so the subtraction cannot wrap. Dashed into a four-byte buffer
    // becomes Das and a NUL; a null source gives an empty name.
    if (length > size - 1) length = size - 1;
    if (length) std::memcpy(to, from, length);
    to[length] = '\0';
}

// A whole-table request for a document: the record cleared, the document
// set, the host's answer as success.
template <class Record>
bool ReadWholeTable(UINT message, Document document, Record& record) {
    // Some callers pass a static record, and clearing it keeps one document's answers from showing
    // up in the next request.
    std::memset(&record, 0, sizeof record);
    record.document = document;
    return Send(message, record) != 0;
}

LRESULT LookupColour(UINT message, Document document, int32_t value, uint16_t* answer) {
    ColourLookupRecord record{};
    record.document = document;
    record.value = value;
    LRESULT result = Send(message, record);
    // Copied without looking at result; the record starts zeroed, so an answer the host leaves
    // unset reads as 0.
    if (answer) *answer = record.answer;
    return result;
}

// Calls that have no index to give, such as AddLineType and FindLineType, pass 0 and read the
// field afterwards as the host's answer.
LineTypeEntryRecord LineTypeRequest(Document document, uint8_t index) {
    LineTypeEntryRecord record{};
    record.document = document;
    record.index = index;
    return record;
}

LineWidthEntryRecord LineWidthRequest(Document document, uint8_t index) {
    LineWidthEntryRecord record{};
    record.document = document;
    record.index = index;
    return record;
}

LRESULT SendTriple(UINT message, int32_t a, int32_t b, int32_t c) {
    // Narrower unsigned arguments have been widened by now, so a byte of 200 travels as 200.
    // Whatever the host writes into this local record is dropped.
    TableRecord record{a, b, c};
    return Send(message, record);
}

}  // namespace

int ReadColourTableEntry(Document document, int16_t colour, int16_t mode, int32_t* value, uint8_t* defined) {
    ColourEntryRecord record{};
    record.document = document;
    record.colour = colour;
    record.mode = mode;
    if (Send(msg::ColourEntry, record) == 0) return 0;
    if (value) *value = record.value;
    if (defined) *defined = record.defined;
    return 1;
}

int ReadColourTable(Document document, int32_t values[kColourCount], uint8_t defined[kColourCount]) {
    // One record serves all calls, so two of them must not overlap, neither from two threads nor
    // through a nested call while the host is answering. ReadLineTypeTable and ReadLineTypeNames
    // follow the same rule with their own records.
    static ColourTableRecord record;
    if (!ReadWholeTable(msg::ColourTable, document, record)) return 0;
    if (values) std::memcpy(values, record.values, sizeof record.values);
    if (defined) std::memcpy(defined, record.defined, sizeof record.defined);
    return 1;
}

LRESULT ReadColourTableWord2269(Document document, uint16_t* word) {
    ColourWordRecord record{};
    record.document = document;
    LRESULT result = Send(msg::ColourWord2269, record);
    if (word) *word = record.answer;
    return result;
}

LRESULT WriteColourTableEntry(Document document, int16_t colour, int32_t value) {
    ColourValueRecord record{};
    record.document = document;
    record.colour = colour;
    record.value = value;
    return Send(msg::WriteColourEntry, record);
}

LRESULT SendColourNumber2271(Document document, int16_t colour) {
    ColourValueRecord record{};
    record.document = document;
    record.colour = colour;
    return Send(msg::ColourNumber2271, record);
}

LRESULT LookupColourValue2272(Document document, int32_t value, uint16_t* answer) {
    return LookupColour(msg::ColourLookup2272, document, value, answer);
}
LRESULT LookupColourValue2273(Document document, int32_t value, uint16_t* answer) {
    return LookupColour(msg::ColourLookup2273, document, value, answer);
}
LRESULT LookupColourValue2300(Document document, int32_t value, uint16_t* answer) {
    return LookupColour(msg::ColourLookup2300, document, value, answer);
}

int ReadLineTypeEntry(Document document, uint8_t index, uint8_t* defined, uint16_t* value,
                      uint8_t pattern[kLineTypePatternSize]) {
    LineTypeEntryRecord record = LineTypeRequest(document, index);
    if (Send(msg::LineTypeEntry, record) == 0) return 0;
    if (defined) *defined = record.defined;
    if (value) *value = record.value;
    // The whole pattern field is copied. The language does not enforce the array size in the
    // parameter list, so the caller must supply kLineTypePatternSize bytes.
    if (pattern) std::memcpy(pattern, record.pattern, sizeof record.pattern);
    return 1;
}

int ReadLineTypeTable(Document document, uint8_t defined[kLineTypeCount], uint16_t values[kLineTypeCount],
                      uint8_t patterns[kLineTypeCount * kLineTypePatternSize]) {
    static LineTypeTableRecord record;
    if (!ReadWholeTable(msg::LineTypeTable, document, record)) return 0;
    if (defined) std::memcpy(defined, record.defined, sizeof record.defined);
    if (values) std::memcpy(values, record.values, sizeof record.values);
    if (patterns) std::memcpy(patterns, record.patterns, sizeof record.patterns);
    return 1;
}

int ReadLineTypeName(Document document, uint8_t index, uint8_t* defined, char* name, size_t nameSize) {
    LineTypeEntryRecord record = LineTypeRequest(document, index);
    if (Send(msg::LineTypeName, record) == 0) return 0;
    if (defined) *defined = record.defined;
    // nameSize may be smaller than the host's field; the name is then cut, and the call still
    // returns 1.
    CopyName(name, nameSize, record.name, sizeof record.name);
    return 1;
}

int ReadLineTypeNames(Document document, uint8_t flags[64], uint8_t names[8224]) {
    static LineTypeNamesRecord record;
    if (!ReadWholeTable(msg::LineTypeNames, document, record)) return 0;
    if (flags) std::memcpy(flags, record.flags, sizeof record.flags);
    if (names) std::memcpy(names, record.names, sizeof record.names);
    return 1;
}

int SendLineTypeIndex2285(Document document, uint8_t index) {
    LineTypeEntryRecord record = LineTypeRequest(document, index);
    // Compared with 0 rather than cast to int: LRESULT is 64 bits wide in a 64-bit build, and a
    // cast could drop a set upper half.
    return Send(msg::LineTypeIndex2285, record) != 0 ? 1 : 0;
}

int ReadLineTypeWords2286(Document document, int32_t words[2]) {
    LineTypeEntryRecord record = LineTypeRequest(document, 0);
    if (Send(msg::LineTypeWords2286, record) == 0) return 0;
    if (words) {
        words[0] = record.word8;
        words[1] = record.word12;
    }
    return 1;
}

LRESULT AddLineType(Document document, uint16_t value, const uint8_t pattern[kLineTypePatternSize],
                    const char* name, uint8_t* index) {
    LineTypeEntryRecord record = LineTypeRequest(document, 0);
    record.value = value;
    if (pattern) std::memcpy(record.pattern, pattern, sizeof record.pattern);
    // The length plus one takes in the NUL, which CopyName then finds; a null name gives size 0
    // and an empty field.
    CopyName(record.name, sizeof record.name, name, name ? std::strlen(name) + 1 : 0);
    LRESULT result = Send(msg::AddLineType, record);
    if (index) *index = record.index;
    return result;
}

LRESULT WriteLineType(Document document, uint8_t index, uint16_t value,
                      const uint8_t pattern[kLineTypePatternSize]) {
    LineTypeEntryRecord record = LineTypeRequest(document, index);
    record.value = value;
    if (pattern) std::memcpy(record.pattern, pattern, sizeof record.pattern);
    return Send(msg::WriteLineType, record);
}

LRESULT RenameLineType(Document document, uint8_t index, const char* name) {
    LineTypeEntryRecord record = LineTypeRequest(document, index);
    CopyName(record.name, sizeof record.name, name, name ? std::strlen(name) + 1 : 0);
    return Send(msg::RenameLineType, record);
}

int FindLineType(Document document, uint16_t value, const uint8_t pattern[kLineTypePatternSize], uint8_t* index) {
    LineTypeEntryRecord record = LineTypeRequest(document, 0);
    record.value = value;
    // A null pattern goes out as zeros, which the record cannot tell from a real pattern of zeros.
    if (pattern) std::memcpy(record.pattern, pattern, sizeof record.pattern);
    if (Send(msg::FindLineType, record) == 0) return 0;
    if (index) *index = record.index;
    return 1;
}

int ReadLineWidthEntry(Document document, uint8_t index, uint8_t* defined, double* width, int32_t* value) {
    LineWidthEntryRecord record = LineWidthRequest(document, index);
    if (Send(msg::LineWidthEntry, record) == 0) return 0;
    if (defined) *defined = record.defined;
    if (width) *width = record.width;
    if (value) *value = record.value;
    return 1;
}

// Asks the host entry by entry and ends at the first match. A request answered with 0 ends the
// search too, with that index, and no match gives the last index, so the caller has to read the
// entry to know whether its value fits. If entry 3 is the first defined one with the value, four
// messages are sent and 3 is returned.
int FindLineWidthByValue(Document document, int32_t value) {
    for (int i = 0; i < kLineWidthCount; ++i) {
        LineWidthEntryRecord record = LineWidthRequest(document, static_cast<uint8_t>(i));
        if (Send(msg::LineWidthEntry, record) == 0) return i;
        // The defined flag is tested as well because an undefined entry may still carry an equal
        // value, such as 0.
        if (record.defined && record.value == value) return i;
    }
    return kLineWidthCount - 1;
}

int ReadLineWidthTable(Document document, uint8_t defined[kLineWidthCount], double widths[kLineWidthCount],
                       int32_t values[kLineWidthCount]) {
    // A local record, unlike the static ones above, so overlapping calls each have their own.
    LineWidthTableRecord record;
    if (!ReadWholeTable(msg::LineWidthTable, document, record)) return 0;
    if (defined) std::memcpy(defined, record.defined, sizeof record.defined);
    if (widths) std::memcpy(widths, record.widths, sizeof record.widths);
    if (values) std::memcpy(values, record.values, sizeof record.values);
    return 1;
}

LRESULT WriteLineWidthEntry(Document document, uint8_t index, double width, int32_t value) {
    LineWidthEntryRecord record = LineWidthRequest(document, index);
    // The flag goes out as 1 together with the new width, while FindLineWidth, which only asks,
    // leaves it 0.
    record.defined = 1;
    record.width = width;
    record.value = value;
    return Send(msg::WriteLineWidth, record);
}

int SendLineWidthIndex2294(Document document, uint8_t index) {
    LineWidthEntryRecord record = LineWidthRequest(document, index);
    return Send(msg::LineWidthIndex2294, record) != 0 ? 1 : 0;
}

int FindLineWidth(Document document, double width, uint8_t* index) {
    LineWidthEntryRecord record = LineWidthRequest(document, 0);
    record.width = width;
    if (Send(msg::FindLineWidth, record) == 0) return 0;
    if (index) *index = record.index;
    return 1;
}

LRESULT AddLineWidth(Document document, double width, int32_t value, uint8_t* index) {
    LineWidthEntryRecord record = LineWidthRequest(document, 0);
    record.defined = 1;
    record.width = width;
    record.value = value;
    LRESULT result = Send(msg::AddLineWidth, record);
    if (index) *index = record.index;
    return result;
}

namespace {

// The pointer to member picks which word of the shared record is the answer: message 2298 reads
// word6, 2299 reads word18.
LRESULT ReadLineWidthWord(UINT message, uint16_t LineWidthWordRecord::*field, Document document, uint16_t* word) {
    LineWidthWordRecord record{};
    record.document = document;
    LRESULT result = Send(message, record);
    if (word) *word = record.*field;
    return result;
}

}  // namespace

LRESULT ReadLineWidthWord2298(Document document, uint16_t* word) {
    return ReadLineWidthWord(msg::LineWidthWord2298, &LineWidthWordRecord::word6, document, word);
}

LRESULT ReadLineWidthWord2299(Document document, uint16_t* word) {
    return ReadLineWidthWord(msg::LineWidthWord2299, &LineWidthWordRecord::word18, document, word);
}

LRESULT IsTerminatorScalingOn() { return SendHost(msg::TerminatorScalingOn, 0, 0); }

LRESULT SendTableRequest(UINT message, LPARAM value) {
    // Only the listed numbers reach the host. The first group drops the value, so 2274 with 5
    // sends 0, while 2277 with 5 sends 5. An unlisted number such as 2281 sends nothing and
    // returns 0, which looks the same as a host answer of 0.
    switch (message) {
        case 2274:
        case 2275:
        case 2276:
        case 2278:
            return SendHost(message, 0, 0);
        case 2277:
        case 2279:
        case 2280:
        case 2302:
        case 2303:
        case 2304:
        case 2305:
            return SendHost(message, 0, value);
        default:
            return 0;
    }
}

// Travels in the colour lookup record, so a change to that layout also affects this message.
LRESULT LookupValue2306(Document document, int32_t value, uint16_t* answer) {
    return LookupColour(msg::TableLookup2306, document, value, answer);
}

LRESULT SendTableRecord2307(int32_t a, uint16_t b, int32_t c) { return SendTriple(msg::TableRecord2307, a, b, c); }
LRESULT SendTableRecord2308(int32_t a, uint8_t b, int32_t c) { return SendTriple(msg::TableRecord2308, a, b, c); }
LRESULT SendTableRecord2309(int32_t a, uint8_t b, int32_t c) { return SendTriple(msg::TableRecord2309, a, b, c); }

}  // namespace kovren::host

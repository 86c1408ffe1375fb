// Settings stores, dimension settings records, text styles, default
// attributes, attribute tables and named data.
#include <cmath>
#include <cstring>
#include <string>

#include "host/attribute_tables.h"
#include "host/dimension_settings_records.h"
#include "host/host_settings.h"
#include "host/messages.h"
#include "host/named_data.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"
#include "simhost/named_data.h"
#include "simhost/search_index.h"
#include "simhost/settings_store.h"

namespace simhost {

namespace msg = kovren::host::msg;
using namespace kovren::host;

namespace {

// Every handler below works on this one object. RegisterDimensionRequests also keeps the addresses
// of three of its members from registration on, so the object must stay in place for as long as
// the handlers can be called.
HostDrawingState& State() { return HostDrawingState::Get(); }

// Turns a pointer into a message result. The caller uses it after the handler has returned, so it
// must point at something that outlives the call, such as a stored string or a static, never a
// local.
LPARAM Address(const void* p) { return reinterpret_cast<LPARAM>(p); }

// Counts the terminator: the longest text TextAt accepts has 4095 characters.
constexpr size_t kMaxSettingText = 4096;

// A text the library passes; false when it does not end within the limit.
bool TextAt(const char* p, size_t limit, std::string& out) {
    if (p == nullptr) return false;
    // strnlen reads no more than limit bytes and returns limit itself when it met no terminator,
    // which is why equality means failure here and not a text of exactly that length.
    size_t n = strnlen(p, limit);
    if (n == limit) return false;
    out.assign(p, n);
    return true;
}

// Copies a request out of the address in lParam. The caller must supply a whole Record there,
// since sizeof out bytes are read whatever the request uses. On a null address out keeps its old
// content, which SetDimFormat relies on. Record has to be a plain structure, as it is copied byte
// by byte.
template <class Record>
bool ReadRecord(LPARAM lParam, Record& out) {
    if (lParam == 0) return false;
    std::memcpy(&out, reinterpret_cast<const void*>(lParam), sizeof out);
    return true;
}

// Has no null test of its own: each handler must have passed ReadRecord or DocumentRecord, or
// tested lParam, before it answers through this.
template <class Record>
void WriteRecord(LPARAM lParam, const Record& record) {
    std::memcpy(reinterpret_cast<void*>(lParam), &record, sizeof record);
}

// Answers with the address of the stored string's own characters, not a copy, so the caller should
// take the text before that setting is written again or the store is dropped. 0 means no such
// setting or a bad request; a setting whose value is empty still gives a non-zero address.
LRESULT ReadSetting(Store store, LPARAM lParam) {
    SettingRequest request;
    std::string section, key;
    if (!ReadRecord(lParam, request) || !TextAt(request.section, kMaxSettingText, section) ||
        !TextAt(request.key, kMaxSettingText, key))
        return 0;
    const std::string* value = SettingsStore::Get().Find(store, section, key);
    return value ? Address(value->c_str()) : 0;
}

// A record for the one document, read from the library.
template <class Record>
bool DocumentRecord(Host& host, LPARAM lParam, Record& out) {
    // The tests run left to right, so nothing is read without an open document. out is already
    // filled when the handle comparison fails, so its content counts only when the result is true.
    if (!host.State().hasDocument || !ReadRecord(lParam, out)) return false;
    return out.document == kDocumentHandle;
}

// True when the fixed field holds a terminator within its size. It has to come before any use of
// the field as a C string, such as the assignment to a std::string in AddLineType, which would
// otherwise run on into the fields behind it.
bool ValidText(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

void RegisterDimensionRequests(Host& host) {
    // Builds a handler that copies one settings structure to the caller. The pointer and size are
    // captured by value but the bytes are read on each request, so the answer follows later Set
    // requests. The handler keeps a reference to host, as most handlers here do, so the host must
    // outlive it.
    auto copyOut = [&host](const void* from, size_t size) {
        return [&host, from, size](WPARAM, LPARAM lParam) {
            if (!host.State().hasDocument || lParam == 0) return LRESULT(0);
            std::memcpy(reinterpret_cast<void*>(lParam), from, size);
            return LRESULT(1);
        };
    };
    host.On(msg::GetDimFormat, copyOut(&State().format, sizeof(DimFormatSettings)));
    host.On(msg::GetDimGeometry, copyOut(&State().geometry, sizeof(DimGeometrySettings)));
    host.On(msg::GetDimDraw, copyOut(&State().draw, sizeof(DimDrawSettings)));
    host.On(msg::SetDimFormat, [&host](WPARAM, LPARAM lParam) {
        // Reads straight into the live state because no field of this record is checked. When the
        // document or the address is missing, the state stays as it was.
        if (!host.State().hasDocument || !ReadRecord(lParam, State().format)) return LRESULT(0);
        return LRESULT(1);
    });
    host.On(msg::SetDimGeometry, [&host](WPARAM, LPARAM lParam) {
        // Read into a local first, so that a record refused by the check below leaves the current
        // settings untouched.
        DimGeometrySettings record;
        if (!host.State().hasDocument || !ReadRecord(lParam, record)) return LRESULT(0);
        // The limit itself is refused too: the highest layer accepted is kFirstInvalidLayer - 1.
        if (record.dimensionLayer >= kFirstInvalidLayer) return LRESULT(0);
        State().geometry = record;
        return LRESULT(1);
    });
    host.On(msg::SetDimDraw, [&host](WPARAM, LPARAM lParam) {
        DimDrawSettings record;
        if (!host.State().hasDocument || !ReadRecord(lParam, record)) return LRESULT(0);
        // The font name is stored as a raw field and later handed out again by GetDimDraw, so it
        // must end inside the field before the record is taken over.
        if (!ValidText(record.text.fontName, sizeof record.text.fontName)) return LRESULT(0);
        State().draw = record;
        return LRESULT(1);
    });

    // wParam is either one of the three commands or, in the default case, the number of the style
    // whose record is copied to lParam. Numbers count from 1. No document is needed for these
    // requests.
    host.On(msg::TextStyle, [](WPARAM wParam, LPARAM lParam) {
        auto& styles = State().styles;
        const LRESULT count = static_cast<LRESULT>(styles.size());
        switch (wParam) {
            case msg::TextStyleCount:
                return count;
            case msg::TextStyleSelect:
                // With three styles, 1, 2 and 3 can be selected. 0 is refused, so a selection made
                // once cannot be taken back through this message.
                if (lParam < 1 || lParam > count) return LRESULT(0);
                State().currentStyle = static_cast<int>(lParam);
                return LRESULT(1);
            case msg::TextStyleCurrent:
                // 0 stands for no selection inside the state, but the caller is told -1.
                return LRESULT(State().currentStyle == 0 ? -1 : State().currentStyle);
            default:
                if (wParam < 1 || static_cast<LRESULT>(wParam) > count || lParam == 0) return LRESULT(0);
                // The number counts from 1 and the vector from 0: style 1 is styles[0].
                WriteRecord(lParam, styles[wParam - 1]);
                return LRESULT(1);
        }
    });
    // An unknown selector gives 0, which the caller cannot tell from a default whose value is 0.
    host.On(msg::DefaultAttribute, [](WPARAM which, LPARAM) {
        switch (which) {
            case 0:
                return LRESULT(State().defaultColour);
            case 1:
                return LRESULT(State().defaultLineType);
            case 2:
                return LRESULT(State().defaultLineWidth);
            default:
                return LRESULT(0);
        }
    });
}

void RegisterColourRequests(Host& host) {
    host.On(msg::ColourEntry, [&host](WPARAM, LPARAM lParam) {
        ColourEntryRecord r;
        // The range test must come before the number is used as an index below. It runs only after
        // DocumentRecord has filled r.
        if (!DocumentRecord(host, lParam, r) || r.colour < 0 || r.colour > 255) return LRESULT(0);
        r.value = State().colours[r.colour].value;
        r.defined = State().colours[r.colour].defined ? 1 : 0;
        // The whole record goes back, so the fields the caller sent return unchanged beside the
        // two answers.
        WriteRecord(lParam, r);
        return LRESULT(1);
    });
    host.On(msg::ColourTable, [&host](WPARAM, LPARAM lParam) {
        // One buffer serves all calls, so two of these requests must not overlap. DocumentRecord
        // first overwrites it with the caller's record, so fields not set below return as the
        // caller sent them.
        static ColourTableRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        for (int i = 0; i < kColourCount; ++i) {
            r.values[i] = State().colours[i].value;
            r.defined[i] = State().colours[i].defined ? 1 : 0;
        }
        WriteRecord(lParam, r);
        return LRESULT(1);
    });
    host.On(msg::ColourWord2269, [&host](WPARAM, LPARAM lParam) {
        ColourWordRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        uint16_t defined = 0;
        // Counts the defined entries: with three colours defined the answer is 3. The cast is
        // there because the sum is computed as an int.
        for (const ColourEntry& c : State().colours) defined = static_cast<uint16_t>(defined + (c.defined ? 1 : 0));
        r.answer = defined;
        WriteRecord(lParam, r);
        return LRESULT(1);
    });
    host.On(msg::WriteColourEntry, [&host](WPARAM, LPARAM lParam) {
        ColourValueRecord r;
        if (!DocumentRecord(host, lParam, r) || r.colour < 0 || r.colour > 255) return LRESULT(0);
        // Writing a colour always marks it defined; none of the colour requests here makes an
        // entry undefined again.
        State().colours[r.colour] = ColourEntry{r.value, true};
        return LRESULT(1);
    });
    host.On(msg::ColourNumber2271, [&host](WPARAM, LPARAM lParam) {
        ColourValueRecord r;
        if (!DocumentRecord(host, lParam, r) || r.colour < 0 || r.colour > 255) return LRESULT(0);
        // 0 stands both for an undefined colour and for a refused request.
        return LRESULT(State().colours[r.colour].defined ? 1 : 0);
    });
    // Finds a colour number by its exact value, and serves four messages with the same record
    // layout. When nothing matches, the caller's record is not written at all.
    auto lookup = [&host](WPARAM, LPARAM lParam) {
        ColourLookupRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        for (int i = 0; i < kColourCount; ++i) {
            // Undefined entries are skipped even if their value happens to match. The lowest
            // number wins: if entries 3 and 7 hold the same value, the answer is 3.
            if (State().colours[i].defined && State().colours[i].value == r.value) {
                r.answer = static_cast<uint16_t>(i);
                WriteRecord(lParam, r);
                return LRESULT(1);
            }
        }
        return LRESULT(0);
    };
    host.On(msg::ColourLookup2272, lookup);
    host.On(msg::ColourLookup2273, lookup);
    host.On(msg::ColourLookup2300, lookup);
    host.On(msg::TableLookup2306, lookup);
    host.On(msg::TerminatorScalingOn, [](WPARAM, LPARAM) { return LRESULT(State().terminatorScaling ? 1 : 0); });
}

// Fills the answer fields of r from a table entry and leaves the others, such as index and
// document, alone. The name is overwritten too, so a caller that must keep it has to restore it
// afterwards.
void FillLineType(LineTypeEntryRecord& r, const LineTypeEntry& t) {
    r.defined = t.defined ? 1 : 0;
    r.value = t.value;
    std::memcpy(r.pattern, t.pattern, sizeof r.pattern);
    // Clearing the field first and then copying at most its size less one keeps a terminator at
    // the end. A longer name is cut, not refused.
    std::memset(r.name, 0, sizeof r.name);
    std::memcpy(r.name, t.name.data(), std::min(t.name.size(), sizeof r.name - 1));
}

void RegisterLineTypeRequests(Host& host) {
    // Makes the handlers of two messages that differ only in whether the name is answered.
    auto entry = [&host](bool withName) {
        return [&host, withName](WPARAM, LPARAM lParam) {
            LineTypeEntryRecord r;
            if (!DocumentRecord(host, lParam, r) || r.index >= kLineTypeCount) return LRESULT(0);
            LineTypeEntryRecord out = r;
            FillLineType(out, State().lineTypes[r.index]);
            // FillLineType has replaced the name in out; r still holds what the caller sent, so
            // the field goes back unchanged.
            if (!withName) std::memcpy(out.name, r.name, sizeof r.name);
            WriteRecord(lParam, out);
            return LRESULT(1);
        };
    };
    host.On(msg::LineTypeEntry, entry(false));
    host.On(msg::LineTypeName, entry(true));
    host.On(msg::LineTypeTable, [&host](WPARAM, LPARAM lParam) {
        static LineTypeTableRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        for (int i = 0; i < kLineTypeCount; ++i) {
            const LineTypeEntry& t = State().lineTypes[i];
            r.defined[i] = t.defined ? 1 : 0;
            r.values[i] = t.value;
            std::memcpy(r.patterns[i], t.pattern, sizeof t.pattern);
        }
        WriteRecord(lParam, r);
        return LRESULT(1);
    });
    host.On(msg::LineTypeNames, [&host](WPARAM, LPARAM lParam) {
        static LineTypeNamesRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        // Both arrays came in with the caller's bytes. Without clearing them, a short name would
        // be followed by old characters instead of a terminator.
        std::memset(r.flags, 0, sizeof r.flags);
        std::memset(r.names, 0, sizeof r.names);
        constexpr size_t kSlot = sizeof r.names / kLineTypeCount;  // 257 bytes a name
        for (int i = 0; i < kLineTypeCount; ++i) {
            const LineTypeEntry& t = State().lineTypes[i];
            r.flags[i] = t.defined ? 1 : 0;
            // Each name has a slot of fixed size, and the last byte of the slot stays zero. With
            // slots of 257 bytes, name 2 starts at byte 514 and a name of 300 characters is cut to
            // 256.
            std::memcpy(r.names + i * kSlot, t.name.data(), std::min(t.name.size(), kSlot - 1));
        }
        WriteRecord(lParam, r);
        return LRESULT(1);
    });
    host.On(msg::LineTypeIndex2285, [&host](WPARAM, LPARAM lParam) {
        LineTypeEntryRecord r;
        if (!DocumentRecord(host, lParam, r) || r.index >= kLineTypeCount) return LRESULT(0);
        return LRESULT(State().lineTypes[r.index].defined ? 1 : 0);
    });
    host.On(msg::LineTypeWords2286, [&host](WPARAM, LPARAM lParam) {
        LineTypeEntryRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        int32_t defined = 0;
        for (const LineTypeEntry& t : State().lineTypes) defined += t.defined ? 1 : 0;
        // word8 receives the number of defined line types, word12 the size of the table, defined
        // or not.
        r.word8 = defined;
        r.word12 = kLineTypeCount;
        WriteRecord(lParam, r);
        return LRESULT(1);
    });
    // Puts the line type in the first undefined entry and reports its index in the caller's
    // record. It does not look for an equal line type first, so adding the same one twice takes
    // two entries; FindLineType is the way to check beforehand. 0 when every entry it may use is
    // taken.
    host.On(msg::AddLineType, [&host](WPARAM, LPARAM lParam) {
        LineTypeEntryRecord r;
        if (!DocumentRecord(host, lParam, r) || !ValidText(r.name, sizeof r.name)) return LRESULT(0);
        // Starts at 1: entry 0 is never given out here, even when it is undefined, though
        // WriteLineType can still set it.
        for (int i = 1; i < kLineTypeCount; ++i) {
            LineTypeEntry& t = State().lineTypes[i];
            if (t.defined) continue;
            t.defined = true;
            t.value = r.value;
            std::memcpy(t.pattern, r.pattern, sizeof t.pattern);
            t.name = r.name;
            r.index = static_cast<uint8_t>(i);
            WriteRecord(lParam, r);
            return LRESULT(1);
        }
        return LRESULT(0);
    });
    host.On(msg::WriteLineType, [&host](WPARAM, LPARAM lParam) {
        LineTypeEntryRecord r;
        if (!DocumentRecord(host, lParam, r) || r.index >= kLineTypeCount) return LRESULT(0);
        // The name is not touched, so an entry defined by this request keeps whatever name it had
        // until RenameLineType sets one.
        LineTypeEntry& t = State().lineTypes[r.index];
        t.defined = true;
        t.value = r.value;
        std::memcpy(t.pattern, r.pattern, sizeof t.pattern);
        return LRESULT(1);
    });
    host.On(msg::RenameLineType, [&host](WPARAM, LPARAM lParam) {
        LineTypeEntryRecord r;
        if (!DocumentRecord(host, lParam, r) || r.index >= kLineTypeCount || !ValidText(r.name, sizeof r.name))
            return LRESULT(0);
        LineTypeEntry& t = State().lineTypes[r.index];
        // Only a defined entry can be renamed, so a new entry has to be written first and named
        // afterwards.
        if (!t.defined) return LRESULT(0);
        t.name = r.name;
        return LRESULT(1);
    });
    host.On(msg::FindLineType, [&host](WPARAM, LPARAM lParam) {
        LineTypeEntryRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        for (int i = 0; i < kLineTypeCount; ++i) {
            const LineTypeEntry& t = State().lineTypes[i];
            // Both the value and every byte of the pattern must agree; the name plays no part. Of
            // several equal entries the lowest index is reported, and the search includes entry 0,
            // unlike the one in AddLineType.
            if (t.defined && t.value == r.value && std::memcmp(t.pattern, r.pattern, sizeof t.pattern) == 0) {
                r.index = static_cast<uint8_t>(i);
                WriteRecord(lParam, r);
                return LRESULT(1);
            }
        }
        return LRESULT(0);
    });
}

void RegisterLineWidthRequests(Host& host) {
    host.On(msg::LineWidthEntry, [&host](WPARAM, LPARAM lParam) {
        LineWidthEntryRecord r;
        if (!DocumentRecord(host, lParam, r) || r.index >= kLineWidthCount) return LRESULT(0);
        const LineWidthEntry& w = State().lineWidths[r.index];
        r.defined = w.defined ? 1 : 0;
        r.width = w.width;
        r.value = w.value;
        WriteRecord(lParam, r);
        return LRESULT(1);
    });
    host.On(msg::LineWidthTable, [&host](WPARAM, LPARAM lParam) {
        LineWidthTableRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        for (int i = 0; i < kLineWidthCount; ++i) {
            r.defined[i] = State().lineWidths[i].defined ? 1 : 0;
            r.widths[i] = State().lineWidths[i].width;
            r.values[i] = State().lineWidths[i].value;
        }
        WriteRecord(lParam, r);
        return LRESULT(1);
    });
    host.On(msg::WriteLineWidth, [&host](WPARAM, LPARAM lParam) {
        LineWidthEntryRecord r;
        if (!DocumentRecord(host, lParam, r) || r.index >= kLineWidthCount) return LRESULT(0);
        // The defined flag comes from the caller here, unlike the write requests for colours and
        // line types. Sending 0 therefore frees the entry, and AddLineWidth may use it again.
        State().lineWidths[r.index] = LineWidthEntry{r.defined != 0, r.width, r.value};
        return LRESULT(1);
    });
    host.On(msg::LineWidthIndex2294, [&host](WPARAM, LPARAM lParam) {
        LineWidthEntryRecord r;
        if (!DocumentRecord(host, lParam, r) || r.index >= kLineWidthCount) return LRESULT(0);
        return LRESULT(State().lineWidths[r.index].defined ? 1 : 0);
    });
    host.On(msg::FindLineWidth, [&host](WPARAM, LPARAM lParam) {
        LineWidthEntryRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        for (int i = 0; i < kLineWidthCount; ++i) {
            const LineWidthEntry& w = State().lineWidths[i];
            // Widths are compared with a fixed tolerance, not exactly: for an entry of 0.25, a
            // request of 0.2500000001 matches, since the difference is 1e-10, and 0.250000002 does
            // not. The value field is not compared.
            if (w.defined && std::fabs(w.width - r.width) < 1e-9) {
                r.index = static_cast<uint8_t>(i);
                WriteRecord(lParam, r);
                return LRESULT(1);
            }
        }
        return LRESULT(0);
    });
    host.On(msg::AddLineWidth, [&host](WPARAM, LPARAM lParam) {
        LineWidthEntryRecord r;
        if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
        // Every entry can be given out, including entry 0, which AddLineType holds back. Gaps are
        // filled first: with 0, 1 and 3 defined, the new width becomes entry 2.
        for (int i = 0; i < kLineWidthCount; ++i) {
            LineWidthEntry& w = State().lineWidths[i];
            if (w.defined) continue;
            w = LineWidthEntry{true, r.width, r.value};
            r.index = static_cast<uint8_t>(i);
            WriteRecord(lParam, r);
            return LRESULT(1);
        }
        return LRESULT(0);
    });
    // Two messages share the record but each answers in one field: word18 gets the size of the
    // table, word6 the number of defined widths. The other field returns as the caller sent it.
    auto word = [&host](bool at18) {
        return [&host, at18](WPARAM, LPARAM lParam) {
            LineWidthWordRecord r;
            if (!DocumentRecord(host, lParam, r)) return LRESULT(0);
            uint16_t defined = 0;
            for (const LineWidthEntry& w : State().lineWidths) defined = static_cast<uint16_t>(defined + (w.defined ? 1 : 0));
            if (at18)
                r.word18 = kLineWidthCount;
            else
                r.word6 = defined;
            WriteRecord(lParam, r);
            return LRESULT(1);
        };
    };
    host.On(msg::LineWidthWord2298, word(false));
    host.On(msg::LineWidthWord2299, word(true));
}

// The owner a named data request names, when the host knows it.
bool OwnerOf(Host& host, const UserAttributeRequest& request, NamedDataStore::Owner& owner) {
    const uint32_t handle = static_cast<uint32_t>(request.owner);
    switch (request.ownerClass) {
        // An owner must be live at the time of the request, so no data can be added under the
        // handle of an element that is gone.
        case kOwnerElement:
            if (!DrawingModel::Get().IsLive(handle)) return false;
            owner = NamedDataStore::OfElement(handle);
            return true;
        case kOwnerGroup: {
            uint16_t type = DrawingModel::Get().Type(handle);
            if (!DrawingModel::Get().IsLive(handle) || (type != kGroup && type != kDimensionGroup)) return false;
            // A group is stored under the same kind of owner as an element, so data written for a
            // group handle as kOwnerElement is also found as kOwnerGroup, and the other way round.
            owner = NamedDataStore::OfElement(handle);
            return true;
        }
        case kOwnerDrawing:
            if (!host.State().hasDocument || handle != kDocumentHandle) return false;
            owner = NamedDataStore::OfDrawing(handle);
            return true;
        default:
            return false;
    }
}

// The request and its record; false when either is missing or the name
// does not end inside its field.
bool ReadNamedRequest(Host& host, LPARAM lParam, NamedDataStore::Owner& owner, UserAttributeRecord& record) {
    UserAttributeRequest request;
    // Two addresses are followed: lParam leads to the request and the request to the record. Both
    // are tested before use.
    if (!ReadRecord(lParam, request) || request.record == nullptr) return false;
    // The record is a copy, but its data pointer still leads to the caller's memory, so the data
    // has to be used before the handler returns.
    std::memcpy(&record, request.record, sizeof record);
    if (!ValidText(record.name, sizeof record.name)) return false;
    return OwnerOf(host, request, owner);
}

// Besides the three requests, this ties the store to the lifetime of the host and of the elements.
// It is cleared both at the start and on stop, so no data passes from one run to the next.
void RegisterNamedDataRequests(Host& host) {
    NamedDataStore::Get().Clear();
    host.OnStop([] { NamedDataStore::Get().Clear(); });
    // Data is filed under the element's handle, so it has to go with the element; otherwise it
    // would stay in the store under a handle that no longer names anything.
    DrawingModel::Get().OnElementGone(
        [](ElementHandle element) { NamedDataStore::Get().RemoveAll(NamedDataStore::OfElement(element)); });
    // When an element gets a new handle its data has to follow, or a search under the new handle
    // would not find it.
    DrawingModel::Get().OnElementReplaced(
        [](ElementHandle from, ElementHandle to) { NamedDataStore::Get().MoveOwner(from, to); });

    // A key with a name looks for one record; a key with an empty name asks for all records with
    // the id. Once the request is valid the answer is the address of a result even if nothing
    // matched, so the caller must look at found; 0 means a bad request.
    host.On(msg::FindUserAttribute, [&host](WPARAM, LPARAM lParam) {
        // Static because its address is the answer. The next search overwrites it, so the caller
        // must read it before asking again.
        static UserAttributeFindResult result;
        NamedDataStore::Owner owner;
        UserAttributeRecord key;
        if (!ReadNamedRequest(host, lParam, owner, key)) return LRESULT(0);
        // Reset on each call, so that a search without a match does not show the record of an
        // earlier one.
        result = UserAttributeFindResult{1, 0, 0};
        NamedDataStore& store = NamedDataStore::Get();
        if (key.name[0] != '\0') {
            UserAttributeRecord* found = store.Find(owner, key.id, key.name);
            if (found != nullptr) {
                result.found = 1;
                // In this branch the field holds the address of the record itself; in the branch
                // for an empty name it holds a list handle. Nothing in the result tells them
                // apart, so the caller has to go by the name it sent.
                result.record = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(found));
            }
        } else {
            std::vector<UserAttributeRecord*> all = store.FindAll(owner, key.id);
            if (!all.empty()) {
                // A list is made only when there is something to put in it. Each such search makes
                // a new one and this handler does not free it: the handle passes to the caller.
                uint32_t list = NewHostList(kDocumentHandle);
                for (UserAttributeRecord* r : all)
                    AppendToHostList(list, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r)));
                result.found = static_cast<int32_t>(all.size());
                result.record = list;
            }
        }
        return Address(&result);
    });
    host.On(msg::AddUserAttribute, [&host](WPARAM, LPARAM lParam) {
        NamedDataStore::Owner owner;
        UserAttributeRecord record;
        if (!ReadNamedRequest(host, lParam, owner, record)) return LRESULT(0);
        // A negative length must be stopped before the cast to size_t, where -1 would become a
        // huge size. A length of 0 is accepted, and then data may be null.
        if (record.length < 0 || (record.length > 0 && record.data == nullptr)) return LRESULT(0);
        return LRESULT(NamedDataStore::Get().Put(owner, record.id, record.name, record.data,
                                                 static_cast<size_t>(record.length))
                           ? 1
                           : 0);
    });
    host.On(msg::DeleteUserAttribute, [&host](WPARAM, LPARAM lParam) {
        NamedDataStore::Owner owner;
        UserAttributeRecord key;
        if (!ReadNamedRequest(host, lParam, owner, key)) return LRESULT(0);
        // An empty name gets no special treatment here, unlike in FindUserAttribute: it is passed
        // on as the name to remove.
        return LRESULT(NamedDataStore::Get().Remove(owner, key.id, key.name) ? 1 : 0);
    });
}

}  // namespace

// Connects all settings messages of this host to their handlers. The stores are reset as part of
// this, so it belongs at the start of a run, before the first request; calling it later would
// discard settings written in the meantime. The stop callbacks registered here and in
// RegisterNamedDataRequests empty the stores again.
void RegisterSettingsRequests(Host& host) {
    // The system's plain window class, for the library's invisible owners.
    WNDCLASSA plain{};
    // All other fields stay zero, so the class has no cursor, background or extra bytes, and
    // messages get the system's default treatment.
    plain.lpfnWndProc = &DefWindowProcA;
    plain.lpszClassName = "static";
    // The result is not looked at. If the class is already registered, as after an earlier start
    // in the same process, the call fails and the first registration stays in force.
    RegisterClassA(&plain);

    SettingsStore::Get().Reset(host.State());
    host.OnStop([] { SettingsStore::Get().Drop(); });

    // The two read requests differ only in the store they search.
    host.On(msg::ReadSetting, [](WPARAM, LPARAM lParam) { return ReadSetting(Store::First, lParam); });
    host.On(msg::ReadProfileSetting, [](WPARAM, LPARAM lParam) { return ReadSetting(Store::Second, lParam); });
    host.On(msg::WriteSetting, [](WPARAM, LPARAM lParam) {
        SettingRequest request;
        std::string section, key, value;
        if (!ReadRecord(lParam, request) || !TextAt(request.section, kMaxSettingText, section) ||
            !TextAt(request.key, kMaxSettingText, key) || !TextAt(request.value, kMaxSettingText, value))
            return LRESULT(0);
        // Writes go to the first store only; no request registered here changes the second. An
        // address that ReadSetting gave out earlier for this key may no longer be valid after
        // this.
        SettingsStore::Get().Set(Store::First, section, key, value);
        return LRESULT(1);
    });

    RegisterDimensionRequests(host);
    RegisterColourRequests(host);
    RegisterLineTypeRequests(host);
    RegisterLineWidthRequests(host);
    RegisterNamedDataRequests(host);
}

}  // namespace simhost

// Element lists and window searches.
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "host/element_lists.h"
#include "host/messages.h"
#include "simhost/host.h"
#include "simhost/search_index.h"

namespace simhost {

namespace msg = kovren::host::msg;
using kovren::host::ElementListPair;
using kovren::host::ElementListValuePair;

namespace {

// Keeps the host's element lists and answers the requests that make, fill, read, query and free
// them. A list handle is the address of a small structure in host memory, while the elements live
// in a table, Lists(), keyed by that address. Reading needs a fixed order: begin the read, ask for
// the list's read handle, take elements until 0 comes back, then end the read with that handle.
// Readers() leads from a read handle back to its list, and both tables are emptied at registration
// and when the host stops.
constexpr uint32_t kListMarker = 0x54534C45;  // "ELST"

#pragma pack(push, 1)
// Lives in host memory, where its address is the list handle. It is packed to fix the field
// offsets: four 4-byte fields put readState at byte 16, and the assertion below ties this to the
// offset the host interface declares.
struct ListStructure {
    uint32_t marker;
    uint32_t document;
    uint32_t count;
    uint32_t reader;  // address of the list's read handle
    int32_t readState;
};
// Its address is the read handle. position is the index of the element to be returned next.
struct ListReader {
    uint32_t list;
    uint32_t position;
};
#pragma pack(pop)
static_assert(offsetof(ListStructure, readState) == kovren::host::kListReadStateOffset);

// elements holds the order and members the same handles for quick lookup, so both have to change
// together. The count in structure is a copy that must be refreshed after each change.
struct ListData {
    ListStructure* structure;
    ListReader* reader;
    std::vector<uint32_t> elements;
    std::unordered_set<uint32_t> members;
};

std::unordered_map<uint32_t, ListData>& Lists() {
    static std::unordered_map<uint32_t, ListData> lists;
    return lists;
}

// The pointer stays valid while other lists are added, because unordered_map does not move its
// entries, but not after this list is erased.
ListData* Find(uint32_t list) {
    auto it = Lists().find(list);
    return it == Lists().end() ? nullptr : &it->second;
}

// Handles are 32 bits wide, so this relies on host memory having addresses that fit in them.
uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// On false the pair is left unset, so callers have to test the result before they read it.
bool ReadPair(LPARAM lParam, ElementListPair& pair) {
    if (lParam == 0) return false;
    std::memcpy(&pair, reinterpret_cast<const void*>(lParam), sizeof pair);
    return true;
}

// Read handle -> list.
std::unordered_map<uint32_t, uint32_t>& Readers() {
    static std::unordered_map<uint32_t, uint32_t> readers;
    return readers;
}

// Looks the handle up instead of reading memory through it, so an unknown handle or one of a freed
// list gives null.
ListData* ListOfReader(LPARAM reader) {
    auto it = Readers().find(static_cast<uint32_t>(reader));
    return it == Readers().end() ? nullptr : Find(it->second);
}

}  // namespace

uint32_t NewHostList(uint32_t document) {
    Host& host = Host::Get();
    auto* structure = static_cast<ListStructure*>(host.Allocate(sizeof(ListStructure), false));
    auto* reader = static_cast<ListReader*>(host.Allocate(sizeof(ListReader), false));
    // Either allocation can fail alone, so the one that succeeded is given back. The result 0 then
    // means no list.
    if (structure == nullptr || reader == nullptr) {
        if (structure != nullptr) host.Release(structure);
        if (reader != nullptr) host.Release(reader);
        return 0;
    }
    uint32_t list = Address(structure);
    *structure = ListStructure{kListMarker, document, 0, Address(reader), kovren::host::kListIdle};
    *reader = ListReader{list, 0};
    Lists()[list] = ListData{structure, reader, {}, {}};
    Readers()[Address(reader)] = list;
    return list;
}

bool IsLiveList(uint32_t list) { return Find(list) != nullptr; }

// Points at the live vector: it follows later changes to the list and dangles once the list is
// freed.
const std::vector<uint32_t>* HostListElements(uint32_t list) {
    ListData* data = Find(list);
    return data == nullptr ? nullptr : &data->elements;
}

bool AppendToHostList(uint32_t list, uint32_t element) {
    ListData* data = Find(list);
    if (data == nullptr || element == 0) return false;
    // insert reports whether the element is new. A duplicate leaves the order alone, and the call
    // still returns true.
    if (data->members.insert(element).second) data->elements.push_back(element);
    data->structure->count = static_cast<uint32_t>(data->elements.size());
    return true;
}

bool RemoveFromHostList(uint32_t list, uint32_t element) {
    ListData* data = Find(list);
    if (data == nullptr || data->members.erase(element) == 0) return false;
    auto& v = data->elements;
    // With elements A, B, C and position 2, C is next. Removing A moves C to index 1, and position
    // drops to 1 with it, so the read neither skips nor repeats an element. members rules out
    // duplicates, so the search ends at the first match.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != element) continue;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        // A reader past the removed element keeps its place.
        if (data->reader->position > i) --data->reader->position;
        break;
    }
    data->structure->count = static_cast<uint32_t>(v.size());
    return true;
}

bool FreeHostList(uint32_t list) {
    ListData* data = Find(list);
    if (data == nullptr) return false;
    // Host memory is marked first, so code that still holds the handle can see that the list is
    // gone. The reader entry goes before the list entry, because erasing the latter destroys what
    // data points to.
    data->structure->marker = 0;
    data->structure->readState = kListFreed;
    data->reader->list = 0;
    Readers().erase(Address(data->reader));
    Lists().erase(list);
    return true;
}

size_t LiveHostLists() { return Lists().size(); }

void RegisterSearchRequests(Host& host);  // search_requests in this family
void RegisterGroupRequests(Host& host);
void RegisterPropertyRequests(Host& host);

void RegisterListRequests(Host& host) {
    Lists().clear();
    Readers().clear();
    host.OnStop([] {
        Lists().clear();
        Readers().clear();
    });

    host.On(msg::NewList, [&host](WPARAM, LPARAM document) {
        if (!host.State().hasDocument || document == 0) return LRESULT(0);
        return LRESULT(NewHostList(static_cast<uint32_t>(document)));
    });
    host.On(msg::FreeList, [](WPARAM, LPARAM list) { return LRESULT(FreeHostList(static_cast<uint32_t>(list))); });
    host.On(msg::ListCount, [](WPARAM, LPARAM list) {
        ListData* data = Find(static_cast<uint32_t>(list));
        return data == nullptr ? LRESULT(0) : LRESULT(data->elements.size());
    });
    host.On(msg::AppendToList, [](WPARAM, LPARAM lParam) {
        ElementListPair pair;
        // The check for a known element applies to this request. AppendToHostList itself refuses 0
        // but takes other handles unchecked, so callers inside the host must pass real ones.
        if (!ReadPair(lParam, pair) || !ElementIsKnown(pair.element)) return LRESULT(0);
        return LRESULT(AppendToHostList(pair.list, pair.element));
    });

    // Reading: the list's read handle walks it from before the first element.
    host.On(msg::BeginListRead, [](WPARAM from, LPARAM list) {
        // A list has one reader, so a second begin is refused until the first read is ended. The
        // start value has to be -1, before the first element.
        ListData* data = Find(static_cast<uint32_t>(list));
        if (data == nullptr || data->structure->readState != kovren::host::kListIdle ||
            from != static_cast<WPARAM>(-1))
            return LRESULT(0);
        data->reader->position = 0;
        data->structure->readState = kovren::host::kListBeingRead;
        return LRESULT(1);
    });
    host.On(msg::ListReadHandle, [](WPARAM which, LPARAM list) {
        ListData* data = Find(static_cast<uint32_t>(list));
        return data == nullptr || which != 1 ? LRESULT(0) : LRESULT(data->structure->reader);
    });
    host.On(msg::NextInList, [](WPARAM, LPARAM reader) {
        ListData* data = ListOfReader(reader);
        if (data == nullptr || data->structure->readState != kovren::host::kListBeingRead) return LRESULT(0);
        // A reference, so at++ below advances the position stored in the reader itself.
        uint32_t& at = data->reader->position;
        // The size is looked up on each call, so an element appended during the read is still
        // reached. The 0 for the end is unambiguous, because 0 cannot be appended.
        if (at >= data->elements.size()) return LRESULT(0);
        return LRESULT(data->elements[at++]);
    });
    host.On(msg::EndListRead, [](WPARAM, LPARAM reader) {
        ListData* data = ListOfReader(reader);
        if (data == nullptr || data->structure->readState != kovren::host::kListBeingRead) return LRESULT(0);
        // position is left where it is; the next begin sets it back to 0.
        data->structure->readState = kovren::host::kListIdle;
        return LRESULT(1);
    });

    // The further list requests.
    host.On(msg::ListValues2062, [](WPARAM which, LPARAM lParam) {
        // Here 0 means done and 1 means failed, the reverse of most requests above. A selector
        // other than 3 also gets 0, with nothing changed.
        if (lParam == 0) return LRESULT(1);
        if (which != 3) return LRESULT(0);
        ElementListValuePair pair;
        std::memcpy(&pair, reinterpret_cast<const void*>(lParam), sizeof pair);
        const std::vector<uint32_t>* other = HostListElements(pair.second);
        if (!IsLiveList(pair.first) || other == nullptr) return LRESULT(1);
        // Works on a copy, so the loop does not walk a vector it may append to when both handles
        // name the same list. Adding 2, 3 to a list of 1, 2 gives 1, 2, 3.
        std::vector<uint32_t> copy = *other;
        for (uint32_t element : copy) AppendToHostList(pair.first, element);
        return LRESULT(0);
    });
    host.On(msg::ListPair2065, [](WPARAM, LPARAM lParam) {
        ElementListPair pair;
        return LRESULT(ReadPair(lParam, pair) && RemoveFromHostList(pair.list, pair.element));
    });
    host.On(msg::ListQuery2067, [](WPARAM, LPARAM lParam) {
        ElementListPair pair;
        if (!ReadPair(lParam, pair)) return LRESULT(0);
        ListData* data = Find(pair.list);
        // Membership is answered with 3, not 1; an unknown list and an absent element both give 0.
        return data != nullptr && data->members.count(pair.element) != 0 ? LRESULT(3) : LRESULT(0);
    });
    host.On(msg::ListQuery2069, [](WPARAM, LPARAM list) {
        ListData* data = Find(static_cast<uint32_t>(list));
        return data == nullptr ? LRESULT(0) : LRESULT(data->structure->document);
    });
    // Shared by three requests, which report whether the list is live and change nothing.
    auto acceptLive = [](WPARAM, LPARAM list) { return LRESULT(IsLiveList(static_cast<uint32_t>(list))); };
    host.On(msg::ListRequest2061, acceptLive);
    host.On(msg::ListRequest2066, acceptLive);
    host.On(msg::ListRequest2476, acceptLive);
    host.On(msg::ListSwitch2502, [](WPARAM, LPARAM) { return LRESULT(0); });

    RegisterSearchRequests(host);
    RegisterGroupRequests(host);
    RegisterPropertyRequests(host);
}

}  // namespace simhost

// Element properties and the search by a property's value.
#include <cstring>
#include <map>
#include <unordered_map>

#include "host/element_properties.h"
#include "host/messages.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"
#include "simhost/properties.h"
#include "simhost/search_index.h"

namespace simhost {

namespace msg = kovren::host::msg;
namespace kh = kovren::host;

namespace {

constexpr int32_t kLastIntegerSlot = 64;
constexpr uint32_t kMaxArrayBytes = kh::kArrayPropertyWords * 2;

// The struct has no destructor and a copy of it shares the same buffers. Exactly one table entry
// may own a buffer, and erasing an entry does not free it; ReleaseData does.
struct Properties {
    std::map<int32_t, int32_t> slots;
    // The host's copies: a u32 byte length, then the data.
    uint8_t* data[2] = {nullptr, nullptr};  // slots 36 and 37
};

// Entries are keyed by element handle and appear when a property is first set, so a missing entry
// simply means that nothing was set.
std::unordered_map<uint32_t, Properties>& Table() {
    static std::unordered_map<uint32_t, Properties> table;
    return table;
}

// The two data slots lie inside the range 1 to 64 but hold byte blocks, so they are excluded here
// and served by DataIndex instead.
bool IntegerSlot(int32_t slot) {
    return slot >= 1 && slot <= kLastIntegerSlot && slot != kh::kStringPropertySlot && slot != kh::kArrayPropertySlot;
}

int DataIndex(int32_t slot) {
    return slot == kh::kStringPropertySlot ? 0 : slot == kh::kArrayPropertySlot ? 1 : -1;
}

// Clearing the pointer makes a second call for the same index harmless and lets the other
// functions read null as "no data".
void ReleaseData(Properties& p, int index) {
    if (p.data[index] != nullptr) Host::Get().Release(p.data[index]);
    p.data[index] = nullptr;
}

void Drop(uint32_t element) {
    auto it = Table().find(element);
    if (it == Table().end()) return;
    // Both buffers must be released before the entry is erased, because the entry holds the only
    // pointers to them.
    ReleaseData(it->second, 0);
    ReleaseData(it->second, 1);
    Table().erase(it);
}

bool Known(uint32_t element) { return DrawingModel::Get().IsLive(element); }

// Returns the value the slot held before. The result kPropertyNotSet is ambiguous: it stands for a
// refused request and also for a slot that was empty. Setting a fresh slot to 7 returns it, and
// setting that slot to 9 then returns 7.
LRESULT SetInteger(LPARAM lParam) {
    if (lParam == 0) return kh::kPropertyNotSet;
    kh::PropertySetRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(lParam), sizeof r);
    // A slot out of range or an unknown element changes nothing.
    if (!IntegerSlot(r.slot) || !Known(r.record)) return kh::kPropertyNotSet;
    auto& slots = Table()[r.record].slots;
    auto it = slots.find(r.slot);
    int32_t previous = it == slots.end() ? kh::kPropertyNotSet : it->second;
    // "Not set" is kept as absence from the map, never as a stored value, so setting it clears the
    // slot.
    if (r.value == kh::kPropertyNotSet)
        slots.erase(r.slot);
    else
        slots[r.slot] = r.value;
    return previous;
}

// The slot needs no range check: a number that SetInteger or PutProperties would refuse is never
// in the map and so reads as not set.
LRESULT GetInteger(WPARAM slot, LPARAM element) {
    auto it = Table().find(static_cast<uint32_t>(element));
    if (it == Table().end() || !Known(static_cast<uint32_t>(element))) return kh::kPropertyNotSet;
    auto value = it->second.slots.find(static_cast<int32_t>(slot));
    return value == it->second.slots.end() ? kh::kPropertyNotSet : value->second;
}

// A string needs its terminator within its length; an array holds at most
// 128 words.
LRESULT SetData(LPARAM lParam) {
    if (lParam == 0) return 0;
    kh::DataPropertyRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(lParam), sizeof r);
    int index = DataIndex(r.slot);
    // The length is tested while still signed; a negative one would turn into a huge count in the
    // conversion below.
    if (index < 0 || !Known(r.element) || r.data == nullptr || r.length <= 0) return 0;
    uint32_t length = static_cast<uint32_t>(r.length);
    const auto* bytes = static_cast<const uint8_t*>(r.data);
    // The length counts the terminator: "ab" has to come with length 3, since with 2 no zero is
    // found. The size limit is tested first, which bounds the scan.
    if (index == 0 && (length > kMaxTextBytes || std::memchr(bytes, 0, length) == nullptr)) return 0;
    if (index == 1 && length > kMaxArrayBytes) return 0;
    // The new block is filled before the old one is released. A failed allocation thus keeps the
    // old value, and the source may even lie inside the old block.
    auto* copy = static_cast<uint8_t*>(Host::Get().Allocate(length + 4, false));
    if (copy == nullptr) return 0;
    std::memcpy(copy, &length, 4);
    std::memcpy(copy + 4, bytes, length);
    Properties& p = Table()[r.element];
    ReleaseData(p, index);
    p.data[index] = copy;
    return 1;
}

// Returns the address of the host's own block, length first, not a copy. It holds good only until
// that data is set again or deleted, or the element goes.
LRESULT GetData(WPARAM slot, LPARAM element) {
    int index = DataIndex(static_cast<int32_t>(slot));
    auto it = Table().find(static_cast<uint32_t>(element));
    if (index < 0 || it == Table().end()) return 0;
    return reinterpret_cast<LRESULT>(it->second.data[index]);
}

LRESULT DeleteData(WPARAM slot, LPARAM element) {
    int index = DataIndex(static_cast<int32_t>(slot));
    auto it = Table().find(static_cast<uint32_t>(element));
    if (index < 0 || it == Table().end() || it->second.data[index] == nullptr) return 0;
    ReleaseData(it->second, index);
    return 1;
}

// The elements of the scope (0: the drawing, else a list) whose slot holds
// the value, of the kind's type (-1: any) on a searched layer, in order.
LRESULT FindByProperty(uint32_t scope, const void* search) {
    // An answer of 0 means the search could not run. A search that ran without a match still
    // returns a list, which is then empty.
    if (search == nullptr || !Host::Get().State().hasDocument) return 0;
    kh::PropertySearchRecord r;
    std::memcpy(&r, search, sizeof r);
    DrawingModel& model = DrawingModel::Get();
    const std::vector<uint32_t>* elements = scope == 0 ? &model.Order() : HostListElements(scope);
    if (elements == nullptr) return 0;
    uint32_t list = NewHostList(kDocumentHandle);
    if (list == 0) return 0;
    for (uint32_t element : *elements) {
        const kh::ElementRecord* record = model.Record(element);
        if (record == nullptr) continue;
        if (r.kind != -1 && record->header.type != r.kind) continue;
        kh::LayerCode layer = record->header.layer;
        // Each mask word covers 16 layers: layer 35 is bit 3 of word 2. Codes from
        // kFirstInvalidLayer up are skipped before they can serve as an index.
        if (layer >= kh::kFirstInvalidLayer || (r.layerMasks[layer / 16] & (1u << (layer % 16))) == 0) continue;
        // An element without the slot reads as kPropertyNotSet here and is compared like one that
        // has a value.
        if (GetInteger(static_cast<WPARAM>(r.slot), static_cast<LPARAM>(element)) != r.value) continue;
        AppendToHostList(list, element);
    }
    return LRESULT(list);
}

// Applies the limits of SetData, so that PutProperties accepts only what a request could have
// stored.
bool DataFits(int index, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    if (index == 0) return bytes.size() <= kMaxTextBytes && std::memchr(bytes.data(), 0, bytes.size()) != nullptr;
    return bytes.size() <= kMaxArrayBytes;
}

// Builds the same block as SetData: three bytes of data take seven, four for the length and then
// the data. The caller owns the block until it is put into the table.
uint8_t* CopyData(const std::vector<uint8_t>& bytes) {
    uint32_t length = static_cast<uint32_t>(bytes.size());
    auto* copy = static_cast<uint8_t*>(Host::Get().Allocate(length + 4, false));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, &length, 4);
    std::memcpy(copy + 4, bytes.data(), length);
    return copy;
}

}  // namespace

StoredProperties PropertiesOf(uint32_t element) {
    StoredProperties out;
    auto it = Table().find(element);
    if (it == Table().end()) return out;
    out.integers = it->second.slots;
    for (int index = 0; index < 2; ++index) {
        const uint8_t* data = it->second.data[index];
        if (data == nullptr) continue;
        // The length in front of the block gives the size of the copy and is itself left out, so
        // the result can be handed to PutProperties as it is.
        uint32_t length = 0;
        std::memcpy(&length, data, 4);
        (index == 0 ? out.text : out.array) = std::vector<uint8_t>(data + 4, data + 4 + length);
    }
    return out;
}

// Works in two stages: the checks and both allocations come first, and the table is touched only
// when nothing can be refused any more. A new check belongs before that point.
bool PutProperties(uint32_t element, const StoredProperties& properties) {
    if (!Known(element)) return false;
    for (const auto& [slot, value] : properties.integers)
        if (!IntegerSlot(slot) || value == kh::kPropertyNotSet) return false;
    if ((properties.text && !DataFits(0, *properties.text)) || (properties.array && !DataFits(1, *properties.array)))
        return false;
    uint8_t* copies[2] = {nullptr, nullptr};
    const std::optional<std::vector<uint8_t>>* given[2] = {&properties.text, &properties.array};
    for (int index = 0; index < 2; ++index) {
        if (!*given[index]) continue;
        copies[index] = CopyData(**given[index]);
        if (copies[index] == nullptr) {
            // If the array's copy fails, the text's copy may already exist and would be lost; if
            // the text's copy itself failed, there is nothing to release.
            if (copies[0] != nullptr) Host::Get().Release(copies[0]);
            return false;
        }
    }
    Properties& p = Table()[element];
    // The given slots are laid over the present ones. Slots and data that the argument does not
    // mention keep their values.
    for (const auto& [slot, value] : properties.integers) p.slots[slot] = value;
    for (int index = 0; index < 2; ++index) {
        if (copies[index] == nullptr) continue;
        ReleaseData(p, index);
        p.data[index] = copies[index];
    }
    return true;
}

void RegisterPropertyRequests(Host& host) {
    Table().clear();
    host.OnStop([] { Table().clear(); });
    // Properties leave with their element and pass to the record that
    // replaces it.
    DrawingModel& model = DrawingModel::Get();
    model.OnElementGone([](ElementHandle element) { Drop(element); });
    model.OnElementReplaced([](ElementHandle old, ElementHandle now) {
        auto it = Table().find(old);
        if (it == Table().end()) return;
        // The copy takes over the buffer pointers, and erasing the old entry frees nothing, so the
        // blocks pass to the new handle unchanged. Calling Drop here would free blocks that are
        // still in use.
        Properties moved = it->second;
        Table().erase(it);
        Table()[now] = moved;
    });
    host.On(msg::SetProperty, [](WPARAM, LPARAM lParam) { return SetInteger(lParam); });
    host.On(msg::GetProperty, GetInteger);
    host.On(msg::SetDataProperty, [](WPARAM, LPARAM lParam) { return SetData(lParam); });
    host.On(msg::GetDataProperty, GetData);
    host.On(msg::DeleteDataProperty, DeleteData);
    host.On(msg::FindByProperty, [](WPARAM, LPARAM lParam) {
        return FindByProperty(0, reinterpret_cast<const void*>(lParam));
    });
    host.On(msg::FindByPropertyIn, [](WPARAM, LPARAM lParam) {
        // Only the outer record is tested here; FindByProperty tests the search pointer inside it.
        // A scope of 0 searches the drawing, as the unscoped request does.
        if (lParam == 0) return LRESULT(0);
        kh::ScopedPropertySearch scoped;
        std::memcpy(&scoped, reinterpret_cast<const void*>(lParam), sizeof scoped);
        return FindByProperty(scoped.scope, scoped.search);
    });
}

}  // namespace simhost

/*
 * Keeps the element records of the simulated drawing in host memory, with a table entry per live
 * record that owns the separately held copies. NewRecord makes a zero-filled record, and Insert
 * and NewGroup build complete elements on top of it. SetString, SetSplineArrays and SetBlocks make
 * new copies before they release old ones, then update entry and record together, so a failed call
 * leaves both as they were. Overwrite and Insert rely on that to back out. Delete detaches an
 * element from its groups, releases its copies and ends in Forget, which clears the tables but not
 * the record block.
 */
#include "simhost/drawing_model.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "simhost/host.h"

namespace simhost {

using kovren::host::ElementRecord;
using kovren::host::SplineRecord;
using kovren::host::StoreRecordSize;
using kovren::host::TextRecord;

namespace {

// Used only to decide which block sizes NewRecord and ReplaceRecord accept; IsStorableRecord asks
// StoreRecordSize directly. A type known there but absent here would pass Insert's checks and then
// get no block, unless a listed type has the same size.
constexpr uint16_t kStorableTypes[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 21, 22, 26, 27, 28, 31, 32};
constexpr uint32_t kHostHeaderBytes = 16;

// Handles are 32 bits wide, so the round trip through Address and Pointer gives back the same
// pointer only for blocks whose address fits in 32 bits.
uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
template <class T>
T* Pointer(uint32_t address) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

// Tests a size without a type, because a new record is still zero-filled and has no type yet. For
// example 160 (type 21) and 54 (type 22) both pass.
bool IsStoreSize(uint32_t size) {
    for (uint16_t type : kStorableTypes)
        if (StoreRecordSize(type) == size) return true;
    return false;
}

// The type is the first field after the 16 host header bytes. Copying it out with memcpy lets the
// record sit at any alignment.
uint16_t TypeOfBytes(const void* record) {
    uint16_t type;
    std::memcpy(&type, static_cast<const uint8_t*>(record) + 16, sizeof type);
    return type;
}

// Length of a NUL-terminated string of at most kMaxTextBytes bytes with its
// terminator; 0 when there is none within that reach.
uint32_t TerminatedLength(const char* s) {
    // The terminator must lie within the first 4096 bytes, so the longest string has 4095
    // characters. "abc" gives 4 and an empty string gives 1, which keeps 0 free to mean refused.
    const void* end = std::memchr(s, 0, kMaxTextBytes);
    return end == nullptr ? 0 : static_cast<uint32_t>(static_cast<const char*>(end) - s) + 1;
}

// Gives null when the host has no memory left; the callers test for that and refuse the change.
// The caller owns the block until it is stored in an entry.
template <class T>
T* HostCopy(const T* source, uint32_t bytes) {
    void* block = Host::Get().Allocate(bytes, false);
    if (block != nullptr) std::memcpy(block, source, bytes);
    return static_cast<T*>(block);
}

void ReleaseBlock(void* block) {
    if (block != nullptr) Host::Get().Release(block);
}

struct SplineCounts {
    uint32_t knots, controls;
    bool rational;
};

// Reads a whole SplineRecord, so the caller must already know that the record is a spline; a
// shorter record would be read past its end.
SplineCounts CountsOf(const void* record) {
    SplineRecord s;
    std::memcpy(&s, record, sizeof s);
    return {s.knotCount, s.controlCount, (s.splineFlags & kovren::host::kSplineRational) != 0};
}

}  // namespace

// StoreRecordSize gives 0 for a type that cannot be stored, which refuses the record before its
// layer is looked at. The common part is read before the type is known, so `record` must have at
// least sizeof(ElementRecord) readable bytes.
bool IsStorableRecord(const void* record, uint32_t size) {
    if (record == nullptr) return false;
    ElementRecord common;
    std::memcpy(&common, record, sizeof common);
    uint32_t typeSize = StoreRecordSize(common.header.type);
    if (typeSize == 0 || (size != 0 && size != typeSize)) return false;
    kovren::host::LayerCode layer = common.header.layer;
    uint16_t type = common.header.type;
    // 0xFFFF lies above the valid layer range, so the two types that may leave the layer unset
    // have to be let through before the range test. A line with layer 1071 passes, one with 1072
    // or 0xFFFF does not.
    if ((type == kovren::host::kSymbolInstance || type == kovren::host::kPlacement) && layer == 0xFFFF) return true;
    return layer < kovren::host::kFirstInvalidLayer;
}

DrawingModel& DrawingModel::Get() {
    static DrawingModel model;
    return model;
}

// Releases no block: the entries are simply dropped, along with their pointers to the host copies.
// Ids start again at 1, so an id kept from before the call may name a different element
// afterwards.
void DrawingModel::Clear() {
    entries_.clear();
    byId_.clear();
    order_.clear();
    retired_.clear();
    nextId_ = 1;
    display_ = DisplayState{};
    store_ = StoreState{};
    goneHooks_.clear();
    replacedHooks_.clear();
}

// The pointer stays good while other entries are added or removed, as unordered_map does not move
// its elements, but it dies when this element's own entry is erased.
ElementEntry* DrawingModel::Entry(ElementHandle element) {
    auto it = entries_.find(element);
    return it == entries_.end() ? nullptr : &it->second;
}

const ElementEntry* DrawingModel::Find(ElementHandle element) const {
    auto it = entries_.find(element);
    return it == entries_.end() ? nullptr : &it->second;
}

bool DrawingModel::IsLive(ElementHandle element) const { return Find(element) != nullptr; }

ElementRecord* DrawingModel::Record(ElementHandle element) const {
    return IsLive(element) ? Pointer<ElementRecord>(element) : nullptr;
}

// Also gives 0 for a live record fresh from NewRecord until its type has been written, so the type
// checks in the setters refuse such a record.
uint16_t DrawingModel::Type(ElementHandle element) const {
    return IsLive(element) ? TypeOfBytes(Pointer<void>(element)) : 0;
}

uint32_t DrawingModel::IdOf(ElementHandle element) const {
    const ElementEntry* e = Find(element);
    return e == nullptr ? 0 : e->id;
}

ElementHandle DrawingModel::ById(uint32_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? 0 : it->second;
}

uint32_t DrawingModel::DocumentOf(ElementHandle element) const {
    const ElementEntry* e = Find(element);
    return e == nullptr ? 0 : e->document;
}

// The entry table has no order of its own, so the handles are sorted by id, which is the order of
// creation.
std::vector<ElementHandle> DrawingModel::Temporaries() const {
    std::vector<std::pair<uint32_t, ElementHandle>> found;
    for (const auto& [handle, entry] : entries_)
        if (entry.temporary) found.emplace_back(entry.id, handle);
    std::sort(found.begin(), found.end());
    std::vector<ElementHandle> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

ElementHandle DrawingModel::Resolve(uint32_t document, ElementHandle handle, uint32_t context) const {
    if (document != 0 && document != kDocumentHandle) return 0;
    if (IsLive(handle)) return handle;
    // A non-zero context settles the answer even when no element has that id: handle -1 with an
    // unknown context gives 0, not the newest element. Temporary records can be found this way
    // too, since they are in the id table, while -1 reaches only the drawing order.
    if (context != 0) return ById(context);
    if (handle == 0xFFFFFFFFu && !order_.empty()) return order_.back();
    return 0;
}

// Only the block and its bookkeeping are made here. The type field is still 0, and the caller must
// write it before Overwrite, AddMember or the part setters will accept the record.
ElementHandle DrawingModel::NewRecord(uint32_t size, bool temporary) {
    if (!IsStoreSize(size)) return 0;
    void* block = Host::Get().Allocate(size, false);
    if (block == nullptr) return 0;
    std::memset(block, 0, size);
    ElementHandle handle = Address(block);
    ElementEntry entry;
    entry.id = nextId_++;
    entry.handle = handle;
    entry.size = size;
    entry.temporary = temporary;
    entries_[handle] = entry;
    byId_[entry.id] = handle;
    if (!temporary) order_.push_back(handle);
    return handle;
}

// The old block is retired and not released, so the new block has a different address and old and
// new keys cannot collide in the tables below. When the sizes differ the new record is all zero,
// type and part pointers included, although its entry still owns the old copies.
ElementHandle DrawingModel::ReplaceRecord(ElementHandle old, uint32_t size) {
    ElementEntry* previous = Entry(old);
    if (previous == nullptr || !IsStoreSize(size)) return 0;
    void* block = Host::Get().Allocate(size, false);
    if (block == nullptr) return 0;
    // The replacing record starts as the one it replaces when their sizes
    // agree, so a replacement the library leaves unfinished changes nothing.
    if (previous->size == size)
        std::memcpy(block, Pointer<void>(old), size);
    else
        std::memset(block, 0, size);
    ElementHandle handle = Address(block);
    // A copy by value, because erasing the old entry below would leave `previous` dangling.
    ElementEntry entry = *previous;  // id, group, members and the host copies move over
    entry.handle = handle;
    entry.size = size;
    entries_.erase(old);
    entries_[handle] = entry;
    byId_[entry.id] = handle;
    // Replacing in place keeps the position in the drawing order, and likewise the position in the
    // owner's member list below.
    std::replace(order_.begin(), order_.end(), old, handle);
    // An ungrouped element has group 0. That is not the handle of any entry, so the lookup gives
    // null and the step is skipped.
    if (ElementEntry* owner = Entry(entry.group))
        std::replace(owner->members.begin(), owner->members.end(), old, handle);
    for (ElementHandle member : entry.members)
        if (ElementEntry* m = Entry(member)) m->group = handle;
    retired_.push_back(old);
    // Moves a per-element value to the new key and does nothing when the old handle had none, so
    // defaults such as "no highlight" stay expressed by absence.
    auto move = [](auto& table, auto key, auto newKey) {
        auto it = table.find(key);
        if (it == table.end()) return;
        auto value = it->second;
        table.erase(it);
        table[newKey] = value;
    };
    move(store_.compositeValues, old, handle);
    move(store_.endScales, std::make_pair(old, 0), std::make_pair(handle, 0));
    move(store_.endScales, std::make_pair(old, 1), std::make_pair(handle, 1));
    move(display_.highlighted, old, handle);
    if (display_.painted.erase(old) != 0) display_.painted.insert(handle);
    // Runs last, when every table already names the new handle. A hook that looks up the old one
    // finds nothing.
    for (auto& hook : replacedHooks_) hook(old, handle);
    return handle;
}

// The stored record must already have its type, since the contents are compared with it.
// Everything that can be refused without allocating is checked before the first byte is written.
bool DrawingModel::Overwrite(ElementHandle element, const void* contents) {
    ElementEntry* entry = Entry(element);
    if (entry == nullptr || contents == nullptr) return false;
    uint8_t* record = Pointer<uint8_t>(element);
    uint16_t type = TypeOfBytes(record);
    if (TypeOfBytes(contents) != type || !IsStorableRecord(contents, entry->size)) return false;

    // A stored text always has its string; a spline keeps arrays that fit
    // its counts: new counts come with new arrays.
    TextRecord text{};
    SplineRecord spline{};
    if (type == kovren::host::kText) {
        std::memcpy(&text, contents, sizeof text);
        // A pointer equal to the host's own copy needs no length check, because SetString measured
        // that string when it made the copy.
        if (text.string == nullptr || (text.string != entry->string && TerminatedLength(text.string) == 0))
            return false;
    } else if (type == kovren::host::kSpline) {
        std::memcpy(&spline, contents, sizeof spline);
        SplineCounts now = CountsOf(contents);
        SplineCounts before = CountsOf(record);
        bool sameArrays = spline.knots == entry->knots && spline.weights == entry->weights &&
                          spline.controlPoints == entry->controlPoints;
        bool sameCounts =
            now.knots == before.knots && now.controls == before.controls && now.rational == before.rational;
        // The arrays were sized for the old counts. Going from 4 to 5 control points with the same
        // three pointers would make a reader run past the end of the copy.
        if (sameArrays && !sameCounts) return false;
        if (spline.knots == nullptr || spline.controlPoints == nullptr || (now.rational && spline.weights == nullptr))
            return false;
    }

    // Kept for undoing: the setters below can still run out of memory after the new geometry and
    // counts have been written.
    uint8_t saved[kovren::host::kElementBufferSize];
    std::memcpy(saved, record, entry->size);
    std::memcpy(record + kHostHeaderBytes, static_cast<const uint8_t*>(contents) + kHostHeaderBytes,
                entry->size - kHostHeaderBytes);
    // The stored record points at the host's copies until new ones are made.
    bool ok = true;
    if (type == kovren::host::kText) {
        std::memcpy(record + offsetof(TextRecord, string), &entry->string, sizeof(char*));
        ok = SetString(element, text.string);
    } else if (type == kovren::host::kSpline) {
        SplineRecord* stored = reinterpret_cast<SplineRecord*>(record);
        // The counts are already the new ones here, and SetSplineArrays reads them from the stored
        // record to size its copies. The pointers go back to the host's arrays so that the record
        // does not refer to the caller's memory if the setter fails.
        stored->knots = entry->knots;
        stored->weights = entry->weights;
        stored->controlPoints = entry->controlPoints;
        ok = SetSplineArrays(element, spline.knots, spline.weights, spline.controlPoints);
    } else if (type == kovren::host::kBoxedData) {
        void* blocks[3];
        std::memcpy(blocks, static_cast<const uint8_t*>(contents) + offsetof(kovren::host::BoxedDataRecord, blocks),
                    sizeof blocks);
        std::memcpy(record + offsetof(kovren::host::BoxedDataRecord, blocks), entry->blocks, sizeof blocks);
        ok = SetBlocks(element, blocks);
    }
    // Restoring the record is enough, because a setter that fails leaves the entry and its copies
    // untouched, and the saved bytes hold the pointers to them.
    if (!ok) std::memcpy(record, saved, entry->size);
    return ok;
}

// Leaves the entry's pointers null but does not touch the record, which may still hold the old
// addresses; Delete clears a text's and a spline's pointers before calling this.
void DrawingModel::ReleaseParts(ElementEntry& entry) {
    ReleaseBlock(entry.string);
    ReleaseBlock(entry.knots);
    ReleaseBlock(entry.weights);
    ReleaseBlock(entry.controlPoints);
    entry.string = nullptr;
    entry.knots = entry.weights = nullptr;
    entry.controlPoints = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Size 0 marks an address that belongs to the caller, which must not be released here.
        if (entry.blockSizes[i] != 0) ReleaseBlock(entry.blocks[i]);
        entry.blocks[i] = nullptr;
        entry.blockSizes[i] = 0;
    }
}

// Only clears tables: group links and host copies must have been dealt with before, since the
// entry that knows them is lost. The entry is erased last because its id is needed first.
void DrawingModel::Forget(ElementHandle element) {
    ElementEntry* entry = Entry(element);
    if (entry == nullptr) return;
    byId_.erase(entry->id);
    order_.erase(std::remove(order_.begin(), order_.end(), element), order_.end());
    display_.painted.erase(element);
    display_.highlighted.erase(element);
    store_.compositeValues.erase(element);
    store_.endScales.erase({element, 0});
    store_.endScales.erase({element, 1});
    retired_.push_back(element);
    entries_.erase(element);
}

bool DrawingModel::Delete(ElementHandle element) {
    ElementEntry* entry = Entry(element);
    if (entry == nullptr) return false;
    // The hooks run while the record, its group links and its copies are all intact, so they can
    // still read everything about the element.
    for (auto& hook : goneHooks_) hook(element);
    entry = Entry(element);  // a hook may have changed the table
    if (entry == nullptr) return false;
    if (entry->group != 0) RemoveMember(entry->group, element);
    // Members are reached through the table, so one that is no longer live is skipped. The others
    // stay in the drawing order as ungrouped elements.
    for (ElementHandle member : entry->members)
        if (ElementEntry* m = Entry(member)) m->group = 0;
    entry->members.clear();
    // The record no longer points at the copies it loses.
    uint16_t type = Type(element);
    uint8_t* record = Pointer<uint8_t>(element);
    if (type == kovren::host::kText) std::memset(record + offsetof(TextRecord, string), 0, sizeof(char*));
    if (type == kovren::host::kSpline) std::memset(record + offsetof(SplineRecord, knots), 0, 3 * sizeof(void*));
    ReleaseParts(*entry);
    Forget(element);
    return true;
}

// Parts are checked before the block is made, so refused input uses up no id and triggers no
// hooks. The new entry owns no parts yet, so the setters copy whatever the record points at.
ElementHandle DrawingModel::Insert(const void* record, const uint32_t* blockSizes) {
    if (!IsStorableRecord(record)) return 0;
    uint16_t type = TypeOfBytes(record);
    uint32_t size = StoreRecordSize(type);
    TextRecord text{};
    SplineRecord spline{};
    if (type == kovren::host::kText) {
        std::memcpy(&text, record, sizeof text);
        if (text.string == nullptr || TerminatedLength(text.string) == 0) return 0;
    }
    if (type == kovren::host::kSpline) {
        std::memcpy(&spline, record, sizeof spline);
        SplineCounts n = CountsOf(record);
        if (n.knots == 0 || n.controls == 0 || spline.knots == nullptr || spline.controlPoints == nullptr ||
            (n.rational && spline.weights == nullptr))
            return 0;
    }
    ElementHandle handle = NewRecord(size, false);
    if (handle == 0) return 0;
    uint8_t* stored = Pointer<uint8_t>(handle);
    std::memcpy(stored, record, size);
    // Clears bytes 4 to 15; bytes 0 to 3 and everything from the type at byte 16 onwards come from
    // the caller.
    std::memset(stored + 4, 0, kHostHeaderBytes - 4);  // the header flags stay, the host's bytes are its own
    bool ok = true;
    if (type == kovren::host::kText) {
        std::memset(stored + offsetof(TextRecord, string), 0, sizeof(char*));
        ok = SetString(handle, text.string);
    } else if (type == kovren::host::kSpline) {
        std::memset(stored + offsetof(SplineRecord, knots), 0, 3 * sizeof(void*));
        ok = SetSplineArrays(handle, spline.knots, spline.weights, spline.controlPoints);
    } else if (type == kovren::host::kBoxedData) {
        void* blocks[3];
        std::memcpy(blocks, static_cast<const uint8_t*>(record) + offsetof(kovren::host::BoxedDataRecord, blocks),
                    sizeof blocks);
        std::memset(stored + offsetof(kovren::host::BoxedDataRecord, blocks), 0, 3 * sizeof(void*));
        // Without sizes the three pointers stay null. With them, a block whose size is 0 and which
        // is not a host block is kept as the caller's address.
        if (blockSizes != nullptr) ok = SetBlocks(handle, blocks, blockSizes);
    }
    if (!ok) {
        // Only a part that could not be copied leads here. Delete runs the gone hooks for this
        // handle although no caller has seen it, and its id is not given out again.
        Delete(handle);
        return 0;
    }
    return handle;
}

bool DrawingModel::SetString(ElementHandle text, const char* string) {
    ElementEntry* entry = Entry(text);
    if (entry == nullptr || Type(text) != kovren::host::kText) return false;
    char* copy = nullptr;
    if (string != nullptr) {
        // The host's own copy handed back, as happens when a record is read, edited and written
        // again. Nothing has to change, and no memory is needed.
        if (string == entry->string) return true;
        uint32_t length = TerminatedLength(string);
        if (length == 0) return false;
        copy = HostCopy(string, length);
        if (copy == nullptr) return false;
    }
    // Released only after the new copy exists, so `string` may point into the middle of the old
    // one.
    ReleaseBlock(entry->string);
    entry->string = copy;
    std::memcpy(Pointer<uint8_t>(text) + offsetof(TextRecord, string), &copy, sizeof copy);
    return true;
}

// The counts come from the stored record, so they must be written before this call, as Insert and
// Overwrite do. For a spline that is not rational, `weights` is ignored and an earlier copy of the
// weights is released.
bool DrawingModel::SetSplineArrays(ElementHandle element, const double* knots, const double* weights,
                                   const Point2D* controlPoints) {
    ElementEntry* entry = Entry(element);
    if (entry == nullptr || Type(element) != kovren::host::kSpline) return false;
    SplineRecord* record = Pointer<SplineRecord>(element);
    double* newKnots = nullptr;
    double* newWeights = nullptr;
    Point2D* newControls = nullptr;
    if (knots != nullptr || weights != nullptr || controlPoints != nullptr) {
        SplineCounts n = CountsOf(record);
        if (n.knots == 0 || n.controls == 0 || knots == nullptr || controlPoints == nullptr ||
            (n.rational && weights == nullptr))
            return false;
        // An array that already is the host's copy is kept as it is, so a caller can change one
        // array and pass the other two back.
        auto copy = [](auto* source, auto* current, uint32_t bytes, bool& failed) {
            using T = std::remove_const_t<std::remove_pointer_t<decltype(source)>>;
            if (source == current) return const_cast<T*>(source);
            T* made = HostCopy(source, bytes);
            if (made == nullptr) failed = true;
            return made;
        };
        bool failed = false;
        // A knot and a weight take 8 bytes, a control point 16, and there is one weight per
        // control point. A rational spline with 8 knots and 4 control points needs 64, 32 and 64
        // bytes.
        newKnots = copy(knots, entry->knots, n.knots * 8, failed);
        if (n.rational) newWeights = copy(weights, entry->weights, n.controls * 8, failed);
        newControls = copy(controlPoints, entry->controlPoints, n.controls * 16, failed);
        if (failed) {
            // Frees only what this call allocated; an array equal to the entry's is still in use
            // by the record. The one that failed is null, which ReleaseBlock ignores.
            if (newKnots != entry->knots) ReleaseBlock(newKnots);
            if (newWeights != entry->weights) ReleaseBlock(newWeights);
            if (newControls != entry->controlPoints) ReleaseBlock(newControls);
            return false;
        }
    }
    // From here on nothing can fail, so the old arrays may go. An array that was kept is the same
    // pointer on both sides and is not released.
    if (entry->knots != newKnots) ReleaseBlock(entry->knots);
    if (entry->weights != newWeights) ReleaseBlock(entry->weights);
    if (entry->controlPoints != newControls) ReleaseBlock(entry->controlPoints);
    entry->knots = newKnots;
    entry->weights = newWeights;
    entry->controlPoints = newControls;
    record->knots = newKnots;
    record->weights = newWeights;
    record->controlPoints = newControls;
    return true;
}

// All copies are made before any old block is released, so the blocks of the same element may be
// passed in a different order.
bool DrawingModel::SetBlocks(ElementHandle element, void* const blocks[3], const uint32_t* sizes) {
    ElementEntry* entry = Entry(element);
    if (entry == nullptr || Type(element) != kovren::host::kBoxedData || blocks == nullptr) return false;
    Host& host = Host::Get();
    void* made[3] = {nullptr, nullptr, nullptr};
    uint32_t madeSizes[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        void* block = blocks[i];
        if (block == nullptr) continue;
        if (block == entry->blocks[i]) {
            // The size is carried over too: it records whether the block is owned, and a kept
            // caller's address must stay at 0.
            made[i] = block;
            madeSizes[i] = entry->blockSizes[i];
            continue;
        }
        // The host's own size wins over the one in `sizes`, so a host block is copied whole even
        // if the caller gives a smaller number.
        uint32_t bytes = host.IsBlock(block) ? host.BlockSize(block) : (sizes != nullptr ? sizes[i] : 0);
        if (bytes == 0) {
            made[i] = block;  // of unknown size: the caller's address stays
            continue;
        }
        made[i] = HostCopy(static_cast<const uint8_t*>(block), bytes);
        madeSizes[i] = bytes;
        if (made[i] == nullptr) {
            // Earlier blocks of this call are freed if they are new copies; size 0 means a
            // caller's address, and a match with the entry means the record still uses it.
            for (int j = 0; j < i; ++j)
                if (madeSizes[j] != 0 && made[j] != entry->blocks[j]) ReleaseBlock(made[j]);
            return false;
        }
    }
    auto* record = Pointer<kovren::host::BoxedDataRecord>(element);
    for (int i = 0; i < 3; ++i) {
        if (entry->blockSizes[i] != 0 && entry->blocks[i] != made[i]) ReleaseBlock(entry->blocks[i]);
        entry->blocks[i] = made[i];
        entry->blockSizes[i] = madeSizes[i];
        record->blocks[i] = made[i];
    }
    return true;
}

ElementHandle DrawingModel::NewGroup(uint16_t type, const std::vector<ElementHandle>& members) {
    if (type != kovren::host::kGroup && type != kovren::host::kDimensionGroup) return 0;
    ElementHandle group = NewRecord(StoreRecordSize(type), false);
    if (group == 0) return 0;
    // Written before the members are added, because AddMember recognises a group by the type in
    // its record and would refuse them all while it is 0.
    std::memcpy(Pointer<uint8_t>(group) + 16, &type, sizeof type);
    for (ElementHandle member : members) AddMember(group, member);
    return group;
}

bool DrawingModel::AddMember(ElementHandle group, ElementHandle element) {
    ElementEntry* g = Entry(group);
    ElementEntry* e = Entry(element);
    if (g == nullptr || e == nullptr || g->temporary || e->temporary || e->group != 0) return false;
    uint16_t type = Type(group);
    if (type != kovren::host::kGroup && type != kovren::host::kDimensionGroup) return false;
    // Walks from the group up through its owners. With group B inside group A, adding A to B meets
    // A on the second step and is refused. This keeps the chain free of loops, so the walk ends.
    for (ElementHandle owner = group; owner != 0; owner = OwningGroup(owner))
        if (owner == element) return false;
    g->members.push_back(element);
    e->group = group;
    return true;
}

// Needs the element's own link to name this group, so a wrong group changes nothing. The remaining
// members keep their order.
bool DrawingModel::RemoveMember(ElementHandle group, ElementHandle element) {
    ElementEntry* g = Entry(group);
    ElementEntry* e = Entry(element);
    if (g == nullptr || e == nullptr || e->group != group) return false;
    g->members.erase(std::remove(g->members.begin(), g->members.end(), element), g->members.end());
    e->group = 0;
    return true;
}

bool DrawingModel::Dissolve(ElementHandle group) {
    // Members gives null only for something that is not a live group, so an empty group can be
    // dissolved as well.
    if (Members(group) == nullptr) return false;
    return Delete(group);
}

// The result points into the group's entry and changes with it. Copy the list before adding,
// removing or deleting members while going through it.
const std::vector<ElementHandle>* DrawingModel::Members(ElementHandle group) const {
    const ElementEntry* g = Find(group);
    if (g == nullptr) return nullptr;
    uint16_t type = Type(group);
    if (type != kovren::host::kGroup && type != kovren::host::kDimensionGroup) return nullptr;
    return &g->members;
}

ElementHandle DrawingModel::OwningGroup(ElementHandle element) const {
    const ElementEntry* e = Find(element);
    return e == nullptr ? 0 : e->group;
}

}  // namespace simhost

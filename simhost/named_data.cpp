/*
 * Keeps named byte records for each owner in a map of lists, and gives out either copies of them
 * or pointers to the stored records themselves. Each entry pairs a record with the byte vector its
 * data pointer refers to, so the two have to change together. An owner is in the map only while it
 * holds a record: adding the first one creates the entry and removing the last one erases it.
 */
#include "simhost/named_data.h"

#include <cstring>

namespace simhost {

using kovren::host::kUserAttributeNameSize;
using kovren::host::UserAttributeRecord;

NamedDataStore& NamedDataStore::Get() {
    static NamedDataStore store;
    return store;
}

bool NamedDataStore::Put(const Owner& owner, int32_t id, const std::string& name, const void* data, size_t size) {
    // One byte stays free for the terminator. A name with a zero inside is refused because lookups
    // compare against the record's zero-terminated name and would not find it again.
    if (name.empty() || name.size() >= kUserAttributeNameSize || name.find('\0') != std::string::npos) return false;
    if (size > static_cast<size_t>(kMaxNamedDataBytes) || (size > 0 && data == nullptr)) return false;
    // This creates a missing owner, so it comes after the checks; a refused call leaves no empty
    // list behind.
    std::list<Stored>& records = owners_[owner];
    Stored* slot = nullptr;
    for (Stored& s : records)
        if (s.record.id == id && name == s.record.name) slot = &s;
    if (slot == nullptr) {
        // A list node stays where it is when others are added or removed, so pointers from Find
        // and FindAll survive later additions.
        records.emplace_back();
        slot = &records.back();
        std::memset(&slot->record, 0, sizeof slot->record);
        slot->record.id = id;
        std::memcpy(slot->record.name, name.data(), name.size());
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    slot->data.assign(bytes, bytes + size);
    slot->record.length = static_cast<int32_t>(size);
    // Assigning may have moved the bytes, so the pointer is set anew each time; empty data gives
    // null.
    slot->record.data = slot->data.empty() ? nullptr : slot->data.data();
    return true;
}

bool NamedDataStore::Remove(const Owner& owner, int32_t id, const std::string& name) {
    auto it = owners_.find(owner);
    if (it == owners_.end()) return false;
    for (auto s = it->second.begin(); s != it->second.end(); ++s) {
        if (s->record.id == id && name == s->record.name) {
            it->second.erase(s);
            if (it->second.empty()) owners_.erase(it);
            return true;
        }
    }
    return false;
}

void NamedDataStore::RemoveAll(const Owner& owner) { owners_.erase(owner); }

std::vector<NamedDatum> NamedDataStore::Records(const Owner& owner) const {
    std::vector<NamedDatum> out;
    auto it = owners_.find(owner);
    if (it == owners_.end()) return out;
    for (const Stored& s : it->second) out.push_back(NamedDatum{s.record.id, s.record.name, s.data});
    return out;
}

std::vector<NamedDataStore::Owner> NamedDataStore::Owners() const {
    std::vector<Owner> out;
    for (const auto& [owner, records] : owners_) out.push_back(owner);
    return out;
}

UserAttributeRecord* NamedDataStore::Find(const Owner& owner, int32_t id, const std::string& name) {
    auto it = owners_.find(owner);
    if (it == owners_.end()) return nullptr;
    for (Stored& s : it->second)
        if (s.record.id == id && name == s.record.name) return &s.record;
    return nullptr;
}

std::vector<UserAttributeRecord*> NamedDataStore::FindAll(const Owner& owner, int32_t id) {
    std::vector<UserAttributeRecord*> out;
    auto it = owners_.find(owner);
    if (it == owners_.end()) return out;
    for (Stored& s : it->second)
        if (s.record.id == id) out.push_back(&s.record);
    return out;
}

void NamedDataStore::MoveOwner(uint32_t from, uint32_t to) {
    auto it = owners_.find(OfElement(from));
    if (it == owners_.end() || from == to) return;
    // Moving the list keeps its nodes and their byte buffers in place, so record pointers stay
    // valid. Records the target already held are discarded, not merged.
    std::list<Stored> records = std::move(it->second);
    owners_.erase(it);
    owners_[OfElement(to)] = std::move(records);
}

}  // namespace simhost

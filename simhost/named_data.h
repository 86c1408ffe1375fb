// Named data records on elements, groups and the drawing, as the simulated
// host keeps them.
//
// Each owner holds its records in the order they were first added; adding a
// record with the id and name of one it holds replaces that record's data in
// place. Elements and groups are owned by their handle (class 1 and class 3
// name the same records; class 3 only a group); the drawing by its document.
// The records of an element go with it when it leaves the drawing, and move
// to the record that replaces it.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/named_data.h"

namespace simhost {

constexpr int32_t kMaxNamedDataBytes = 1 << 20;  // a larger record is refused

struct NamedDatum {
    int32_t id = 0;
    std::string name;
    std::vector<uint8_t> data;
};

class NamedDataStore {
public:
    static NamedDataStore& Get();

    // An owner: an element or group handle, or the drawing.
    struct Owner {
        bool drawing = false;
        uint32_t handle = 0;  // element or group; the document for the drawing
        bool operator<(const Owner& o) const { return std::pair(drawing, handle) < std::pair(o.drawing, o.handle); }
    };
    static Owner OfElement(uint32_t handle) { return Owner{false, handle}; }
    static Owner OfDrawing(uint32_t document) { return Owner{true, document}; }

    // Add or replace; false (no change) for an empty name, a name of 34
    // bytes or more, or data above kMaxNamedDataBytes.
    bool Put(const Owner& owner, int32_t id, const std::string& name, const void* data, size_t size);
    bool Remove(const Owner& owner, int32_t id, const std::string& name);
    void RemoveAll(const Owner& owner);
    // The owner's records in order (empty for none).
    std::vector<NamedDatum> Records(const Owner& owner) const;
    // Every owner that holds records, in handle order.
    std::vector<Owner> Owners() const;

    // The host's own record of a datum (for the find request), or null.
    kovren::host::UserAttributeRecord* Find(const Owner& owner, int32_t id, const std::string& name);
    std::vector<kovren::host::UserAttributeRecord*> FindAll(const Owner& owner, int32_t id);

    void Clear() { owners_.clear(); }
    void MoveOwner(uint32_t from, uint32_t to);

private:
    struct Stored {
        kovren::host::UserAttributeRecord record;
        std::vector<uint8_t> data;
    };
    std::map<Owner, std::list<Stored>> owners_;
};

}  // namespace simhost

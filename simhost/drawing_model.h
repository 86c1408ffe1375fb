// The simulated host's drawing: the stored element records, their separately
// held parts, their order, groups, and what the views were asked to show.
//
// Records live in host memory (Host::Allocate, not counted as library
// memory); an element's handle is the address of its stored record, so the
// library reads a stored record directly through its handle. The host keeps
// its own copies of a text's string, of a spline's three arrays and of the
// data blocks of a boxed-data element, and points the stored record at them.
//
// Every element gets an id (1, 2, ... in the order of creation, never used
// again) by which scenario and drawing files name it. The drawing order is
// the order of creation; a replaced record takes the place, id and group of
// the one it replaces. Temporary records (the temporary store) have ids too
// but are not part of the drawing order, are never group members, and are
// not saved.
//
// A deleted record leaves the drawing, its group and the id table, but its
// block stays allocated (and its handle unknown to every lookup) until the
// host stops, so a stale handle never reaches freed memory.
//
// The model belongs to the running host: Host::Start clears it, Host::Stop
// drops it with the host's memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/point.h"
#include "host/element_records.h"

namespace simhost {

using kovren::geometry::Point2D;
using ElementHandle = uint32_t;

// The handle of the host's one document (the answer of 1842).
constexpr uint32_t kDocumentHandle = 0x00D0C001;

// The longest string the host takes for a text, terminator included; a
// string without a terminator within this many bytes is refused.
constexpr uint32_t kMaxTextBytes = 4096;

// The host's bookkeeping of one stored record.
struct ElementEntry {
    uint32_t id = 0;
    ElementHandle handle = 0;
    uint32_t size = 0;  // bytes of the record block
    uint32_t document = kDocumentHandle;
    bool temporary = false;
    ElementHandle group = 0;              // owning group, 0 for none
    std::vector<ElementHandle> members;  // of a group (type 21 or 22), in order
    // The host's copies that the record points at (null when not set).
    char* string = nullptr;
    double* knots = nullptr;
    double* weights = nullptr;
    Point2D* controlPoints = nullptr;
    void* blocks[3] = {nullptr, nullptr, nullptr};
    uint32_t blockSizes[3] = {0, 0, 0};  // of the host's copy; 0 for a block kept as the caller's address
};

// What the library asked the views to do, in order.
struct DrawEvent {
    enum Kind {
        Draw,          // 2074 with a stored record
        DrawUnstored,  // 2078 with a record that is not stored
        DrawObject,    // 2352 / 2354
    };
    Kind kind = Draw;
    ElementHandle record = 0;  // stored record, or the address sent
    uint32_t id = 0;           // the element's id, 0 when not stored
    bool erase = false;        // erase mode was set in the record's header
    bool hidden = false;       // the hidden flag was set (nothing is painted)
    uint16_t colour = 0;       // the record's colour and line type at the time
    uint8_t lineType = 0;
    uint32_t wParam = 0;
};

struct DisplayState {
    std::vector<DrawEvent> events;
    // Elements whose picture is on the views: drawn and not erased since.
    std::set<ElementHandle> painted;
    // Highlight mode per element (1 on, 2 the host's third mode); absent = off.
    std::map<ElementHandle, int> highlighted;
    std::string messageLine;  // 1554 wParam 0 (and 6)
    std::string titleText;    // 1554 wParam 2
    std::vector<std::string> messageHistory;
    int redraws = 0;          // views redrawn (1704)
    uint32_t firstOverride = 0xFFFF;   // 2206 wParam 1
    uint32_t secondOverride = 0xFFFF;  // 2206 wParam 11
};

// The element store's own settings and per-element records that are not in
// the element records (element_requests.cpp answers with them).
struct StoreState {
    uint16_t layerOverride = 0;    // 2405 wParam 3; 0 = none
    bool changeRecording = false;  // 2241
    std::map<uint32_t, uint32_t> layerOptions;  // 2405 wParam 4, 8, 11 (previous values answered)
    // 2311: the host's factor per terminator kind.
    double terminatorFactors[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // 1941 wParam 4: first, second and third size per kind.
    double terminatorSizes[16][3] = {};
    // 2310 wParam 4 and 5: the stored scale of an element's end (1.0 when none).
    std::map<std::pair<ElementHandle, int>, double> endScales;
    // 2344 and 2346: composite values per element; 2347 the refresh mode.
    std::map<ElementHandle, int16_t> compositeValues;
    int32_t compositeRefreshMode = 0;
    int compositeRefreshes = 0;
    int messageRequestAnswer = 0;  // 1985: 1 when the host shows the text itself
};

class DrawingModel {
public:
    static DrawingModel& Get();

    // Forgets every record, the display state and the hooks (the host
    // releases the records' memory itself when it stops). The host's stop
    // does this; families register their hooks again when the host starts.
    void Clear();

    // -- Creating and removing records --------------------------------------

    // A zero-filled record block of `size` bytes, the size of some storable
    // type; 0 for any other size or when memory runs out. A permanent record
    // joins the end of the drawing order.
    ElementHandle NewRecord(uint32_t size, bool temporary);
    // A new block for the record that replaces `old` (same temporary state):
    // it starts as a copy of old when the sizes agree (else zero-filled) and
    // takes old's place in the order, its id, its group and members, its
    // host copies (until new ones are set), composite value, end scales and
    // display state. Old's handle is unknown from then on. 0 when old is not
    // live or the size is wrong.
    ElementHandle ReplaceRecord(ElementHandle old, uint32_t size);
    // Overwrites a stored record from `contents`, keeping the host's own
    // header bytes 0 to 15. Refused (false, no change) when the contents are
    // not of the stored type or their layer code is not valid.
    bool Overwrite(ElementHandle element, const void* contents);
    // Removes a record: from its group, and a group's members become
    // ungrouped (they stay in the drawing). Host copies are released.
    bool Delete(ElementHandle element);

    // A whole element in one step (drawing files, test set-up): validates the
    // record (storable type, layer code below 1072 except 0xFFFF of a
    // placement record or a symbol instance, a text's string present and terminated, a spline's arrays
    // present), copies it and its separately held parts. `blockSizes` gives
    // the bytes of a boxed-data element's three blocks (null: blocks are not
    // copied, the record keeps null). Returns the handle or 0.
    ElementHandle Insert(const void* record, const uint32_t* blockSizes = nullptr);

    // -- Separately held parts ---------------------------------------------

    // The host's copy of a text's string; the record's string pointer (+220)
    // points at it. Null releases the copy. False (no change) for a record
    // that is not a text or a string without a terminator within
    // kMaxTextBytes.
    bool SetString(ElementHandle text, const char* string);
    // Copies of a spline's arrays, with the counts of the stored record; the
    // record's pointers point at the copies. All null releases them. False
    // (no change) when a needed array is null or the record is no spline.
    bool SetSplineArrays(ElementHandle spline, const double* knots, const double* weights,
                         const Point2D* controlPoints);
    // Copies of a boxed-data element's three blocks. A block that is a host
    // memory block is copied whole; `sizes` (may be null) gives the bytes of
    // the others; a block of unknown size is kept as the caller's address.
    // All null releases them.
    bool SetBlocks(ElementHandle boxed, void* const blocks[3], const uint32_t* sizes = nullptr);

    // -- Looking up ------------------------------------------------------

    bool IsLive(ElementHandle element) const;
    const ElementEntry* Find(ElementHandle element) const;
    // The stored record, null for a handle the host does not know.
    kovren::host::ElementRecord* Record(ElementHandle element) const;
    uint16_t Type(ElementHandle element) const;  // 0 when unknown
    uint32_t IdOf(ElementHandle element) const;  // 0 when unknown
    ElementHandle ById(uint32_t id) const;       // 0 when unknown
    uint32_t DocumentOf(ElementHandle element) const;  // 0 when unknown
    // Live permanent elements in drawing order (groups and members alike).
    const std::vector<ElementHandle>& Order() const { return order_; }
    std::vector<ElementHandle> Temporaries() const;
    // The host's answer to 2037 {document; handle; context}: a known handle
    // is itself; else a non-zero context names the element with that id;
    // else the handle -1 names the newest element of the drawing. The
    // document must be the element's (0 = the current one). 0 otherwise.
    ElementHandle Resolve(uint32_t document, ElementHandle handle, uint32_t context) const;

    // -- Groups ------------------------------------------------------------

    // A new group record (type 21, 160 bytes, or type 22, 54 bytes) at the
    // end of the order, holding the given members in order; members that
    // cannot join (see AddMember) are skipped. 0 for another type.
    ElementHandle NewGroup(uint16_t type, const std::vector<ElementHandle>& members);
    // False when the group is not a live group, the element is not a live
    // permanent element, already has a group, or is the group or one of its
    // owners.
    bool AddMember(ElementHandle group, ElementHandle element);
    bool RemoveMember(ElementHandle group, ElementHandle element);
    // The members become ungrouped and the group record is deleted.
    bool Dissolve(ElementHandle group);
    const std::vector<ElementHandle>* Members(ElementHandle group) const;
    ElementHandle OwningGroup(ElementHandle element) const;

    // -- Hooks for families that keep state per element -----------------------

    // Called when an element leaves the drawing (deleted, or its group
    // dissolved for the group record), with its handle still readable.
    void OnElementGone(std::function<void(ElementHandle)> hook) { goneHooks_.push_back(std::move(hook)); }
    // Called when a record replaces another (old handle, new handle).
    void OnElementReplaced(std::function<void(ElementHandle, ElementHandle)> hook) {
        replacedHooks_.push_back(std::move(hook));
    }

    // -- Views -------------------------------------------------------------

    DisplayState& Display() { return display_; }
    StoreState& Store() { return store_; }

private:
    ElementEntry* Entry(ElementHandle element);
    void ReleaseParts(ElementEntry& entry);
    void Forget(ElementHandle element);

    std::unordered_map<ElementHandle, ElementEntry> entries_;
    std::map<uint32_t, ElementHandle> byId_;
    std::vector<ElementHandle> order_;
    std::vector<ElementHandle> retired_;  // deleted blocks kept until the host stops
    uint32_t nextId_ = 1;
    DisplayState display_;
    StoreState store_;
    std::vector<std::function<void(ElementHandle)>> goneHooks_;
    std::vector<std::function<void(ElementHandle, ElementHandle)>> replacedHooks_;
};

// Whether a record may be stored: a storable type whose size is `size` (0:
// any storable size), and a layer code below 1072 (0xFFFF, "not set", for
// placement records and symbol instances).
bool IsStorableRecord(const void* record, uint32_t size = 0);

}  // namespace simhost

/*
 * Creates groups through host requests and edits their membership one element at a time. Creation
 * has two steps: the host makes the group from an element list and returns its handle, then the
 * caller's record is written over the stored one, so a failed request changes no record. Members
 * are walked by asking for the first and then for the next until 0 comes back. Adding and removing
 * share one static request pair, which is filled anew before each send.
 */
#include "host/groups.h"

#include <cstring>

#include "host/composite_regions.h"
#include "host/element_storage.h"
#include "host/messages.h"
#include "host/request.h"

namespace kovren::host {

namespace {

// The static request pair of 2178 and 2179.
GroupRequestPair groupPair;

// The caller's record over the host's new one: first 16 bytes cleared, the
// type set.
void TakeOver(ElementHandle stored, const void* record, size_t size, uint16_t type) {
    // The type is written last, so neither the copied bytes nor the clearing can overwrite it.
    // What the caller holds in the first 16 bytes never stays in the host's record.
    ElementRecord* target = StoredRecord(stored);
    std::memcpy(target, record, size);
    std::memset(target, 0, 16);
    target->header.type = type;
}

LRESULT SendPair(UINT message, ElementHandle group, ElementHandle element) {
    groupPair.group = group;
    groupPair.element = element;
    return SendHost(message, 0, AddressOf(&groupPair));
}

}  // namespace

ElementHandle CreateGroupFromList(const GroupRecord* record, ElementList list) {
    if (record == nullptr) return 0;
    ElementHandle stored = static_cast<ElementHandle>(SendHost(msg::CreateGroup, 0, static_cast<LPARAM>(list)));
    if (stored == 0) return 0;
    TakeOver(stored, record, sizeof(GroupRecord), kGroup);
    return stored;
}

ElementHandle CreateDimensionGroupFromList(const DimensionGroupRecord* header, ElementList list) {
    if (header == nullptr) return 0;
    ElementHandle stored = static_cast<ElementHandle>(SendHost(msg::CreateGroup, 1, static_cast<LPARAM>(list)));
    if (stored == 0) return 0;
    TakeOver(stored, header, sizeof(DimensionGroupRecord), kDimensionGroup);
    // The option is cut to 16 bits; on 0 the group and its members stay as created. Otherwise the
    // group and then each member take the same value.
    int16_t value = static_cast<int16_t>(SendHost(msg::HostOption, kCompositeValueOption, 0));
    if (value == 0) return stored;
    SetElementCompositeValue(stored, value);
    for (ElementHandle member = FirstGroupMember(stored); member != 0; member = NextGroupMember(member))
        SetCompositeValue(member, value);
    return stored;
}

LRESULT DissolveGroup(ElementHandle group) { return SendHost(msg::DissolveGroup, 0, static_cast<LPARAM>(group)); }

LRESULT DissolveGroupAlt(ElementHandle group) { return SendHost(msg::DissolveGroup, 1, static_cast<LPARAM>(group)); }

ElementHandle FirstGroupMember(ElementHandle group) {
    return static_cast<ElementHandle>(SendHost(msg::FirstGroupMember, 0, static_cast<LPARAM>(group)));
}

ElementHandle NextGroupMember(ElementHandle member) {
    return static_cast<ElementHandle>(SendHost(msg::NextGroupMember, 0, static_cast<LPARAM>(member)));
}

ElementHandle LinkedGroupMember(ElementHandle element) {
    return static_cast<ElementHandle>(SendHost(msg::NextGroupMember, 1, static_cast<LPARAM>(element)));
}

ElementHandle GetOwningGroup(ElementHandle element) {
    return static_cast<ElementHandle>(SendHost(msg::OwningGroup, 0, static_cast<LPARAM>(element)));
}

int GroupMemberCount(uint16_t kind, ElementHandle group) {
    return static_cast<int>(SendHost(msg::GroupMemberCount, kind, static_cast<LPARAM>(group)));
}

// The pair carries the handle that ReadElement returned, not the one passed in. A plain group may
// take another group as a member; a dimension group may not.
LRESULT AddToGroup(ElementHandle group, ElementHandle element, uint32_t context) {
    if (group == 0) return 0;
    uint16_t groupType = StoredRecord(group)->header.type;
    if (groupType != kGroup && groupType != kDimensionGroup) return 0;
    ElementBuffer buffer;
    ElementHandle stored = ReadElement(element, context, &buffer);
    if (stored == 0) return 0;
    uint16_t type = buffer.common.header.type;
    if (type == kHostType27 || type == kSymbolDefinition) return 0;
    if (groupType == kDimensionGroup && (type == kGroup || type == kDimensionGroup)) return 0;
    return SendPair(msg::AddToGroup, group, stored);
}

LRESULT RemoveFromGroup(ElementHandle group, ElementHandle element) {
    if (group == 0 || element == 0) return 0;
    return SendPair(msg::RemoveFromGroup, group, element);
}

LRESULT ReplaceGroupMember(ElementHandle group, ElementHandle element, uint32_t context, ElementHandle old) {
    // Adding comes first, so a refused new element leaves the old member in place. After that the
    // answer is that of the removal.
    if (AddToGroup(group, element, context) == 0) return 0;
    return RemoveFromGroup(group, old);
}

LRESULT SendGroupPair2182(WPARAM wParam, uint32_t a, uint32_t b) {
    // The array lives on the stack, so its address is good only until SendHost returns.
    uint32_t record[2] = {a, b};
    return SendHost(msg::GroupRequest2182, wParam, AddressOf(record));
}

LRESULT SendGroupValue2182(WPARAM wParam, LPARAM value) { return SendHost(msg::GroupRequest2182, wParam, value); }

LRESULT SendGroupTriple2182(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t record[3] = {a, b, c};
    return SendHost(msg::GroupRequest2182, 3, AddressOf(record));
}

}  // namespace kovren::host

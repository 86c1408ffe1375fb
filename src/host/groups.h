// Groups: elements whose members are other elements of the drawing. The host
// makes them from an element list; members are then walked, added and
// removed one at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/element_lists.h"
#include "host/element_records.h"
#include "platform/win32.h"

namespace kovren::host {

constexpr WPARAM kCompositeValueOption = 4;  // of message 2019

#pragma pack(push, 1)
// {group record; element record} of 2178 and 2179.
struct GroupRequestPair {
    ElementHandle group;
    ElementHandle element;
};
#pragma pack(pop)
static_assert(sizeof(GroupRequestPair) == 8);

// The record is copied over the host's new group record, whose first 16
// bytes are cleared and whose type is set; the result is the host's record.
ElementHandle CreateGroupFromList(const GroupRecord* record, ElementList list);
ElementHandle CreateDimensionGroupFromList(const DimensionGroupRecord* header, ElementList list);
LRESULT DissolveGroup(ElementHandle group);
LRESULT DissolveGroupAlt(ElementHandle group);

ElementHandle FirstGroupMember(ElementHandle group);
ElementHandle NextGroupMember(ElementHandle member);
ElementHandle LinkedGroupMember(ElementHandle element);
ElementHandle GetOwningGroup(ElementHandle element);
int GroupMemberCount(uint16_t kind, ElementHandle group);  // kind 0: the members

// 0 when refused: a null or non-group record, an unreadable element, an
// element of type 27 or 31, or a group inside a dimension group.
LRESULT AddToGroup(ElementHandle group, ElementHandle element, uint32_t context);
LRESULT RemoveFromGroup(ElementHandle group, ElementHandle element);
LRESULT ReplaceGroupMember(ElementHandle group, ElementHandle element, uint32_t context, ElementHandle old);

// Message 2182, passed through.
LRESULT SendGroupPair2182(WPARAM wParam, uint32_t a, uint32_t b);  // wParam 0, 1, 4 and 7
LRESULT SendGroupValue2182(WPARAM wParam, LPARAM value);          // wParam 2 and 6
LRESULT SendGroupTriple2182(uint32_t a, uint32_t b, uint32_t c);   // wParam 3

}  // namespace kovren::host

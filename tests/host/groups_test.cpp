// Groups through the simulated host.
#include <algorithm>
#include <cstring>

#include "host/element_lists.h"
#include "host/element_properties.h"
#include "host/groups.h"
#include "host/messages.h"
#include "host_fixture.h"
#include "lists_drawing.h"
#include "simhost/drawing_model.h"
#include "simhost/search_index.h"

namespace {

using namespace kovren::host;
using lists_test::Drawing;

class GroupsTest : public HostTest {
protected:
    // The caller owns the list and frees it: creating a group reads the list but leaves it usable,
    // which the composite value test relies on when it builds two groups from one list.
    ElementList ListOf(std::initializer_list<ElementHandle> elements) {
        ElementList list = NewElementList();
        for (ElementHandle e : elements) AppendToElementList(list, e);
        return list;
    }
    // Goes one level deep: a nested group appears as a single handle and its members are left out.
    // The order is the order of joining, so the tests compare whole vectors.
    static std::vector<ElementHandle> Walk(ElementHandle group) {
        std::vector<ElementHandle> out;
        for (ElementHandle m = FirstGroupMember(group); m != 0; m = NextGroupMember(m)) out.push_back(m);
        return out;
    }
    // The 0xEE filler makes it visible that the creation overwrites the head, since a head passed
    // through as it came would not be zero. The 0xAB in the body is the trace that the caller's
    // own data reaches the stored group.
    static GroupRecord PlainGroup() {
        GroupRecord r;
        std::memset(&r, 0xEE, sizeof r);  // the first 16 bytes and the type are set by the creation
        r.body[0] = 0xAB;
        return r;
    }
    static DimensionGroupRecord Header() {
        DimensionGroupRecord h;
        std::memset(&h, 0, sizeof h);
        h.kind = 1;
        h.directionMode = 3;
        h.flagWord = 2;
        return h;
    }
    static size_t Sent(UINT message) { return lists_test::CountSent(message); }
    Drawing d;
};

TEST_F(GroupsTest, GroupFromAListTakesTheRecordAndTheMembers) {
    ElementHandle a = d.Line(0, 0, 1, 1), b = d.Circle(0, 0, 2);
    ElementList list = ListOf({a, b});
    GroupRecord record = PlainGroup();
    ElementHandle group = CreateGroupFromList(&record, list);
    ASSERT_NE(group, 0u);
    // In the simulated host a handle is the address of the stored record, so the cast gives the
    // record itself and not a copy.
    const GroupRecord* stored = reinterpret_cast<const GroupRecord*>(static_cast<uintptr_t>(group));
    uint8_t head[16];
    std::memcpy(head, stored, sizeof head);
    EXPECT_TRUE(std::all_of(head, head + 16, [](uint8_t v) { return v == 0; }));
    uint16_t type = stored->header.type;
    EXPECT_EQ(type, kGroup);
    EXPECT_EQ(stored->body[0], 0xAB);
    EXPECT_EQ(Walk(group), (std::vector<ElementHandle>{a, b}));
    EXPECT_EQ(GetOwningGroup(a), group);
    // With 0 the count covers the direct members; with 1 it also goes into nested groups.
    EXPECT_EQ(GroupMemberCount(0, group), 2);
    EXPECT_EQ(LinkedGroupMember(a), 0u);
    FreeElementList(list);
}

TEST_F(GroupsTest, NoGroupFromAnEmptyOrFreedList) {
    d.Line(0, 0, 1, 1);
    size_t before = simhost::DrawingModel::Get().Order().size();
    GroupRecord record = PlainGroup();
    DimensionGroupRecord header = Header();
    ElementList empty = NewElementList();
    EXPECT_EQ(CreateGroupFromList(&record, empty), 0u);
    EXPECT_EQ(CreateDimensionGroupFromList(&header, empty), 0u);
    FreeElementList(empty);
    // The handle is stale now, and a freed list must be refused just like an empty one or a null
    // one.
    EXPECT_EQ(CreateGroupFromList(&record, empty), 0u);
    EXPECT_EQ(CreateGroupFromList(&record, 0), 0u);
    EXPECT_EQ(simhost::DrawingModel::Get().Order().size(), before);  // nothing changed in the drawing
    host().ClearLog();
    // A null record is turned down before anything is sent to the host.
    EXPECT_EQ(CreateGroupFromList(nullptr, empty), 0u);
    EXPECT_TRUE(messages().empty());
    // A group without members answers as empty.
    EXPECT_EQ(FirstGroupMember(0), 0u);
    EXPECT_EQ(GroupMemberCount(0, 0), 0);
    ElementHandle only = d.Line(2, 2, 3, 3);
    ElementList one = ListOf({only});
    ElementHandle group = CreateGroupFromList(&record, one);
    ASSERT_NE(group, 0u);
    // A group that loses its last member stays in the drawing as an empty group until
    // DissolveGroup removes it.
    EXPECT_NE(RemoveFromGroup(group, only), 0);
    EXPECT_EQ(FirstGroupMember(group), 0u);
    EXPECT_EQ(GroupMemberCount(0, group), 0);
    EXPECT_EQ(NextGroupMember(only), 0u);
    EXPECT_NE(DissolveGroup(group), 0);
    EXPECT_FALSE(simhost::DrawingModel::Get().IsLive(group));
    FreeElementList(one);
}

TEST_F(GroupsTest, DimensionGroupAndItsCompositeValue) {
    ElementHandle a = d.Line(0, 0, 1, 1), b = d.Line(1, 1, 2, 2);
    // Captured by reference, so setting it to 7 later changes what the host answers through the
    // same handler.
    int16_t composite = 0;
    host().On(msg::HostOption, [&](WPARAM w, LPARAM) { return w == kCompositeValueOption ? LRESULT(composite) : 0; });
    DimensionGroupRecord header = Header();
    ElementList list = ListOf({a, b});
    host().ClearLog();
    ElementHandle group = CreateDimensionGroupFromList(&header, list);
    ASSERT_NE(group, 0u);
    EXPECT_EQ(messages(), (std::vector<UINT>{msg::CreateGroup, msg::HostOption}));  // nothing after 2019
    const DimensionGroupRecord* stored = reinterpret_cast<const DimensionGroupRecord*>(static_cast<uintptr_t>(group));
    uint16_t type = stored->header.type, kind = stored->kind, direction = stored->directionMode,
             flags = stored->flagWord;
    EXPECT_EQ(type, kDimensionGroup);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(direction, 3);
    EXPECT_EQ(flags, 2);
    // Dissolving releases the members; otherwise a and b would still have an owner when the same
    // list makes the second group.
    DissolveGroup(group);
    EXPECT_EQ(GetOwningGroup(a), 0u);

    // A composite value goes to the group and to every member.
    composite = 7;
    host().ClearLog();
    group = CreateDimensionGroupFromList(&header, list);
    ASSERT_NE(group, 0u);
    EXPECT_EQ(GetElementProperty(group, 0, 15), 7);
    // One message for the group and one for each of its two members: 1 + 2 = 3.
    EXPECT_EQ(Sent(msg::SetCompositeValue), 3u);
    const auto& values = simhost::DrawingModel::Get().Store().compositeValues;
    for (ElementHandle e : {group, a, b}) {
        auto it = values.find(e);
        ASSERT_NE(it, values.end()) << e;
        EXPECT_EQ(it->second, 7) << e;
    }
    // The group takes the value before its members are walked.
    std::vector<UINT> got = messages();
    auto walk = std::find(got.begin(), got.end(), msg::FirstGroupMember);
    ASSERT_NE(walk, got.end());
    // The search stops at the first walk message, so a result equal to walk would mean that no
    // value had been set before it.
    EXPECT_NE(std::find(got.begin(), walk, msg::SetCompositeValue), walk);
    FreeElementList(list);
}

TEST_F(GroupsTest, WhatAGroupTakes) {
    ElementHandle a = d.Line(0, 0, 1, 1), b = d.Line(1, 1, 2, 2), c = d.Line(2, 2, 3, 3);
    GroupRecord record = PlainGroup();
    DimensionGroupRecord header = Header();
    ElementList inner = ListOf({a});
    ElementHandle plain = CreateGroupFromList(&record, inner);
    ElementList dimensionList = ListOf({b});
    ElementHandle dimension = CreateDimensionGroupFromList(&header, dimensionList);
    ElementList outerList = ListOf({c});
    ElementHandle outer = CreateGroupFromList(&record, outerList);
    ASSERT_NE(plain, 0u);
    ASSERT_NE(dimension, 0u);
    ASSERT_NE(outer, 0u);

    // A group does not go into a dimension group: refused without a request.
    host().ClearLog();
    EXPECT_EQ(AddToGroup(dimension, plain, 0), 0);
    EXPECT_EQ(Sent(msg::AddToGroup), 0u);
    // The same group goes into a plain group, which then nests it.
    EXPECT_NE(AddToGroup(outer, plain, 0), 0);
    EXPECT_EQ(Walk(outer), (std::vector<ElementHandle>{c, plain}));
    // c, plain and the a inside plain make 3, while Walk shows two entries.
    EXPECT_EQ(GroupMemberCount(1, outer), 3);  // at every depth

    // Not a group, nothing to read, a null group.
    host().ClearLog();
    EXPECT_EQ(AddToGroup(a, b, 0), 0);
    EXPECT_EQ(AddToGroup(0, b, 0), 0);
    EXPECT_EQ(AddToGroup(outer, 0, 999), 0);
    EXPECT_EQ(Sent(msg::AddToGroup), 0u);

    // Removing: a null element sends nothing.
    host().ClearLog();
    EXPECT_EQ(RemoveFromGroup(outer, 0), 0);
    EXPECT_EQ(RemoveFromGroup(0, c), 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_NE(RemoveFromGroup(outer, c), 0);
    EXPECT_EQ(Walk(outer), (std::vector<ElementHandle>{plain}));

    // Replacing a member: the new one in, the old one out.
    EXPECT_NE(ReplaceGroupMember(outer, c, 0, plain), 0);
    EXPECT_EQ(Walk(outer), (std::vector<ElementHandle>{c}));
    EXPECT_EQ(GetOwningGroup(plain), 0u);
    // The add fails first, and the removal must then not run: with the same element as old and
    // new, it would leave the group empty.
    EXPECT_EQ(ReplaceGroupMember(outer, c, 0, c), 0);  // already a member: nothing removed
    EXPECT_EQ(Walk(outer), (std::vector<ElementHandle>{c}));

    // Dissolving with the nested groups.
    AddToGroup(outer, plain, 0);
    // a sits in plain, one level below outer, so an a without an owner shows that the nested group
    // was dissolved too.
    EXPECT_NE(DissolveGroupAlt(outer), 0);
    EXPECT_EQ(GetOwningGroup(a), 0u);
    EXPECT_EQ(GetOwningGroup(c), 0u);
    for (ElementList l : {inner, dimensionList, outerList}) FreeElementList(l);
}

TEST_F(GroupsTest, TypesAGroupRefuses) {
    ElementHandle a = d.Line(0, 0, 1, 1);
    GroupRecord record = PlainGroup();
    ElementList list = ListOf({a});
    ElementHandle group = CreateGroupFromList(&record, list);
    for (uint16_t type : {kHostType27, kSymbolDefinition}) {
        ElementBuffer r;
        std::memset(&r, 0, sizeof r);
        r.common.header.type = type;
        // The record goes straight into the model with nothing but its type set, so the refusal
        // can rest on the type alone.
        ElementHandle e = simhost::DrawingModel::Get().Insert(&r);
        ASSERT_NE(e, 0u) << type;
        host().ClearLog();
        EXPECT_EQ(AddToGroup(group, e, 0), 0) << type;
        // The type is judged on this side, before a request would go to the host.
        EXPECT_EQ(Sent(msg::AddToGroup), 0u);
    }
    FreeElementList(list);
}

}  // namespace

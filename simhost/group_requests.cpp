// Groups: made from a list, walked, added to and removed from.
#include <cstring>
#include <functional>

#include "host/groups.h"
#include "host/messages.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"
#include "simhost/search_index.h"

namespace simhost {

namespace msg = kovren::host::msg;
using kovren::host::GroupRequestPair;

namespace {

// On a zero lParam the pair stays unset; the handlers join this with && so the model is not called
// then.
bool ReadPair(LPARAM lParam, GroupRequestPair& pair) {
    if (lParam == 0) return false;
    std::memcpy(&pair, reinterpret_cast<const void*>(lParam), sizeof pair);
    return true;
}

bool IsGroupType(uint16_t type) { return type == kovren::host::kGroup || type == kovren::host::kDimensionGroup; }

// A group from the list's elements, 0 when none of them can join: the host
// makes no group without members, and the drawing stays as it was.
LRESULT CreateGroup(WPARAM kind, LPARAM list) {
    DrawingModel& model = DrawingModel::Get();
    // The list arrives as a handle, not as an address, and is looked up on the host side.
    const std::vector<uint32_t>* elements = HostListElements(static_cast<uint32_t>(list));
    // WPARAM is unsigned, so a -1 passed as kind is a huge number and is refused here too.
    if (elements == nullptr || elements->empty() || kind > 1) return 0;
    uint16_t type = kind == 0 ? kovren::host::kGroup : kovren::host::kDimensionGroup;
    ElementHandle group = model.NewGroup(type, *elements);
    if (group == 0) return 0;
    // A group handle alone does not prove that an element joined, so the members are read back. An
    // empty group is deleted before answering 0.
    const std::vector<ElementHandle>* members = model.Members(group);
    if (members == nullptr || members->empty()) {
        model.Delete(group);
        return 0;
    }
    return LRESULT(group);
}

// wParam 1 dissolves the groups nested in the group as well.
bool Dissolve(ElementHandle group, bool nested) {
    // Works from the inside out: for A holding B holding C, the order is C, B, A. An element that
    // is no group gives false.
    DrawingModel& model = DrawingModel::Get();
    if (!IsGroupType(model.Type(group))) return false;
    if (nested) {
        // A copy, because dissolving a nested group changes the model while this loop runs.
        std::vector<ElementHandle> members = *model.Members(group);
        for (ElementHandle m : members)
            if (IsGroupType(model.Type(m))) Dissolve(m, true);
    }
    // The answer is the outer group's result alone; those of the nested groups are not passed on.
    return model.Dissolve(group);
}

// Searches the owning group's list from the front. With members 5, 8, 9 the next after 5 is 8, and
// after 9 it is 0. An element whose owner has no member list also gives 0.
ElementHandle NextMember(ElementHandle member) {
    DrawingModel& model = DrawingModel::Get();
    ElementHandle group = model.OwningGroup(member);
    const std::vector<ElementHandle>* members = model.Members(group);
    if (members == nullptr) return 0;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < members->size(); ++i)
        if ((*members)[i] == member) return (*members)[i + 1];
    return 0;
}

// A nested group counts as one member plus its own members. For a line, a group of two arcs and a
// text, the plain count is 3 and the nested count 5.
int CountMembers(ElementHandle group, bool nested) {
    DrawingModel& model = DrawingModel::Get();
    const std::vector<ElementHandle>* members = model.Members(group);
    if (members == nullptr) return 0;
    int n = 0;
    for (ElementHandle m : *members) {
        ++n;
        if (nested && IsGroupType(model.Type(m))) n += CountMembers(m, true);
    }
    return n;
}

}  // namespace

void RegisterGroupRequests(Host& host) {
    host.On(msg::CreateGroup, [](WPARAM kind, LPARAM list) { return CreateGroup(kind, list); });
    // The test of which comes first, so a code above 1 answers 0 and leaves the group alone.
    host.On(msg::DissolveGroup, [](WPARAM which, LPARAM group) {
        return LRESULT(which <= 1 && Dissolve(static_cast<ElementHandle>(group), which == 1));
    });
    // Starts a walk that NextGroupMember continues until it answers 0; an empty or unknown group
    // ends it at once.
    host.On(msg::FirstGroupMember, [](WPARAM, LPARAM group) {
        const std::vector<ElementHandle>* members = DrawingModel::Get().Members(static_cast<ElementHandle>(group));
        return members == nullptr || members->empty() ? LRESULT(0) : LRESULT(members->front());
    });
    // wParam 1 asks for a linked member: this host links none.
    host.On(msg::NextGroupMember, [](WPARAM which, LPARAM member) {
        return which == 0 ? LRESULT(NextMember(static_cast<ElementHandle>(member))) : LRESULT(0);
    });
    host.On(msg::AddToGroup, [](WPARAM, LPARAM lParam) {
        GroupRequestPair pair;
        return LRESULT(ReadPair(lParam, pair) && DrawingModel::Get().AddMember(pair.group, pair.element));
    });
    host.On(msg::RemoveFromGroup, [](WPARAM, LPARAM lParam) {
        GroupRequestPair pair;
        return LRESULT(ReadPair(lParam, pair) && DrawingModel::Get().RemoveMember(pair.group, pair.element));
    });
    host.On(msg::OwningGroup, [](WPARAM, LPARAM element) {
        return LRESULT(DrawingModel::Get().OwningGroup(static_cast<ElementHandle>(element)));
    });
    // Kind 0 counts the members, kind 1 the members at every depth.
    host.On(msg::GroupMemberCount, [](WPARAM kind, LPARAM group) {
        return kind > 1 ? LRESULT(0) : LRESULT(CountMembers(static_cast<ElementHandle>(group), kind == 1));
    });
    // Having a handler, even one that answers 0, keeps this number out of the host's list of
    // unanswered requests.
    host.On(msg::GroupRequest2182, [](WPARAM, LPARAM) { return LRESULT(0); });
}

}  // namespace simhost

// Input events, input items, the sub-bar and temporary figures.
#include "simhost/input_requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "host/element_records.h"
#include "host/messages.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"
#include "simhost/preview.h"
#include "simhost/search_index.h"
#include "simhost/sub_bar_window.h"

namespace simhost {

namespace msg = kovren::host::msg;
namespace prop = kovren::host::input_property;
using kovren::host::CodeRange;
using kovren::host::InputEvent;
using kovren::host::InputItemBlock;
using kovren::host::SelectionParameterRecord;

namespace input {

namespace {

// Answers the library's waits with one event record apiece, taken first from a queue that request
// handlers can fill and then from the scenario, whose events are turned into the host's records.
// Queue, scenario, input items and modal selection share one State behind S().
// RegisterInputRequests replaces that State when it runs and again when the host stops, so
// scenario events have to be set after it. Item requests work in two steps: a select request
// stores a number, and later property requests act on the item with that number.
constexpr uint16_t kKeyEnd = 1;
constexpr LONG kHostInstance = 0x00400000;
constexpr int kWaitsAfterLimit = 100;     // end answers the host gives before it gives up
constexpr double kApertureDots = 4.0;  // the host's pick aperture

// Replaced as a whole at registration and at stop. Addresses handed out into it, such as that of
// selectionResult or of an item's property5, are dead from then on.
struct State {
    std::deque<ScenarioEvent> scenario;
    std::deque<InputEvent> queued;
    int limit = 10000;
    int waits = 0;
    bool inWait = false;
    bool limitReached = false;
    std::vector<std::string> notes;
    std::vector<InputEvent> delivered;
    // A std::map leaves its nodes in place when others are added, so an Item reference and the
    // address of its property5 stay valid while new items are made.
    std::map<int, Item> items;
    int selected = 0;
    int active = 0;
    SelectionParameterRecord selection{};
    std::map<int, int32_t> selectionProperties;
    std::vector<CodeRange> selectionFilter;
    // Kept here and not on the stack because ModalSelection returns its address to the caller.
    InputEvent selectionResult{};
    std::map<std::string, uint32_t> names;
    int32_t searchMode = 0;  // one for every item: searches read item 4's
};

State& S() {
    static State state;
    return state;
}

// Zeroes the whole record before setting the kind, so a field that the caller does not fill
// reaches the library as 0 and not as leftover stack bytes.
InputEvent Blank(uint16_t kind) {
    InputEvent e;
    std::memset(&e, 0, sizeof e);
    e.kind = kind;
    return e;
}

// The key is cut to 16 bits: 65537 would arrive as 1, which is the end key.
InputEvent CommandKey(int key) {
    InputEvent e = Blank(kovren::host::kEventCommandKey);
    e.key.key = static_cast<uint16_t>(key);
    return e;
}

void Note(const ScenarioEvent& ev, const std::string& why) {
    S().notes.push_back("line " + std::to_string(ev.line) + ": " + why);
}

// Messages posted to the host window are taken while it waits.
void TakePosted() {
    // Runs until no message is left. A handler dispatched here can queue an event, and because
    // NextEvent calls this before it looks at the queue, the same wait can deliver that event.
    HWND window = Host::Get().Window();
    MSG m;
    while (PeekMessageA(&m, window, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// Drawing coordinates to the view's pixels, for the platform's cursor.
void PlaceCursor(double x, double y) {
    // Drawing y grows upwards and pixel y downwards, so y is taken from the view's height. With
    // origin (100, 50), 0.5 units per pixel and a view 400 pixels high, the point (110, 60) gives
    // x = 10 / 0.5 = 20 and y = 400 - 10 / 0.5 = 380.
    Host& host = Host::Get();
    const Setup& s = host.State();
    const RECT& v = host.Windows().view;
    POINT p{static_cast<LONG>(std::lround((x - s.viewOriginX) / s.unitsPerPixel)),
            static_cast<LONG>(std::lround((v.bottom - v.top) - (y - s.viewOriginY) / s.unitsPerPixel))};
    // The result so far is relative to the view, while SetCursorPos takes screen coordinates.
    ClientToScreen(host.View(), &p);
    SetCursorPos(p.x, p.y);
}

bool PlayPoint(const ScenarioEvent& ev, InputEvent& out, std::string& why) {
    out = Blank(kovren::host::kEventPoint);
    out.point.pointKind = static_cast<uint16_t>(ev.value);
    out.point.point = kovren::geometry::Point2D{ev.x, ev.y};
    out.point.scaleFlag = static_cast<int16_t>(ev.scaleFlag);
    uint32_t found[2] = {0, 0};
    // Ids in the scenario replace the search at the point. The first two are used and further ones
    // ignored; with a single id the second element stays 0. An unknown id makes the event fail
    // with a note.
    if (!ev.ids.empty()) {
        for (size_t i = 0; i < ev.ids.size() && i < 2; ++i)
            if (!ElementById(ev.ids[i], found[i])) return why = "no element '" + ev.ids[i] + "'", false;
    } else {
        ElementsAt(out.point.point, found);
    }
    out.point.firstElement = found[0];
    out.point.secondElement = found[1];
    return true;
}

// Needs at least one id in the event, because front() of an empty vector is undefined.
bool PlayPick(const ScenarioEvent& ev, InputEvent& out, std::string& why) {
    uint32_t handle = 0;
    if (!ElementById(ev.ids.front(), handle)) return why = "no element '" + ev.ids.front() + "'", false;
    // ElementById accepts a handle registered by NameElement without looking in the drawing, so
    // the record has to be looked up separately here.
    const kovren::host::ElementRecord* stored = DrawingModel::Get().Record(handle);
    if (stored == nullptr) return why = "element '" + ev.ids.front() + "' is not in the drawing", false;
    out = Blank(kovren::host::kEventElement);
    out.element.element = handle;
    // Copies the length that belongs to the element's type, leaving the rest of the field zero
    // from Blank. A size of 0, or one larger than the field, is replaced by the field's own size
    // so that the copy cannot write past it.
    uint32_t size = kovren::host::StoreRecordSize(stored->header.type);
    if (size == 0 || size > sizeof out.element.record) size = sizeof out.element.record;
    std::memcpy(&out.element.record, stored, size);
    out.element.pickPosition = ev.hasPosition ? kovren::geometry::Point2D{ev.x, ev.y} : PickPositionOf(handle);
    out.element.scaleFlag = static_cast<int16_t>(ev.scaleFlag);
    return true;
}

// Carries out the action on the control first and builds the event afterwards, so ValueOf reads
// the value the action has left behind. If the action fails, no event is built and the reason set
// by the sub-bar code becomes the note.
bool PlaySubBar(const ScenarioEvent& ev, InputEvent& out, std::string& why) {
    subbar::SubBar* bar = subbar::Current();
    if (bar == nullptr) return why = "there is no sub-bar", false;
    subbar::Control* c = subbar::Find(*bar, ev.value);
    if (c == nullptr) return why = "the sub-bar has no control " + std::to_string(ev.value), false;
    bool ok = false;
    switch (ev.kind) {
        case ScenarioEvent::Kind::Check: ok = subbar::Check(*c, ev.option, why); break;
        case ScenarioEvent::Kind::Choose: ok = subbar::Choose(*c, ev.option, why); break;
        case ScenarioEvent::Kind::Number: ok = subbar::TypeNumber(*c, ev.number, why); break;
        case ScenarioEvent::Kind::Text: ok = subbar::TypeText(*c, ev.text, why); break;
        case ScenarioEvent::Kind::Clear: ok = subbar::ClearEdit(*c, why); break;
        default: ok = subbar::Press(*c, why); break;
    }
    if (!ok) return false;
    out = Blank(kovren::host::kEventSubBarItem);
    out.item.controlId = static_cast<uint16_t>(c->id);
    out.item.value = subbar::ValueOf(*c);
    return true;
}

// Has three outcomes: 0 for no ids, where no list is made; 0xFFFFFFFF for an unknown id, with the
// reason in why; otherwise the handle of a new list. Callers must test for 0xFFFFFFFF before using
// the result.
uint32_t ListOf(const std::vector<std::string>& ids, std::string& why) {
    if (ids.empty()) return 0;
    uint32_t list = NewHostList(kDocumentHandle);
    for (const std::string& id : ids) {
        uint32_t handle = 0;
        if (!ElementById(id, handle)) {
            // The list is half filled at this point and its handle is about to be lost, so it is
            // freed before the failure is reported.
            FreeHostList(list);
            why = "no element '" + id + "'";
            return 0xFFFFFFFFu;
        }
        // Appending skips an element that is already in the list, so an id given twice appears
        // once.
        AppendToHostList(list, handle);
    }
    return list;
}

bool PlaySelect(const ScenarioEvent& ev, InputEvent& out, std::string& why) {
    uint32_t first = ListOf(ev.ids, why);
    if (first == 0xFFFFFFFFu) return false;
    uint32_t second = ListOf(ev.secondIds, why);
    if (second == 0xFFFFFFFFu) {
        // The first list was already made when the second one failed. A value of 0 means there
        // were no first ids and so nothing to free.
        if (first != 0) FreeHostList(first);
        return false;
    }
    out = Blank(kovren::host::kEventSelection);
    // Both lists stay live after this; their handles travel to the library in the event.
    out.selection.firstList = first;
    out.selection.secondList = second;
    return true;
}

// One scenario event as the record the host delivers; false (with a note)
// when the host cannot play it.
bool Play(const ScenarioEvent& ev, InputEvent& out) {
    std::string why;
    bool ok = true;
    using K = ScenarioEvent::Kind;
    switch (ev.kind) {
        case K::Point: ok = PlayPoint(ev, out, why); break;
        case K::Pick: ok = PlayPick(ev, out, why); break;
        case K::Key: out = CommandKey(ev.value); break;
        case K::Settings:
            out = Blank(kovren::host::kEventSettingsChanged);
            out.settings.code = static_cast<int16_t>(ev.value);
            break;
        case K::Select: ok = PlaySelect(ev, out, why); break;
        // NextEvent handles moves itself before calling Play. One that came here would be refused
        // without a note, since why stays empty.
        case K::Move: ok = false; break;
        // The remaining kinds are sub-bar actions, which PlaySubBar tells apart by the same kind.
        default: ok = PlaySubBar(ev, out, why); break;
    }
    if (!ok && !why.empty()) Note(ev, why);
    return ok;
}

// The host's wait for the next event: posted requests, cursor moves with
// their callback calls, then the next event; the end key when none is left.
InputEvent NextEvent() {
    State& s = S();
    s.inWait = true;
    InputEvent out = CommandKey(kKeyEnd);
    for (;;) {
        TakePosted();
        // The limit counts answered waits, not scenario events. With a limit of 3, waits 1 to 3
        // are played normally, waits 4 to 103 are given the end key, and wait 104 aborts the
        // process, so a command that ignores the end key cannot loop forever.
        if (s.waits >= s.limit) {
            // limitReached is still false the first time, which keeps the note from being repeated
            // at each later wait.
            if (!s.limitReached) S().notes.push_back("the event limit of " + std::to_string(s.limit) + " was reached");
            s.limitReached = true;
            if (s.waits >= s.limit + kWaitsAfterLimit) {
                std::fprintf(stderr, "simhost: the command keeps waiting after the end; stopped\n");
                std::abort();
            }
            break;
        }
        // Queued events go ahead of the scenario, so an event the host raises in response to a
        // request is seen before the next scripted one.
        if (!s.queued.empty()) {
            out = s.queued.front();
            s.queued.pop_front();
            break;
        }
        if (s.scenario.empty()) break;
        // Copied before pop_front, which destroys the element at the front.
        ScenarioEvent ev = s.scenario.front();
        s.scenario.pop_front();
        // A move does not answer the wait. The loop goes round again, so messages posted by the
        // preview callback are taken before the next event is chosen.
        if (ev.kind == ScenarioEvent::Kind::Move) {
            PlaceCursor(ev.x, ev.y);
            preview::MoveCursor(ev.x, ev.y);
            continue;
        }
        // An event that cannot be played uses up no wait; the loop goes on to the one after it.
        if (Play(ev, out)) break;
    }
    s.inWait = false;
    ++s.waits;
    // Logs what was really answered, end keys included, so its length grows in step with waits.
    s.delivered.push_back(out);
    return out;
}

// Copies a code filter block: the count as sent, then abs(count) pairs, no
// further than a block of host memory reaches.
void ReadFilter(LPARAM address, int16_t& count, std::vector<CodeRange>& pairs) {
    pairs.clear();
    count = 0;
    if (address == 0) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(address);
    std::memcpy(&count, bytes, sizeof count);
    // The sign of the count does not affect the length: -3 is followed by three pairs, as 3 is.
    // The caller gets the count back with its sign.
    int n = count < 0 ? -count : count;
    Host& host = Host::Get();
    // For a block of host memory the pairs are limited to what fits after the 2-byte count. A
    // block of 14 bytes holds (14 - 2) / 4 = 3 pairs, so a count of 5 yields 3 pairs while count
    // still says 5. For other addresses the count alone decides, so the sender must supply that
    // many pairs.
    if (host.IsBlock(bytes)) {
        int room = (static_cast<int>(host.BlockSize(bytes)) - 2) / 4;
        if (room < n) n = room < 0 ? 0 : room;
    }
    pairs.resize(static_cast<size_t>(n));
    if (n > 0) std::memcpy(pairs.data(), bytes + 2, pairs.size() * sizeof(CodeRange));
}

LRESULT SetProperty(Item& item, int property, LPARAM value) {
    // Stored for each property, even one with a case below, and this is what GetProperty returns
    // for those it has no case for. Where the value is an address, the address itself is stored.
    item.properties[property] = static_cast<int32_t>(value);
    InputItemBlock& b = *item.block;
    switch (property) {
        case prop::ModeFlags: b.tail.modeFlags = static_cast<int32_t>(value); break;
        case prop::CodeFilter:
            ReadFilter(value, item.filterCount, item.filter);
            item.hasFilter = true;
            break;
        // Sets the first of the eight values; the other seven are reached through the address that
        // GetProperty returns.
        case prop::Property5: item.property5[0] = static_cast<int32_t>(value); break;
        case prop::Choices: {
            if (value == 0) return 0;
            // The sender passes a whole tail record, but just its choice fields are taken over, so
            // the item's mode flags and property 12 survive.
            kovren::host::InputItemTail record;
            std::memcpy(&record, reinterpret_cast<const void*>(value), sizeof record);
            b.tail.choiceCount = record.choiceCount;
            std::memcpy(b.tail.choiceValues, record.choiceValues, sizeof b.tail.choiceValues);
            std::memcpy(b.tail.choiceTexts, record.choiceTexts, sizeof b.tail.choiceTexts);
            break;
        }
        case prop::Property12: b.tail.property12 = static_cast<int32_t>(value); break;
        case prop::SearchMode:
            // The host keeps one search mode: the callers set it while another
            // item is selected than the item 4 the searches read.
            S().searchMode = static_cast<int32_t>(value);
            for (auto& [number, other] : S().items) {
                other.properties[property] = static_cast<int32_t>(value);
                // The shape is the low three bits of the mode: 11 gives 3. The blocks can be
                // written without a null test because ItemNumbered gives an item its block when it
                // makes it.
                other.block->searchShape = static_cast<uint8_t>(value & 7);
                other.block->twoLists = value == kovren::host::kSearchModeTwoLists ? 1 : 0;
            }
            break;
        default: break;
    }
    return 1;
}

// Block and Property5 answer with addresses into the live item, so what the library writes through
// them changes the item without a further request. The other properties answer with plain values,
// and one that was never set gives 0.
LRESULT GetProperty(Item& item, int property) {
    switch (property) {
        case prop::Block: return reinterpret_cast<LRESULT>(item.block);
        case prop::ModeFlags: return item.block->tail.modeFlags;
        case prop::Property5: return reinterpret_cast<LRESULT>(item.property5);
        case prop::Choices: return item.block->tail.choiceCount;
        case prop::Property12: return item.block->tail.property12;
        case prop::SearchMode: return S().searchMode;
        default: {
            auto it = item.properties.find(property);
            return it == item.properties.end() ? 0 : it->second;
        }
    }
}

LRESULT ModalSelection(WPARAM which, LPARAM parameters) {
    State& s = S();
    if (which != 1 || parameters == 0) return 0;
    std::memcpy(&s.selection, reinterpret_cast<const void*>(parameters), sizeof s.selection);
    // Runs the same wait as WaitForInput, so a modal selection uses up a queued or scenario event
    // and counts towards the limit.
    s.selectionResult = NextEvent();
    // The address stays the same for later selections, and the next one overwrites the record, so
    // the caller has to read it before then.
    return reinterpret_cast<LRESULT>(&s.selectionResult);
}

LRESULT SelectionProperty(WPARAM property, LPARAM value) {
    State& s = S();
    int p = static_cast<int>(property);
    // Copies the pairs at once, so the sender's buffer is not needed later. The code then carries
    // on and records the address as the property's value too.
    if (p == prop::CodeFilter) {
        int16_t count = 0;
        ReadFilter(value, count, s.selectionFilter);
    }
    // For property 29, 0 and -1 are plain values and are recorded below. Anything else is taken as
    // the address of a 4-byte slot, which is written to and not recorded.
    if (p == 29 && value != 0 && value != -1) {
        // A reader's slot: the host's selection value, 0.
        std::memset(reinterpret_cast<void*>(value), 0, sizeof(int32_t));
        return 1;
    }
    s.selectionProperties[p] = static_cast<int32_t>(value);
    return 1;
}

}  // namespace

void NameElement(const std::string& id, uint32_t handle) { S().names[id] = handle; }

bool ElementById(const std::string& id, uint32_t& handle) {
    auto named = S().names.find(id);
    if (named != S().names.end()) {
        handle = named->second;
        return true;
    }
    char* end = nullptr;
    unsigned long number = std::strtoul(id.c_str(), &end, 10);
    // strtoul stops at the first character that is not a digit, so "12a" is refused by the test on
    // end. An empty id would pass that test, hence the separate check.
    if (id.empty() || *end != 0) return false;
    handle = DrawingModel::Get().ById(static_cast<uint32_t>(number));
    return handle != 0;
}

void ElementsAt(kovren::geometry::Point2D point, uint32_t found[2]) {
    found[0] = found[1] = 0;
    // Turns the aperture into drawing units, since distances are measured in those: at 0.25 units
    // per pixel it is 4 * 0.25 = 1 unit.
    double aperture = kApertureDots * Host::Get().State().unitsPerPixel;
    std::vector<std::pair<double, uint32_t>> near;
    DrawingModel& model = DrawingModel::Get();
    for (uint32_t handle : model.Order()) {
        ElementOutline outline;
        if (!OutlineOfRecord(model.Record(handle), outline)) continue;
        double d = DistanceToOutline(outline, point);
        if (d <= aperture) near.emplace_back(d, handle);
    }
    // The stable sort leaves elements at equal distance in the drawing's own order, so the same
    // point finds the same two elements on each run.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < near.size() && i < 2; ++i) found[i] = near[i].second;
}

// Tries segments, then arcs, then the area outline, whose first point is used as it is. An element
// without a record or an outline gives (0, 0).
kovren::geometry::Point2D PickPositionOf(uint32_t handle) {
    ElementOutline outline;
    const kovren::host::ElementRecord* record = DrawingModel::Get().Record(handle);
    if (record == nullptr || !OutlineOfRecord(record, outline)) return kovren::geometry::Point2D{0.0, 0.0};
    if (!outline.segments.empty()) {
        const auto& s = outline.segments.front();
        return kovren::geometry::Point2D{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2};
    }
    if (!outline.arcs.empty()) {
        const auto& a = outline.arcs.front();
        // Half the sweep from the start angle, in radians: a start of 0 and a sweep of pi give pi
        // / 2, the top of the arc. A negative sweep works the same way.
        double t = a.start + a.sweep / 2;
        return kovren::geometry::Point2D{a.centre.x + a.radius * std::cos(t), a.centre.y + a.radius * std::sin(t)};
    }
    if (!outline.area.empty()) return outline.area.front();
    return kovren::geometry::Point2D{0.0, 0.0};
}

// Replaces the scenario events still waiting, but leaves the queued events and the count of waits
// as they are.
void SetScenarioEvents(std::vector<ScenarioEvent> events, int limit) {
    S().scenario.assign(events.begin(), events.end());
    S().limit = limit;
}

size_t EventsLeft() { return S().scenario.size() + S().queued.size(); }
void QueueEvent(const InputEvent& event) { S().queued.push_back(event); }
void QueueCommandKey(int key) { QueueEvent(CommandKey(key)); }

// The control's value is read now and not at delivery, so a later change to the control does not
// alter an event already in the queue.
bool QueueSubBarItemEvent(HWND subBarWindow, int controlId) {
    subbar::SubBar* bar = subbar::Of(subBarWindow);
    if (bar == nullptr) return false;
    subbar::Control* c = subbar::Find(*bar, controlId);
    if (c == nullptr) return false;
    InputEvent e = Blank(kovren::host::kEventSubBarItem);
    e.item.controlId = static_cast<uint16_t>(controlId);
    e.item.value = subbar::ValueOf(*c);
    QueueEvent(e);
    return true;
}

int WaitCount() { return S().waits; }
bool InWait() { return S().inWait; }
bool LimitReached() { return S().limitReached; }
const std::vector<std::string>& PlayNotes() { return S().notes; }
const std::vector<InputEvent>& Delivered() { return S().delivered; }
int ActiveItem() { return S().active; }
int SelectedItem() { return S().selected; }

Item& ItemNumbered(int number) {
    Item& item = S().items[number];
    // A null block marks an entry the map has just made. Filling it once and then reusing it keeps
    // the block address given to the library valid on later calls.
    if (item.block == nullptr) {
        item.block = static_cast<InputItemBlock*>(Host::Get().Allocate(sizeof(InputItemBlock), false));
        std::memset(item.block, 0, sizeof *item.block);
        item.block->direction = kovren::geometry::Point2D{1.0, 0.0};
        // The search mode may have been set before this item existed, so a new block takes it over
        // here; SetProperty updates just the items already present.
        item.block->searchShape = static_cast<uint8_t>(S().searchMode & 7);
        item.block->twoLists = S().searchMode == kovren::host::kSearchModeTwoLists ? 1 : 0;
    }
    return item;
}

const std::map<int, Item>& Items() { return S().items; }
const SelectionParameterRecord& LastSelectionParameters() { return S().selection; }
const std::map<int, int32_t>& SelectionProperties() { return S().selectionProperties; }
const std::vector<CodeRange>& SelectionFilter() { return S().selectionFilter; }

}  // namespace input

void RegisterInputRequests(Host& host) {
    using namespace input;
    S() = State{};
    host.OnStop([] { S() = State{}; });
    // The host's module instance, which its sub-bars are created with.
    SetWindowLongA(host.Window(), GWL_HINSTANCE, kHostInstance);
    subbar::RegisterClasses(host.Window());
    preview::RegisterPreviewRequests(host);

    host.On(msg::WaitForInput, [](WPARAM, LPARAM buffer) {
        // Without a buffer the request is refused before NextEvent, so no event is lost.
        if (buffer == 0) return LRESULT(0);
        InputEvent e = NextEvent();
        std::memcpy(reinterpret_cast<void*>(buffer), &e, sizeof e);
        return LRESULT(1);
    });
    host.On(msg::CurrentInputItem, [](WPARAM, LPARAM) { return LRESULT(S().active); });
    host.On(msg::SelectInputItem, [](WPARAM which, LPARAM item) {
        // The item number is the low 16 bits of lParam: 0x10004 selects item 4.
        int number = static_cast<uint16_t>(item);
        // The selected item and the active item are separate numbers. Making an item active does
        // not change which one the property requests work on.
        if (which == msg::SelectForProperties) {
            S().selected = number;
            ItemNumbered(number);
            return LRESULT(1);
        }
        if (which == msg::SelectActive) {
            S().active = number;
            ItemNumbered(number);
            return LRESULT(1);
        }
        return LRESULT(0);
    });
    // Before the first select request the number is 0, so a property request then makes and uses
    // item 0.
    host.On(msg::GetInputProperty, [](WPARAM property, LPARAM) {
        return GetProperty(ItemNumbered(S().selected), static_cast<int>(property));
    });
    host.On(msg::SetInputProperty, [](WPARAM property, LPARAM value) {
        return SetProperty(ItemNumbered(S().selected), static_cast<int>(property), value);
    });
    host.On(msg::ModalSelection, [](WPARAM w, LPARAM l) { return ModalSelection(w, l); });
    host.On(msg::ModalSelectionProperty, [](WPARAM w, LPARAM l) { return SelectionProperty(w, l); });
    host.On(msg::SubBarParent, [](WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(subbar::ParentWindow()); });
    // The refresh request: the host delivers the command key of its wParam next.
    host.On(msg::RefreshRequest, [](WPARAM key, LPARAM) {
        if (key == 0) return LRESULT(0);
        QueueCommandKey(static_cast<uint16_t>(key));
        return LRESULT(1);
    });
    host.On(msg::SubBarItemEvent, [](WPARAM id, LPARAM bar) {
        return LRESULT(QueueSubBarItemEvent(reinterpret_cast<HWND>(bar), static_cast<uint16_t>(id)) ? 1 : 0);
    });
}

}  // namespace simhost

// The simulated host's input: the events it delivers when the library waits
// (from the scenario, or queued by the host itself), its numbered input
// items, and its modal element selection.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/input_events.h"
#include "host/input_items.h"
#include "simhost/scenario_events.h"

namespace simhost::input {

// The scenario's events, played from the first one on.
void SetScenarioEvents(std::vector<ScenarioEvent> events, int limit);
size_t EventsLeft();
// Events the host delivers before the next scenario event, in order.
void QueueEvent(const kovren::host::InputEvent& event);
void QueueCommandKey(int key);
// A kind-6 event of the control with its current value; false when the
// sub-bar has no such control.
bool QueueSubBarItemEvent(HWND subBar, int controlId);

// What the host did while playing.
int WaitCount();           // answered waits (1592 and 1894)
bool InWait();             // inside the host's wait for the next event
bool LimitReached();       // the event limit stopped the scenario
const std::vector<std::string>& PlayNotes();  // lines the host could not play
const std::vector<kovren::host::InputEvent>& Delivered();

// Elements the scenario names. An id the test or the scenario named here
// comes first, then the ids of the drawing file.
void NameElement(const std::string& id, uint32_t handle);
bool ElementById(const std::string& id, uint32_t& handle);
// The elements under a point (at most two, nearest first), within the
// host's pick aperture of 4 pixels.
void ElementsAt(kovren::geometry::Point2D point, uint32_t found[2]);
// Where the host reports a pick of the element when the scenario gives no
// position: the middle of its first piece.
kovren::geometry::Point2D PickPositionOf(uint32_t handle);

// Input items.
struct Item {
    kovren::host::InputItemBlock* block = nullptr;  // stable, in host memory
    std::map<int, int32_t> properties;              // the last value of each
    std::vector<kovren::host::CodeRange> filter;    // property 4
    int16_t filterCount = 0;                        // as sent, sign kept
    bool hasFilter = false;
    int32_t property5[8]{};
};
int ActiveItem();
int SelectedItem();
// The item, made on first use.
Item& ItemNumbered(int number);
const std::map<int, Item>& Items();

// The modal selection: its parameters as last sent, and its properties.
const kovren::host::SelectionParameterRecord& LastSelectionParameters();
const std::map<int, int32_t>& SelectionProperties();
const std::vector<kovren::host::CodeRange>& SelectionFilter();

}  // namespace simhost::input

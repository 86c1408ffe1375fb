// The host's element lists, and the spatial index its window searches use.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/point.h"
#include "simhost/host.h"

namespace simhost {

// Element lists. A list is a structure in host memory whose i32 at +16 is its
// read state (0 idle, 1 being read); a freed list keeps its structure, with
// the state kListFreed, until the host stops, so a stale handle reads as a
// list that is not being read.
constexpr int32_t kListFreed = 2;

uint32_t NewHostList(uint32_t document);
bool IsLiveList(uint32_t list);
// The elements in order; null for a list the host does not know.
const std::vector<uint32_t>* HostListElements(uint32_t list);
// Appends once: an element already in the list stays where it is.
bool AppendToHostList(uint32_t list, uint32_t element);
bool RemoveFromHostList(uint32_t list, uint32_t element);
bool FreeHostList(uint32_t list);
size_t LiveHostLists();

// Whether a handle names an element of the drawing.
bool ElementIsKnown(uint32_t element);

// What the host's searches see of an element: its outline as segments and
// circular arcs, and for texts and boxed data the area of their frame.
using kovren::geometry::Point2D;

struct SearchBox {
    double left, bottom, right, top;
};

struct ElementOutline {
    struct Segment {
        Point2D a, b;
    };
    struct Arc {
        Point2D centre;
        double radius;
        double start;  // radians
        double sweep;  // counter-clockwise, (0, 2 pi]
    };
    std::vector<Segment> segments;
    std::vector<Arc> arcs;
    std::vector<Point2D> area;  // a convex frame, or empty
    SearchBox box{};
};

// The outline of a stored record; false for records the searches pass over
// (groups, hidden elements, symbol definitions and the host's own types).
bool OutlineOfRecord(const void* record, ElementOutline& out);

// A window: two corners and the direction of its x axis (a unit vector).
struct SearchWindow {
    Point2D corner1, corner2, direction;
};

enum class Relation { Outside, Crossing, Inside };
// Inside: the whole outline lies in the closed window; Crossing: part of it.
// A point on the border counts as in the window.
Relation RelateToWindow(const ElementOutline& outline, const SearchWindow& window);
Relation RelateToCircle(const ElementOutline& outline, Point2D centre, double radius);
Relation RelateToPolygon(const ElementOutline& outline, const std::vector<Point2D>& polygon);
SearchBox BoxOfWindow(const SearchWindow& window);
double DistanceToOutline(const ElementOutline& outline, Point2D p);

// A grid over the element boxes: a search visits the cells its window
// covers instead of every element of the drawing.
class SearchIndex {
public:
    void Clear();
    // seq orders the results: the element order of the drawing.
    void Insert(uint32_t element, uint64_t seq, const SearchBox& box);
    void Remove(uint32_t element);
    bool Contains(uint32_t element) const { return slots_.count(element) != 0; }
    size_t Size() const { return slots_.size(); }
    // The elements whose boxes meet the box, in element order.
    std::vector<uint32_t> Query(const SearchBox& box);
    // Many insertions at once: the cell size is chosen once, at the end.
    void BeginBulk() { bulk_ = true; }
    void EndBulk();

private:
    struct Entry {
        uint32_t element;
        uint64_t seq;
        SearchBox box;
        bool live;
        uint32_t mark;
    };
    using Cell = int64_t;
    Cell KeyOf(int64_t ix, int64_t iy) const { return (ix << 32) ^ (iy & 0xFFFFFFFF); }
    int64_t Column(double x) const;
    int64_t Row(double y) const;
    void Rebuild();
    void Place(uint32_t index);

    double cell_ = 0;  // 0: not chosen yet
    std::vector<Entry> entries_;
    std::unordered_map<uint32_t, uint32_t> slots_;  // element -> entry
    std::unordered_map<Cell, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> wide_;  // entries too large for the cells
    uint32_t mark_ = 0;
    size_t dead_ = 0;
    bool bulk_ = false;
};

}  // namespace simhost

// Elements put straight into the simulated host's drawing, for the tests of
// lists, searches, groups and properties.
#pragma once

#include <cmath>
#include <cstring>

#include <algorithm>
#include <vector>

#include "host/element_lists.h"
#include "host/element_records.h"
#include "simhost/drawing_model.h"
#include "simhost/host.h"

namespace lists_test {

using namespace kovren::host;

// Builds elements for tests. Each public method starts from a zeroed record, fills the fields of
// its type and inserts it into the shared drawing model, whose handle it returns. The class holds
// no state, so several instances work on the same drawing.
class Drawing {
public:
    ElementHandle Line(double x1, double y1, double x2, double y2, uint16_t code = 0, bool hidden = false) {
        LineRecord r = Blank<LineRecord>(kLine, code);
        // The flag is added with or, which keeps other header flags should Blank ever set some.
        if (hidden) r.header.flags |= kFlagHidden;
        r.start.point = {x1, y1};
        r.end.point = {x2, y2};
        return Insert(r);
    }
    ElementHandle Point(double x, double y) {
        PointElementRecord r = Blank<PointElementRecord>(kPoint, 0);
        r.point.point = {x, y};
        return Insert(r);
    }
    ElementHandle Circle(double cx, double cy, double radius, uint16_t code = 0) {
        CircleRecord r = Blank<CircleRecord>(kCircle, code);
        r.centre.point = {cx, cy};
        r.radius = radius;
        return Insert(r);
    }
    ElementHandle Arc(double cx, double cy, double radius, double a0, double a1) {
        ArcRecord r = Blank<ArcRecord>(kArc, 0);
        r.centre.point = {cx, cy};
        r.radius = radius;
        // The angles are in radians and are stored as unit vectors from the centre: an angle of 0
        // gives (1, 0).
        r.startVector = {std::cos(a0), std::sin(a0)};
        r.endVector = {std::cos(a1), std::sin(a1)};
        return Insert(r);
    }
    ElementHandle Ellipse(double cx, double cy, double a, double b) {
        EllipseRecord r = Blank<EllipseRecord>(kEllipse, 0);
        r.centre.point = {cx, cy};
        // The axis end is a position in the drawing, not an offset from the centre. With centre
        // (10, 0), a = 4 and b = 2 it is (14, 0) and the ratio is 0.5. a must not be zero, since
        // the ratio divides by it.
        r.axisEnd.point = {cx + a, cy};
        r.axisRatio = b / a;
        return Insert(r);
    }
    // A text whose frame runs from the corner to the opposite corner.
    ElementHandle Text(const char* string, Point2D corner, Point2D opposite, uint16_t code = 0) {
        TextRecord r = Blank<TextRecord>(kText, code);
        r.attributes.height = 1;
        r.attributes.widthFactor = 1;
        r.attributes.justification = 1;
        r.attributes.directionCos = 1;
        r.position.point = corner;
        // The frame's direction (1, 0) matches directionCos = 1 with the sine left at zero, so the
        // text runs level.
        r.box = TextBox{corner, opposite, {1, 0}};
        r.characterCount = static_cast<uint16_t>(std::strlen(string));
        // The record carries the caller's pointer, not the characters. The count is in bytes, so a
        // multibyte character counts more than once, and it must fit into 16 bits.
        r.string = const_cast<char*>(string);
        return Insert(r);
    }

private:
    template <class R>
    static R Blank(uint16_t type, uint16_t code) {
        R r;
        // Clearing by bytes also zeroes padding, and is allowed only for plain record types
        // without constructors of their own.
        std::memset(&r, 0, sizeof r);
        r.header.type = type;
        r.header.code = code;
        return r;
    }
    template <class R>
    static ElementHandle Insert(const R& r) {
        // The model gets just an address, so it depends on the type in the header, which Blank has
        // set.
        return simhost::DrawingModel::Get().Insert(&r);
    }
};

// The elements of a list in order (the list stays the caller's).
inline std::vector<ElementHandle> ReadList(ElementList list) {
    std::vector<ElementHandle> out;
    // A list that cannot be opened for reading looks the same as an empty one to the caller.
    if (!BeginElementListRead(list)) return out;
    // Zero marks the end of the list. The other value means that no read is in progress, and
    // without that test it would be collected as a handle.
    for (ElementHandle e = NextListElement(list); e != 0 && e != kListNotBeingRead; e = NextListElement(list))
        out.push_back(e);
    // Closes the read that was begun above; the list itself is not freed.
    EndElementListRead(list);
    return out;
}

// How often the host was sent the message since its log was cleared.
inline size_t CountSent(UINT message) {
    const auto& log = simhost::Host::Get().Log();
    // Counts over the whole log, so a test must clear it first to leave out requests from its own
    // setup.
    return static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const simhost::Request& r) { return r.message == message; }));
}

}  // namespace lists_test

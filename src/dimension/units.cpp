/*
 * Converts lengths between millimetres and the unit of the dimension settings, and picks the unit
 * that applies to an element. The settings are read again on each request, so a changed setting
 * takes effect at once. UnitOfElement chooses between the length and the angle setting, and the
 * conversions pass its result to LengthUnitFactor.
 */
#include "dimension/units.h"

#include "dimension/attribute_file.h"
#include "dimension/element_codes.h"
#include "host/command_state.h"
#include "host/element_storage.h"

namespace kovren::dimension {

namespace {

// Indexed by unit: 50.8 mm in unit 4 is 50.8 / 25.4 = 2.
constexpr double kFactors[kUnitCount] = {1.0, 10.0, 1000.0, 1000000.0, 25.4, 304.8, 914.4, 1609340.0};

int SettingsUnit(bool angle) {
    // Stays -1 if the call writes no unit, which also leads to the host's unit.
    int unit = -1;
    GetDimensionTextSettings(angle ? 2 : 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &unit);
    if (unit < 0) unit = angle ? host::GetHostAngleUnit() : host::GetHostLengthUnit();
    return unit;
}

}  // namespace

double LengthUnitFactor(int unit) { return unit >= 0 && unit < kUnitCount ? kFactors[unit] : 1.0; }

int UnitOfElement(ElementHandle element) {
    if (element == kLengthUnitOf) return SettingsUnit(false);
    if (element == kAngleUnitOf) return SettingsUnit(true);
    // Only a dimension group holds its kind at +32; of any other record the
    // word there is geometry.
    host::ElementBuffer buffer;
    // The read result is tested first, so a failed read leaves the buffer unread and counts as a
    // length.
    bool angular = host::ReadElement(element, 0, &buffer) != 0 &&
                   buffer.common.header.type == host::kDimensionGroup && buffer.dimension.kind == kKindAngular;
    return SettingsUnit(angular);
}

double FromMillimetres(double length) { return length / LengthUnitFactor(UnitOfElement(kLengthUnitOf)); }
double ToMillimetres(double length) { return length * LengthUnitFactor(UnitOfElement(kLengthUnitOf)); }
double FromMillimetresInUnit(int unit, double length) { return length / LengthUnitFactor(unit); }

double AngleOfArcLength(double, double radius, geometry::Point2D, double length) { return length / radius; }

double AngleOfArcLength2(double, double, double radius, geometry::Point2D centre, double length) {
    return AngleOfArcLength(0.0, radius, centre, length);
}

}  // namespace kovren::dimension

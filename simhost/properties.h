// The host's element properties as a whole, for drawing files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace simhost {

struct StoredProperties {
    std::map<int32_t, int32_t> integers;      // slot -> value; unset slots are absent
    std::optional<std::vector<uint8_t>> text;   // slot 36, its terminator included
    std::optional<std::vector<uint8_t>> array;  // slot 37
    bool Empty() const { return integers.empty() && !text && !array; }
};

StoredProperties PropertiesOf(uint32_t element);
// False, with nothing changed, for an unknown element, a slot that holds no
// integer, the "not set" value, or data the host would refuse.
bool PutProperties(uint32_t element, const StoredProperties& properties);

}  // namespace simhost

// Element properties and the search by a property's value.
#include "simhost/host.h"

namespace simhost {

void RegisterPropertyRequests(Host&) {}

}  // namespace simhost

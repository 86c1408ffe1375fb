// Element lists, window searches, groups and properties.
#include "simhost/host.h"

namespace simhost {

void RegisterListRequests(Host&) {}

}  // namespace simhost

// Settings stores, layers, attribute tables, named data.
#include "simhost/host.h"

namespace simhost {

void RegisterSettingsRequests(Host&) {}

}  // namespace simhost

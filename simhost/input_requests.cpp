// Input events, input items, the sub-bar and temporary figures.
#include "simhost/host.h"

namespace simhost {

void RegisterInputRequests(Host&) {}

}  // namespace simhost

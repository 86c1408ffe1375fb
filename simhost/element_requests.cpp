// Element store: records in host memory, read, store, modify, delete.
#include "simhost/host.h"

namespace simhost {

void RegisterElementRequests(Host&) {}

}  // namespace simhost

// Groups: made from a list, walked, added to and removed from.
#include "simhost/host.h"

namespace simhost {

void RegisterGroupRequests(Host&) {}

}  // namespace simhost

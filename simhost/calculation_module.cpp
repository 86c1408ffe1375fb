// The host's calculation library as a module.
#include "simhost/host.h"

namespace simhost {

void RegisterCalculationModule(Host&) {}

}  // namespace simhost

// The multilingual resource library and the IME library.
#include "simhost/host.h"

namespace simhost {

void RegisterResourceRequests(Host&) {}

}  // namespace simhost

// Element store: records in host memory, read, store, modify, delete.
#include "simhost/drawing_model.h"
#include "simhost/host.h"

namespace simhost {

void RegisterElementRequests(Host& host) {
    host.OnStop([] { DrawingModel::Get().Clear(); });
}

}  // namespace simhost

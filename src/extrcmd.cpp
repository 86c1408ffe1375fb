// The shared library's own unit. All code comes from the static library,
// linked whole; the link script exports StartExtrCmd alone.
#include "host/run_frame.h"

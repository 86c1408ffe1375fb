/*
 * Returns 0 at once and touches no state.
 */
#include "command/command_main.h"

namespace kovren::command {

int RunCommandMainPlaceholder() { return 0; }

}  // namespace kovren::command

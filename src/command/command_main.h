#pragma once

namespace kovren::command {

// Stands where the parallel dimension command's main will run; until then a
// run does nothing between its frame's start and end.
int RunCommandMainPlaceholder();

}  // namespace kovren::command

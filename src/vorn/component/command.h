#pragma once
// The command list's key bindings: escape cancels, enter confirms, up and down move the
// highlighted command, in the "Command" key context.

namespace vorn::component {

// Binds the "Command" rows once per keymap generation.
void CommandInitKeys();

}  // namespace vorn::component

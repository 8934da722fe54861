// The "Command" key context's bindings.

#include "vorn/component/command.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/runtime/keymap.h"

namespace vorn::component {

// Binds the list's four keys under the "Command" context. CmdBindKeys calls this on every build;
// the static mark makes repeated calls return early until the keymap enters a new generation.
void CommandInitKeys() {
  static KeysBoundMark mark;
  if (KeysBoundThisGeneration(&mark)) return;
  const KeyBinding rows[] = {
      {"escape", action::Cancel(), "Command", 0},
      {"enter", action::Confirm(), "Command", 0},
      {"up", action::SelectUp(), "Command", 0},
      {"down", action::SelectDown(), "Command", 0},
  };
  KeymapBind(rows, int(sizeof(rows) / sizeof(rows[0])));
}

}  // namespace vorn::component

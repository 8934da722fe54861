// The "List" key context's bindings. "secondary-enter" is Ctrl+Enter here and confirms with
// argument 1, the list's alternative confirmation.

#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/list.h"
#include "vorn/runtime/keymap.h"

namespace vorn {

void ListInitKeys() {
  static KeysBoundMark mark;
  if (KeysBoundThisGeneration(&mark)) return;
  const KeyBinding rows[] = {
      {"escape", action::Cancel(), "List", 0},           {"enter", action::Confirm(), "List", 0},
      {"secondary-enter", action::Confirm(), "List", 1}, {"up", action::SelectUp(), "List", 0},
      {"down", action::SelectDown(), "List", 0},
  };
  KeymapBind(rows, int(sizeof(rows) / sizeof(rows[0])));
}

}  // namespace vorn

// The "Diff" key context's bindings. The scrolling rows carry their direction as the argument;
// "secondary" is Ctrl here, so copy and select-all are Ctrl+C and Ctrl+A.

#include "vorn/data_view/diff.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/runtime/keymap.h"
#include "vorn/text/input_action.h"

namespace vorn::component {

void DiffInitKeys() {
  static KeysBoundMark mark;
  if (KeysBoundThisGeneration(&mark)) return;
  const KeyBinding rows[] = {
      {"up", ActionOf("diff::ScrollUp"), "Diff", 0},       {"down", ActionOf("diff::ScrollDown"), "Diff", 1},
      {"left", ActionOf("diff::ScrollLeft"), "Diff", 2},   {"right", ActionOf("diff::ScrollRight"), "Diff", 3},
      {"pageup", ActionOf("diff::PageUp"), "Diff", 4},     {"pagedown", ActionOf("diff::PageDown"), "Diff", 5},
      {"home", ActionOf("diff::First"), "Diff", 6},        {"end", ActionOf("diff::Last"), "Diff", 7},
      {"shift-up", ActionOf("diff::ExtendUp"), "Diff", 0}, {"shift-down", ActionOf("diff::ExtendDown"), "Diff", 0},
      {"secondary-c", input::Copy(), "Diff", 0},           {"secondary-a", input::SelectAll(), "Diff", 0},
  };
  KeymapBind(rows, int(sizeof(rows) / sizeof(rows[0])));
}

}  // namespace vorn::component

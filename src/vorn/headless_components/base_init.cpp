// The base layer's initialisation and the default bindings of the select, time field, tree,
// popover and sheet families (the dialog, date picker, text input and grid layout families keep
// theirs beside their code). "secondary-enter" is Ctrl+Enter here: the secondary modifier is Ctrl.

#include "vorn/headless_components/base_init.h"

#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/calendar.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/grid_layout_state.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/panel_registry.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/text/input_action.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

// Binds a family's rows unless its mark says they are already bound in the current keymap
// generation. Each caller keeps its own static mark, since a shared one would let the first family
// block the others. The row count comes from the array type, so adding a row needs no other
// change.
template <int N>
void BindRowsOnce(KeysBoundMark* mark, const KeyBinding (&rows)[N]) {
  if (KeysBoundThisGeneration(mark)) return;
  KeymapBind(rows, N);
}

}  // namespace

void ApplySystemReduceMotion() {
  bool reduced = false;
  // When the platform gives no answer, the current preference is left as it is.
  if (PlatSystemReduceMotion(&reduced)) ApplyReduceMotionPreference(reduced);
}

// The space row leaves out the Input context, so that a space can still be typed into an input
// inside the select. Enter and escape have no such exception.
void SelectInitKeys() {
  static KeysBoundMark mark;
  const KeyBinding rows[] = {
      {"space", action::Confirm(), "Select && !Input", 0}, {"up", action::SelectUp(), "Select", 0},
      {"down", action::SelectDown(), "Select", 0},         {"enter", action::Confirm(), "Select", 0},
      {"secondary-enter", action::Confirm(), "Select", 1}, {"escape", action::Cancel(), "Select", 0},
  };
  BindRowsOnce(&mark, rows);
}

// Left and right share the selection actions of the lists, while tab and shift-tab use the column
// actions. Backspace and delete both send the same delete action.
void TimeFieldInitKeys() {
  static KeysBoundMark mark;
  const KeyBinding rows[] = {
      {"up", number_input::Increment(), "TimeField", 0},   {"down", number_input::Decrement(), "TimeField", 0},
      {"left", action::SelectLeft(), "TimeField", 0},      {"right", action::SelectRight(), "TimeField", 0},
      {"tab", action::SelectNextColumn(), "TimeField", 0}, {"shift-tab", action::SelectPrevColumn(), "TimeField", 0},
      {"backspace", input::Delete(), "TimeField", 0},      {"delete", input::Delete(), "TimeField", 0},
  };
  BindRowsOnce(&mark, rows);
}

void TreeInitKeys() {
  static KeysBoundMark mark;
  const KeyBinding rows[] = {
      {"up", action::SelectUp(), "Tree", 0},     {"down", action::SelectDown(), "Tree", 0},
      {"left", action::SelectLeft(), "Tree", 0}, {"right", action::SelectRight(), "Tree", 0},
      {"enter", action::Confirm(), "Tree", 0},
  };
  BindRowsOnce(&mark, rows);
}

void PopoverInitKeys() {
  CancelInitKeys("Popover");  // owns the popover's escape row
  static KeysBoundMark mark;
  // Enter and space confirm in the Popover context, but inside PopoverContent they map to the
  // swallowing action, so pressing them in the open content doesn't also trigger the popover
  // around it.
  const KeyBinding rows[] = {
      {"enter", action::Confirm(), "Popover", 0},         {"space", action::Confirm(), "Popover", 0},
      {"escape", action::Cancel(), "PopoverContent", 0},  {"enter", action::NoAction(), "PopoverContent", 0},
      {"space", action::NoAction(), "PopoverContent", 0},
  };
  BindRowsOnce(&mark, rows);
}

void SheetInitKeys() { CancelInitKeys("Sheet"); }

// Makes the application-wide records first, then binds the keys. A null application returns before
// anything is done, so no keys are bound either.
void BaseInit(App* app) {
  if (!app) return;
  // The results of these calls are dropped; they are made so that the theme, the base record and
  // the panel registry exist from here on.
  base_theme::Theme::GlobalMut(app);
  BaseGlobalStateOf(app);
  AppGlobalEnsure<PanelRegistry>(app);
  LayoutDirectionInit(app);
  // The headless backend is left out, so a run on it doesn't pick up the motion setting of the
  // machine.
  if (Plat() != PlatHeadlessBackend()) ApplySystemReduceMotion();
  DialogInitKeys();
  DatePickerInitKeys();
  SelectInitKeys();
  TimeFieldInitKeys();
  InputInitKeys();
  TreeInitKeys();
  GridLayoutInitKeys();
  PopoverInitKeys();
  SheetInitKeys();
  // The color picker has no key function of its own here and gets just its cancel binding.
  CancelInitKeys("ColorPicker");
}

}  // namespace vorn

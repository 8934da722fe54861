#pragma once
// The lifecycle binding family: the tooltip trigger and the application menu bar with its typed
// menus, items and separators. Its registration, its two partial registrations and the records a
// script's calls leave on its nodes and its parts hand to their parents.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Tooltip, MenuItem, MenuSeparator, Menu, MenuBar.
bool RegisterLifecycle(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Tooltip.
bool RegisterLifecycleTooltip(shell::ComponentRegistry* registry, shell::RegistryError* error);
// MenuItem, MenuSeparator, Menu, MenuBar.
bool RegisterLifecycleMenu(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

namespace vorn::component_shell::lifecycle::menu {

// MenuItem(label, action), with its flags once the ops are applied.
struct ItemSpec {
  base::Str label, action;
  bool disabled = false;
  bool checked = false;
};
// Menu(label) and MenuBar(label).
struct Label {
  base::Str label;
};
struct BoolOp {
  enum Kind : u8 { Disabled = 0, Checked = 1 };
  u8 kind = Disabled;
  bool value = false;
};
// What an item or a separator hands to its menu.
struct Entry {
  enum Kind : u8 { Item = 0, Separator = 1 };
  u8 kind = Item;
  ItemSpec item;
};
// What a menu hands to its bar.
struct MenuSpec {
  base::Str label;
  bool disabled = false;
  base::ArenaVec<Entry> entries;
};

}  // namespace vorn::component_shell::lifecycle::menu

namespace vorn::component_shell::lifecycle::tooltip {

struct TooltipPayload {
  base::Str id, label, text;
};

}  // namespace vorn::component_shell::lifecycle::tooltip

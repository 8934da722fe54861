#pragma once
// The command binding family: the retained command palette with its typed items, groups and
// separators, and native menus shown from a trigger button. Its registration, its two partial
// registrations, its test probe and the records a script's calls leave on its nodes.

#include "component_shell/support/entity_state.h"
#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component {
struct NativeMenu;
}  // namespace vorn::component

namespace vorn::component_shell {

// CommandState, CommandItem, CommandGroup, CommandSeparator, Command, NativeMenuItem,
// NativeMenuSeparator, NativeMenuTrigger.
bool RegisterCommand(shell::ComponentRegistry* registry, shell::RegistryError* error);
// CommandState, CommandItem, CommandGroup, CommandSeparator, Command.
bool RegisterCommandCommand(shell::ComponentRegistry* registry, shell::RegistryError* error);
// NativeMenuItem, NativeMenuSeparator, NativeMenuTrigger.
bool RegisterCommandNativeMenu(shell::ComponentRegistry* registry, shell::RegistryError* error);

// Test probe: the setter keeps the last function (null removes it). When set, a native-menu
// trigger's effect hands it the built menu instead of showing it, and its result is the effect's
// result (false with a text in *error reports the text to the trigger's on_effect_error).
using NativeMenuShowProbe = bool (*)(const component::NativeMenu* menu, base::Str* error, base::Arena* arena);
void SetNativeMenuShowProbe(NativeMenuShowProbe probe);
// True when a probe took the call (its result in *result); false when none is set.
bool ProbeNativeMenuShow(const component::NativeMenu* menu, base::Str* error, base::Arena* arena, bool* result);

}  // namespace vorn::component_shell

namespace vorn::component_shell::command::command {

// CommandItem(label): the label as the script gave it.
struct ItemPayload {
  base::Str label;
};
struct ItemOp {
  enum Kind : u8 { Keyword = 0, Checked = 1, Action = 2 };
  u8 kind = Keyword;
  base::Str text;  // keyword or action name
  u8 checked = 0;
};
struct GroupPayload {
  base::Str label;
};
// The tag of CommandSeparator (no record) and of the byte it carries to its palette.
struct Separator {
  u8 unused = 0;
};
struct CommandPayload {
  shell::ComponentArgument state;
};
struct CommandOp {
  enum Kind : u8 {
    Searchable = 0,
    Filterable = 1,
    Bordered = 2,
    Placeholder = 3,
    MaxHeight = 4,
    OnQuery = 5,
    OnSelect = 6,
    OnConfirm = 7,
    OnCancel = 8
  };
  u8 kind = Searchable;
  u8 flag = 0;
  base::Str text;
  f32 max_height = 0;
  shell::ComponentArgument callback;
};

}  // namespace vorn::component_shell::command::command

namespace vorn::component_shell::command::native_menu {

// NativeMenuItem(label, action).
struct Item {
  base::Str label, action;
};
struct ItemOp {
  enum Kind : u8 { Checked = 0, Action = 1 };
  u8 kind = Checked;
  u8 checked = 0;
  base::Str action;
};
struct Separator {
  u8 unused = 0;
};
// NativeMenuTrigger(id, label).
struct Trigger {
  base::Str id, label;
};
struct ErrorCallback {
  shell::ComponentArgument callback;
};

}  // namespace vorn::component_shell::command::native_menu

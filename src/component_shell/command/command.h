#pragma once
// The command binding family: the retained command palette with its typed items, groups and
// separators, and native menus shown from a trigger button. Its registration, its two partial
// registrations and its test probe.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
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
// trigger's effect calls it instead of showing the operating-system menu, and its result is the
// effect's result.
using NativeMenuShowProbe = bool (*)(const component::NativeMenu* menu, base::Str* error, base::Arena* arena);
void SetNativeMenuShowProbe(NativeMenuShowProbe probe);
// True when a probe took the call (its result in *result); false when none is set.
bool ProbeNativeMenuShow(const component::NativeMenu* menu, base::Str* error, base::Arena* arena, bool* result);

}  // namespace vorn::component_shell

#pragma once
// The lifecycle binding family: the tooltip trigger and the application menu bar with its typed
// menus, items and separators. Its registration and its two partial registrations.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Tooltip, MenuItem, MenuSeparator, Menu, MenuBar.
bool RegisterLifecycle(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Tooltip.
bool RegisterLifecycleTooltip(shell::ComponentRegistry* registry, shell::RegistryError* error);
// MenuItem, MenuSeparator, Menu, MenuBar.
bool RegisterLifecycleMenu(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

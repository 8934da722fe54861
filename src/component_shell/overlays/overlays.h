#pragma once
// The overlays binding family: hover cards, popovers and dropdown menus. Its registration and one
// partial registration per component.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// HoverCard, Popover, DropdownMenu.
bool RegisterOverlays(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterOverlaysHoverCard(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterOverlaysPopover(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterOverlaysDropdownMenu(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

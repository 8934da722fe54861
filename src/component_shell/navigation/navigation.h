#pragma once
// The navigation binding family: asset icons and the application sidebar with its menus, header,
// footer and toggle button. Its registration and its two partial registrations.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Icon, then the sidebar parts.
bool RegisterNavigation(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Icon.
bool RegisterNavigationIcon(shell::ComponentRegistry* registry, shell::RegistryError* error);
// SidebarMenuItem, SidebarMenu, SidebarHeader, SidebarFooter, Sidebar, SidebarToggleButton.
bool RegisterNavigationSidebar(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

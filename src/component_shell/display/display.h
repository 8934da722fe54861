#pragma once
// The display binding family: alerts, breadcrumbs, the clipboard button, group boxes, ratings and
// the status, title and tool bars. Its registration and one partial registration per component.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Alert, Breadcrumb, Clipboard, GroupBox, Rating, StatusBar, TitleBar, Toolbar.
bool RegisterDisplay(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterDisplayAlert(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterDisplayBreadcrumb(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterDisplayClipboard(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterDisplayGroupBox(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterDisplayRating(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterDisplayStatusBar(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterDisplayTitleBar(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterDisplayToolbar(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

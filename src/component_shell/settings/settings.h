#pragma once
// The settings binding family: settings pages of groups of items. Its registration.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// SettingItem, SettingGroup, SettingPage, Settings.
bool RegisterSettings(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

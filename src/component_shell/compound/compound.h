#pragma once
// The compound binding family: avatars, collapsibles, pagination, progress bars and radios. Its
// registration and one partial registration per component.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Avatar, Collapsible, Pagination, Progress, Radio.
bool RegisterCompound(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundAvatar(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundCollapsible(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundPagination(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundProgress(shell::ComponentRegistry* registry, shell::RegistryError* error);
bool RegisterCompoundRadio(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

#pragma once
// The empty-state binding family's registration: Empty and its header, media, title,
// description and content parts.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

bool RegisterEmpty(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

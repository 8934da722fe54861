#pragma once
// The separator binding family's registration: Separator with its vertical and dashed constructors.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

bool RegisterSeparator(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

#pragma once
// The spinner binding family's registration: Spinner.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

bool RegisterSpinner(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

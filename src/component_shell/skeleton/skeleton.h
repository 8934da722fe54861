#pragma once
// The skeleton binding family's registration: Skeleton.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

bool RegisterSkeleton(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

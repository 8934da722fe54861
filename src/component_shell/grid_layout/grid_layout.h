#pragma once
// The grid layout binding family: a grid whose items the user drags and resizes, with its retained
// state of areas. Its registration.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// GridLayoutState, GridLayout, GridItem, GridDragHandle.
bool RegisterGridLayout(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

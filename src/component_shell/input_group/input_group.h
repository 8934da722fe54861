#pragma once
// The input group binding family: a themed frame around one retained text control with addons.
// Its registration: InputGroup, InputGroupAddon, InputGroupButton, InputGroupInput,
// InputGroupTextarea and InputGroupText.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

bool RegisterInputGroup(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

#pragma once
// The controls binding family: buttons, boolean controls, badges, tags and text controls. Its
// registration and the partial registrations of its three groups.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Button, Checkbox, Switch, Toggle, Badge, Tag, Label, Link, Kbd, LiveRegion.
bool RegisterControls(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Button, Checkbox, Switch, Toggle.
bool RegisterControlsAction(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Badge, Tag.
bool RegisterControlsDisplay(shell::ComponentRegistry* registry, shell::RegistryError* error);
// Label, Link, Kbd, LiveRegion.
bool RegisterControlsText(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

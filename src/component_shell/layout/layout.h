#pragma once
// The layout binding family: the retained textarea and the resizable panel group. Its
// registration and its two partial registrations.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// TextareaState, Textarea, ResizablePanel, Resizable.
bool RegisterLayout(shell::ComponentRegistry* registry, shell::RegistryError* error);
// TextareaState, Textarea.
bool RegisterLayoutTextarea(shell::ComponentRegistry* registry, shell::RegistryError* error);
// ResizablePanel, Resizable.
bool RegisterLayoutResizable(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

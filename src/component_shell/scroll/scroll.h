#pragma once
// The scroll binding family: a scroll viewport and native scrollbars sharing one retained scroll
// handle. Its registration.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// ScrollbarHandle, Scroll, Scrollbar.
bool RegisterScroll(shell::ComponentRegistry* registry, shell::RegistryError* error);
// The same items as RegisterScroll.
bool RegisterScrollScroll(shell::ComponentRegistry* registry, shell::RegistryError* error);

}  // namespace vorn::component_shell

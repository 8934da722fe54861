// The controls family's registration: the action controls (action.cpp), Badge and Tag
// (display.cpp), then the text controls (text.cpp), in that order.

#include "component_shell/controls/controls.h"

namespace vorn::component_shell {

bool RegisterControls(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterControlsAction(registry, error) && RegisterControlsDisplay(registry, error) &&
         RegisterControlsText(registry, error);
}

}  // namespace vorn::component_shell

// The display family's registration, in the family's order: Alert, Breadcrumb, Clipboard and
// Rating are components.cpp's, GroupBox, StatusBar, TitleBar and Toolbar containers.cpp's.

#include "component_shell/display/display.h"

namespace vorn::component_shell {

bool RegisterDisplay(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return RegisterDisplayAlert(r, e) && RegisterDisplayBreadcrumb(r, e) && RegisterDisplayClipboard(r, e) &&
         RegisterDisplayGroupBox(r, e) && RegisterDisplayRating(r, e) && RegisterDisplayStatusBar(r, e) &&
         RegisterDisplayTitleBar(r, e) && RegisterDisplayToolbar(r, e);
}

}  // namespace vorn::component_shell
